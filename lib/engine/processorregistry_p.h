#pragma once

#include "trivaro_export.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

namespace Trivaro {

class ExtractorDocumentProcessor;

namespace Internal {
/// How a built-in processor takes part in probing raw data of unknown type: processors of their
/// own MIME type are asked first, the fallbacks for general formats after them.
enum class ProcessorKind { Own, Fallback };
using ProcessorCreator = std::unique_ptr<ExtractorDocumentProcessor> (*)();
}

/// The process-wide document processors, by MIME type. Built on first use from the rows that
/// processors register (Internal::ProcessorRegistrar); owns every processor until exit.
/// Not synchronised after its creation: registrations must not race with node creation.
class TRIVARO_AUTOTEST_EXPORT ProcessorRegistry
{
public:
    struct Entry
    {
        QString mimeType;
        const ExtractorDocumentProcessor *processor;
    };

    static ProcessorRegistry *instance();

    /// Adds @p processor under @p mimeType (probed among the own processors) and under
    /// @p fallbackMimeType (probed among the fallbacks), either of which may be empty, and maps
    /// each alias to the one given. A MIME type already in a list keeps its first processor there.
    void registerProcessor(std::unique_ptr<ExtractorDocumentProcessor> &&processor, QStringView mimeType,
        const QStringList &aliases, QStringView fallbackMimeType = {});

    /// The registration for @p mimeType or the type it is an alias of; null when there is none.
    const Entry *find(QStringView mimeType) const;
    /// Sorted by MIME type, in the order of probing.
    const std::vector<Entry> &probeProcessors() const;
    const std::vector<Entry> &fallbackProbeProcessors() const;

    /// The processor for extraction in a separate process, created on first request; null when
    /// none is built in. It lives as long as the registry, like the nodes it makes may.
    const ExtractorDocumentProcessor *externalProcessor();

    /// A row of the built-in table: registered when the registry is built, or at once after that.
    static void addBuiltInProcessor(
        Internal::ProcessorCreator create, const QString &mimeType, const QStringList &aliases, Internal::ProcessorKind kind);
    /// Sets how the external-process processor is made, replacing an earlier setting that has
    /// not been used yet.
    static void setExternalProcessorCreator(Internal::ProcessorCreator create);

private:
    ProcessorRegistry();
    ~ProcessorRegistry();
    ProcessorRegistry(const ProcessorRegistry &) = delete;
    ProcessorRegistry &operator=(const ProcessorRegistry &) = delete;

    std::vector<Entry> m_probeProcessors;
    std::vector<Entry> m_fallbackProbeProcessors;
    std::vector<Entry> m_mimeTypeProcessors;
    QHash<QString, QString> m_aliases;
    std::vector<std::unique_ptr<ExtractorDocumentProcessor>> m_processors;
    std::unique_ptr<ExtractorDocumentProcessor> m_externalProcessor;
};

}
