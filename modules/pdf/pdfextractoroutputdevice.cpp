/*
 * Watches poppler draw a page and keeps, next to the text that the base class lays out, lists of
 * images, black paths and URL links. The drawing callbacks filter what they are handed and append
 * records in drawing order, with save and restore markers among the paths. Images are noted by
 * object number, size and colour map; their pixels are read later from the document. Nothing here
 * empties the lists or the element count, so each page needs its own device, and links come after
 * the page is displayed, as they use its default matrix.
 */
#include "pdfextractoroutputdevice_p.h"
#include "popplerimagecolours_p.h"

#include "modulelogging_p.h"

#include <Annot.h>
#include <GfxState.h>
#include <Link.h>
#include <Object.h>
#include <Stream.h>

#include <cmath>

using namespace Trivaro;

namespace {

// Larger images cost more to convert than any barcode on a ticket is worth.
constexpr qint64 maximumImagePixels = 25'000'000;
// A vector picture holds at most 5400 path elements; a page drawing a hundred times that is
// artwork, and recording all of it would let a small compressed content stream take gigabytes.
constexpr qint64 maximumRecordedPathElements = 540'000;
// A ticket page draws a few dozen images; a page drawing a hundred thousand repeats a tile
// without end, and recording every draw would let a small compressed content stream take gigabytes.
constexpr int maximumRecordedImages = 100'000;

QTransform toTransform(const double *ctm)
{
    return QTransform(ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]);
}

// Poppler's full intensity is 65536, so 65536 becomes 1.0 and 32768 becomes 0.5.
QColor toColor(const GfxRGB &rgb)
{
    return QColor::fromRgbF(rgb.r / 65536.0, rgb.g / 65536.0, rgb.b / 65536.0, 1.0);
}

// An exact match: one component of 1 out of 65536 is enough to keep a drawing out of the records.
bool isBlack(const GfxRGB &rgb)
{
    return rgb.r == 0 && rgb.g == 0 && rgb.b == 0;
}

QPainterPath toPainterPath(const GfxPath *path, Qt::FillRule fillRule)
{
    QPainterPath painterPath;
    painterPath.setFillRule(fillRule);
    for (int i = 0; i < path->getNumSubpaths(); ++i) {
        const GfxSubpath *subpath = path->getSubpath(i);
        const int count = subpath->getNumPoints();
        if (count <= 0) {
            continue;
        }
        painterPath.moveTo(subpath->getX(0), subpath->getY(0));
        for (int j = 1; j < count;) {
            // A flagged point starts a curve of two control points and an end point. With 4
            // points, j = 1 takes points 1 to 3; with 3 points it falls back to a line, so nothing
            // is read past the end.
            if (subpath->getCurve(j) && j + 2 < count) {
                painterPath.cubicTo(subpath->getX(j), subpath->getY(j), subpath->getX(j + 1), subpath->getY(j + 1), subpath->getX(j + 2), subpath->getY(j + 2));
                j += 3;
            } else {
                painterPath.lineTo(subpath->getX(j), subpath->getY(j));
                ++j;
            }
        }
        if (subpath->isClosed()) {
            // Qt adds a line back to the start if the last point lies elsewhere, so stroke checks
            // that edge too.
            painterPath.closeSubpath();
        }
    }
    return painterPath;
}

// The tolerance scales with the larger value. Two zeros are equal, and a NaN on either side gives
// false.
bool isRelativelyEqual(double lhs, double rhs)
{
    return std::abs(lhs - rhs) <= 1e-12 * std::max(std::abs(lhs), std::abs(rhs));
}

}

PdfExtractorOutputDevice::PdfExtractorOutputDevice()
    : TextOutputDev(nullptr, false, 0, false, false, false)
{
}

void PdfExtractorOutputDevice::saveState(GfxState *state)
{
    TextOutputDev::saveState(state);
    PathRecord record;
    record.type = PathRecord::SaveMarker;
    paths.push_back(record);
}

void PdfExtractorOutputDevice::restoreState(GfxState *state)
{
    TextOutputDev::restoreState(state);
    if (paths.isEmpty()) {
        return;
    }
    // An empty save/restore pair leaves no trace.
    if (paths.constLast().type == PathRecord::SaveMarker) {
        // A marker in last place is the innermost open save, as a closed one has something after
        // it. So save, save, restore, restore shrinks back to nothing.
        paths.removeLast();
        return;
    }
    PathRecord record;
    record.type = PathRecord::RestoreMarker;
    paths.push_back(record);
}

