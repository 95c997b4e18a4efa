#pragma once

#include "trivaro_export.h"

#include "html/htmlelement.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class QByteArray;

namespace Trivaro {

class HtmlDocumentPrivate;

/// An HTML document parsed into a tree, with the bytes it was parsed from.
class TRIVARO_EXPORT HtmlDocument : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Trivaro::HtmlElement root READ root)
    Q_PROPERTY(QString rawData READ rawData CONSTANT)
public:
    ~HtmlDocument() override;

    /// Parses HTML, recovering from errors, never loading anything from the network. Valid
    /// UTF-8 is read as such, other bytes in the encoding the document declares (byte-order mark
    /// or meta charset), else as windows-1252. Null only when no tree results at all. The caller
    /// owns the result.
    static HtmlDocument *fromData(const QByteArray &data, QObject *parent = nullptr);
    static HtmlDocument *fromString(const QString &data, QObject *parent = nullptr);

    /// The root element; null for a document without elements.
    HtmlElement root() const;
    /// The source text, up to its first NUL character.
    QString rawData() const;

    /// XPath evaluation with the root element as context.
    Q_INVOKABLE QVariant eval(const QString &xpath) const;

private:
    explicit HtmlDocument(QObject *parent);
    std::unique_ptr<HtmlDocumentPrivate> d;
};

}
