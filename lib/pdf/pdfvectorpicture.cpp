/*
 * Builds a picture from paths that share one transformation and renders it as a greyscale image.
 * The bounding box and the scale are computed on first use and kept, and the rendering is derived
 * from both. The transformation contributes a uniform scale and a vertical flip, while its
 * position and any quarter turn are dropped. image() renders once and keeps the result; a picture
 * without paths or with an unusable scale gives a null image.
 */
#include "pdfvectorpicture_p.h"

#include "util/logging_p.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using namespace Trivaro;

namespace Trivaro {
class PdfVectorPicturePrivate : public QSharedData
{
public:
    struct Scale {
        double factor = 1.0;
        bool flipped = false;
    };
    Scale scale() const;
    Scale computeScale() const;

    QVector<PdfVectorPicture::PathStroke> paths;
    QTransform transform;
    // Filled by const methods on first need. Nothing resets them, so paths and transform must not
    // change once one is set.
    mutable QImage image;
    mutable std::optional<QRectF> boundingRect;
    mutable std::optional<Scale> cachedScale;
};
}

namespace {
constexpr double renderDpi = 150.0;
// Rendering is bounded: a hostile transformation must not ask for an arbitrarily large image.
constexpr int maximumRenderSize = 4096;

int truncatedSize(double value)
{
    if (!std::isfinite(value) || value <= 0.0) {
        return 0;
    }
    return value >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(value);
}
}

PdfVectorPicturePrivate::Scale PdfVectorPicturePrivate::scale() const
{
    if (!cachedScale) {
        cachedScale = computeScale();
    }
    return *cachedScale;
}

PdfVectorPicturePrivate::Scale PdfVectorPicturePrivate::computeScale() const
{
    auto matrix = transform;
    // A code on a page turned by 90 degrees is still a code; only its orientation changes.
    if (matrix.isRotating()) {
        // A quarter turn with m12 = 2 and m21 = -2 becomes m11 = m22 = -2, hence factor 2 and
        // flipped.
        matrix.rotate(90);
        if (matrix.isRotating()) {
            qCDebug(generalLogCategory) << "non-90° rotation, likely not a barcode";
            return {};
        }
    }
    // The difference allowed is absolute: 2.0 and 2.05 pass with factor 2.05, while 2.0 and 2.5
    // give the default scale of 1.
    if (std::abs(std::abs(matrix.m11()) - std::abs(matrix.m22())) < 0.1) {
        return {std::max(std::abs(matrix.m11()), std::abs(matrix.m22())), matrix.m22() < 0.0};
    }
    qCDebug(generalLogCategory) << "asymmetric scale not supported yet" << matrix;
    return {};
}

PdfVectorPicture::PdfVectorPicture()
    : d(new PdfVectorPicturePrivate)
{
}

PdfVectorPicture::PdfVectorPicture(const QVector<PathStroke> &paths, const QTransform &transform)
    : d(new PdfVectorPicturePrivate)
{
    d->paths = paths;
    d->transform = transform;
}

PdfVectorPicture::PdfVectorPicture(const PdfVectorPicture &) = default;
PdfVectorPicture::~PdfVectorPicture() = default;
PdfVectorPicture &PdfVectorPicture::operator=(const PdfVectorPicture &) = default;

bool PdfVectorPicture::isNull() const
{
    return d->paths.isEmpty();
}

int PdfVectorPicture::pathElementsCount() const
{
    int count = 0;
    for (const auto &stroke : d->paths) {
        count += stroke.path.elementCount();
    }
    return count;
}

QRectF PdfVectorPicture::boundingRect() const
{
    if (!d->boundingRect) {
        QRectF rect;
        double penWidth = 0.0;
        for (const auto &stroke : d->paths) {
            rect = rect.united(stroke.path.boundingRect());
            penWidth = std::max(penWidth, stroke.pen.widthF());
        }
        // Strokes reach beyond their path, so the widest pen's full width is added on each side to
        // keep them from being cut off.
        d->boundingRect = rect.adjusted(-penWidth, -penWidth, penWidth, penWidth);
    }
    return *d->boundingRect;
}

int PdfVectorPicture::width() const
{
    return truncatedSize(boundingRect().width() * d->scale().factor);
}

int PdfVectorPicture::height() const
{
    return truncatedSize(boundingRect().height() * d->scale().factor);
}

int PdfVectorPicture::sourceWidth() const
{
    return truncatedSize(boundingRect().width() * renderDpi / 72.0);
}

int PdfVectorPicture::sourceHeight() const
{
    return truncatedSize(boundingRect().height() * renderDpi / 72.0);
}

QImage PdfVectorPicture::image() const
{
    if (!d->image.isNull() || d->paths.isEmpty()) {
        return d->image;
    }

    const auto scale = d->scale();
    const auto box = boundingRect();
    double factor = scale.factor * renderDpi / 72.0;
    // An empty box must stop here, as the next step divides by its longer side.
    if (!std::isfinite(factor) || factor <= 0.0 || box.isEmpty()) {
        return {};
    }
    // A box of 1000 by 500 with factor 10 is held to 4.096, giving 4096 by 2048 with the
    // proportions kept.
    factor = std::min(factor, maximumRenderSize / std::max(box.width(), box.height()));
    const int width = std::min(maximumRenderSize, static_cast<int>(std::ceil(factor * box.width())));
    const int height = std::min(maximumRenderSize, static_cast<int>(std::ceil(factor * box.height())));
    QImage image(width, height, QImage::Format_Grayscale8);
    if (image.isNull()) {
        return {};
    }
    // A new QImage has undefined contents, so the white background has to be painted.
    image.fill(0xff);

    QPainter painter(&image);
    if (scale.flipped) {
        // Moves the origin to the bottom edge before mirroring; otherwise everything would land
        // above the image.
        painter.translate(0, height);
        painter.scale(factor, -factor);
    } else {
        painter.scale(factor, factor);
    }
    for (const auto &stroke : d->paths) {
        // The box's corner, pen margin included, becomes the image's origin.
        const auto path = stroke.path.translated(-box.topLeft());
        if (stroke.brush.style() != Qt::NoBrush) {
            painter.fillPath(path, stroke.brush);
        } else {
            painter.strokePath(path, stroke.pen);
        }
    }
    // Ended before the copy below, since copying a QImage that is still being painted on
    // duplicates its pixels.
    painter.end();
    d->image = image;
    return d->image;
}
