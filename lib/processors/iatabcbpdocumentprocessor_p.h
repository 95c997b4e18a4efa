#pragma once

#include "engine/extractordocumentprocessor.h"

namespace Trivaro {

/// IATA boarding-pass barcodes: one flight reservation per leg, and filters over the fields of
/// the pass's sections.
class IataBcbpDocumentProcessor : public ExtractorDocumentProcessor
{
public:
    bool canHandle(const QByteArray &data, QStringView fileName) const override;
    /// Reads the text up to the first zero byte, which some barcode encoders leave behind.
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override;
    void addOwnResults(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
    /// Whether a section's field matches: the unique sections first, then each leg's.
    bool matches(const ExtractorFilter &filter, const ExtractorDocumentNode &node) const override;
};

}
