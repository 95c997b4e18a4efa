#pragma once

#include "engine/extractordocumentprocessor.h"

namespace Trivaro {

/// VDV ticket barcodes: the ticket read through its certificate chain, and a plain Ticket
/// (the format carries no journey) as the node's result.
class VdvDocumentProcessor : public ExtractorDocumentProcessor
{
public:
    bool canHandle(const QByteArray &data, QStringView fileName) const override;
    /// A node without content when any check of the barcode fails, so no result comes from it.
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override;
    void addOwnResults(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
};

}
