#include "imagedocumentprocessor_p.h"

#include "engine/extractordocumentnodefactory.h"
#include "engine/extractorengine.h"
#include "engine/processorregistrar_p.h"
#include "util/logging_p.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>

using namespace Trivaro;

static const Internal::ProcessorRegistrar<ImageDocumentProcessor> registration(
    QStringLiteral("internal/qimage"), {QStringLiteral("image/png"), QStringLiteral("image/jpeg")});

// Checked against the size the image's header states, before decoding, so that the input does
// not choose how much is allocated; a photographed code needs far less.
constexpr qint64 MaximumImagePixels = 40'000'000;

// GIF decoding allocates the logical screen, or where a side of it is zero the first frame's
// extent, while the size the reader reports is that of the first frame: the larger of both
// bounds what is allocated.
static QSize gifCanvasBound(const QByteArray &data)
{
    const auto byteAt = [&data](qint64 offset) { return static_cast<uchar>(data[static_cast<int>(offset)]); };
    const auto u16At = [&](qint64 offset) { return byteAt(offset) | (byteAt(offset + 1) << 8); };
    if (data.size() < 13) {
        return {};
    }
    int width = u16At(6);
    int height = u16At(8);
    qint64 offset = 13;
    if (byteAt(10) & 0x80) {
        offset += 3 * (2 << (byteAt(10) & 0x07));
    }
    // Extensions come before the first frame: a label and a chain of sub-blocks each.
    while (offset + 2 < data.size() && byteAt(offset) == 0x21) {
        offset += 2;
        while (offset < data.size() && byteAt(offset) != 0) {
            offset += byteAt(offset) + 1;
        }
        ++offset;
    }
    if (offset + 9 < data.size() && byteAt(offset) == 0x2c) {
        width = std::max(width, u16At(offset + 1) + u16At(offset + 5));
        height = std::max(height, u16At(offset + 3) + u16At(offset + 7));
    }
    return QSize(width, height);
}

// The size of what decoding allocates, known before decoding; invalid for formats whose
// reader reports a size that the decoded image need not have (such as icons, whose directory
// may understate the embedded image).
static QSize decodedSize(QImageReader &reader, const QByteArray &data)
{
    static const QByteArrayList statedSizeFormats = {"png", "jpeg", "bmp", "pbm", "pgm", "ppm", "xbm", "xpm"};
    const QByteArray format = reader.format();
    if (format == "gif") {
        return reader.size().expandedTo(gifCanvasBound(data));
    }
    return statedSizeFormats.contains(format) ? reader.size() : QSize();
}

ExtractorDocumentNode ImageDocumentProcessor::nodeFromData(const QByteArray &data) const
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = decodedSize(reader, data);
    if (size.isEmpty() || qint64(size.width()) * size.height() > MaximumImagePixels) {
        qCDebug(generalLogCategory) << "Refusing image of unknown or excessive size" << size;
        return {};
    }

    const QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    ExtractorDocumentNode node;
    node.setContent(image);
    return node;
}

BarcodeScanContext BarcodeScanContext::fromEngine(const ExtractorEngine &engine)
{
    return {engine.barcodeDecoder(), engine.documentNodeFactory(), bool(engine.hints() & ExtractorEngine::ThoroughImageScan)};
}

void ImageDocumentProcessor::expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const
{
    if (!engine) {
        return;
    }
    auto context = BarcodeScanContext::fromEngine(*engine);
    // An image that is the document itself is a photo or screenshot of a ticket, in which the
    // code may have any place and the picture any shape: it is scanned whole, as in a thorough
    // scan. Images inside documents keep the shape test that passes over logos and photos.
    if (node == engine->rootDocumentNode()) {
        context.thoroughImageScan = true;
    }
    expandWith(node, context);
}

void ImageDocumentProcessor::expandWith(ExtractorDocumentNode &node, const BarcodeScanContext &context)
{
    if (!node.childNodes().isEmpty()) {
        return;
    }
    const auto image = node.content().value<QImage>();
    const auto types = BarcodeDecoder::maybeBarcode(image.width(), image.height(),
        context.thoroughImageScan ? BarcodeDecoder::IgnoreAspectRatio : BarcodeDecoder::Any);
    scanImageForBarcodes(image, types, node, context);
}

// Text and binary nodes hold the payload itself; any other node gets a parent that does.
static void appendPayload(ExtractorDocumentNode &parent, ExtractorDocumentNode &payloadNode, const QVariant &payload,
    QStringView wrapperMimeType, const ExtractorDocumentNodeFactory *factory)
{
    const int contentType = payloadNode.content().userType();
    if (contentType == QMetaType::QByteArray || contentType == QMetaType::QString) {
        parent.appendChild(payloadNode);
        return;
    }
    auto wrapper = factory->createNode(payload, wrapperMimeType);
    wrapper.appendChild(payloadNode);
    parent.appendChild(wrapper);
}

bool ImageDocumentProcessor::scanImageForBarcodes(
    const QImage &image, BarcodeDecoder::BarcodeTypes types, ExtractorDocumentNode &parent, const BarcodeScanContext &context)
{
    const auto bytes = context.decoder->decodeBinary(image, types);
    if (!bytes.isEmpty()) {
        auto node = context.factory->createNode(bytes);
        appendPayload(parent, node, bytes, u"application/octet-stream", context.factory);
        return true;
    }

    const auto text = context.decoder->decodeString(image, types);
    if (!text.isEmpty()) {
        auto node = context.factory->createNode(text.toUtf8());
        appendPayload(parent, node, text, u"text/plain", context.factory);
        return true;
    }
    return false;
}

bool ImageDocumentProcessor::scanImageForBarcodes(
    const QImage &image, BarcodeDecoder::BarcodeTypes types, ExtractorDocumentNode &parent, const ExtractorEngine *engine)
{
    return engine && scanImageForBarcodes(image, types, parent, BarcodeScanContext::fromEngine(*engine));
}
