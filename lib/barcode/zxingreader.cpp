#include "zxingreader_p.h"

#include <QImage>
#include <QString>
#include <QVector>

#include <ZXing/ReadBarcode.h>
#include <ZXing/ZXVersion.h>

#include <algorithm>

namespace Trivaro::ZxingReader {

namespace {

struct FormatMapping {
    BarcodeDecoder::BarcodeType type;
    ZXing::BarcodeFormat format;
};
constexpr FormatMapping formatMappings[] = {
    {BarcodeDecoder::Aztec, ZXing::BarcodeFormat::Aztec},
    {BarcodeDecoder::QRCode, ZXing::BarcodeFormat::QRCode},
    {BarcodeDecoder::PDF417, ZXing::BarcodeFormat::PDF417},
    {BarcodeDecoder::DataMatrix, ZXing::BarcodeFormat::DataMatrix},
    {BarcodeDecoder::Code39, ZXing::BarcodeFormat::Code39},
    {BarcodeDecoder::Code93, ZXing::BarcodeFormat::Code93},
    {BarcodeDecoder::Code128, ZXing::BarcodeFormat::Code128},
};

ZXing::BarcodeFormats toFormats(BarcodeDecoder::BarcodeTypes types)
{
    ZXing::BarcodeFormats formats;
    for (const auto &mapping : formatMappings) {
        if (types & mapping.type) {
            formats |= mapping.format;
        }
    }
    return formats;
}

BarcodeDecoder::BarcodeTypes toType(ZXing::BarcodeFormat format)
{
    for (const auto &mapping : formatMappings) {
        if (mapping.format == format) {
            return mapping.type;
        }
    }
    return {};
}

// The pixel layouts the library reads directly; anything else is converted to grey first.
ZXing::ImageFormat zxingFormat(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        return ZXing::ImageFormat::BGRX;
#else
        return ZXing::ImageFormat::XRGB;
#endif
    case QImage::Format_RGB888:
        return ZXing::ImageFormat::RGB;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
        return ZXing::ImageFormat::RGBX;
    case QImage::Format_Grayscale8:
        return ZXing::ImageFormat::Lum;
    default:
        return ZXing::ImageFormat::None;
    }
}

ZXing::Result readImage(const QImage &image, const ZXing::DecodeHints &hints)
{
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(), zxingFormat(image.format()),
                                static_cast<int>(image.bytesPerLine()));
    return ZXing::ReadBarcode(view, hints);
}

// The grey copy of an image the library cannot read directly. One- and eight-bit indexed images
// are common for codes (PNG and GIF) and convert by their colour table: each colour is converted
// once, by Qt itself, so the pixels get exactly the values a whole-image conversion gives them.
QImage toGrey(const QImage &image)
{
    const auto format = image.format();
    const bool mono = format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
    const QVector<QRgb> colours = image.colorTable();
    if ((!mono && format != QImage::Format_Indexed8) || colours.isEmpty() || colours.size() > 256) {
        return image.convertToFormat(QImage::Format_Grayscale8);
    }
    const int entries = mono ? std::min(2, int(colours.size())) : int(colours.size());
    QImage palette(entries, 1, format);
    palette.setColorTable(colours);
    for (int i = 0; i < entries; ++i) {
        palette.setPixel(i, 0, uint(i));
    }
    const QImage paletteGrey = palette.convertToFormat(QImage::Format_Grayscale8);
    if (paletteGrey.isNull()) {
        return image.convertToFormat(QImage::Format_Grayscale8);
    }
    // Indices beyond the table read as black.
    uchar lut[256] = {};
    std::copy_n(paletteGrey.constScanLine(0), entries, lut);

    QImage grey(image.width(), image.height(), QImage::Format_Grayscale8);
    if (grey.isNull()) {
        return grey;
    }
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const uchar *source = image.constScanLine(y);
        uchar *target = grey.scanLine(y);
        if (format == QImage::Format_Indexed8) {
            for (int x = 0; x < width; ++x) {
                target[x] = lut[source[x]];
            }
        } else if (format == QImage::Format_Mono) {
            for (int x = 0; x < width; ++x) {
                target[x] = lut[(source[x >> 3] >> (7 - (x & 7))) & 1];
            }
        } else {
            for (int x = 0; x < width; ++x) {
                target[x] = lut[(source[x >> 3] >> (x & 7)) & 1];
            }
        }
    }
    return grey;
}

