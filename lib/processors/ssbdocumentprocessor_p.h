#pragma once

#include "engine/extractordocumentprocessor.h"

namespace Trivaro {

/// ERA SSB ticket barcodes of versions 1 to 3. Version 3 reservations and open tickets give a
/// train reservation; the older versions are left to the extractor scripts.
class SsbDocumentProcessor : public ExtractorDocumentProcessor
{
public:
    bool canHandle(const QByteArray &data, QStringView fileName) const override;
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override;
    void addOwnResults(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
};

}
