#pragma once

#include "barcode/barcodedecoder.h"

#include "trivaro_export.h"

namespace Trivaro {

class PdfImage;

/// Which barcode kinds a PDF image can plausibly hold, judged before any pixel is converted.
namespace PdfBarcodeUtil {

/// The subset of @p types plausible for the image's painted size, pixel size and, for vector
/// pictures, their number of path elements.
TRIVARO_AUTOTEST_EXPORT BarcodeDecoder::BarcodeTypes barcodeTypesForImage(
    const PdfImage &image, BarcodeDecoder::BarcodeTypes types);
/// The subset of @p types plausible for a vector picture of @p pathElementsCount path elements.
TRIVARO_AUTOTEST_EXPORT BarcodeDecoder::BarcodeTypes barcodeTypesForPathCount(
    int pathElementsCount, BarcodeDecoder::BarcodeTypes types);

}
}
