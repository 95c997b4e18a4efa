#include "pdfimage.h"
#include "pdfdocument_p.h"
#include "pdfimage_p.h"
#include "pdfpage_p.h"
#include "popplerglobalparams_p.h"

#include <GfxState.h>
#include <Object.h>
#include <PDFDoc.h>
#include <Stream.h>
#include <XRef.h>

#include <QHash>
#include <QPair>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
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
    return m_objectNumber == other.m_objectNumber && m_generation == other.m_generation && m_type == other.m_type;
}

uint Trivaro::qHash(const PdfImageRef &ref, uint seed)
{
    return ::qHash(qMakePair(qMakePair(ref.objectNumber(), ref.generation()), static_cast<int>(ref.type())), seed);
}

void PdfImagePrivate::ColorMapDeleter::operator()(GfxImageColorMap *colorMap) const
{
    delete colorMap;
}

PdfImagePrivate::PdfImagePrivate(const PdfImagePrivate &other)
    : QSharedData(other)
    , objectRef(other.objectRef)
    , format(other.format)
    , page(other.page)
    , colorMap(other.colorMap ? other.colorMap->copy() : nullptr)
    , vectorPicture(other.vectorPicture)
    , transform(other.transform)
    , width(other.width)
    , height(other.height)
    , sourceWidth(other.sourceWidth)
    , sourceHeight(other.sourceHeight)
    , loadingHints(other.loadingHints)
{
}

PdfImagePrivate::~PdfImagePrivate() = default;

namespace {

// A colour component of poppler (0 to 65536) as 8 bits.
uchar toByte(GfxColorComp component)
{
    return static_cast<uchar>((component * 255 + 0x8000) >> 16);
}

bool isColoured(const GfxRGB &rgb)
{
    constexpr int threshold = 0x4800;
    return std::abs(rgb.r - rgb.g) > threshold || std::abs(rgb.r - rgb.b) > threshold || std::abs(rgb.g - rgb.b) > threshold;
}

// The conversion of a pixel by the colour map, looked up in tables that the colour map itself
// fills with one entry per sample value. That gives the same result wherever a pixel's colour
// follows from each of its samples on its own: images of one component (the index of an indexed
// image, a grey level) and DeviceRGB, whose channels are independent. poppler's own line
// converters take shortcuts (rounding bytes, mixing grey from RGB) that would not match.
class SampleConversion
{
public:
    SampleConversion(GfxImageColorMap *colorMap, QImage::Format format)
        : m_colorMap(colorMap)
    {
        const int components = colorMap->getNumPixelComps();
        const int bits = colorMap->getBits();
        const bool rgb = colorMap->getColorSpace()->getMode() == csDeviceRGB && components == 3;
        if (bits < 1 || bits > 8 || (components != 1 && !rgb)) {
            return;
        }
        const int values = 1 << bits;
        unsigned char samples[gfxColorMaxComps] = {};
        for (int value = 0; value < values; ++value) {
            std::fill(samples, samples + components, static_cast<unsigned char>(value));
            if (format == QImage::Format_Grayscale8) {
                GfxGray grey;
                colorMap->getGray(samples, &grey);
                m_grey[value] = toByte(grey);
            } else {
                colorMap->getRGB(samples, &m_rgb[value]);
            }
        }
        m_components = components;
    }

    bool isValid() const { return m_components > 0; }

    void convertGrey(const unsigned char *row, uchar *line, int width) const
    {
        for (int x = 0; x < width; ++x) {
            line[x] = m_grey[row[x]];
        }
    }

