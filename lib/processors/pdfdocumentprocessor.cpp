#include "pdfdocumentprocessor_p.h"

#include "engine/extractordocumentnodefactory.h"
#include "engine/extractorengine.h"
#include "engine/extractorengine_p.h"
#include "engine/ownedptr.h"
#include "engine/processorregistrar_p.h"
#include "pdf/pdfbarcodeutil_p.h"
#include "pdf/pdfdocument.h"
#include "processors/imagedocumentprocessor_p.h"
#include "text/personnamerefiner_p.h"
#include "util/logging_p.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QCryptographicHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

using namespace Trivaro;

static const Internal::ProcessorRegistrar<PdfDocumentProcessor> registration(QStringLiteral("application/pdf"));

// Tickets and booking confirmations are short; longer documents only cost time.
constexpr int MaximumPageCount = 10;
constexpr int MaximumFileSize = 10'000'000;

namespace {

// Scanning is the expensive step: a few kilobytes of PDF can hold hundreds of large images.
// Ticket PDFs carry a handful of codes, far below these.
constexpr int MaximumScannedImages = 50;
constexpr qint64 MaximumScannedPixels = 20'000'000;
// Larger page scans are scaled down first: the barcode library's cost grows with the pixels,
// and a code on a page at this size is still well readable.
constexpr qint64 MaximumPageScanPixels = 4'000'000;

bool hasOneColour(const QImage &image)
{
    if (image.isNull() || image.format() != QImage::Format_Grayscale8) {
        return false;
    }
    const uchar first = image.constScanLine(0)[0];
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        if (std::any_of(line, line + image.width(), [first](uchar pixel) { return pixel != first; })) {
            return false;
        }
    }
    return true;
}

QByteArray pixelDigest(const QImage &image)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const int size[] = { image.width(), image.height(), int(image.format()) };
    hash.addData(reinterpret_cast<const char *>(size), sizeof(size));
    const int lineBytes = image.width() * image.depth() / 8;
    for (int y = 0; y < image.height(); ++y) {
        hash.addData(reinterpret_cast<const char *>(image.constScanLine(y)), lineBytes);
    }
    return hash.result();
}

// Decides which images of one document are scanned for barcodes.
class ScanBudget
{
public:
    /// The image to scan in place of @p image: null for an image without any content, or once
    /// the document's budget is spent (with one warning). For pixels scanned before, the image
    /// scanned then, whose result the barcode decoder has cached: copies cost nothing.
    QImage imageToScan(const QImage &image)
    {
        if (hasOneColour(image)) {
            return {};
        }
        const auto digest = pixelDigest(image);
        const auto scanned = m_scanned.find(digest);
        if (scanned != m_scanned.end()) {
            return scanned->second;
        }
        const qint64 pixels = qint64(image.width()) * image.height();
        if (m_scanned.size() >= MaximumScannedImages || m_pixels + pixels > MaximumScannedPixels) {
            if (!m_warned) {
                m_warned = true;
                qCWarning(generalLogCategory) << "Too many images to scan for barcodes in this PDF, skipping the rest";
            }
            return {};
        }
        m_pixels += pixels;
        m_scanned.emplace(digest, image);
        return image;
    }

private:
    std::map<QByteArray, QImage> m_scanned;
    qint64 m_pixels = 0;
    bool m_warned = false;
};

