#include "imagedocumentprocessor_p.h"

#include "engine/extractordocumentnodefactory.h"
#include "engine/extractorengine.h"
#include "engine/processorregistrar_p.h"
#include "util/logging_p.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

using namespace Trivaro;

static const Internal::ProcessorRegistrar<ImageDocumentProcessor> registration(
    QStringLiteral("internal/qimage"), {QStringLiteral("image/png"), QStringLiteral("image/jpeg")});

// Checked against the size the image's header states, before decoding, so that the input does
// not choose how much is allocated; a photographed code needs far less.
constexpr qint64 MaximumImagePixels = 40'000'000;

ExtractorDocumentNode ImageDocumentProcessor::nodeFromData(const QByteArray &data) const
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > MaximumImagePixels) {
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
    if (engine) {
        expandWith(node, BarcodeScanContext::fromEngine(*engine));
    }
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
