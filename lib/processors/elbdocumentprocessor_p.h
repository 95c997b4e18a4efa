#pragma once

#include "engine/extractordocumentprocessor.h"

namespace Trivaro {

/// ERA ELB ticket barcodes. The node holds the ticket; what it means is left to the
/// extractor scripts, which read its fields.
class ElbDocumentProcessor : public ExtractorDocumentProcessor
{
public:
    bool canHandle(const QByteArray &data, QStringView fileName) const override;
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override;
};

}
