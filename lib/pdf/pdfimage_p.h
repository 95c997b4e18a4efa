#pragma once

#include "pdf/pdfimage.h"
#include "pdf/pdfvectorpicture_p.h"

#include <memory>

class GfxImageColorMap;

namespace Trivaro {

class PdfPagePrivate;

class PdfImagePrivate : public QSharedData
{
public:
    struct ColorMapDeleter {
        void operator()(GfxImageColorMap *colorMap) const;
    };
    using ColorMapPtr = std::unique_ptr<GfxImageColorMap, ColorMapDeleter>;

    PdfImagePrivate() = default;
    PdfImagePrivate(const PdfImagePrivate &other);
    ~PdfImagePrivate();

    static PdfImage create(PdfImagePrivate *d) { return PdfImage(d); }
    static PdfImagePrivate *get(PdfImage &image) { return image.d.data(); }

    QImage load() const;

    PdfImageRef objectRef;
    /// Mono for masks, RGB888 or Grayscale8 for raster images, Invalid for vector pictures.
    QImage::Format format = QImage::Format_Invalid;
    const PdfPagePrivate *page = nullptr;
    ColorMapPtr colorMap;
    PdfVectorPicture vectorPicture;
    QTransform transform;
    int width = 0;
    int height = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    PdfImage::LoadingHints loadingHints = PdfImage::NoHint;

private:
    QImage loadRaster() const;
};

}
