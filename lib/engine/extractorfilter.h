#pragma once

#include "trivaro_export.h"

#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>
#include <QVector>

class QJSValue;
class QJsonObject;
class QVariant;
struct QMetaObject;

namespace Trivaro {

class ExtractorDocumentNode;
class ExtractorFilterPrivate;

/// Decides over document nodes: a node of the filter's MIME type whose field holds a match of
/// the pattern (an unanchored, case-sensitive regular expression), looked for where the scope
/// says, relative to the node under test.
class TRIVARO_EXPORT ExtractorFilter
{
    Q_GADGET
public:
    /// Where, relative to the node under test, the matching node must be.
    enum Scope {
        Current, ///< the node itself
        Parent, ///< its parent
        Children, ///< one of its children
        Ancestors, ///< one of its ancestors
        Descendants, ///< a node anywhere below it
    };
    Q_ENUM(Scope)

    ExtractorFilter();
    ExtractorFilter(const ExtractorFilter &other);
    ExtractorFilter(ExtractorFilter &&other) noexcept;
    ~ExtractorFilter();
    ExtractorFilter &operator=(const ExtractorFilter &other);
    ExtractorFilter &operator=(ExtractorFilter &&other) noexcept;

    QString mimeType() const;
    void setMimeType(const QString &mimeType);
    /// What the field names depends on the node kind: a property path, a header name, or nothing.
    QString fieldName() const;
    void setFieldName(const QString &fieldName);
    /// The regular expression's pattern text.
    QString pattern() const;
    void setPattern(const QString &pattern);
    Scope scope() const;
    void setScope(Scope scope);

    /// Reads "mimeType", "field", "match" and "scope". False without a MIME type, without a
    /// field where the node kind needs one, or with an invalid expression.
    bool load(const QJsonObject &obj);
    QJsonObject toJson() const;
    /// A filter from a script object with the keys of the JSON form.
    static ExtractorFilter fromJSValue(const QJSValue &js);

    /// True when the pattern finds a match anywhere in @p data.
    bool matches(const QString &data) const;
    /// True when the dotted property path of the field name, read on the gadget in @p value, matches.
    bool matchesGadget(const QVariant &value) const;
    /// As above, on the gadget at @p gadget described by @p metaObject.
    bool matchesGadget(const QMetaObject *metaObject, const void *gadget) const;

    /// Whether the filter matches relative to @p node.
    bool matches(const ExtractorDocumentNode &node) const;
    /// Appends every node that matches relative to @p node to @p matches; a node whose
    /// results match several times appears as often.
    void allMatches(const ExtractorDocumentNode &node, QVector<ExtractorDocumentNode> &matches) const;

private:
    QSharedDataPointer<ExtractorFilterPrivate> d;
};

}

Q_DECLARE_METATYPE(Trivaro::ExtractorFilter)
