#include "extractordocumentnodefactory.h"
#include "extractordocumentnodefactory_p.h"

#include "engine/extractordocumentprocessor.h"
#include "engine/processorregistry_p.h"
#include "util/logging_p.h"

#include <QMimeDatabase>

using namespace Trivaro;

bool ExtractorDocumentNodeFactoryPrivate::hasNodeBudget() const
{
    if (remainingNodes != 0) {
        return true;
    }
    if (!budgetWarned) {
        budgetWarned = true;
        qCWarning(generalLogCategory) << "Document holds more than" << nodeBudget << "nodes, skipping the rest";
    }
    return false;
}

ExtractorDocumentNode ExtractorDocumentNodeFactoryPrivate::counted(ExtractorDocumentNode &&node) const
{
    if (!node.isNull() && remainingNodes > 0) {
        --remainingNodes;
    }
    return std::move(node);
}

void ExtractorDocumentNodeFactoryPrivate::startNodeBudget(int count)
{
    nodeBudget = count;
    remainingNodes = count;
    budgetWarned = false;
}

// Smaller inputs hold no document; larger ones are refused to bound the cost of parsing.
constexpr int MinimumDataSize = 5;
constexpr int MaximumDataSize = 10'000'000;

static void assignProcessor(ExtractorDocumentNode &node, const ProcessorRegistry::Entry &entry)
{
    node.setMimeType(entry.mimeType);
    node.setProcessor(entry.processor);
}

static ExtractorDocumentNode createNodeWith(const ProcessorRegistry::Entry &entry, const QByteArray &data)
{
    auto node = entry.processor->nodeFromData(data);
    assignProcessor(node, entry);
    return node;
}

namespace {
// Parses the data with each processor at most once: the probes, the file name and the content's
// type may all lead to the same one, and data it could not read it would not read again either,
// at the same cost.
class NodeParser
{
public:
    explicit NodeParser(const QByteArray &data)
        : m_data(data)
    { }

    ExtractorDocumentNode parseWith(const ProcessorRegistry::Entry &entry)
    {
        for (const auto &failed : m_failed) {
            if (failed.processor() == entry.processor && failed.mimeType() == entry.mimeType) {
                return failed;
            }
        }
        auto node = createNodeWith(entry, m_data);
        if (node.content().isNull()) {
            m_failed.push_back(node);
        }
        return node;
    }

    // The first processor that recognises the data and parses it; a null node when none does.
    ExtractorDocumentNode probe(const std::vector<ProcessorRegistry::Entry> &entries, QStringView fileName)
    {
        for (const auto &entry : entries) {
            if (!entry.processor->canHandle(m_data, fileName)) {
                continue;
            }
            auto node = parseWith(entry);
            if (!node.content().isNull()) {
                return node;
            }
        }
        return {};
    }

private:
    const QByteArray &m_data;
    std::vector<ExtractorDocumentNode> m_failed;
};
}

ExtractorDocumentNodeFactory::ExtractorDocumentNodeFactory()
    : d(std::make_unique<ExtractorDocumentNodeFactoryPrivate>())
{
    d->registry = ProcessorRegistry::instance();
}

ExtractorDocumentNodeFactory::~ExtractorDocumentNodeFactory() = default;

ExtractorDocumentNode ExtractorDocumentNodeFactory::createNode(
    const QByteArray &data, QStringView fileName, QStringView mimeType) const
{
    if (data.size() < MinimumDataSize || data.size() > MaximumDataSize || !d->hasNodeBudget()) {
        return {};
    }
    return d->counted(createNodeFromData(data, fileName, mimeType));
}

ExtractorDocumentNode ExtractorDocumentNodeFactory::createNodeFromData(
    const QByteArray &data, QStringView fileName, QStringView mimeType) const
{
    if (d->externalProcessor && d->externalProcessor->canHandle(data, fileName)) {
        auto node = d->externalProcessor->nodeFromData(data);
        if (node.mimeType().isEmpty()) {
            node.setMimeType(QStringLiteral("internal/external-process"));
        }
        node.setProcessor(d->externalProcessor);
        return node;
    }

    QString type = mimeType.toString();
    NodeParser parser(data);
    if (type.isEmpty()) {
        for (const auto *entries : { &d->registry->probeProcessors(), &d->registry->fallbackProbeProcessors() }) {
            auto node = parser.probe(*entries, fileName);
            if (!node.isNull()) {
                return node;
            }
        }
        // By name and content only: the file name is never opened. A name whose type no processor
        // reads the data as says nothing about the data (".raw" names camera images and ticket
        // payloads alike): the content decides then, as it does for data without a name.
        QMimeDatabase db;
        if (!fileName.isEmpty()) {
            if (const auto entry = d->registry->find(db.mimeTypeForFileNameAndData(fileName.toString(), data).name())) {
                auto node = parser.parseWith(*entry);
                if (!node.content().isNull()) {
                    return node;
                }
            }
        }
        type = db.mimeTypeForData(data).name();
    }

    if (const auto entry = d->registry->find(type)) {
        return parser.parseWith(*entry);
    }
    qCDebug(generalLogCategory) << "No document processor found for mimetype" << type;
    return {};
}

ExtractorDocumentNode ExtractorDocumentNodeFactory::createNode(const QVariant &content, QStringView mimeType) const
{
    if (!d->hasNodeBudget()) {
        return {};
    }
    const auto entry = d->registry->find(mimeType);
    if (!entry) {
        qCDebug(generalLogCategory) << "No document processor found for mimetype" << mimeType.toString();
        return {};
    }
    auto node = entry->processor->nodeFromContent(content);
    assignProcessor(node, *entry);
    return d->counted(std::move(node));
}

void ExtractorDocumentNodeFactory::registerProcessor(
    std::unique_ptr<ExtractorDocumentProcessor> &&processor, QStringView mimeType, std::initializer_list<QStringView> aliases)
{
    QStringList aliasList;
    aliasList.reserve(int(aliases.size()));
    for (const auto alias : aliases) {
        aliasList.push_back(alias.toString());
    }
    d->registry->registerProcessor(std::move(processor), mimeType, aliasList);
}

void ExtractorDocumentNodeFactory::setUseSeparateProcess(bool separateProcess)
{
    d->externalProcessor = separateProcess ? d->registry->externalProcessor() : nullptr;
    if (separateProcess && !d->externalProcessor) {
        qCWarning(generalLogCategory) << "No processor for extraction in a separate process is available";
    }
}
