/*
 * Fallback steps for a format's processor, so a subclass overrides just what its format needs. The
 * factory has it make a node, which the engine expands and whose children it processes first. Then
 * reduce, addOwnResults, the extractors and refineResults run in that order, each seeing what the
 * earlier ones left in the node.
 */
#include "extractordocumentprocessor.h"

#include "engine/extractorfilter.h"

#include <QJSEngine>

using namespace Trivaro;

ExtractorDocumentProcessor::~ExtractorDocumentProcessor() = default;

bool ExtractorDocumentProcessor::canHandle(const QByteArray &, QStringView) const
{
    return false;
}

ExtractorDocumentNode ExtractorDocumentProcessor::nodeFromData(const QByteArray &) const
{
    return {};
}

ExtractorDocumentNode ExtractorDocumentProcessor::nodeFromContent(const QVariant &content) const
{
    ExtractorDocumentNode node;
    // The node still counts as null here; the factory sets its MIME type and processor afterwards.
    node.setContent(content);
    return node;
}

void ExtractorDocumentProcessor::expand(ExtractorDocumentNode &, const ExtractorEngine *) const { }

void ExtractorDocumentProcessor::reduce(ExtractorDocumentNode &node) const
{
    for (const auto &child : node.childNodes()) {
        node.addResult(child.result());
        const auto usedExtractor = child.usedExtractor();
        // Unnamed children must not erase an earlier name: "a", "", "b" gives "b", while "a", ""
        // keeps "a".
        if (!usedExtractor.isEmpty()) {
            node.setUsedExtractor(usedExtractor);
        }
    }
}

void ExtractorDocumentProcessor::addOwnResults(ExtractorDocumentNode &, const ExtractorEngine *) const { }

bool ExtractorDocumentProcessor::matches(const ExtractorFilter &filter, const ExtractorDocumentNode &node) const
{
    const auto content = node.content();
    if (QMetaType::typeFlags(content.userType()) & QMetaType::PointerToQObject) {
        const auto object = content.value<QObject *>();
        // A deleted or null object never matches, but a missing property is tested as an empty
        // string.
        return object && filter.matches(object->property(filter.fieldName().toUtf8().constData()).toString());
    }
    return filter.matchesGadget(content);
}

void ExtractorDocumentProcessor::refineResults(ExtractorDocumentNode &, const ExtractorEngine *) const { }

QJSValue ExtractorDocumentProcessor::contentForScript(const ExtractorDocumentNode &node, QJSEngine *engine) const
{
    return engine->toScriptValue(node.content());
}

void ExtractorDocumentProcessor::releaseContent(ExtractorDocumentNode &) const { }