// Codes cropped right at their edge lack the quiet zone the library's detectors look for.
bool hasDarkBorder(const QImage &grey)
{
    const auto isDark = [&grey](int x, int y) { return grey.constScanLine(y)[x] < 128; };
    const int right = grey.width() - 1;
    const int bottom = grey.height() - 1;
    for (int x = 0; x <= right; ++x) {
        if (isDark(x, 0) || isDark(x, bottom)) {
            return true;
        }
    }
    for (int y = 0; y <= bottom; ++y) {
        if (isDark(0, y) || isDark(right, y)) {
            return true;
        }
    }
    return false;
}

QImage withQuietZone(const QImage &grey)
{
    // About a tenth of the image, and half a binarizer block (8 pixels) off the first pass's grid,
    // so that the local thresholds fall differently on a scanned code as well.
    const int margin = 8 * std::max(1, std::min(grey.width(), grey.height()) / 80) + 4;
    QImage padded(grey.width() + 2 * margin, grey.height() + 2 * margin, QImage::Format_Grayscale8);
    padded.fill(0xff);
    for (int y = 0; y < grey.height(); ++y) {
        std::copy_n(grey.constScanLine(y), grey.width(), padded.scanLine(y + margin) + margin);
    }
    return padded;
}

}

Symbol read(const QImage &image, BarcodeDecoder::BarcodeTypes types, bool pure)
{
    Symbol symbol;
    if (image.isNull() || !(types & BarcodeDecoder::Any)) {
        return symbol;
    }
    // The detectors of this version take time quadratic in the longer side of an image (the
    // data-matrix edge tracer spent a minute on a 28 x 402937 image); no code needs such a side.
    constexpr int maximumSide = 16384;
    if (std::max(image.width(), image.height()) > maximumSide) {
        return symbol;
    }

    ZXing::DecodeHints hints;
    hints.setFormats(toFormats(types));
    // The pure-barcode readers of this version are unsafe on hostile images: PDF417's writes
    // before the start of its code-word buffer, QR's fails an assertion that aborts the process.
    // The detectors find codes that fill the image as well, so the assumption is not passed on.
    Q_UNUSED(pure)
    hints.setIsPure(false);
    hints.setMaxNumberOfSymbols(1);

    const bool direct = zxingFormat(image.format()) != ZXing::ImageFormat::None;
    QImage grey = direct ? QImage() : toGrey(image);
    auto result = readImage(direct ? image : grey, hints);

    // This version of the library neither looks for light codes on dark ground nor copes well
    // with codes that lack a quiet zone, so both get passes of their own.
    if (!result.isValid()) {
        if (grey.isNull()) {
            grey = toGrey(image);
        }
        if (hasDarkBorder(grey)) {
            result = readImage(withQuietZone(grey), hints);
        }
    }
    if (!result.isValid()) {
        grey.invertPixels();
        result = readImage(hasDarkBorder(grey) ? withQuietZone(grey) : grey, hints);
    }
    if (!result.isValid()) {
        return symbol;
    }

    symbol.type = toType(result.format());
    symbol.isText = result.contentType() == ZXing::ContentType::Text;
    const auto &bytes = result.bytes();
    symbol.bytes = QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()));
    if (symbol.isText) {
        symbol.text = QByteArray::fromStdString(result.text());
    }
    return symbol;
}

QString version()
{
    return QStringLiteral("%1.%2.%3").arg(ZXING_VERSION_MAJOR).arg(ZXING_VERSION_MINOR).arg(ZXING_VERSION_PATCH);
}

}
