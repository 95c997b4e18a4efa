/*
 * Answers for the size and pixels of one image on a page, raster or vector. Pixels come on demand:
 * image() goes to PdfImagePrivate::load(), which renders a vector picture directly, and for a
 * raster image tries the document's cache, then the decoding budget, and last the document's
 * source. The raster path reaches cache and source through a raw page pointer, so page and
 * document must still exist. Copies share their data until setLoadingHints() detaches one.
 */
#include "pdfimage.h"
#include "pdfdocument_p.h"
#include "pdfimage_p.h"
#include "pdfpage_p.h"

#include <QHash>
#include <QPair>

#include <cmath>
#include <limits>

using namespace Trivaro;

PdfImageRef::PdfImageRef(int objectNumber, int generation, Type type)
    : m_objectNumber(objectNumber)
    , m_generation(generation)
    , m_type(type)
{
}

bool PdfImageRef::operator==(const PdfImageRef &other) const
{
    // The type counts too: without it, a mask and an image with the same numbers would share one
    // cache entry.
    return m_objectNumber == other.m_objectNumber && m_generation == other.m_generation && m_type == other.m_type;
}

uint Trivaro::qHash(const PdfImageRef &ref, uint seed)
{
    return ::qHash(qMakePair(qMakePair(ref.objectNumber(), ref.generation()), static_cast<int>(ref.type())), seed);
}

QImage PdfImagePrivate::load() const
{
    // Must come first: a vector picture has no object reference and would fail the next test.
    if (!vectorPicture.isNull()) {
        return vectorPicture.image();
    }
    if (!page || !page->doc || objectRef.isNull()) {
        return {};
    }
    auto &cache = page->doc->imageCache;
    auto image = cache.find(objectRef, loadingHints);
    if (!image.isNull()) {
        return image;
    }
    // Widened before multiplying, since 50000 x 50000 pixels overflow an int. Charged before
    // decoding, so a refused image costs no decoding work.
    if (!cache.takeDecodingBudget(qint64(sourceWidth) * sourceHeight)) {
        return {};
    }
    image = loadRaster();
    if (!image.isNull()) {
        cache.insert(objectRef, loadingHints, image);
    }
    return image;
}

QImage PdfImagePrivate::loadRaster() const
{
    // Mirrors rasterImage() in pdfpage.cpp, which unpacks the same fields; a field added to the
    // record has to pass through both.
    Internal::PdfRasterRecord record;
    record.objectNumber = objectRef.objectNumber();
    record.generation = objectRef.generation();
    record.isMask = objectRef.type() == PdfImageRef::Mask;
    record.format = format;
    record.colours = colours;
    record.transform = transform;
    record.width = width;
    record.height = height;
    record.sourceWidth = sourceWidth;
    record.sourceHeight = sourceHeight;
    return page->doc->source->decodeRaster(
        record, loadingHints & PdfImage::RejectColourImage, loadingHints & PdfImage::LoadAsGreyscale);
}

PdfImage::PdfImage()
    : d(new PdfImagePrivate)
{
}

PdfImage::PdfImage(PdfImagePrivate *dd)
    : d(dd)
{
}

PdfImage::PdfImage(const PdfImage &) = default;
PdfImage::PdfImage(PdfImage &&) noexcept = default;
PdfImage::~PdfImage() = default;
PdfImage &PdfImage::operator=(const PdfImage &) = default;
PdfImage &PdfImage::operator=(PdfImage &&) noexcept = default;

namespace {
int truncatedSize(double value)
{
    if (!std::isfinite(value) || value <= 0.0) {
        return 0;
    }
    return value >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(value);
}
}

int PdfImage::width() const
{
    if (isVectorImage() || d->sourceWidth <= 0) {
        return d->width;
    }
    // Maps the unit square to the page and takes its bounding box, so a scale of 200.7 by 100
    // gives a width of 200.
    return truncatedSize(d->transform.mapRect(QRectF(0, 0, 1, -1)).width());
}

int PdfImage::height() const
{
    if (isVectorImage() || d->sourceHeight <= 0) {
        return d->height;
    }
    return truncatedSize(d->transform.mapRect(QRectF(0, 0, 1, -1)).height());
}

int PdfImage::sourceWidth() const
{
    return d->sourceWidth;
}

int PdfImage::sourceHeight() const
{
    return d->sourceHeight;
}

QTransform PdfImage::transform() const
{
    return d->transform;
}

void PdfImage::setLoadingHints(LoadingHints hints)
{
    // Non-const access detaches the shared data first, so other copies keep their own hints.
    d->loadingHints = hints;
}

QImage PdfImage::image() const
{
    return d->load();
}

bool PdfImage::hasObjectId() const
{
    return !d->objectRef.isNull();
}

PdfImageRef PdfImage::objectId() const
{
    return d->objectRef;
}

bool PdfImage::isVectorImage() const
{
    return !d->vectorPicture.isNull();
}

int PdfImage::pathElementsCount() const
{
    return d->vectorPicture.pathElementsCount();
}

bool PdfImage::hasAspectRatioTransform() const
{
    return !isVectorImage() && (d->width != d->sourceWidth || d->height != d->sourceHeight);
}

QImage PdfImage::applyAspectRatioTransform(const QImage &image) const
{
    // The ratio is meant to change here, and fast scaling picks existing pixels instead of
    // blending new shades.
    return image.scaled(d->width, d->height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
