#pragma once

#include "engine/extractordocumentprocessor.h"

namespace Trivaro {

/// UIC 918.3 ticket barcodes: the node holds the parsed container, and the processor's own
/// results are the train reservations its RCT2 layout and FCB documents describe, or else
/// the plain ticket.
class Uic9183DocumentProcessor : public ExtractorDocumentProcessor
{
public:
    bool canHandle(const QByteArray &data, QStringView fileName) const override;
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override;
    /// Adds no children: dates the node by the ticket's issuing time when nothing above it does.
    void expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
    void addOwnResults(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
};

}
