#include "engine/extractordocumentnode.h"
#include "engine/extractorengine.h"
#include "pdf/pdfdocument.h"
#include "pdf/pdfimage.h"
#include "pdf/pdfpage.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Trivaro;

namespace {

ZXing::BitMatrix barcode(ZXing::BarcodeFormat format, int bytes)
{
    std::wstring content;
    for (int i = 0; i < bytes; ++i) {
        content.push_back(static_cast<wchar_t>((i * 131 + 17) & 0xff));
    }
    return ZXing::MultiFormatWriter(format).setEncoding(ZXing::CharacterSet::BINARY).setMargin(0).encode(content, 0, 0);
}

// Two A4 pages like a ticket: text, a raster code and a photo on the first, a vector code on the second.
QByteArray ticketPdf()
{
    const auto code = barcode(ZXing::BarcodeFormat::Aztec, 350);
    QImage raster(code.width(), code.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < code.height(); ++y) {
        for (int x = 0; x < code.width(); ++x) {
            raster.scanLine(y)[x] = code.get(x, y) ? 0 : 0xff;
        }
    }
    QImage photo(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x) {
            photo.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
        }
    }

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    for (int line = 0; line < 30; ++line) {
        painter.drawText(40, 60 + 14 * line, QStringLiteral("Ticket line %1: Hamburg Hbf 08:15 → Berlin Hbf 10:02, coach %2, seat %3").arg(line).arg(line % 12).arg(line * 3));
    }
    painter.drawImage(QRectF(40, 500, 180, 180), raster);
    painter.drawImage(QRectF(300, 500, 200, 150), photo);
    writer.newPage();
    painter.drawText(40, 60, QStringLiteral("Vector code"));
    const auto vectorCode = barcode(ZXing::BarcodeFormat::QRCode, 60);
    for (int y = 0; y < vectorCode.height(); ++y) {
        for (int x = 0; x < vectorCode.width(); ++x) {
            if (vectorCode.get(x, y)) {
                painter.fillRect(QRectF(40 + 3 * x, 100 + 3 * y, 3, 3), Qt::black);
            }
        }
    }
    painter.end();
    return buffer.data();
}

void openAndExtract(benchmark::State &state)
{
    const auto data = ticketPdf();
    int images = 0;
    for (auto _ : state) {
        std::unique_ptr<PdfDocument> document(PdfDocument::fromData(data));
        if (!document) {
            state.SkipWithError("fixture does not open");
            return;
        }
        benchmark::DoNotOptimize(document->text());
        images = 0;
        for (int i = 0; i < document->pageCount(); ++i) {
            const auto page = document->page(i);
            for (int j = 0; j < page.imageCount(); ++j) {
                auto image = page.image(j);
                image.setLoadingHints(PdfImage::RejectColourImage | PdfImage::LoadAsGreyscale);
                benchmark::DoNotOptimize(image.image());
                ++images;
            }
        }
    }
    state.counters["images"] = images;
    state.SetBytesProcessed(state.iterations() * data.size());
}

// The whole walk of a ticket PDF: images filtered before conversion, the plausible ones scanned
// for barcodes once each, and the text node.
void extractTicketPdf(benchmark::State &state)
{
    const auto data = ticketPdf();
    int children = 0;
    for (auto _ : state) {
        ExtractorEngine engine;
        engine.setData(data, u"ticket.pdf");
        benchmark::DoNotOptimize(engine.extract());
        children = engine.rootDocumentNode().childNodes().size();
    }
    state.counters["children"] = children;
    state.SetBytesProcessed(state.iterations() * data.size());
}

}

BENCHMARK(openAndExtract)->Unit(benchmark::kMillisecond);
BENCHMARK(extractTicketPdf)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
