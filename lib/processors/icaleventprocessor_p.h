#pragma once

#include "engine/extractordocumentprocessor.h"

namespace Trivaro {

/// One calendar event: its embedded structured data becomes a child node, the reservations an
/// earlier export stored in it become its results, and a plain one-off event becomes an Event,
/// which is dropped again unless an extractor made it or the engine is told to keep it.
class IcalEventProcessor : public ExtractorDocumentProcessor
{
public:
    void expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
    void addOwnResults(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
    bool matches(const ExtractorFilter &filter, const ExtractorDocumentNode &node) const override;
    void refineResults(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
    QJSValue contentForScript(const ExtractorDocumentNode &node, QJSEngine *engine) const override;
};

}
