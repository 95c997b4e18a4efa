#pragma once

#include "engine/extractordocumentprocessor.h"

namespace Trivaro {

/// Plain text, in whatever 8-bit encoding: read by text filters and script extractors.
class TextDocumentProcessor : public ExtractorDocumentProcessor
{
public:
    bool canHandle(const QByteArray &data, QStringView fileName) const override;
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override;
    bool matches(const ExtractorFilter &filter, const ExtractorDocumentNode &node) const override;
};

}