QImage scaledForPageScan(const QImage &image)
{
    const qint64 pixels = qint64(image.width()) * image.height();
    if (pixels <= MaximumPageScanPixels) {
        return image;
    }
    const double factor = std::sqrt(double(MaximumPageScanPixels) / double(pixels));
    return image.scaled(std::max(1, int(image.width() * factor)), std::max(1, int(image.height() * factor)),
        Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}

static bool isWithinLimits(const PdfDocument *document)
{
    return document->pageCount() <= MaximumPageCount && document->fileSize() <= MaximumFileSize;
}

static ExtractorDocumentNode documentNode(const QVariant &content, const PdfDocument *document)
{
    ExtractorDocumentNode node;
    node.setContent(content);
    node.setContextDateTime(PdfDocumentProcessor::contextDateTime(document));
    return node;
}

bool PdfDocumentProcessor::canHandle(const QByteArray &data, QStringView fileName) const
{
    return PdfDocument::maybePdf(data) || fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

ExtractorDocumentNode PdfDocumentProcessor::nodeFromData(const QByteArray &data) const
{
    std::unique_ptr<PdfDocument> document(PdfDocument::fromData(data));
    if (!document || !isWithinLimits(document.get())) {
        return {};
    }
    const auto content = QVariant::fromValue(Internal::OwnedPtr<PdfDocument>(document.get()));
    return documentNode(content, document.release());
}

ExtractorDocumentNode PdfDocumentProcessor::nodeFromContent(const QVariant &content) const
{
    const auto document = content.value<PdfDocument *>();
    if (!document || !isWithinLimits(document)) {
        return {};
    }
    return documentNode(QVariant::fromValue(document), document);
}

void PdfDocumentProcessor::expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const
{
    if (engine) {
        expandWith(node, BarcodeScanContext::fromEngine(*engine));
    }
}

void PdfDocumentProcessor::expandWith(ExtractorDocumentNode &node, const BarcodeScanContext &context) const
{
    const auto document = node.content().value<PdfDocument *>();
    if (!document) {
        return;
    }

    const auto appendImageNode = [&](const QImage &image, int pageIndex) {
        auto imageNode = context.factory->createNode(QVariant::fromValue(image), u"internal/qimage");
        imageNode.setLocation(pageIndex);
        node.appendChild(imageNode);
        return imageNode;
    };

    ScanBudget scanBudget;
    for (int pageIndex = 0; pageIndex < document->pageCount(); ++pageIndex) {
        const auto page = document->page(pageIndex);
        // Per page, so that a logo repeated on every page is one node per page, and an image
        // drawn twice on one page a single node.
        QSet<PdfImageRef> handledImages;
        for (int i = 0; i < page.imageCount(); ++i) {
            auto pdfImage = page.image(i);
            pdfImage.setLoadingHints(PdfImage::RejectColourImage | PdfImage::LoadAsGreyscale);
            if (pdfImage.hasObjectId() && handledImages.contains(pdfImage.objectId())) {
                continue;
            }
            const auto types = PdfBarcodeUtil::barcodeTypesForImage(pdfImage, BarcodeDecoder::Any);
            if (!types) {
                continue;
            }
            const auto image = pdfImage.image();
            if (image.isNull()) {
                continue;
            }
            auto imageNode = appendImageNode(image, pageIndex);
            if (pdfImage.hasObjectId()) {
                handledImages.insert(pdfImage.objectId());
            }
            if (imageNode.isNull()) {
                continue;
            }
            const auto scanned = scanBudget.imageToScan(image);
            if (scanned.isNull()) {
                // Else the image processor would scan it when the engine walks the node.
                ExtractorEnginePrivate::markExpanded(imageNode);
                continue;
            }
            // A copy of an image scanned before holds that image, whose result the decoder has
            // cached, so that the image processor does not scan the copy anew either.
            imageNode.setContent(QVariant::fromValue(scanned));
            if (!ImageDocumentProcessor::scanImageForBarcodes(scanned, types, imageNode, context) && pdfImage.hasAspectRatioTransform()) {
                const auto corrected = scanBudget.imageToScan(pdfImage.applyAspectRatioTransform(scanned));
                if (!corrected.isNull()) {
                    ImageDocumentProcessor::scanImageForBarcodes(corrected, types, imageNode, context);
                }
            }
        }

        if (context.thoroughImageScan && page.imageCount() == 1 && page.text().isEmpty()) {
            qCDebug(generalLogCategory) << "full page raster image";
            auto pdfImage = page.image(0);
            // A vector picture has no reference to tell whether the loop above took it already,
            // and is a drawing, not a scan.
            if (!pdfImage.isVectorImage() && (!pdfImage.hasObjectId() || !handledImages.contains(pdfImage.objectId()))) {
                // A scanned page is in colour as often as not; the image processor scans it when its node is expanded.
                pdfImage.setLoadingHints(PdfImage::NoHint);
                const auto image = pdfImage.image();
                if (!image.isNull()) {
                    appendImageNode(scaledForPageScan(image), pageIndex);
                }
            }
        }
    }

    // Even an empty text makes a node (a null string would be null content), so the text node is always there.
    QString text = document->text();
    if (text.isNull()) {
        text = QStringLiteral("");
    }
    auto textNode = context.factory->createNode(QVariant(text), u"text/plain");
    node.appendChild(textNode);
}

void PdfDocumentProcessor::refineResults(ExtractorDocumentNode &node, const ExtractorEngine *) const
{
    const auto document = node.content().value<PdfDocument *>();
    if (!document || node.childNodes().isEmpty()) {
        return;
    }
    // The text node holds the document's text; it is read from the document, since children
    // appended after expansion (by a script's nested extraction) may follow the text node.
    const QString text = document->text();
    auto values = node.result().result();
    for (auto &value : values) {
        value = PersonNameRefiner::refineRecursive(value, text);
    }
    node.setResult(ExtractorResult(std::move(values)));
}

QJSValue PdfDocumentProcessor::contentForScript(const ExtractorDocumentNode &node, QJSEngine *engine) const
{
    const auto document = node.content().value<PdfDocument *>();
    if (!document) {
        return {};
    }
    // The node or the caller owns the document, never the script engine's garbage collector.
    QQmlEngine::setObjectOwnership(document, QQmlEngine::CppOwnership);
    return engine->newQObject(document);
}

void PdfDocumentProcessor::releaseContent(ExtractorDocumentNode &node) const
{
    delete node.content().value<Internal::OwnedPtr<PdfDocument>>().get();
}

QDateTime PdfDocumentProcessor::contextDateTime(const PdfDocument *document)
{
    const auto creationTime = document->creationTime();
    const auto modificationTime = document->modificationTime();
    // This producer stamps its documents with an old placeholder date that says nothing about the booking.
    if (document->producer() == QLatin1String("Amadeus") && creationTime == modificationTime && creationTime.date().year() < 2014) {
        return {};
    }
    const auto dateTime = modificationTime.isValid() ? modificationTime : creationTime;
    if (dateTime.isValid() && dateTime.date().year() > 2000 && dateTime < QDateTime::currentDateTime()) {
        return dateTime;
    }
    return {};
}
