#pragma once

#include "trivaro_export.h"

#include "engine/extractordocumentnode.h"

#include <QByteArray>
#include <QStringView>
#include <QVariant>

#include <initializer_list>
#include <memory>

namespace Trivaro {

class ExtractorDocumentNodeFactoryPrivate;
class ExtractorDocumentProcessor;

/// Creates document nodes through the process-wide registry of document processors, choosing
/// the processor by MIME type, by asking the processors whether they recognise the data, or by
/// the MIME database's guess.
class TRIVARO_EXPORT ExtractorDocumentNodeFactory
{
public:
    ExtractorDocumentNodeFactory();
    ~ExtractorDocumentNodeFactory();
    ExtractorDocumentNodeFactory(const ExtractorDocumentNodeFactory &) = delete;
    ExtractorDocumentNodeFactory &operator=(const ExtractorDocumentNodeFactory &) = delete;

    /// A node for raw data of 5 to 10,000,000 bytes; a null node for other sizes or data that
    /// the chosen processor rejects. Without a MIME type the processors are asked whether they
    /// recognise the data (and the file name), then the MIME database guesses from name and data;
    /// the file name is never opened.
    ExtractorDocumentNode createNode(const QByteArray &data, QStringView fileName = {}, QStringView mimeType = {}) const;
    /// A node for an already parsed object of the given MIME type.
    ExtractorDocumentNode createNode(const QVariant &content, QStringView mimeType) const;

    /// Adds an application's processor to the process-wide registry, which takes ownership, under
    /// @p mimeType and its @p aliases. A MIME type registered before keeps its processor for lookups.
    void registerProcessor(std::unique_ptr<ExtractorDocumentProcessor> &&processor, QStringView mimeType,
        std::initializer_list<QStringView> aliases = {});

    /// Whether input that the external-process processor accepts goes to it, ahead of every other.
    void setUseSeparateProcess(bool separateProcess);

private:
    friend class ExtractorEnginePrivate;
    ExtractorDocumentNode createNodeFromData(const QByteArray &data, QStringView fileName, QStringView mimeType) const;
    std::unique_ptr<ExtractorDocumentNodeFactoryPrivate> d;
};

}
