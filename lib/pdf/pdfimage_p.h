#pragma once

#include "pdf/pdfdocumentsource_p.h"
#include "pdf/pdfimage.h"
#include "pdf/pdfvectorpicture_p.h"

#include <memory>

namespace Trivaro {

class PdfPagePrivate;

class PdfImagePrivate : public QSharedData
{
public:
    PdfImagePrivate() = default;

    static PdfImage create(PdfImagePrivate *d) { return PdfImage(d); }
    static PdfImagePrivate *get(PdfImage &image) { return image.d.data(); }
    static const PdfImagePrivate *get(const PdfImage &image) { return image.d.constData(); }

    QImage load() const;

    PdfImageRef objectRef;
    /// Mono for masks, RGB888 or Grayscale8 for raster images, Invalid for vector pictures.
    QImage::Format format = QImage::Format_Invalid;
    const PdfPagePrivate *page = nullptr;
    /// Null for masks and vector pictures; shared by the copies, which never change it.
    std::shared_ptr<const Internal::PdfImageColours> colours;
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
