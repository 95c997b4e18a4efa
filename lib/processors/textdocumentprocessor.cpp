#include "textdocumentprocessor_p.h"

#include "engine/extractorfilter.h"
#include "engine/processorregistrar_p.h"

#include <algorithm>

using namespace Trivaro;

static const Internal::ProcessorRegistrar<TextDocumentProcessor> registration(
    QStringLiteral("text/plain"), {}, Internal::ProcessorKind::Fallback);

// Bytes 0x80 and above pass whatever encoding they belong to; of the control bytes only
// tab, line feed, vertical tab, form feed and carriage return do.
static bool isTextByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x20 && byte != 0x7F) || (byte >= 0x09 && byte <= 0x0D);
}

bool TextDocumentProcessor::canHandle(const QByteArray &data, QStringView fileName) const
{
    return std::all_of(data.begin(), data.end(), isTextByte) || fileName.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

ExtractorDocumentNode TextDocumentProcessor::nodeFromData(const QByteArray &data) const
{
    ExtractorDocumentNode node;
    // A NUL byte ends the text.
    node.setContent(data.isNull() ? QString() : QString::fromUtf8(data.constData(), int(qstrnlen(data.constData(), uint(data.size())))));
    return node;
}

bool TextDocumentProcessor::matches(const ExtractorFilter &filter, const ExtractorDocumentNode &node) const
{
    return filter.matches(node.content().toString());
}
