#pragma once

#include "engine/extractordocumentprocessor.h"

namespace Trivaro {

/// E-mails: a node holds a parsed message (owned) or a part of one (lent) and expands into one
/// child per body part; filters match its header fields.
class MimeDocumentProcessor : public ExtractorDocumentProcessor
{
public:
    bool canHandle(const QByteArray &data, QStringView fileName) const override;
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override;
    ExtractorDocumentNode nodeFromContent(const QVariant &content) const override;
    void expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
    bool matches(const ExtractorFilter &filter, const ExtractorDocumentNode &node) const override;
    void releaseContent(ExtractorDocumentNode &node) const override;
};

}
