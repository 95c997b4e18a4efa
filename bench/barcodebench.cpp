#include "barcode/barcodedecoder.h"

#include <QByteArray>
#include <QImage>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <benchmark/benchmark.h>

using namespace Trivaro;

namespace {

// About the size of a compressed railway ticket container.
QByteArray ticketPayload()
{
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
        content.push_back(static_cast<unsigned char>(byte));
    }
    const auto matrix = ZXing::MultiFormatWriter(format).setEncoding(ZXing::CharacterSet::BINARY).setMargin(4).encode(content, 0, 0);
    QImage image(matrix.width() * moduleSize, matrix.height() * moduleSize, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        auto line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            line[x] = matrix.get(x / moduleSize, y / moduleSize) ? 0 : 0xff;
        }
    }
    return image;
}

void decode(benchmark::State &state, ZXing::BarcodeFormat format, BarcodeDecoder::BarcodeType type)
{
    const auto image = barcodeImage(format, ticketPayload(), 3);
    BarcodeDecoder decoder;
    if (decoder.decodeBinary(image, type) != ticketPayload()) {
        state.SkipWithError("fixture does not decode");
        return;
    }
    for (auto _ : state) {
        decoder.clearCache();
        benchmark::DoNotOptimize(decoder.decodeBinary(image, type));
    }
    state.SetLabel(std::to_string(image.width()) + "x" + std::to_string(image.height()));
}

void decodeNothing(benchmark::State &state)
{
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
    const auto image = barcodeImage(ZXing::BarcodeFormat::Aztec, ticketPayload(), 3);
    BarcodeDecoder decoder;
    for (auto _ : state) {
        benchmark::DoNotOptimize(decoder.decodeBinary(image, BarcodeDecoder::Aztec));
    }
}

}

BENCHMARK_CAPTURE(decode, qr, ZXing::BarcodeFormat::QRCode, BarcodeDecoder::QRCode);
BENCHMARK_CAPTURE(decode, aztec, ZXing::BarcodeFormat::Aztec, BarcodeDecoder::Aztec);
BENCHMARK_CAPTURE(decode, pdf417, ZXing::BarcodeFormat::PDF417, BarcodeDecoder::PDF417);
BENCHMARK(decodeNothing);
BENCHMARK(decodeCached);

BENCHMARK_MAIN();
