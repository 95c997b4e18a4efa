#include "extractorengine.h"

#include "barcode/barcodedecoder.h"
#include "engine/abstractextractor.h"
#include "engine/extractordocumentnode.h"
#include "engine/extractordocumentnode_p.h"
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractordocumentnodefactory_p.h"
#include "engine/extractordocumentprocessor.h"
#include "engine/extractorengine_p.h"
#include "engine/extractorrepository.h"
#include "engine/scriptruntime_p.h"

#include <QDateTime>
#include <QJsonObject>

#include <algorithm>

using namespace Trivaro;

// Nodes made by one extraction across all processors: each runs the extractors, and a small
// document can describe very many parts.
constexpr int maximumNodesPerExtraction = 10'000;

ExtractorEnginePrivate::ExtractorEnginePrivate() = default;
ExtractorEnginePrivate::~ExtractorEnginePrivate() = default;

void ExtractorEnginePrivate::createScriptRuntime() const
{
    runtime = std::make_unique<ScriptRuntime>();
}

ScriptRuntime *ExtractorEnginePrivate::scriptRuntime() const
{
    if (!runtime) {
        createScriptRuntime();
    }
    // Wired on every use: a moved engine has another address.
    runtime->setExtractorEngine(q);
    return runtime.get();
}

void Internal::setScriptTimeBudget(const ExtractorEngine &engine, int milliseconds)
{
    ExtractorEnginePrivate::get(&engine)->scriptRuntime()->setExtractionTimeBudget(milliseconds);
}

static bool nameLess(const AbstractExtractor *lhs, const AbstractExtractor *rhs)
{
    return lhs->name() < rhs->name();
}

// Each extractor once, by name; the caller's before a repository one of the same name.
std::vector<const AbstractExtractor *> ExtractorEnginePrivate::extractorsFor(const ExtractorDocumentNode &node) const
{
    std::vector<const AbstractExtractor *> extractors;
    extractors.reserve(additionalExtractors.size());
    for (const auto extractor : additionalExtractors) {
        if (extractor && std::find(extractors.begin(), extractors.end(), extractor) == extractors.end()) {
            extractors.push_back(extractor);
        }
    }
    std::stable_sort(extractors.begin(), extractors.end(), nameLess);
    // The names were chosen for the document itself, by a caller that saw only its data: the
    // nodes found inside it (the barcodes of a PDF, its text) run every extractor that applies,
    // as they would without the restriction.
    if (!repositoryExtractorNames || node != rootNode) {
        repository.extractorsForNode(node, extractors);
        return extractors;
    }
    // By name first: only the few named extractors test the node, not the whole repository.
    for (const auto &name : *repositoryExtractorNames) {
        const auto extractor = repository.extractorByName(name);
        if (extractor && extractor->canHandle(node) && std::find(extractors.begin(), extractors.end(), extractor) == extractors.end()) {
            extractors.insert(std::upper_bound(extractors.begin(), extractors.end(), extractor, nameLess), extractor);
        }
    }
    return extractors;
}

void ExtractorEnginePrivate::setExtractionBudgets(bool extracting)
{
    if (extracting && runtime) {
        runtime->startExtraction();
    }
    // Every processor and nested extraction makes its nodes through this factory.
    nodeFactory.d->startNodeBudget(extracting ? maximumNodesPerExtraction : -1);
}

void ExtractorEnginePrivate::stampModifiedTime(ExtractorDocumentNode &node)
{
    const auto contextDateTime = node.contextDateTime();
    if (!contextDateTime.isValid()) {
        return;
    }
    const QString modifiedTime = contextDateTime.toString(Qt::ISODate);
    auto results = node.jsonLdResult();
    for (auto it = results.begin(); it != results.end(); ++it) {
        // Anything but an object is kept as it is: there is nowhere to put the stamp.
        if (!(*it).isObject()) {
            continue;
        }
        auto obj = (*it).toObject();
        if (!obj.contains(QLatin1String("modifiedTime"))) {
            obj.insert(QLatin1String("modifiedTime"), modifiedTime);
            *it = obj;
        }
    }
    node.setResult(ExtractorResult(results));
}