    void toRgb(const unsigned char *pixel, GfxRGB *rgb) const
    {
        if (m_components == 1) {
            *rgb = m_rgb[pixel[0]];
        } else if (m_components == 3) {
            *rgb = { m_rgb[pixel[0]].r, m_rgb[pixel[1]].g, m_rgb[pixel[2]].b };
        } else {
            m_colorMap->getRGB(pixel, rgb);
        }
    }

private:
    GfxImageColorMap *m_colorMap;
    int m_components = 0;
    std::array<uchar, 256> m_grey = {};
    std::array<GfxRGB, 256> m_rgb = {};
};

// Masks hold one bit per pixel, rows padded to whole bytes; missing data reads as zero bits.
QImage readMask(Stream *stream, int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    if (image.isNull()) {
        return {};
    }
    const int rowBytes = (width + 7) / 8;
    stream->reset();
    for (int y = 0; y < height; ++y) {
        uchar *line = image.scanLine(y);
        const int read = std::max(0, stream->doGetChars(rowBytes, line));
        std::fill(line + read, line + rowBytes, 0);
        std::transform(line, line + rowBytes, line, [](uchar byte) { return static_cast<uchar>(~byte); });
    }
    stream->close();
    return image;
}

}

QImage PdfImagePrivate::load() const
{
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
    PopplerGlobalParams guard;
    auto xref = page->doc->popplerDoc->getXRef();
    const Object object = xref->fetch(objectRef.objectNumber(), objectRef.generation());
    if (!object.isStream()) {
        return {};
    }
    Object maskObject;
    Stream *stream = nullptr;
    switch (objectRef.type()) {
    case PdfImageRef::Image:
        stream = object.getStream();
        break;
    case PdfImageRef::Mask:
        maskObject = object.streamGetDict()->lookup("Mask");
        if (!maskObject.isStream()) {
            return {};
        }
        stream = maskObject.getStream();
        break;
    }
    if (!stream) {
        return {};
    }

    if (format == QImage::Format_Mono) {
        return readMask(stream, sourceWidth, sourceHeight);
    }
    if (!colorMap || (format != QImage::Format_RGB888 && format != QImage::Format_Grayscale8)) {
        return {};
    }

    const bool greyscale = loadingHints & PdfImage::LoadAsGreyscale;
    QImage image(sourceWidth, sourceHeight, greyscale ? QImage::Format_Grayscale8 : format);
    if (image.isNull()) {
        return {};
    }

    const int components = colorMap->getNumPixelComps();
    const SampleConversion conversion(colorMap.get(), format);
    ImageStream imageStream(stream, sourceWidth, components, colorMap->getBits());
    imageStream.reset();
    int y = 0;
    for (; y < sourceHeight; ++y) {
        // poppler pads a short stream without end; the rest of the image stays white.
        if (stream->lookChar() == EOF) {
            break;
        }
        const unsigned char *row = imageStream.getLine();
        if (!row) {
            break;
        }
        uchar *line = image.scanLine(y);
        if (format == QImage::Format_Grayscale8 && conversion.isValid()) {
            conversion.convertGrey(row, line, sourceWidth);
            continue;
        }
        for (int x = 0; x < sourceWidth; ++x) {
            const unsigned char *pixel = row + static_cast<qint64>(x) * components;
            if (format == QImage::Format_RGB888) {
                GfxRGB rgb;
                conversion.toRgb(pixel, &rgb);
                if ((loadingHints & PdfImage::RejectColourImage) && isColoured(rgb)) {
                    imageStream.close();
                    return {};
                }
                if (greyscale) {
                    line[x] = toByte(rgb.g);
                } else {
                    line[3 * x] = toByte(rgb.r);
                    line[3 * x + 1] = toByte(rgb.g);
                    line[3 * x + 2] = toByte(rgb.b);
                }
            } else {
                GfxGray grey;
                colorMap->getGray(pixel, &grey);
                line[x] = toByte(grey);
            }
        }
    }
    imageStream.close();
    // What the stream did not reach stays white, as does the padding of every row.
    const int pixelBytes = image.depth() / 8;
    for (int row = 0; row < sourceHeight; ++row) {
        const int from = row < y ? sourceWidth * pixelBytes : 0;
        std::fill(image.scanLine(row) + from, image.scanLine(row) + image.bytesPerLine(), 0xff);
    }
    return image;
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
    return image.scaled(d->width, d->height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
