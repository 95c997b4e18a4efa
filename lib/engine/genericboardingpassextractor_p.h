#pragma once

#include "engine/abstractextractor.h"
#include "engine/extractorfilter.h"

namespace Trivaro {

/// Completes the flights of the boarding-pass barcodes in a PDF document with what their pages
/// print: airport names and terminals, and for a single leg the boarding, departure and arrival
/// times. The document's other results are kept.
class GenericBoardingPassExtractor : public AbstractExtractor
{
public:
    GenericBoardingPassExtractor();
    ~GenericBoardingPassExtractor() override;

    QString name() const override;
    /// A PDF document with boarding-pass nodes below it.
    bool canHandle(const ExtractorDocumentNode &node) const override;
    ExtractorResult extract(const ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;

private:
    ExtractorFilter m_filter;
};

}
