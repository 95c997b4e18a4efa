#pragma once

#include "trivaro_export.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Trivaro {

/// A node of a parsed HTML document, usually an element, or null.
/// Elements point into their document without owning anything: they are valid only while it exists.
class TRIVARO_EXPORT HtmlElement
{
    Q_GADGET
    Q_PROPERTY(bool isNull READ isNull)
    Q_PROPERTY(QString name READ name)
    // Scripts see a missing link as null, so that walking the tree ends.
    Q_PROPERTY(QVariant parent READ parentVariant)
    Q_PROPERTY(QVariant firstChild READ firstChildVariant)
    Q_PROPERTY(QVariant nextSibling READ nextSiblingVariant)
    Q_PROPERTY(QString content READ content)
    Q_PROPERTY(QString recursiveContent READ recursiveContent)
public:
    HtmlElement();

    bool isNull() const;
    /// The node name, lower case for elements.
    QString name() const;

    /// The attribute's value; null when the element has no such attribute.
    Q_INVOKABLE QString attribute(const QString &attr) const;
    /// Attribute names compared without regard to ASCII case.
    bool hasAttribute(const QString &attr) const;
    /// All attribute names, in document order.
    QStringList attributes() const;

    /// These three return elements only, never text or comment nodes.
    HtmlElement parent() const;
    HtmlElement firstChild() const;
    HtmlElement nextSibling() const;
    /// The same links for scripts: an element, or a variant holding null.
    QVariant parentVariant() const;
    QVariant firstChildVariant() const;
    QVariant nextSiblingVariant() const;
    /// What JSON.stringify writes for an element in a script: its name, attributes and text,
    /// but not its links, which lead back to it.
    Q_INVOKABLE QJsonObject toJSON() const;

    /// The text of the direct children, with a line feed for each line break, trimmed.
    QString content() const;
    /// The text of the whole subtree, with line feeds after paragraphs, rows and line breaks
    /// and before tables; style sheets left out. Trimmed.
    QString recursiveContent() const;

    /// Evaluates an XPath expression with this node as context: a list of HtmlElement for a
    /// node set (attribute and text nodes included), else a bool, double or string.
    /// Invalid for an erroneous expression.
    Q_INVOKABLE QVariant eval(const QString &xpath) const;

    bool operator==(const HtmlElement &other) const;
    bool operator!=(const HtmlElement &other) const;

private:
    friend class HtmlNodeAccess;
    explicit HtmlElement(void *node);
    void *m_node = nullptr;
};

}

Q_DECLARE_METATYPE(Trivaro::HtmlElement)
