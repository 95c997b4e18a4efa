#pragma once

#include "trivaro_export.h"

#include "pdf/pdfimage.h"
#include "pdf/pdflink.h"

#include <QExplicitlySharedDataPointer>
#include <QMetaType>
#include <QString>
#include <QVariantList>

namespace Trivaro {

class PdfPagePrivate;

/// A page of a PdfDocument. Copies share one page; the page is rendered when its content is
/// first asked for. Valid only while its document exists; a default-constructed page is empty.
/// Positions are fractions of the page (0 to 1) from its top left corner as displayed.
class TRIVARO_EXPORT PdfPage
{
    Q_GADGET
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(QVariantList images READ imagesVariant)
    Q_PROPERTY(QVariantList links READ linksVariant)
    Q_PROPERTY(int width READ width)
    Q_PROPERTY(int height READ height)
public:
    PdfPage();
    PdfPage(const PdfPage &);
    PdfPage(PdfPage &&) noexcept;
    ~PdfPage();
    PdfPage &operator=(const PdfPage &);
    PdfPage &operator=(PdfPage &&) noexcept;

    QString text() const;
    /// The text inside a rectangle; renders the page again on every call.
    Q_INVOKABLE QString textInRect(double left, double top, double right, double bottom) const;

    int imageCount() const;
    PdfImage image(int index) const;
    QVariantList imagesVariant() const;
    /// The images placed inside the rectangle.
    Q_INVOKABLE QVariantList imagesInRect(double left, double top, double right, double bottom) const;

    int linkCount() const;
    PdfLink link(int index) const;
    QVariantList linksVariant() const;
    /// The links whose area meets the rectangle, topmost first.
    Q_INVOKABLE QVariantList linksInRect(double left, double top, double right, double bottom) const;

    /// Size of the page as displayed, in millimetres.
    int width() const;
    int height() const;

private:
    friend class PdfDocument;
    TRIVARO_NO_EXPORT explicit PdfPage(PdfPagePrivate *dd);
    QExplicitlySharedDataPointer<PdfPagePrivate> d;
};

}

Q_DECLARE_METATYPE(Trivaro::PdfPage)