void ExtractorEnginePrivate::markExpanded(ExtractorDocumentNode &node)
{
    node.d->expanded = true;
}

void ExtractorEnginePrivate::processNode(ExtractorDocumentNode &node) const
{
    if (node.isNull()) {
        return;
    }
    const auto processor = node.processor();
    if (node.d->expanded) {
        // Walked before: the children are there, and the results are found anew.
        node.setResult({});
        node.setUsedExtractor({});
    } else {
        node.d->expanded = true;
        processor->expand(node, q);
    }

    for (auto &child : node.childNodes()) {
        processNode(child);
    }
    processor->reduce(node);
    processor->addOwnResults(node, q);

    ExtractorResult extractorResult;
    QString usedExtractor;
    for (const auto extractor : extractorsFor(node)) {
        auto result = extractor->extract(node, q);
        if (!result.isEmpty()) {
            extractorResult.append(std::move(result));
            usedExtractor = extractor->name();
        }
    }
    if (!extractorResult.isEmpty()) {
        node.setResult(std::move(extractorResult));
        node.setUsedExtractor(usedExtractor);
    }

    processor->refineResults(node, q);
    stampModifiedTime(node);
}

ExtractorEngine::ExtractorEngine()
    : d(std::make_unique<ExtractorEnginePrivate>())
{
    d->q = this;
}

ExtractorEngine::ExtractorEngine(ExtractorEngine &&other) noexcept
    : d(std::move(other.d))
{
    d->q = this;
}

ExtractorEngine &ExtractorEngine::operator=(ExtractorEngine &&other) noexcept
{
    d = std::move(other.d);
    if (d) {
        d->q = this;
    }
    return *this;
}

ExtractorEngine::~ExtractorEngine()
{
    if (d) {
        clear();
    }
}

void ExtractorEngine::clear()
{
    d->rootNode = {};
    d->contextNode = {};
}

void ExtractorEngine::setData(const QByteArray &data, QStringView fileName, QStringView mimeType)
{
    d->rootNode = d->nodeFactory.createNode(data, fileName, mimeType);
}

void ExtractorEngine::setContent(const QVariant &content, QStringView mimeType)
{
    d->rootNode = d->nodeFactory.createNode(content, mimeType);
}

void ExtractorEngine::setContext(const QVariant &context, QStringView mimeType)
{
    d->contextNode = d->nodeFactory.createNode(context, mimeType);
}

void ExtractorEngine::setContextDate(const QDateTime &dateTime)
{
    d->contextNode.setContextDateTime(dateTime);
}

ExtractorEngine::Hints ExtractorEngine::hints() const
{
    return d->hints;
}

void ExtractorEngine::setHints(Hints hints)
{
    d->hints = hints;
}

void ExtractorEngine::setAdditionalExtractors(std::vector<const AbstractExtractor *> &&extractors)
{
    d->additionalExtractors = std::move(extractors);
}

void ExtractorEngine::setUseSeparateProcess(bool separateProcess)
{
    d->nodeFactory.setUseSeparateProcess(separateProcess);
}

QJsonArray ExtractorEngine::extract()
{
    d->setExtractionBudgets(true);
    d->rootNode.setParent(d->contextNode);
    d->processNode(d->rootNode);
    d->setExtractionBudgets(false);
    return d->rootNode.jsonLdResult();
}

QString ExtractorEngine::usedCustomExtractor() const
{
    return d->rootNode.usedExtractor();
}

ExtractorDocumentNode ExtractorEngine::rootDocumentNode() const
{
    return d->rootNode;
}

const ExtractorDocumentNodeFactory *ExtractorEngine::documentNodeFactory() const
{
    return &d->nodeFactory;
}

const BarcodeDecoder *ExtractorEngine::barcodeDecoder() const
{
    return &d->barcodeDecoder;
}

const ExtractorRepository *ExtractorEngine::extractorRepository() const
{
    return &d->repository;
}

QJSEngine *ExtractorEngine::scriptEngine() const
{
    return d->scriptRuntime()->jsEngine();
}

void ExtractorEngine::processNode(ExtractorDocumentNode &node) const
{
    d->processNode(node);
}
