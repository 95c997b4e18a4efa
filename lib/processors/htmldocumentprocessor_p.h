#pragma once

#include "engine/extractordocumentprocessor.h"

namespace Trivaro {

/// HTML pages and HTML e-mail bodies: the JSON-LD blocks and schema.org microdata they embed,
/// the PNG images inlined as data URLs, and the page's text.
class HtmlDocumentProcessor : public ExtractorDocumentProcessor
{
public:
    bool canHandle(const QByteArray &data, QStringView fileName) const override;
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override;
    ExtractorDocumentNode nodeFromContent(const QVariant &content) const override;
    void expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
    void addOwnResults(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
    QJSValue contentForScript(const ExtractorDocumentNode &node, QJSEngine *engine) const override;
    void releaseContent(ExtractorDocumentNode &node) const override;
};

}
