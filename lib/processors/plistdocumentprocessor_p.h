#pragma once

#include "engine/extractordocumentprocessor.h"

namespace Trivaro {

/// Binary property lists written by a keyed archiver: the archived object graph, converted to
/// JSON, goes to the JSON-LD processor.
class PListDocumentProcessor : public ExtractorDocumentProcessor
{
public:
    bool canHandle(const QByteArray &data, QStringView fileName) const override;
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override;
    void expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
};

}
