#pragma once

#include "engine/extractordocumentprocessor.h"

namespace Trivaro {

/// Raw bytes of no recognised kind, such as decoded barcode payloads. Never chosen by probing:
/// nodes get this type from the MIME database's guess or from the processor that creates them.
class BinaryDocumentProcessor : public ExtractorDocumentProcessor
{
public:
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override;
    bool matches(const ExtractorFilter &filter, const ExtractorDocumentNode &node) const override;
    QJSValue contentForScript(const ExtractorDocumentNode &node, QJSEngine *engine) const override;
};

}
