#pragma once

#include "extractorengine.h"

#include "barcode/barcodedecoder.h"
#include "engine/extractordocumentnode.h"
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractorrepository.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace Trivaro {

class ScriptRuntime;

class ExtractorEnginePrivate
{
public:
    ExtractorEnginePrivate();
    ~ExtractorEnginePrivate();

    static ExtractorEnginePrivate *get(const ExtractorEngine *engine) { return engine->d.get(); }

    void processNode(ExtractorDocumentNode &node) const;
    std::vector<const AbstractExtractor *> extractorsFor(const ExtractorDocumentNode &node) const;
    static void stampModifiedTime(ExtractorDocumentNode &node);
    /// For a processor that has done for a node it made what expanding it would do: the walk
    /// then leaves the node as it is.
    static void markExpanded(ExtractorDocumentNode &node);
    /// Starts the node and script-time budgets of one extraction, or lifts the node budget after it.
    void setExtractionBudgets(bool extracting);

    /// The script runtime, created on first use and pointed at this engine.
    ScriptRuntime *scriptRuntime() const;

    ExtractorEngine *q = nullptr;
    std::vector<const AbstractExtractor *> additionalExtractors;
    ExtractorDocumentNode rootNode;
    ExtractorDocumentNode contextNode;
    ExtractorDocumentNodeFactory nodeFactory;
    ExtractorRepository repository;
    /// When set, the only repository extractors that may run on the root node.
    std::optional<QSet<QString>> repositoryExtractorNames;
    BarcodeDecoder barcodeDecoder;
    // Created by the first script call, which may come from a const extraction path.
    mutable std::unique_ptr<ScriptRuntime> runtime;
    ExtractorEngine::Hints hints;

private:
    void createScriptRuntime() const;
};

namespace Internal {
/// Sets the time that all script calls of one extraction of @p engine may take together.
TRIVARO_AUTOTEST_EXPORT void setScriptTimeBudget(const ExtractorEngine &engine, int milliseconds);
/// Lets only the repository extractors named in @p names run on the root node of @p engine,
/// each where it applies; the nodes inside it and the additional extractors are not affected.
/// Inline: the extractor program calls it, and a plain build exports no internal function.
inline void restrictRepositoryExtractors(ExtractorEngine &engine, const QStringList &names)
{
    ExtractorEnginePrivate::get(&engine)->repositoryExtractorNames = QSet<QString>(names.begin(), names.end());
}
}

}
