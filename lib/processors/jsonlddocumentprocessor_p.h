#pragma once

#include "engine/extractordocumentprocessor.h"

namespace Trivaro {

/// JSON-LD documents: their objects are taken over as results unchanged; what they are worth is
/// decided by the JSON-LD reader and the post-processing that follow.
class JsonLdDocumentProcessor : public ExtractorDocumentProcessor
{
public:
    bool canHandle(const QByteArray &data, QStringView fileName) const override;
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override;
    void addOwnResults(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
};

}