void PdfExtractorOutputDevice::stroke(GfxState *state)
{
    TextOutputDev::stroke(state);

    GfxRGB rgb;
    state->getStrokeRGB(&rgb);
    QPen pen(toColor(rgb));
    pen.setStyle(Qt::SolidLine);
    pen.setWidthF(state->getLineWidth());
    switch (state->getLineCap()) {
    case 1: pen.setCapStyle(Qt::RoundCap); break;
    case 2: pen.setCapStyle(Qt::SquareCap); break;
    default: pen.setCapStyle(Qt::FlatCap); break;
    }
    switch (state->getLineJoin()) {
    case 1: pen.setJoinStyle(Qt::RoundJoin); break;
    case 2: pen.setJoinStyle(Qt::BevelJoin); break;
    default: pen.setJoinStyle(Qt::SvgMiterJoin); break;
    }
    pen.setMiterLimit(state->getMiterLimit());
    // The limit is tested before this path is counted, so the last one accepted may carry the
    // total past it.
    if (pen.widthF() == 0.0 || !isBlack(rgb) || recordedPathElements >= maximumRecordedPathElements) {
        return;
    }

    const auto path = toPainterPath(state->getPath(), Qt::WindingFill);
    // Barcode modules are axis-aligned: anything else is text decoration or artwork.
    for (int i = 1; i < path.elementCount(); ++i) {
        const auto element = path.elementAt(i);
        if (element.isCurveTo()) {
            qCDebug(generalLogCategory) << "path contains a curve, discarding";
            return;
        }
        if (element.isLineTo()) {
            const auto start = path.elementAt(i - 1);
            // Compared exactly and in user space, before the transform: (10,5) to (10,40) passes,
            // while (10,5) to (11,40) drops the whole path.
            if (element.x != start.x && element.y != start.y) {
                qCDebug(generalLogCategory) << "path contains diagonal line, discarding";
                return;
            }
        }
    }

    PathRecord record;
    record.transform = toTransform(state->getCTM());
    record.path = path;
    record.pen = pen;
    paths.push_back(record);
    recordedPathElements += path.elementCount();
}

void PdfExtractorOutputDevice::fill(GfxState *state)
{
    TextOutputDev::fill(state);
    recordFill(state, Qt::WindingFill);
}

void PdfExtractorOutputDevice::eoFill(GfxState *state)
{
    TextOutputDev::eoFill(state);
    recordFill(state, Qt::OddEvenFill);
}

// Serves both fill rules. Unlike stroke, it accepts curves and diagonals.
void PdfExtractorOutputDevice::recordFill(GfxState *state, Qt::FillRule fillRule)
{
    GfxRGB rgb;
    state->getFillRGB(&rgb);
    if (!isBlack(rgb) || recordedPathElements >= maximumRecordedPathElements) {
        return;
    }
    const auto path = toPainterPath(state->getPath(), fillRule);
    const auto bounds = path.boundingRect();
    // Drops empty paths and shapes collapsed to a line, which enclose no area.
    if (bounds.width() == 0.0 || bounds.height() == 0.0) {
        return;
    }
    PathRecord record;
    record.transform = toTransform(state->getCTM());
    record.path = path;
    record.brush = QBrush(toColor(rgb), Qt::SolidPattern);
    paths.push_back(record);
    recordedPathElements += path.elementCount();
}

void PdfExtractorOutputDevice::drawImage(GfxState *state, Object *ref, Stream *str, int width, int height, GfxImageColorMap *colorMap, bool interpolate, const int *maskColors, bool inlineImg)
{
    // The base device skips over the data of inline images, which have no object to refer to.
    TextOutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors, inlineImg);
    if (!inlineImg) {
        recordImage(state, ref, width, height, colorMap, false);
    }
}

void PdfExtractorOutputDevice::drawMaskedImage(GfxState *state, Object *ref, Stream *str, int width, int height, GfxImageColorMap *colorMap, bool interpolate, Stream *maskStr, int maskWidth, int maskHeight, bool maskInvert, bool maskInterpolate)
{
    recordImage(state, ref, width, height, colorMap, false);
    if (!ref || !ref->isRef() || !str) {
        return;
    }
    Dict *dict = str->getDict();
    // The mask is recorded under the picture's own reference, because decodeRaster finds it again
    // through this entry. It has its own size and no colour map.
    if (dict && dict->lookup("Mask").isStream()) {
        recordImage(state, ref, maskWidth, maskHeight, nullptr, true);
    }
}

