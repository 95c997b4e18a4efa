#pragma once

#include "engine/extractordocumentprocessor.h"

namespace Trivaro {

/// Wallet passes: the first barcode goes to the ticket-code processors as a child node, and the
/// pass itself gives a flight, train, bus or event reservation, completed from its fields,
/// dates and places. Every result is tagged with the pass's type identifier and serial number.
class PkPassDocumentProcessor : public ExtractorDocumentProcessor
{
public:
    bool canHandle(const QByteArray &data, QStringView fileName) const override;
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override;
    ExtractorDocumentNode nodeFromContent(const QVariant &content) const override;
    void expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
    void addOwnResults(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
    void refineResults(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
    QJSValue contentForScript(const ExtractorDocumentNode &node, QJSEngine *engine) const override;
    void releaseContent(ExtractorDocumentNode &node) const override;
};

}
