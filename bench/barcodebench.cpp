/*
 * Measures how fast barcodes are read from images, by BarcodeDecoder and by ZXing alone. Fixtures
 * are built and rendered before the timed loops, so encoding costs stay out of the results.
 * decodeImages and decodeImagesZxing both take their input from samples(), which makes their two
 * times comparable. The decoder benchmarks call clearCache() before each timed read, except
 * decodeCached, which leaves it out to show repeated reads of one image.
 */
#include "barcode/barcodedecoder.h"

#include <QByteArray>
#include <QImage>

#include <QDir>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <vector>

#include <benchmark/benchmark.h>

using namespace Trivaro;

namespace {

// About the size of a compressed railway ticket container.
QByteArray ticketPayload()
{
    // The 17 header bytes are followed by 363 generated ones. As 131 is odd, i * 131 + 17 modulo
    // 256 passes through every byte value once per 256 steps, starting 17, 148, 23. The payload
    // therefore holds zero bytes and bytes above 127, which a reader that treats it as text would
    // damage.
    QByteArray payload("#UT01008000000130");
    for (int i = 0; payload.size() < 380; ++i) {
        payload.append(static_cast<char>((i * 131 + 17) & 0xff));
    }
    return payload;
}

QImage barcodeImage(ZXing::BarcodeFormat format, const QByteArray &payload, int moduleSize)
{
    std::wstring content;
    for (const char byte : payload) {
        // The cast keeps each byte in the range 0 to 255. Where char is signed, 0x94 would
        // otherwise be sign-extended to a huge wchar_t value and no longer stand for one byte.
        content.push_back(static_cast<unsigned char>(byte));
    }
    // A width and height of 0 leave the size to the writer, so the scaling below is done with
    // whole modules. The margin adds the light border that readers need to find the code.
    const auto matrix = ZXing::MultiFormatWriter(format).setEncoding(ZXing::CharacterSet::BINARY).setMargin(4).encode(content, 0, 0);
    QImage image(matrix.width() * moduleSize, matrix.height() * moduleSize, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        // Rows are fetched one by one because QImage pads each to a multiple of four bytes, so the
        // pixels of the whole image are not contiguous.
        auto line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // The integer division repeats each module moduleSize times in both directions: with a
            // size of 3, pixels 0 to 2 show module 0 and pixels 3 to 5 show module 1. A set module
            // is dark, hence 0.
            line[x] = matrix.get(x / moduleSize, y / moduleSize) ? 0 : 0xff;
        }
    }
    return image;
}

void decode(benchmark::State &state, ZXing::BarcodeFormat format, BarcodeDecoder::BarcodeType type)
{
    const auto image = barcodeImage(format, ticketPayload(), 3);
    BarcodeDecoder decoder;
    // Compares the full payload once before timing, so that a fast failure or a truncated result
    // can't pass for a good measurement.
    if (decoder.decodeBinary(image, type) != ticketPayload()) {
        state.SkipWithError("fixture does not decode");
        return;
    }
    for (auto _ : state) {
        // Without this, later iterations could be answered from what the first one stored.
        decoder.clearCache();
        benchmark::DoNotOptimize(decoder.decodeBinary(image, type));
    }
    state.SetLabel(std::to_string(image.width()) + "x" + std::to_string(image.height()));
}

void decodeNothing(benchmark::State &state)
{
    // A white image has no code in it, so this shows the cost of searching for Any type and
    // finding nothing.
    QImage blank(400, 400, QImage::Format_Grayscale8);
    blank.fill(0xff);
    BarcodeDecoder decoder;
    for (auto _ : state) {
        decoder.clearCache();
        benchmark::DoNotOptimize(decoder.decodeBinary(blank, BarcodeDecoder::Any));
    }
}

void decodeCached(benchmark::State &state)
{
    // The same image object is passed in each iteration and the cache is never cleared, so only
    // the first read has to do the full work.
    const auto image = barcodeImage(ZXing::BarcodeFormat::Aztec, ticketPayload(), 3);
    BarcodeDecoder decoder;
    for (auto _ : state) {
        benchmark::DoNotOptimize(decoder.decodeBinary(image, BarcodeDecoder::Aztec));
    }
}

// What the library is handed directly: the image itself where it reads the layout, else its
// grey copy, made before the timing starts.
ZXing::ImageView viewOf(const QImage &image)
{
    // The view only points at the pixels, so the image must outlive it. The default branch assumes
    // one byte of brightness per pixel; an image of another layout has to be converted before it
    // gets here. The row length is passed along because of the padding at row ends.
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        return {image.constBits(), image.width(), image.height(), ZXing::ImageFormat::BGRX, int(image.bytesPerLine())};
    case QImage::Format_RGB888:
        return {image.constBits(), image.width(), image.height(), ZXing::ImageFormat::RGB, int(image.bytesPerLine())};
    default:
        return {image.constBits(), image.width(), image.height(), ZXing::ImageFormat::Lum, int(image.bytesPerLine())};
    }
}

// The type and the format must name the same kind of code: the first is what BarcodeDecoder is
// asked for, the second what ZXing is asked for directly.
struct Sample {
    QImage image;
    BarcodeDecoder::BarcodeType type;
    ZXing::BarcodeFormat format;
};

