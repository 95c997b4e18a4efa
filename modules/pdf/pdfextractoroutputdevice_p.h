#pragma once

#include "pdf/pdfdocumentsource_p.h"

#include <QHash>
#include <QPair>

#include <TextOutputDev.h>

#include <memory>

namespace Trivaro {

/// Lays out a page's text and records what the extraction needs besides: the raster images
/// drawn, the URL links, and black straight-line drawings from which vector barcodes are rebuilt
/// (by the library, from the paths recorded here).
class PdfExtractorOutputDevice : public TextOutputDev
{
public:
    PdfExtractorOutputDevice();

    bool needNonText() override { return true; }

    void saveState(GfxState *state) override;
    void restoreState(GfxState *state) override;
    void stroke(GfxState *state) override;
    void fill(GfxState *state) override;
    void eoFill(GfxState *state) override;
    void drawImage(GfxState *state, Object *ref, Stream *str, int width, int height, GfxImageColorMap *colorMap, bool interpolate, const int *maskColors, bool inlineImg) override;
    void drawMaskedImage(GfxState *state, Object *ref, Stream *str, int width, int height, GfxImageColorMap *colorMap, bool interpolate, Stream *maskStr, int maskWidth, int maskHeight, bool maskInvert, bool maskInterpolate) override;
    // poppler does not export the type information of AnnotLink, which the vptr sanitizer needs.
    __attribute__((no_sanitize("vptr"))) void processLink(AnnotLink *link) override;

    using PathRecord = Internal::PdfPathRecord;

    QVector<Internal::PdfRasterRecord> images;
    QVector<PathRecord> paths;
    QVector<QPair<QString, QRectF>> links;

private:
    qint64 recordedPathElements = 0;
    // The colour map of each image object drawn so far. Drawing an object again (a logo, the tile
    // of a pattern) shares the first copy, as its decoded pixels are shared by object anyway:
    // a copy for every draw let a small content stream take gigabytes.
    QHash<QPair<int, int>, std::shared_ptr<const Internal::PdfImageColours>> colours;

    void recordImage(GfxState *state, Object *ref, int width, int height, GfxImageColorMap *colorMap, bool isMask);
    void recordFill(GfxState *state, Qt::FillRule fillRule);
};

}
