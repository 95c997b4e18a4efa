#pragma once

#include "trivaro_export.h"

#include "engine/extractordocumentnode.h"

#include <QObject>
#include <QVariant>

namespace Trivaro {

class ExtractorEngine;

namespace JsApi {

/// The script object "ExtractorEngine": extraction of a document a script found (a PDF attached
/// to a pass, a barcode payload) as a child of the node the script runs on.
class TRIVARO_AUTOTEST_EXPORT ExtractorEngine : public QObject
{
    Q_OBJECT
public:
    /// Nested extractions under way at most; one more is refused.
    static constexpr int maximumDepth = 11;
    /// Nested extractions at most within one top-level script call, so that a script cannot fan
    /// out into an unbounded tree below the depth limit.
    static constexpr int maximumExtractionsPerCall = 64;

    explicit ExtractorEngine(QObject *parent = nullptr);
    ~ExtractorEngine() override;

    void setEngine(Trivaro::ExtractorEngine *engine);
    /// The node whose extractor runs: the parent of nested extractions.
    ExtractorDocumentNode currentNode() const;
    void setCurrentNode(const ExtractorDocumentNode &node);
    /// Starts a new count of nested extractions, for a new top-level script call.
    void resetExtractionCount();

    /// The node extracted from raw @p data, whose format is recognised as for any input.
    Q_INVOKABLE QVariant extract(const QByteArray &data);
    /// The node extracted from @p content, an already parsed object of @p mimeType.
    Q_INVOKABLE QVariant extract(const QVariant &content, const QString &mimeType);

private:
    template <typename CreateNode> QVariant extractNode(CreateNode createNode);

    Trivaro::ExtractorEngine *m_engine = nullptr;
    ExtractorDocumentNode m_currentNode;
    int m_depth = 0;
    int m_extractionCount = 0;
};

}
}