// Six images that both readers find a code in, in the forms documents carry them: a 1-bit and
// an indexed PNG, grey and colour images, and a photographed ticket of the railway samples
// (skipped when absent).
std::vector<Sample> samples()
{
    std::vector<Sample> result;
    const auto payload = ticketPayload();
    result.push_back({barcodeImage(ZXing::BarcodeFormat::QRCode, payload, 3).convertToFormat(QImage::Format_Mono), BarcodeDecoder::QRCode, ZXing::BarcodeFormat::QRCode});
    result.push_back({barcodeImage(ZXing::BarcodeFormat::Aztec, payload, 3).convertToFormat(QImage::Format_Indexed8), BarcodeDecoder::Aztec, ZXing::BarcodeFormat::Aztec});
    result.push_back({barcodeImage(ZXing::BarcodeFormat::PDF417, payload.left(200), 2), BarcodeDecoder::PDF417, ZXing::BarcodeFormat::PDF417});
    result.push_back({barcodeImage(ZXing::BarcodeFormat::Code128, "TKT-4471-2207-XZ", 2).convertToFormat(QImage::Format_RGB32), BarcodeDecoder::Code128, ZXing::BarcodeFormat::Code128});
    result.push_back({barcodeImage(ZXing::BarcodeFormat::DataMatrix, payload.left(120), 4), BarcodeDecoder::DataMatrix, ZXing::BarcodeFormat::DataMatrix});
    // Photos the library finds a code in by itself, so that both sides do the same work; the
    // decoder's further passes find one more.
    const QDir corpus(QStringLiteral(TRIVARO_CORPORA_DIR "/uic9183-samples"));
    // Sorting by name gives both benchmarks the same order of samples. A missing directory yields
    // an empty list, so the loop is then skipped.
    for (const auto &name : corpus.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
        const QImage photo(corpus.filePath(name));
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::Aztec).setIsPure(false).setMaxNumberOfSymbols(1);
        // The null check has to come first, since an unreadable file leaves no pixels for a view
        // to point at.
        if (!photo.isNull() && ZXing::ReadBarcode(viewOf(photo), hints).isValid()) {
            result.push_back({photo, BarcodeDecoder::Aztec, ZXing::BarcodeFormat::Aztec});
        }
    }
    return result;
}

void decodeImages(benchmark::State &state)
{
    const auto images = samples();
    BarcodeDecoder decoder;
    for (const auto &sample : images) {
        // A sample passes if it yields either bytes or text. The check runs before timing and ends
        // the benchmark at the first sample that yields neither.
        if (decoder.decodeBinary(sample.image, sample.type).isEmpty() && decoder.decodeString(sample.image, sample.type).isEmpty()) {
            state.SkipWithError("a sample does not decode");
            return;
        }
    }
    for (auto _ : state) {
        for (const auto &sample : images) {
            decoder.clearCache();
            benchmark::DoNotOptimize(decoder.decodeBinary(sample.image, sample.type));
        }
    }
    // Counts images, not passes over the list, so the reported rate is images per second.
    state.SetItemsProcessed(state.iterations() * images.size());
}

// The barcode library alone, with the hints the decoder passes.
void decodeImagesZxing(benchmark::State &state)
{
    const auto images = samples();
    // Holds the images that the views point into, for as long as the timed loop runs. Entry i
    // belongs to images[i], which supplies its format.
    std::vector<QImage> inputs;
    for (const auto &sample : images) {
        const auto format = sample.image.format();
        // These are the layouts that viewOf() describes correctly. A 1-bit or indexed image would
        // otherwise be read as if its packed bits or palette indexes were brightness values.
        const bool direct = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 || format == QImage::Format_RGB888
            || format == QImage::Format_Grayscale8;
        inputs.push_back(direct ? sample.image : sample.image.convertToFormat(QImage::Format_Grayscale8));
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
        ZXing::DecodeHints hints;
        hints.setFormats(images[i].format).setIsPure(false).setMaxNumberOfSymbols(1);
        if (!ZXing::ReadBarcode(viewOf(inputs[i]), hints).isValid()) {
            state.SkipWithError(("sample " + std::to_string(i) + " does not decode").c_str());
            return;
        }
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < images.size(); ++i) {
            // The hints are built again for each image because every sample asks for its own
            // format; this small cost is part of the measured time.
            ZXing::DecodeHints hints;
            hints.setFormats(images[i].format).setIsPure(false).setMaxNumberOfSymbols(1);
            benchmark::DoNotOptimize(ZXing::ReadBarcode(viewOf(inputs[i]), hints));
        }
    }
    state.SetItemsProcessed(state.iterations() * images.size());
}

}

BENCHMARK(decodeImages)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeImagesZxing)->Unit(benchmark::kMillisecond);
// The captured arguments follow the state in the call to decode(), and the second argument becomes
// part of the reported name, as in decode/qr.
BENCHMARK_CAPTURE(decode, qr, ZXing::BarcodeFormat::QRCode, BarcodeDecoder::QRCode);
BENCHMARK_CAPTURE(decode, aztec, ZXing::BarcodeFormat::Aztec, BarcodeDecoder::Aztec);
BENCHMARK_CAPTURE(decode, pdf417, ZXing::BarcodeFormat::PDF417, BarcodeDecoder::PDF417);
BENCHMARK(decodeNothing);
BENCHMARK(decodeCached);

BENCHMARK_MAIN();
