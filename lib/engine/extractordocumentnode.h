#pragma once

#include "trivaro_export.h"

#include "engine/extractorresult.h"

#include <QDateTime>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

class QJSEngine;

namespace Trivaro {

class ExtractorDocumentNodePrivate;
class ExtractorDocumentProcessor;

/// A handle to one node of the document tree: one part of the input in a typed form, named by a
/// MIME type, with the processor that made it and the results found in it and below it.
///
/// Copies share one node; a parent holds its children, a child refers to its parent weakly, so
/// a tree lives as long as a handle to its root. A node also keeps the content of its ancestors
/// alive, since its own content may point into theirs (a part of a parsed e-mail): owned content
/// is released by its processor once neither the node nor any of its descendants has a handle.
class TRIVARO_EXPORT ExtractorDocumentNode
{
    Q_GADGET
    Q_PROPERTY(bool isNull READ isNull)
    // Scripts see a missing parent as null, so that walking up a tree ends.
    Q_PROPERTY(QVariant parent READ parentVariant)
    Q_PROPERTY(QVariantList childNodes READ childNodesVariant)
    Q_PROPERTY(QString mimeType READ mimeType)
    Q_PROPERTY(QJSValue content READ contentJsValue)
    Q_PROPERTY(QDateTime contextDateTime READ contextDateTime)
    Q_PROPERTY(QJsonArray result READ jsonLdResult)
    Q_PROPERTY(QVariant location READ location)

public:
    /// A new, empty (null) node.
    ExtractorDocumentNode();
    /// Adopts @p dd, or makes a new empty node when it is empty; the library's own.
    TRIVARO_NO_EXPORT explicit ExtractorDocumentNode(const std::shared_ptr<ExtractorDocumentNodePrivate> &dd);
    ExtractorDocumentNode(const ExtractorDocumentNode &other);
    ExtractorDocumentNode(ExtractorDocumentNode &&other) noexcept;
    ~ExtractorDocumentNode();
    ExtractorDocumentNode &operator=(const ExtractorDocumentNode &other);
    ExtractorDocumentNode &operator=(ExtractorDocumentNode &&other) noexcept;

    /// True without content (a null variant), without processor or without MIME type.
    bool isNull() const;
    /// True when both handles refer to the same node.
    bool operator==(const ExtractorDocumentNode &other) const;
    bool operator!=(const ExtractorDocumentNode &other) const { return !(*this == other); }

    /// The parent, or a new null node when there is none or it no longer exists.
    ExtractorDocumentNode parent() const;
    void setParent(const ExtractorDocumentNode &parent);

    QString mimeType() const;
    void setMimeType(const QString &mimeType);
    QVariant content() const;
    void setContent(const QVariant &content);
    /// Not owned: the processor registry owns all processors.
    const ExtractorDocumentProcessor *processor() const;
    void setProcessor(const ExtractorDocumentProcessor *processor);

    QVector<ExtractorDocumentNode> childNodes() const;
    /// Appends @p child and makes this node its parent; a null child is ignored.
    void appendChild(ExtractorDocumentNode &child);

    /// The results of this node and, once reduced, of its children.
    ExtractorResult result() const;
    QJsonArray jsonLdResult() const;
    void addResult(ExtractorResult &&result);
    void setResult(ExtractorResult &&result);

    /// The own context date-time, or else the nearest ancestor's; invalid when none has one.
    QDateTime contextDateTime() const;
    void setContextDateTime(const QDateTime &contextDateTime);
    /// The own context location, or else the nearest ancestor's; null when none has one.
    QVariant location() const;
    void setLocation(const QVariant &location);

    /// The name of the extractor that produced this node's results; empty when none did.
    QString usedExtractor() const;
    void setUsedExtractor(const QString &usedExtractor);

    /// Stores @p engine on the top of this node's tree for the duration of a script call;
    /// null clears it.
    void setScriptEngine(QJSEngine *engine) const;
    /// The content as scripts see it; undefined outside a script call.
    QJSValue contentJsValue() const;
    QVariantList childNodesVariant() const;
    /// The parent for scripts: a node, or a variant holding null when there is none.
    QVariant parentVariant() const;
    /// What JSON.stringify writes for a node in a script: MIME type, context, location, results
    /// and the children in the same form, but neither the content nor the parent, whose links
    /// lead back into the tree and would never end.
    Q_INVOKABLE QJsonObject toJSON() const;
    /// The nodes that the filter described by @p jsFilter collects starting from this node.
    Q_INVOKABLE QVariantList findChildNodes(const QJSValue &jsFilter) const;

private:
    friend class ExtractorEnginePrivate;
    std::shared_ptr<ExtractorDocumentNodePrivate> d;
};

}

Q_DECLARE_METATYPE(Trivaro::ExtractorDocumentNode)
