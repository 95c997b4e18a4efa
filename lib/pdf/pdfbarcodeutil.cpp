/*
 * Narrows a requested set of barcode types by the painted size of an image, then by its pixel
 * size, its aspect ratio and, for vector images, its path count. The masks here only clear flags,
 * so they never add a type that was not requested.
 */
#include "pdfbarcodeutil_p.h"

#include "pdf/pdfimage.h"

#include <algorithm>

using namespace Trivaro;

BarcodeDecoder::BarcodeTypes PdfBarcodeUtil::barcodeTypesForImage(const PdfImage &image, BarcodeDecoder::BarcodeTypes types)
{
    const int width = image.width();
    const int height = image.height();
    const int larger = std::max(width, height);
    const int smaller = std::min(width, height);
    if (larger < 36 || smaller > 252) {
        return {};
    }

    // Sizes in points: two-dimensional codes are neither tiny nor huge on a page, linear ones not too thin.
    const BarcodeDecoder::BarcodeTypes twoDimensional(BarcodeDecoder::Any2D);
    const BarcodeDecoder::BarcodeTypes linear(BarcodeDecoder::Any1D);
    // The longer side picks the branch, the shorter side decides within it. 260 by 40 keeps only
    // linear codes and 260 by 15 keeps neither kind; 100 by 25 keeps only linear codes, 100 by 30
    // both.
    if (larger > 272) {
        types &= ~BarcodeDecoder::BarcodeTypes(BarcodeDecoder::Any);
    } else if (larger > 252) {
        types &= ~twoDimensional;
        if (smaller <= 19) {
            types &= ~linear;
        }
    } else {
        if (smaller <= 27) {
            types &= ~twoDimensional;
        }
        if (smaller <= 19) {
            types &= ~linear;
        }
    }

    types = BarcodeDecoder::isPlausibleSize(image.sourceWidth(), image.sourceHeight(), types);
    types = BarcodeDecoder::isPlausibleAspectRatio(width, height, types);
    if (image.isVectorImage()) {
        types = barcodeTypesForPathCount(image.pathElementsCount(), types);
    }
    return types;
}

BarcodeDecoder::BarcodeTypes PdfBarcodeUtil::barcodeTypesForPathCount(int pathElementsCount, BarcodeDecoder::BarcodeTypes types)
{
    // From 200 to 400 elements both kinds remain, from 150 to 199 only linear codes, from 401 to
    // 5400 only two-dimensional ones.
    if (pathElementsCount < 200 || pathElementsCount > 5400) {
        types &= ~BarcodeDecoder::BarcodeTypes(BarcodeDecoder::Any2D);
    }
    if (pathElementsCount < 150 || pathElementsCount > 400) {
        types &= ~BarcodeDecoder::BarcodeTypes(BarcodeDecoder::Any1D);
    }
    return types;
}
