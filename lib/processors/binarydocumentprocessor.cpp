#include "binarydocumentprocessor_p.h"

#include "engine/extractorfilter.h"
#include "engine/processorregistrar_p.h"

#include <QJSEngine>

using namespace Trivaro;

static const Internal::ProcessorRegistrar<BinaryDocumentProcessor> registration(
    QStringLiteral("application/octet-stream"), {}, Internal::ProcessorKind::Fallback);

ExtractorDocumentNode BinaryDocumentProcessor::nodeFromData(const QByteArray &data) const
{
    ExtractorDocumentNode node;
    node.setContent(data);
    return node;
}

// One character per byte, so that patterns can name any byte value; the length is given, as
// Qt's conversion of a whole byte array would stop at the first NUL.
bool BinaryDocumentProcessor::matches(const ExtractorFilter &filter, const ExtractorDocumentNode &node) const
{
    const auto data = node.content().toByteArray();
    return filter.matches(QString::fromLatin1(data.constData(), data.size()));
}

QJSValue BinaryDocumentProcessor::contentForScript(const ExtractorDocumentNode &node, QJSEngine *engine) const
{
    // A QByteArray becomes an ArrayBuffer in scripts.
    return engine->toScriptValue(node.content().toByteArray());
}
