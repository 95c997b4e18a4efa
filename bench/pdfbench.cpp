#include "engine/extractordocumentnode.h"
#include "engine/extractorengine.h"
#include "pdf/pdfdocument.h"
#include "pdf/pdfimage.h"
#include "pdf/pdfpage.h"
#include "support/pdfwriter.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <GfxState.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <Stream.h>
#include <TextOutputDev.h>

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <memory>
#include <vector>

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

// A ticket of @p pageCount A4 pages, each with lines of text and its own barcode, as booking
// systems print one page per passenger or leg. The barcodes are 8-bit grey images, three
// pixels per module and compressed, as ticket generators embed them.
QByteArray ticketPages(int pageCount)
{
    Test::PdfWriter writer;
    for (int i = 0; i < pageCount; ++i) {
        const auto code = barcode(ZXing::BarcodeFormat::Aztec, 300 + i);
        const int width = 3 * code.width();
        const int height = 3 * code.height();
        QByteArray samples(width * height, '\xff');
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (code.get(x / 3, y / 3)) {
                    samples[y * width + x] = 0;
                }
            }
        }
        QByteArray compressed(int(compressBound(samples.size())), Qt::Uninitialized);
        uLongf compressedSize = compressed.size();
        compress(reinterpret_cast<Bytef *>(compressed.data()), &compressedSize, reinterpret_cast<const Bytef *>(samples.constData()), samples.size());
        compressed.resize(int(compressedSize));
        const int image = writer.addStream("/Type /XObject /Subtype /Image /Width " + QByteArray::number(width) + " /Height " + QByteArray::number(height)
                + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
            compressed);

        Test::PdfWriter::Page page;
        for (int line = 0; line < 20; ++line) {
            page.content += Test::PdfWriter::textContent(40, 780 - 14 * line, 10,
                "Passenger " + QByteArray::number(i) + ", line " + QByteArray::number(line) + ": Hamburg Hbf 08:15 - Berlin Hbf 10:02, coach "
                    + QByteArray::number(line % 12) + ", seat " + QByteArray::number(i * 3 + line));
        }
        page.content += "q 200 0 0 200 40 240 cm /Im1 Do Q\n";
        page.images[QByteArrayLiteral("Im1")] = image;
        writer.addPage(page);
    }
    return writer.toByteArray();
}

// The library's own walk: open, the text of every page, every image converted as the PDF
// processor asks for it. Gives the number of images converted (a colour image is rejected, not
// converted), or -1 with the benchmark's error set when the document does not open.
int readEveryPage(benchmark::State &state, const QByteArray &data)
{
    std::unique_ptr<PdfDocument> document(PdfDocument::fromData(data));
    if (!document) {
        state.SkipWithError("fixture does not open");
        return -1;
    }
    benchmark::DoNotOptimize(document->text());
    int images = 0;
    for (int i = 0; i < document->pageCount(); ++i) {
        const auto page = document->page(i);
        for (int j = 0; j < page.imageCount(); ++j) {
            auto image = page.image(j);
            image.setLoadingHints(PdfImage::RejectColourImage | PdfImage::LoadAsGreyscale);
            if (!image.image().isNull()) {
                ++images;
            }
        }
    }
    return images;
}

// The time per added page is (T(50) - T(1)) / 49.
void ticketPagesThroughLibrary(benchmark::State &state)
{
    const auto data = ticketPages(state.range(0));
    int images = 0;
    for (auto _ : state) {
        images = readEveryPage(state, data);
        if (images < 0) {
            return;
        }
        // Every page's code is grey.
        if (images != state.range(0)) {
            state.SkipWithError("an image did not convert");
            return;
        }
    }
    state.counters["images"] = images;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// poppler's own text device, decoding each image as it is drawn through its line converters.
class ImageDecodingTextDevice : public TextOutputDev
{
public:
    ImageDecodingTextDevice()
        : TextOutputDev(nullptr, false, 0, false, false, false)
    {
    }
    bool needNonText() override { return true; }
    void drawImage(GfxState *, Object *, Stream *str, int width, int height, GfxImageColorMap *colorMap, bool, const int *, bool) override
    {
        const int components = colorMap->getNumPixelComps();
        ImageStream imageStream(str, width, components, colorMap->getBits());
        imageStream.reset();
        std::vector<unsigned char> line(static_cast<std::size_t>(width) * 3);
        for (int y = 0; y < height; ++y) {
            unsigned char *row = imageStream.getLine();
            if (!row) {
                break;
            }
            if (components == 1) {
                colorMap->getGrayLine(row, line.data(), width);
            } else {
                colorMap->getRGBLine(row, line.data(), width);
            }
        }
        imageStream.close();
        ++images;
    }
    int images = 0;
};

// The same documents through poppler alone, in the same process.
void ticketPagesThroughPoppler(benchmark::State &state)
{
    const auto data = ticketPages(state.range(0));
    int images = 0;
    for (auto _ : state) {
        PDFDoc doc(new MemStream(data.constData(), 0, data.size(), Object(objNull)));
        if (!doc.isOk()) {
            state.SkipWithError("fixture does not open");
            return;
        }
        images = 0;
        for (int page = 1; page <= doc.getNumPages(); ++page) {
            ImageDecodingTextDevice device;
            doc.displayPage(&device, page, 72, 72, 0, false, true, false);
            const std::unique_ptr<GooString> text(device.getText(0, 0, 595, 842));
            benchmark::DoNotOptimize(text->getLength());
            images += device.images;
        }
    }
    state.counters["images"] = images;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void openAndExtract(benchmark::State &state)
{
    const auto data = ticketPdf();
    int images = 0;
    for (auto _ : state) {
        images = readEveryPage(state, data);
        if (images < 0) {
            return;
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
BENCHMARK(ticketPagesThroughLibrary)->Arg(1)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(ticketPagesThroughPoppler)->Arg(1)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(extractTicketPdf)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    // The parameters poppler itself needs when the benchmark calls it directly; the library
    // swaps in its own around its calls.
    globalParams = std::make_unique<GlobalParams>();
    globalParams->setErrQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
