#pragma once

#include "trivaro_export.h"

#include <QFlags>

#include <memory>

class QByteArray;
class QImage;
class QString;

namespace Trivaro {

class BarcodeDecoderPrivate;

/// Reads barcodes from images and remembers per image what was found and what was tried in vain,
/// so that the many passes of an extraction decode each image at most once per barcode kind.
/// Not thread-safe: the cache changes on every request.
class TRIVARO_EXPORT BarcodeDecoder
{
public:
    BarcodeDecoder();
    ~BarcodeDecoder();
    BarcodeDecoder(const BarcodeDecoder &) = delete;
    BarcodeDecoder &operator=(const BarcodeDecoder &) = delete;

    enum BarcodeType {
        Aztec = 1,
        QRCode = 2,
        PDF417 = 4,
        DataMatrix = 8,
        Code39 = 16,
        Code93 = 32,
        Code128 = 64,
        /// Lifts the size and aspect-ratio limits and no longer assumes an image holding only the code.
        SkipAspectRatioCheck = 128,

        AnySquare = Aztec | QRCode | DataMatrix,
        Any2D = AnySquare | PDF417,
        Any1D = Code39 | Code93 | Code128,
        Any = Any2D | Any1D,
        IgnoreAspectRatio = Any | SkipAspectRatioCheck,
    };
    Q_DECLARE_FLAGS(BarcodeTypes, BarcodeType)

    /// The content of a barcode of one of @p types, when it may be used as binary data; empty otherwise.
    QByteArray decodeBinary(const QImage &image, BarcodeTypes types = Any) const;
    /// The content of a barcode of one of @p types, when it may be used as text; null otherwise.
    QString decodeString(const QImage &image, BarcodeTypes types = Any) const;
    void clearCache();

    /// All of @p types when an image of this size can hold a barcode, none otherwise.
    static BarcodeTypes isPlausibleSize(int width, int height, BarcodeTypes types);
    /// The subset of @p types whose shape fits the image's aspect ratio.
    static BarcodeTypes isPlausibleAspectRatio(int width, int height, BarcodeTypes types);
    /// The subset of @p types plausible by both size and aspect ratio.
    static BarcodeTypes maybeBarcode(int width, int height, BarcodeTypes types);

private:
    friend class BarcodeDecoderPrivate;
    std::unique_ptr<BarcodeDecoderPrivate> d;
};

}

Q_DECLARE_OPERATORS_FOR_FLAGS(Trivaro::BarcodeDecoder::BarcodeTypes)
