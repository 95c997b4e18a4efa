/*
 * Answers requests for barcode content from a per-image cache and calls the ZXing adapter only
 * when the cache cannot answer. Both decode methods fetch the image's entry, let decodeIfNeeded()
 * fill it, and return content only if its kind was requested and it suits that use. The static
 * plausibility tests look at width and height alone; the decode methods do not call them, so
 * filtering by shape is up to the caller.
 */
#include "barcodedecoder.h"
#include "barcodedecoder_p.h"
#include "zxingreader_p.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <algorithm>
#include <limits>

using namespace Trivaro;

BarcodeDecoder::BarcodeDecoder()
    : d(std::make_unique<BarcodeDecoderPrivate>())
{
}

// Defined here because unique_ptr needs the complete private class to delete it, and the public
// header only declares that class.
BarcodeDecoder::~BarcodeDecoder() = default;

QByteArray BarcodeDecoder::decodeBinary(const QImage &image, BarcodeTypes types) const
{
    if (!(types & Any) || image.isNull()) {
        return {};
    }
    // The reference points into the hash, so nothing may insert into or clear the cache until the
    // content has been read.
    auto &result = d->cacheEntry(image);
    d->decodeIfNeeded(image, types, result);
    // The entry may hold another kind: a QR code found earlier stays there when a later Aztec
    // request fails, and must not be returned for it.
    if ((result.positive & types) && (result.contentTypes & BarcodeDecoderPrivate::Result::BinaryContent)) {
        return result.content.toByteArray();
    }
    return {};
}

QString BarcodeDecoder::decodeString(const QImage &image, BarcodeTypes types) const
{
    if (!(types & Any) || image.isNull()) {
        return {};
    }
    auto &result = d->cacheEntry(image);
    d->decodeIfNeeded(image, types, result);
    if ((result.positive & types) && (result.contentTypes & BarcodeDecoderPrivate::Result::TextContent)) {
        // Content usable both ways is kept as bytes, and such text is plain ASCII.
        return result.content.userType() == QMetaType::QByteArray ? QString::fromUtf8(result.content.toByteArray())
                                                                  : result.content.toString();
    }
    return {};
}

void BarcodeDecoder::clearCache()
{
    d->cache.clear();
}

BarcodeDecoder::BarcodeTypes BarcodeDecoder::isPlausibleSize(int width, int height, BarcodeTypes types)
{
    const int larger = std::max(width, height);
    const int smaller = std::min(width, height);
    // The smallest size accepted is 27 x 11. The flag lifts only the upper limits, not these lower
    // ones.
    if (larger > 26 && smaller > 10 && ((smaller < 1100 && larger < 2000) || (types & SkipAspectRatioCheck))) {
        return types;
    }
    return {};
}

BarcodeDecoder::BarcodeTypes BarcodeDecoder::isPlausibleAspectRatio(int width, int height, BarcodeTypes types)
{
    if (types & SkipAspectRatioCheck) {
        return types;
    }
    const int smaller = std::min(width, height);
    // A degenerate image has an unbounded ratio and fits no kind.
    const double ratio = smaller > 0 ? static_cast<double>(std::max(width, height)) / smaller : std::numeric_limits<double>::infinity();
    // The ranges overlap and leave gaps: a ratio of 1 keeps only the square kinds, 1.3 none, 1.6
    // only PDF417, 3 both PDF417 and 1D, and 7 only 1D.
    if (ratio > 1.25) {
        types &= ~BarcodeTypes(AnySquare);
    }
    if (ratio < 1.5 || ratio > 6.5) {
        types &= ~BarcodeTypes(PDF417);
    }
    if (ratio < 1.95 || ratio > 8.0) {
        types &= ~BarcodeTypes(Any1D);
    }
    return types;
}

BarcodeDecoder::BarcodeTypes BarcodeDecoder::maybeBarcode(int width, int height, BarcodeTypes types)
{
    if (!isPlausibleSize(width, height, types)) {
        return {};
    }
    return isPlausibleAspectRatio(width, height, types);
}

BarcodeDecoderPrivate::Result &BarcodeDecoderPrivate::cacheEntry(const QImage &image)
{
    // An unseen image gets an empty entry here. Copies that share pixel data share the key;
    // changing an image gives it a new one.
    return cache[image.cacheKey()];
}

void BarcodeDecoderPrivate::decodeIfNeeded(const QImage &image, BarcodeDecoder::BarcodeTypes types, Result &result)
{
    const auto requested = types & BarcodeDecoder::Any;
    // One requested kind found is enough, but a miss counts only if all were tried: after a failed
    // Aztec attempt, a request for Aztec or QRCode decodes again.
    if ((result.positive & requested) || (result.negative & requested) == requested) {
        return;
    }
    decodeZxing(image, types, result);
}

void BarcodeDecoderPrivate::decodeZxing(const QImage &image, BarcodeDecoder::BarcodeTypes types, Result &result)
{
    ++decodeCount;
    const bool pure = !(types & BarcodeDecoder::SkipAspectRatioCheck);
    const auto symbol = ZxingReader::read(image, types, pure);
    if (!symbol.type) {
        result.negative |= types & BarcodeDecoder::Any;
        return;
    }

    // The negative flags stay untouched, since the reader stops at one symbol and says nothing
    // about the other kinds.
    result.positive |= symbol.type;
    if (symbol.isText) {
        // A single byte from 0x80 up makes the content text only: "é" is C3 A9 in UTF-8, so
        // decodeBinary() returns nothing for it.
        const bool isAscii = std::none_of(symbol.text.begin(), symbol.text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        result.contentTypes = isAscii ? (Result::BinaryContent | Result::TextContent) : Result::ContentTypes(Result::TextContent);
    } else {
        result.contentTypes = Result::BinaryContent;
    }
    if (result.contentTypes & Result::BinaryContent) {
        result.content = symbol.bytes;
    } else {
        result.content = QString::fromUtf8(symbol.text);
    }
}
