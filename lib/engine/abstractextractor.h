#pragma once

#include "trivaro_export.h"

#include "engine/extractorresult.h"

#include <QString>

namespace Trivaro {

class ExtractorDocumentNode;
class ExtractorEngine;

/// Turns a document node into results: the script extractors, the compiled-in extractors and
/// those an application adds to an engine.
class TRIVARO_EXPORT AbstractExtractor
{
public:
    virtual ~AbstractExtractor();

    /// Unique among the extractors of the repository.
    virtual QString name() const = 0;
    /// Whether the extractor applies to @p node.
    virtual bool canHandle(const ExtractorDocumentNode &node) const = 0;
    /// The results found in @p node; empty when there are none.
    virtual ExtractorResult extract(const ExtractorDocumentNode &node, const ExtractorEngine *engine) const = 0;

protected:
    AbstractExtractor() = default;
    AbstractExtractor(const AbstractExtractor &) = delete;
    AbstractExtractor &operator=(const AbstractExtractor &) = delete;
};

}
