/*
 * Turns JSON text into an array held by the node and later hands that array on as the node's
 * result. Both top-level shapes are brought to an array while parsing, so the later step needs no
 * case distinction.
 */
#include "jsonlddocumentprocessor_p.h"

#include "engine/processorregistrar_p.h"
#include "util/textutil_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Trivaro;

static const Internal::ProcessorRegistrar<JsonLdDocumentProcessor> registration(
    QStringLiteral("application/ld+json"), { QStringLiteral("application/json") }, Internal::ProcessorKind::Fallback);

bool JsonLdDocumentProcessor::canHandle(const QByteArray &data, QStringView fileName) const
{
    return TextUtil::hasPrefixAfterWhitespace(data, "[") || TextUtil::hasPrefixAfterWhitespace(data, "{")
        || fileName.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)
        || fileName.endsWith(QLatin1String(".jsonld"), Qt::CaseInsensitive);
}

ExtractorDocumentNode JsonLdDocumentProcessor::nodeFromData(const QByteArray &data) const
{
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(data, &error);
    ExtractorDocumentNode node;
    // A parse error leaves the node without content, even if the file name or first character
    // matched.
    if (error.error != QJsonParseError::NoError) {
        return node;
    }
    if (doc.isObject()) {
        // A lone object is wrapped: {"a": 1} is stored as [{"a": 1}].
        node.setContent(QJsonArray { doc.object() });
    } else if (doc.isArray()) {
        node.setContent(doc.array());
    }
    return node;
}

void JsonLdDocumentProcessor::addOwnResults(ExtractorDocumentNode &node, const ExtractorEngine *) const
{
    node.addResult(ExtractorResult(node.content().toJsonArray()));
}
