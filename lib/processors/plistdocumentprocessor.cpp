/*
 * Reads binary property lists and passes their contents on as JSON. nodeFromData wraps the bytes
 * in a reader, and expand unarchives the object graph from it and appends a single JSON child
 * node, which leaves the extraction itself to the processor of that child.
 */
#include "plistdocumentprocessor_p.h"

#include "engine/extractordocumentnodefactory.h"
#include "engine/extractorengine.h"
#include "engine/processorregistrar_p.h"
#include "plist/keyedarchive_p.h"
#include "plist/plistreader_p.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Trivaro;

static const Internal::ProcessorRegistrar<PListDocumentProcessor> registration(QStringLiteral("application/x-plist"));

bool PListDocumentProcessor::canHandle(const QByteArray &data, QStringView) const
{
    return PListReader::isBinaryPList(data);
}

ExtractorDocumentNode PListDocumentProcessor::nodeFromData(const QByteArray &data) const
{
    ExtractorDocumentNode node;
    node.setContent(QVariant::fromValue(PListReader(data)));
    return node;
}

void PListDocumentProcessor::expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const
{
    const QJsonValue archive = unarchiveKeyedArchive(node.content().value<PListReader>());
    // Anything but an object at the top, including a failed conversion, leaves the node without
    // children.
    if (!archive.isObject()) {
        return;
    }
    QJsonArray typedObjects;
    collectTypedObjects(archive, typedObjects);
    // Without typed objects the whole archive is offered, for extractors to make sense of.
    if (typedObjects.isEmpty()) {
        typedObjects.push_back(archive);
    }
    // The MIME type is given explicitly because the content is already parsed JSON, not bytes.
    auto child = engine->documentNodeFactory()->createNode(QVariant(typedObjects), u"application/json");
    node.appendChild(child);
}
