#pragma once

#include "engine/processorregistry_p.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace Trivaro::Internal {

/// Adds a processor to the built-in registration table. Each processor's source file defines
/// one at namespace scope, so no central list names the processors:
///
///     static const Internal::ProcessorRegistrar<PdfDocumentProcessor> registration(QStringLiteral("application/pdf"));
///     static const Internal::ProcessorRegistrar<ImageDocumentProcessor> registration(
///         QStringLiteral("internal/qimage"), {QStringLiteral("image/png"), QStringLiteral("image/jpeg")});
///     static const Internal::ProcessorRegistrar<TextDocumentProcessor> registration(
///         QStringLiteral("text/plain"), {}, Internal::ProcessorKind::Fallback);
///
/// Only the row is recorded at load time; the processor itself is created with the registry on
/// first use.
template <typename Processor> class ProcessorRegistrar
{
public:
    explicit ProcessorRegistrar(const QString &mimeType, const QStringList &aliases = {}, ProcessorKind kind = ProcessorKind::Own)
    {
        ProcessorRegistry::addBuiltInProcessor(&create, mimeType, aliases, kind);
    }

private:
    static std::unique_ptr<ExtractorDocumentProcessor> create() { return std::make_unique<Processor>(); }
};

/// Makes @p Processor the one that node factories put in front of all others when told to
/// extract in a separate process:
///
///     static const Internal::ExternalProcessorRegistrar<ExternalProcessor> registration;
template <typename Processor> class ExternalProcessorRegistrar
{
public:
    ExternalProcessorRegistrar() { ProcessorRegistry::setExternalProcessorCreator(&create); }

private:
    static std::unique_ptr<ExtractorDocumentProcessor> create() { return std::make_unique<Processor>(); }
};

}
