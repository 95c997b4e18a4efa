#pragma once

#include "engine/extractordocumentprocessor.h"

namespace Trivaro {

/// HTTP archives (HAR), recognised by their file name: one HTTP response child per logged
/// request, dated by the request's start.
class HarDocumentProcessor : public ExtractorDocumentProcessor
{
public:
    bool canHandle(const QByteArray &data, QStringView fileName) const override;
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override;
    void expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
};

}
