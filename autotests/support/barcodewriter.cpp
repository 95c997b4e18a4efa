/*
 * Turns text or bytes into a grid of modules and paints such a grid as a grey image. textModules()
 * and binaryModules() widen their input, choose a character set and go through encode(), which
 * copies ZXing's bit matrix row by row. toImage() works from the grid alone and takes a height of
 * 1 as the mark of a linear code.
 */
#include "barcodewriter.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <algorithm>
#include <stdexcept>

namespace Trivaro::Test::BarcodeWriter {

namespace {

ZXing::BarcodeFormat toFormat(BarcodeDecoder::BarcodeType type)
{
    switch (type) {
    case BarcodeDecoder::Aztec: return ZXing::BarcodeFormat::Aztec;
    case BarcodeDecoder::QRCode: return ZXing::BarcodeFormat::QRCode;
    case BarcodeDecoder::PDF417: return ZXing::BarcodeFormat::PDF417;
    case BarcodeDecoder::DataMatrix: return ZXing::BarcodeFormat::DataMatrix;
    case BarcodeDecoder::Code39: return ZXing::BarcodeFormat::Code39;
    case BarcodeDecoder::Code93: return ZXing::BarcodeFormat::Code93;
    case BarcodeDecoder::Code128: return ZXing::BarcodeFormat::Code128;
    // Combined flags end here too, since the writer needs exactly one format.
    default: throw std::invalid_argument("not a single barcode kind");
    }
}

bool isLinear(BarcodeDecoder::BarcodeType type)
{
    return BarcodeDecoder::BarcodeTypes(type) & BarcodeDecoder::Any1D;
}

Modules encode(BarcodeDecoder::BarcodeType type, const std::wstring &content, ZXing::CharacterSet encoding)
{
    // Size 0 and no margin give one pixel per module.
    const auto matrix = ZXing::MultiFormatWriter(toFormat(type)).setEncoding(encoding).setMargin(0).encode(content, 0, isLinear(type) ? 1 : 0);
    Modules modules;
    modules.width = matrix.width();
    // One row is enough for a linear code, and toImage() depends on the 1.
    modules.height = isLinear(type) ? 1 : matrix.height();
    modules.dark.resize(modules.width * modules.height);
    for (int y = 0; y < modules.height; ++y) {
        for (int x = 0; x < modules.width; ++x) {
            modules.dark[y * modules.width + x] = matrix.get(x, y);
        }
    }
    return modules;
}

}

Modules textModules(BarcodeDecoder::BarcodeType type, const QString &text)
{
    const auto below = [&text](ushort limit) { return std::all_of(text.begin(), text.end(), [limit](QChar c) { return c.unicode() < limit; }); };
    // The largest UTF-16 unit decides: "é" (0xE9) gives ISO8859_1, "€" (0x20AC) gives UTF8; empty
    // text counts as ASCII.
    const auto encoding = below(0x80) ? ZXing::CharacterSet::Unknown : below(0x100) ? ZXing::CharacterSet::ISO8859_1 : ZXing::CharacterSet::UTF8;
    return encode(type, text.toStdWString(), encoding);
}

Modules binaryModules(BarcodeDecoder::BarcodeType type, const QByteArray &data)
{
    std::wstring content;
    for (const char byte : data) {
        // Without the cast a signed char such as 0xE9 would be sign-extended to a different
        // character.
        content.push_back(static_cast<unsigned char>(byte));
    }
    return encode(type, content, ZXing::CharacterSet::BINARY);
}

QImage toImage(const Modules &modules, int moduleSize, int margin)
{
    const int rowHeight = modules.height == 1 ? 60 : moduleSize;
    const int border = margin * moduleSize;
    // 21 modules at size 4 and margin 4 give 21 * 4 + 2 * 16 = 116 pixels.
    QImage image(modules.width * moduleSize + 2 * border, modules.height * rowHeight + 2 * border, QImage::Format_Grayscale8);
    image.fill(0xff);
    for (int y = 0; y < image.height() - 2 * border; ++y) {
        // Rows are fetched one by one because QImage may pad them to a multiple of four bytes.
        auto line = image.scanLine(y + border) + border;
        for (int x = 0; x < modules.width * moduleSize; ++x) {
            line[x] = modules.isDark(x / moduleSize, y / rowHeight) ? 0 : 0xff;
        }
    }
    return image;
}

}
