/*
 * Decodes barcodes in PDF images that arrive as variants. The decode methods differ mainly in the
 * barcode type they ask for; imageToDecode first checks the decoder, the variant's type, the image
 * size and, if wanted, its plausibility, and a null image from it ends the call with an empty
 * result. setDecoder has to come first, as nothing is decoded without a decoder.
 */
#include "barcode_p.h"

#include "pdf/pdfbarcodeutil_p.h"
#include "pdf/pdfimage.h"

#include <QImage>

using namespace Trivaro;

// The PDF model records no larger raster image; the decoder's own size limits are lifted
// for decodeAnyBarcode, so this is what bounds its cost.
static constexpr qint64 maximumImagePixels = 25'000'000;

static bool isWithinSizeLimits(const PdfImage &image)
{
    // Held in 64 bits so that the product of two large sides does not wrap. 5000 by 5000 is
    // exactly the limit and passes; 5001 by 5000 does not.
    const qint64 width = image.sourceWidth();
    const qint64 height = image.sourceHeight();
    return width > 0 && height > 0 && width * height <= maximumImagePixels;
}

JsApi::Barcode::Barcode(QObject *parent)
    : QObject(parent)
{ }

JsApi::Barcode::~Barcode() = default;

void JsApi::Barcode::setDecoder(const BarcodeDecoder *decoder)
{
    m_decoder = decoder;
}

QImage JsApi::Barcode::imageToDecode(const QVariant &img, BarcodeDecoder::BarcodeTypes types, bool checkPlausibility) const
{
    if (!m_decoder || img.userType() != qMetaTypeId<PdfImage>()) {
        return {};
    }
    const auto pdfImage = img.value<PdfImage>();
    // Both checks come before image() is called, so a rejected image is never requested.
    if (!isWithinSizeLimits(pdfImage) || (checkPlausibility && !PdfBarcodeUtil::barcodeTypesForImage(pdfImage, types))) {
        return {};
    }
    return pdfImage.image();
}

QString JsApi::Barcode::decodeString(const QVariant &img, BarcodeDecoder::BarcodeTypes types, bool checkPlausibility) const
{
    const auto image = imageToDecode(img, types, checkPlausibility);
    return image.isNull() ? QString() : m_decoder->decodeString(image, types);
}

QString JsApi::Barcode::decodePdf417(const QVariant &img) const
{
    return decodeString(img, BarcodeDecoder::PDF417);
}

QString JsApi::Barcode::decodeAztec(const QVariant &img) const
{
    return decodeString(img, BarcodeDecoder::Aztec);
}

QVariant JsApi::Barcode::decodeAztecBinary(const QVariant &img) const
{
    const auto image = imageToDecode(img, BarcodeDecoder::Aztec, true);
    if (image.isNull()) {
        return {};
    }
    const auto content = m_decoder->decodeBinary(image, BarcodeDecoder::Aztec);
    // An empty result is reported as an invalid variant, not as an empty byte array.
    return content.isEmpty() ? QVariant() : QVariant(content);
}

QString JsApi::Barcode::decodeQR(const QVariant &img) const
{
    return decodeString(img, BarcodeDecoder::QRCode);
}

QString JsApi::Barcode::decodeDataMatrix(const QVariant &img) const
{
    return decodeString(img, BarcodeDecoder::DataMatrix);
}

QString JsApi::Barcode::decodeAnyBarcode(const QVariant &img) const
{
    // With the plausibility check off, the size limit still applies.
    return decodeString(img, BarcodeDecoder::IgnoreAspectRatio, false);
}
