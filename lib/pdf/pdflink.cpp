/*
 * Holds a link's target and area in shared data that copies detach from on writing. The area
 * starts in the caller's coordinates and becomes page fractions through convertToPageRect();
 * running that twice would scale it twice.
 */
#include "pdflink.h"

using namespace Trivaro;

namespace Trivaro {
class PdfLinkPrivate : public QSharedData
{
public:
    QString url;
    QRectF area;
};
}

PdfLink::PdfLink()
    : d(new PdfLinkPrivate)
{
}

PdfLink::PdfLink(const QString &url, const QRectF &area)
    : d(new PdfLinkPrivate)
{
    d->url = url;
    d->area = area;
}

PdfLink::PdfLink(const PdfLink &) = default;
PdfLink::PdfLink(PdfLink &&) noexcept = default;
PdfLink::~PdfLink() = default;
PdfLink &PdfLink::operator=(const PdfLink &) = default;
PdfLink &PdfLink::operator=(PdfLink &&) noexcept = default;

QString PdfLink::url() const
{
    return d->url;
}

QRectF PdfLink::area() const
{
    return d->area;
}

void PdfLink::convertToPageRect(const QRectF &pageBox)
{
    // An empty box would divide by zero; the area then stays as it was.
    if (pageBox.width() == 0.0 || pageBox.height() == 0.0) {
        return;
    }
    const auto &area = d->area;
    // In a box from 0 to 600, an area from 150 to 300 becomes 0.25 to 0.5.
    const double left = (area.left() - pageBox.left()) / pageBox.width();
    const double right = (area.right() - pageBox.left()) / pageBox.width();
    const double top = (area.top() - pageBox.top()) / pageBox.height();
    const double bottom = (area.bottom() - pageBox.top()) / pageBox.height();
    d->area = QRectF(QPointF(left, top), QPointF(right, bottom));
}