void PdfExtractorOutputDevice::recordImage(GfxState *state, Object *ref, int width, int height, GfxImageColorMap *colorMap, bool isMask)
{
    if (!ref || !ref->isRef() || images.size() >= maximumRecordedImages) {
        return;
    }
    // Only a mask may come without a colour map; the code below relies on this when it reads the
    // map of a picture.
    if (colorMap ? !colorMap->isOk() : !isMask) {
        return;
    }
    // The product is taken in 64 bits: 60000 by 60000 would overflow an int. A 5000 by 5000 image
    // just fits.
    if (width <= 0 || height <= 0 || static_cast<qint64>(width) * height > maximumImagePixels) {
        return;
    }

    QImage::Format format = QImage::Format_Mono;
    if (!isMask) {
        const int components = colorMap->getNumPixelComps();
        const int bits = colorMap->getBits();
        // Also for indexed images: poppler cannot copy the colour map of wider components.
        if (bits < 1 || bits > 8) {
            return;
        }
        // Indexed pixels become RGB whatever their bit depth. Other layouts, such as four
        // components or three of 4 bits, are not recorded.
        if (colorMap->getColorSpace()->getMode() == csIndexed || (components == 3 && bits == 8)) {
            format = QImage::Format_RGB888;
        } else if (components == 1) {
            format = QImage::Format_Grayscale8;
        } else {
            return;
        }
    }

    Internal::PdfRasterRecord image;
    const Ref reference = ref->getRef();
    image.objectNumber = reference.num;
    image.generation = reference.gen;
    image.isMask = isMask;
    image.format = format;
    if (colorMap) {
        // The lookup inserts an empty pointer for a new object, filled just below. The copy is
        // held by the record too, so it is still there for decoding after the device is gone.
        auto &shared = colours[qMakePair(reference.num, reference.gen)];
        if (!shared) {
            shared = std::make_shared<PopplerImageColours>(colorMap->copy());
        }
        image.colours = shared;
    }
    image.transform = toTransform(state->getCTM());
    // The source size stays as stored, since decoding reads rows by it; only width and height may
    // change below.
    image.width = image.sourceWidth = width;
    image.height = image.sourceHeight = height;

    // Images stored with another aspect ratio than they are shown (common for barcodes, which are
    // often stored one pixel per module) are stretched to their painted shape, never shrunk.
    const auto &m = image.transform;
    const double storedRatio = static_cast<double>(width) / height;
    const double paintedRatio = std::abs(m.m11() / m.m22());
    // The diagonal gives the painted shape only without rotation or skew, so other images keep
    // their stored size.
    if (!isRelativelyEqual(storedRatio, paintedRatio) && std::abs(m.m12()) < 1e-12 && std::abs(m.m21()) < 1e-12) {
        // One side grows, the other stays. Stored 100 by 50 (ratio 2) and painted at ratio 3 gives
        // 150 by 50; painted at ratio 1 gives 100 by 100. A zero scale yields an infinite side,
        // and the stored size is kept.
        const double correctedWidth = paintedRatio > storedRatio ? paintedRatio * width / storedRatio : width;
        const double correctedHeight = paintedRatio > storedRatio ? height : storedRatio * height / paintedRatio;
        if (std::isfinite(correctedWidth) && std::isfinite(correctedHeight) && correctedWidth * correctedHeight <= maximumImagePixels) {
            image.width = static_cast<int>(correctedWidth);
            image.height = static_cast<int>(correctedHeight);
        }
    }

    images.push_back(std::move(image));
}

void PdfExtractorOutputDevice::processLink(AnnotLink *link)
{
    TextOutputDev::processLink(link);
    const LinkAction *action = link->getAction();
    if (!action || action->getKind() != actionURI || !action->isOk()) {
        return;
    }

    // The annotation rectangle is in user space; links are kept in device space like text and images.
    double x1, y1, x2, y2;
    link->getRect(&x1, &y1, &x2, &y2);
    const auto toDevice = toTransform(getDefCTM());
    const auto corner1 = toDevice.map(QPointF(x1, y1));
    const auto corner2 = toDevice.map(QPointF(x2, y2));
    // Turning the page into device space can swap the corners: on an unrotated page 800 points
    // high, y values 700 and 720 become 100 and 80. Sorting them keeps width and height from going
    // negative.
    const QRectF area(QPointF(std::min(corner1.x(), corner2.x()), std::min(corner1.y(), corner2.y())),
                      QPointF(std::max(corner1.x(), corner2.x()), std::max(corner1.y(), corner2.y())));
    links.push_back({ QString::fromStdString(static_cast<const LinkURI *>(action)->getURI()), area });
}
