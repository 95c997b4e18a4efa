#pragma once

#include "trivaro_export.h"

#include <QMetaType>
#include <QRectF>
#include <QSharedDataPointer>
#include <QString>

namespace Trivaro {

class PdfLinkPrivate;

/// A URL link on a PDF page.
class TRIVARO_EXPORT PdfLink
{
    Q_GADGET
    Q_PROPERTY(QString url READ url)
    Q_PROPERTY(QRectF area READ area)
public:
    PdfLink();
    PdfLink(const QString &url, const QRectF &area);
    PdfLink(const PdfLink &);
    PdfLink(PdfLink &&) noexcept;
    ~PdfLink();
    PdfLink &operator=(const PdfLink &);
    PdfLink &operator=(PdfLink &&) noexcept;

    QString url() const;
    /// Where the link is, as fractions of the page (0 to 1) from its top left corner.
    QRectF area() const;

    /// Turns an area given in the coordinates of @p pageBox into fractions of that box.
    void convertToPageRect(const QRectF &pageBox);

private:
    QSharedDataPointer<PdfLinkPrivate> d;
};

}

Q_DECLARE_METATYPE(Trivaro::PdfLink)
