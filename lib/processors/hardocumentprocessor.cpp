/*
 * Claims files by the .har name and turns each HTTP response recorded in them into a child node.
 * The archive node keeps only the raw bytes, which are parsed when it is expanded.
 */
#include "hardocumentprocessor_p.h"

#include "engine/extractordocumentnodefactory.h"
#include "engine/extractorengine.h"
#include "engine/processorregistrar_p.h"
#include "http/harreader_p.h"

using namespace Trivaro;

static const Internal::ProcessorRegistrar<HarDocumentProcessor> registration(QStringLiteral("internal/har-archive"));

// By name alone, and case-sensitively: an archive is JSON, which the JSON-LD processor claims
// by content.
bool HarDocumentProcessor::canHandle(const QByteArray &, QStringView fileName) const
{
    return fileName.endsWith(QLatin1String(".har"));
}

ExtractorDocumentNode HarDocumentProcessor::nodeFromData(const QByteArray &data) const
{
    ExtractorDocumentNode node;
    node.setContent(data);
    return node;
}

void HarDocumentProcessor::expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const
{
    // The engine is dereferenced unchecked, so callers must pass one.
    const auto &factory = *engine->documentNodeFactory();
    for (const auto &response : HarReader::readResponses(node.content().toByteArray())) {
        auto child = factory.createNode(QVariant(response), u"internal/http-response");
        // Each response gets the time of its own request as context.
        child.setContextDateTime(response.requestDateTime());
        node.appendChild(child);
    }
}
