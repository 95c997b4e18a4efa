#pragma once

#include "trivaro_export.h"

#include "engine/extractordocumentnode.h"

#include <QFlags>
#include <QJsonArray>
#include <QStringView>

#include <memory>
#include <vector>

class QDateTime;
class QJSEngine;
class QVariant;

namespace Trivaro {

class AbstractExtractor;
class BarcodeDecoder;
class ExtractorDocumentNodeFactory;
class ExtractorEnginePrivate;
class ExtractorRepository;

/// Extracts the reservations of one document: builds its node tree, lets each node's processor
/// and every extractor that applies contribute results, and returns the root's results as one
/// JSON-LD array. It neither post-processes nor validates them.
///
/// Used on one thread at a time; it may be reused for several documents.
class TRIVARO_EXPORT ExtractorEngine
{
public:
    enum Hint {
        /// Image nodes try every barcode kind without the aspect-ratio limit; a PDF page holding
        /// one image and no text is scanned as an image.
        ThoroughImageScan = 1,
        /// The calendar-event processor keeps the plain event when no extractor handled it.
        KeepPlainCalendarEvents = 2,
    };
    Q_DECLARE_FLAGS(Hints, Hint)

    ExtractorEngine();
    ExtractorEngine(ExtractorEngine &&other) noexcept;
    ExtractorEngine &operator=(ExtractorEngine &&other) noexcept;
    ~ExtractorEngine();
    ExtractorEngine(const ExtractorEngine &) = delete;
    ExtractorEngine &operator=(const ExtractorEngine &) = delete;

    /// Drops the document and the context (with its date); hints and additional extractors stay.
    void clear();

    /// The document as raw data; file name and MIME type help to tell its format and may be empty.
    void setData(const QByteArray &data, QStringView fileName = {}, QStringView mimeType = {});
    /// The document as an already parsed object of @p mimeType.
    void setContent(const QVariant &content, QStringView mimeType);
    /// A document the input came with, such as the e-mail a PDF was attached to. Replaces the
    /// context, and so a context date set before: set the context first.
    void setContext(const QVariant &context, QStringView mimeType);
    /// The date-time the document was received, to complete dates without a year.
    void setContextDate(const QDateTime &dateTime);

    Hints hints() const;
    void setHints(Hints hints);

    /// Extractors of the caller's that run on every node, whatever its kind; not owned.
    void setAdditionalExtractors(std::vector<const AbstractExtractor *> &&extractors);
    /// Whether input that can be handled in a separate process goes there.
    void setUseSeparateProcess(bool separateProcess);

    /// The results of the whole document; empty when its format was not recognised.
    QJsonArray extract();
    /// The name of the extractor that produced the document's results; empty when none did.
    QString usedCustomExtractor() const;
    ExtractorDocumentNode rootDocumentNode() const;

    const ExtractorDocumentNodeFactory *documentNodeFactory() const;
    const BarcodeDecoder *barcodeDecoder() const;
    const ExtractorRepository *extractorRepository() const;

    /// Processes @p node and everything below it; a node processed before is not expanded again.
    void processNode(ExtractorDocumentNode &node) const;

    /// The JavaScript engine that runs this engine's extractor scripts, with the script API
    /// installed and pointed at this engine; created on first use, owned by the engine.
    QJSEngine *scriptEngine() const;

private:
    friend class ExtractorEnginePrivate;
    std::unique_ptr<ExtractorEnginePrivate> d;
};

}

Q_DECLARE_OPERATORS_FOR_FLAGS(Trivaro::ExtractorEngine::Hints)
