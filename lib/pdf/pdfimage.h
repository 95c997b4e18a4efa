#pragma once

#include "trivaro_export.h"

#include <QFlags>
#include <QImage>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QTransform>

namespace Trivaro {

/// Identifies the PDF object an image was read from.
class TRIVARO_EXPORT PdfImageRef
{
public:
    enum Type {
        Image = 0,
        /// The stream that the image's "Mask" entry names.
        Mask = 1,
    };

    PdfImageRef() = default;
    PdfImageRef(int objectNumber, int generation, Type type = Image);

    /// -1 for images that are no PDF object, such as vector pictures.
    int objectNumber() const { return m_objectNumber; }
    int generation() const { return m_generation; }
    Type type() const { return m_type; }
    bool isNull() const { return m_objectNumber < 0; }

    bool operator==(const PdfImageRef &other) const;
    bool operator!=(const PdfImageRef &other) const { return !(*this == other); }

private:
    int m_objectNumber = -1;
    int m_generation = -1;
    Type m_type = Image;
};

TRIVARO_EXPORT uint qHash(const PdfImageRef &ref, uint seed = 0);

class PdfImagePrivate;

/// An image on a PDF page: a raster image of the document, or a vector picture rebuilt from
/// the page's drawing operations. Valid only while its document exists.
class TRIVARO_EXPORT PdfImage
{
    Q_GADGET
    Q_PROPERTY(int width READ width)
    Q_PROPERTY(int height READ height)
public:
    enum LoadingHint {
        NoHint = 0,
        /// Conversion gives a null image as soon as it meets a coloured pixel.
        RejectColourImage = 1,
        LoadAsGreyscale = 2,
    };
    Q_DECLARE_FLAGS(LoadingHints, LoadingHint)

    PdfImage();
    PdfImage(const PdfImage &);
    PdfImage(PdfImage &&) noexcept;
    ~PdfImage();
    PdfImage &operator=(const PdfImage &);
    PdfImage &operator=(PdfImage &&) noexcept;

    /// The size at which the image is painted on the page, in points.
    int width() const;
    int height() const;
    /// The stored pixel size, or for vector pictures the size of their rendering.
    int sourceWidth() const;
    int sourceHeight() const;
    /// From image space to page (device) space.
    QTransform transform() const;

    void setLoadingHints(LoadingHints hints);
    /// The pixels; null when conversion fails or the loading hints reject the image.
    QImage image() const;

    bool hasObjectId() const;
    PdfImageRef objectId() const;

    bool isVectorImage() const;
    /// Move, line and curve points of all paths of a vector picture.
    int pathElementsCount() const;

    /// True for a raster image whose pixels are painted stretched in one direction.
    bool hasAspectRatioTransform() const;
    /// @p image scaled to the size at which it appears on the page.
    QImage applyAspectRatioTransform(const QImage &image) const;

private:
    friend class PdfImagePrivate;
    TRIVARO_NO_EXPORT explicit PdfImage(PdfImagePrivate *dd);
    QSharedDataPointer<PdfImagePrivate> d;
};

}

Q_DECLARE_OPERATORS_FOR_FLAGS(Trivaro::PdfImage::LoadingHints)
Q_DECLARE_METATYPE(Trivaro::PdfImage)
