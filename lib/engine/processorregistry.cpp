/*
 * Keeps document processors in lists sorted by MIME type, which lets lookups use a binary search.
 * Rows registered before the registry exists wait in a table that the constructor works through;
 * afterwards the pointer to the live registry sends new rows straight into it. The lists hold
 * plain pointers, while the processors themselves belong to the registry.
 */
#include "processorregistry_p.h"

#include "engine/extractordocumentprocessor.h"
#include "util/logging_p.h"

#include <algorithm>
#include <atomic>

using namespace Trivaro;

namespace {
struct BuiltInProcessor
{
    Internal::ProcessorCreator create;
    QString mimeType;
    QStringList aliases;
    Internal::ProcessorKind kind;
};

// Filled by the registrars while the library loads, before anything can build the registry.
std::vector<BuiltInProcessor> &builtInProcessors()
{
    // Local to the function so that the first registrar to call it creates the table, whatever the
    // order in which the source files' static objects are initialised.
    static std::vector<BuiltInProcessor> rows;
    return rows;
}

// Non-null only between the end of the registry's construction and its destruction;
// addBuiltInProcessor() uses it to choose between the table and the registry.
std::atomic<ProcessorRegistry *> s_registry { nullptr };
std::atomic<Internal::ProcessorCreator> s_externalProcessorCreator { nullptr };

void registerBuiltIn(ProcessorRegistry *registry, const BuiltInProcessor &row)
{
    // The kind decides which of the two type arguments carries the MIME type; the other is empty,
    // and insertSorted() skips empty types.
    const bool own = row.kind == Internal::ProcessorKind::Own;
    registry->registerProcessor(row.create(), own ? QStringView(row.mimeType) : QStringView(), row.aliases,
        own ? QStringView() : QStringView(row.mimeType));
}

void insertSorted(
    std::vector<ProcessorRegistry::Entry> &entries, QStringView mimeType, const ExtractorDocumentProcessor *processor)
{
    if (mimeType.isEmpty()) {
        return;
    }
    const auto it = std::lower_bound(entries.begin(), entries.end(), mimeType,
        [](const ProcessorRegistry::Entry &entry, QStringView type) { return QStringView(entry.mimeType) < type; });
    // The position found is either the existing entry or the place where the new one keeps the
    // list sorted. A duplicate is only logged, so the first registration stays.
    if (it != entries.end() && it->mimeType == mimeType) {
        qCWarning(generalLogCategory) << "Document processor already registered for mimetype:" << mimeType.toString();
        return;
    }
    entries.insert(it, { mimeType.toString(), processor });
}
}

ProcessorRegistry::ProcessorRegistry()
{
    for (const auto &row : builtInProcessors()) {
        registerBuiltIn(this, row);
    }
    // Set after the table has been worked through, as rows added to the table from now on would
    // not be read again.
    s_registry = this;
}

ProcessorRegistry::~ProcessorRegistry()
{
    s_registry = nullptr;
}

ProcessorRegistry *ProcessorRegistry::instance()
{
    static ProcessorRegistry registry;
    return &registry;
}

void ProcessorRegistry::registerProcessor(std::unique_ptr<ExtractorDocumentProcessor> &&processor, QStringView mimeType,
    const QStringList &aliases, QStringView fallbackMimeType)
{
    // The lists take the raw pointer, so they must be filled before the processor is moved into
    // the owning list at the end.
    insertSorted(m_probeProcessors, mimeType, processor.get());
    insertSorted(m_mimeTypeProcessors, mimeType, processor.get());
    for (const auto &alias : aliases) {
        // Here the last registration wins: inserting an alias again replaces its target, unlike a
        // MIME type, which keeps its first processor.
        m_aliases.insert(alias, (mimeType.isEmpty() ? fallbackMimeType : mimeType).toString());
    }
    insertSorted(m_fallbackProbeProcessors, fallbackMimeType, processor.get());
    insertSorted(m_mimeTypeProcessors, fallbackMimeType, processor.get());
    m_processors.push_back(std::move(processor));
}

const ProcessorRegistry::Entry *ProcessorRegistry::find(QStringView mimeType) const
{
    // An alias goes before a direct registration of the same type and is resolved once, so its
    // target must be a registered type and not another alias.
    const auto alias = m_aliases.constFind(mimeType.toString());
    const QStringView resolved = alias != m_aliases.constEnd() ? QStringView(alias.value()) : mimeType;
    const auto it = std::lower_bound(m_mimeTypeProcessors.begin(), m_mimeTypeProcessors.end(), resolved,
        [](const Entry &entry, QStringView type) { return QStringView(entry.mimeType) < type; });
    // The pointer leads into the list itself, and a later registration can move the entries and
    // leave it dangling.
    return it != m_mimeTypeProcessors.end() && it->mimeType == resolved ? &*it : nullptr;
}

const std::vector<ProcessorRegistry::Entry> &ProcessorRegistry::probeProcessors() const
{
    return m_probeProcessors;
}

const std::vector<ProcessorRegistry::Entry> &ProcessorRegistry::fallbackProbeProcessors() const
{
    return m_fallbackProbeProcessors;
}

const ExtractorDocumentProcessor *ProcessorRegistry::externalProcessor()
{
    // Without a creator nothing is remembered, so the next call asks again and one set in the
    // meantime is still used.
    if (!m_externalProcessor) {
        if (const auto create = s_externalProcessorCreator.load()) {
            m_externalProcessor = create();
        }
    }
    return m_externalProcessor.get();
}

void ProcessorRegistry::addBuiltInProcessor(
    Internal::ProcessorCreator create, const QString &mimeType, const QStringList &aliases, Internal::ProcessorKind kind)
{
    BuiltInProcessor row { create, mimeType, aliases, kind };
    if (const auto registry = s_registry.load()) {
        registerBuiltIn(registry, row);
    } else {
        builtInProcessors().push_back(std::move(row));
    }
}

void ProcessorRegistry::setExternalProcessorCreator(Internal::ProcessorCreator create)
{
    s_externalProcessorCreator = create;
}
