#pragma once

#include <QBrush>
#include <QExplicitlySharedDataPointer>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <QVector>

class QImage;

namespace Trivaro {

class PdfVectorPicturePrivate;

/// Black paths of a PDF page that share one transformation, such as a barcode printed as
/// vector graphics; rendered into an 8-bit grey image on demand.
class PdfVectorPicture
{
public:
    struct PathStroke {
        QPainterPath path;
        QPen pen;
        /// Set for filled paths, which are painted with the brush only.
        QBrush brush;
    };

    PdfVectorPicture();
    PdfVectorPicture(const QVector<PathStroke> &paths, const QTransform &transform);
    PdfVectorPicture(const PdfVectorPicture &);
    ~PdfVectorPicture();
    PdfVectorPicture &operator=(const PdfVectorPicture &);

    bool isNull() const;
    int pathElementsCount() const;
    /// All paths, grown on every side by the widest pen.
    QRectF boundingRect() const;

    /// The size at which the picture is painted on the page, in points.
    int width() const;
    int height() const;
    /// The size of the paths' own coordinates at 150 dpi.
    int sourceWidth() const;
    int sourceHeight() const;

    /// Rendered at 150 dpi, upright; computed once.
    QImage image() const;

private:
    QExplicitlySharedDataPointer<PdfVectorPicturePrivate> d;
};

}
