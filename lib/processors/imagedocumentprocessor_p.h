#pragma once

#include "trivaro_export.h"

#include "barcode/barcodedecoder.h"
#include "engine/extractordocumentprocessor.h"

class QImage;

namespace Trivaro {

class ExtractorDocumentNodeFactory;
class ExtractorEngine;

/// What reading the barcodes of images takes from an extraction: the decoder, whose cache
/// spans the whole extraction, the node factory for the payloads, and whether every kind is
/// to be tried regardless of the image's shape.
struct BarcodeScanContext {
    const BarcodeDecoder *decoder = nullptr;
    const ExtractorDocumentNodeFactory *factory = nullptr;
    bool thoroughImageScan = false;

    /// The engine's decoder, factory and ThoroughImageScan hint.
    static BarcodeScanContext fromEngine(const ExtractorEngine &engine);
};

/// Image nodes ("internal/qimage"): reads the barcode of the image and hangs the decoded
/// payload below the node.
class TRIVARO_AUTOTEST_EXPORT ImageDocumentProcessor : public ExtractorDocumentProcessor
{
public:
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override;
    void expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;

    /// Scans the node's image unless it has children already (a scan found something before).
    static void expandWith(ExtractorDocumentNode &node, const BarcodeScanContext &context);

    /// Reads a barcode of one of @p types from @p image and appends its payload to @p parent:
    /// binary content first, then text. A payload that a processor other than the text and
    /// binary ones recognises goes below a node holding the raw payload. True when a barcode
    /// was read.
    static bool scanImageForBarcodes(const QImage &image, BarcodeDecoder::BarcodeTypes types, ExtractorDocumentNode &parent,
        const BarcodeScanContext &context);
    /// The same with the engine's decoder and node factory.
    static bool scanImageForBarcodes(
        const QImage &image, BarcodeDecoder::BarcodeTypes types, ExtractorDocumentNode &parent, const ExtractorEngine *engine);
};

}
