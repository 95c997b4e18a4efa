// The trivaro-pdf module: PDF documents read with poppler, behind the library's PdfDocumentSource.

#include "pdfextractoroutputdevice_p.h"
#include "popplerglobalparams_p.h"
#include "popplerimagecolours_p.h"

#include <DateInfo.h>
#include <Object.h>
#include <PDFDoc.h>
#include <PDFDocEncoding.h>
#include <Page.h>
#include <Stream.h>
#include <TextOutputDev.h>
#include <XRef.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace Trivaro {
namespace {

constexpr double renderDpi = 72.0;

QString fromUtf16(const std::string &bytes, bool bigEndian)
{
    QString result = QStringLiteral("");
    result.reserve(static_cast<int>(bytes.size() / 2));
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto high = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        const auto low = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        result.push_back(QChar(static_cast<char16_t>((high << 8) | low)));
    }
    return result;
}

// Text strings in PDF are UTF-16 with a byte-order mark, or PDFDocEncoding.
QString decodeTextString(const GooString &text)
{
    const std::string &bytes = text.toStr();
    if (text.hasUnicodeMarker()) {
        return fromUtf16(bytes, true);
    }
    if (text.hasUnicodeMarkerLE()) {
        return fromUtf16(bytes, false);
    }
    QString result = QStringLiteral("");
    result.reserve(static_cast<int>(bytes.size()));
    for (const char byte : bytes) {
        result.push_back(QChar(static_cast<char16_t>(pdfDocEncoding[static_cast<unsigned char>(byte)] & 0xffff)));
    }
    return result;
}

QDateTime parseDate(const GooString &text)
{
    int year, month, day, hour, minute, second, zoneHours, zoneMinutes;
    char zoneSign;
    if (!parseDateString(&text, &year, &month, &day, &hour, &minute, &second, &zoneSign, &zoneHours, &zoneMinutes)) {
        return {};
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    if (zoneSign == '+' || zoneSign == '-') {
        const int offset = zoneHours * 3600 + zoneMinutes * 60;
        return QDateTime(date, time, Qt::OffsetFromUTC, zoneSign == '+' ? offset : -offset);
    }
    return QDateTime(date, time, Qt::UTC);
}

// The page count is the file's own claim, bounded only by the number of objects its
// cross-reference declares, which a compressed cross-reference stream makes as large as it
// likes. Pages are found in page-tree order, so the pages present are counted by bisection.
int existingPageCount(PDFDoc &doc)
{
    int present = 0;
    int claimed = std::max(0, doc.getNumPages());
    while (present < claimed) {
        const int middle = present + (claimed - present + 1) / 2;
        if (doc.getPage(middle)) {
            present = middle;
        } else {
            claimed = middle - 1;
        }
    }
    return present;
}

QString takeText(const TextOutputDev &device, const QRectF &rect)
{
    const std::unique_ptr<GooString> text(device.getText(rect.left(), rect.top(), rect.right(), rect.bottom()));
    return text ? QString::fromStdString(text->toStr()) : QString();
}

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

QImage readRaster(Stream *stream, const Internal::PdfRasterRecord &record, GfxImageColorMap *colorMap, bool rejectColour, bool greyscale)
{
    const QImage::Format format = record.format;
    const int sourceWidth = record.sourceWidth;
    const int sourceHeight = record.sourceHeight;
    QImage image(sourceWidth, sourceHeight, greyscale ? QImage::Format_Grayscale8 : format);
    if (image.isNull()) {
        return {};
    }

    const int components = colorMap->getNumPixelComps();
    const SampleConversion conversion(colorMap, format);
    ImageStream imageStream(stream, sourceWidth, components, colorMap->getBits());
    imageStream.reset();
    int y = 0;
    for (; y < sourceHeight; ++y) {
        // poppler pads a short stream without end; the rest of the image stays white. A JPEG
        // stream reads as ended until its first row is decoded, so that row is always read.
        if (y > 0 && stream->lookChar() == EOF) {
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
                if (rejectColour && isColoured(rgb)) {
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

class PopplerDocumentSource : public Internal::PdfDocumentSource
{
public:
    /// poppler reads from @p data for the document's whole life.
    explicit PopplerDocumentSource(const QByteArray &data)
        : m_data(data)
        , m_doc(std::make_unique<PDFDoc>(new MemStream(m_data.constData(), 0, m_data.size(), Object(objNull))))
        , m_pageCount(m_doc->isOk() ? existingPageCount(*m_doc) : 0)
    { }

    ~PopplerDocumentSource() override
    {
        PopplerGlobalParams guard;
        m_doc.reset();
    }

    bool isOk() const { return m_doc->isOk(); }
    int errorCode() const { return m_doc->getErrorCode(); }

    int pageCount() const override
    {
        return m_pageCount;
    }

    QString infoString(const char *key) const override
    {
        PopplerGlobalParams guard;
        const auto value = m_doc->getDocInfoStringEntry(key);
        return value ? decodeTextString(*value) : QString();
    }

    QDateTime infoDate(const char *key) const override
    {
        PopplerGlobalParams guard;
        const auto value = m_doc->getDocInfoStringEntry(key);
        return value ? parseDate(*value) : QDateTime();
    }

    bool renderPage(int index, Internal::PdfPageRecord &record) const override
    {
        PopplerGlobalParams guard;
        if (!page(index)) {
            return false;
        }
        PdfExtractorOutputDevice device;
        display(index, &device);
        m_doc->processLinks(&device, index + 1);
        record.deviceBox = pageDeviceBox(index);
        record.text = takeText(device, record.deviceBox);
        record.images = std::move(device.images);
        record.paths = std::move(device.paths);
        record.links = std::move(device.links);
        return true;
    }

    QString textInRect(int index, const QRectF &rect) const override
    {
        PopplerGlobalParams guard;
        if (!page(index)) {
            return {};
        }
        TextOutputDev device(nullptr, false, 0, false, false, false);
        display(index, &device);
        return takeText(device, rect);
    }

    QRectF deviceBox(int index) const override
    {
        PopplerGlobalParams guard;
        return pageDeviceBox(index);
    }

    QSizeF displayedSize(int index) const override
    {
        PopplerGlobalParams guard;
        const Page *page = this->page(index);
        if (!page) {
            return {};
        }
        const bool sideways = page->getRotate() == 90 || page->getRotate() == 270;
        return sideways ? QSizeF(page->getCropHeight(), page->getCropWidth()) : QSizeF(page->getCropWidth(), page->getCropHeight());
    }

    QImage decodeRaster(const Internal::PdfRasterRecord &image, bool rejectColour, bool greyscale) const override
    {
        PopplerGlobalParams guard;
        const Object object = m_doc->getXRef()->fetch(image.objectNumber, image.generation);
        if (!object.isStream()) {
            return {};
        }
        Object maskObject;
        Stream *stream = object.getStream();
        if (image.isMask) {
            maskObject = object.streamGetDict()->lookup("Mask");
            if (!maskObject.isStream()) {
                return {};
            }
            stream = maskObject.getStream();
        }
        if (!stream) {
            return {};
        }
        if (image.format == QImage::Format_Mono) {
            return readMask(stream, image.sourceWidth, image.sourceHeight);
        }
        const auto *colours = static_cast<const PopplerImageColours *>(image.colours.get());
        if (!colours || (image.format != QImage::Format_RGB888 && image.format != QImage::Format_Grayscale8)) {
            return {};
        }
        return readRaster(stream, image, colours->colorMap.get(), rejectColour, greyscale);
    }

private:
    // Must be called under the parameters guard; null when poppler cannot read the page.
    Page *page(int index) const
    {
        return index >= 0 && index < m_pageCount ? m_doc->getPage(index + 1) : nullptr;
    }

    void display(int index, OutputDev *device) const
    {
        m_doc->displayPage(device, index + 1, renderDpi, renderDpi, 0, false, true, false);
    }

    // The crop box turned by the page's rotation, in points from the top left corner. Texts,
    // images and links are all placed in this space. Under the parameters guard.
    QRectF pageDeviceBox(int index) const
    {
        Page *page = this->page(index);
        if (!page) {
            return {};
        }
        double ctm[6];
        page->getDefaultCTM(ctm, renderDpi, renderDpi, 0, false, true);
        const QTransform toDevice(ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]);
        const PDFRectangle *cropBox = page->getCropBox();
        return toDevice.mapRect(QRectF(QPointF(cropBox->x1, cropBox->y1), QPointF(cropBox->x2, cropBox->y2))).normalized();
    }

    QByteArray m_data;
    std::unique_ptr<PDFDoc> m_doc;
    int m_pageCount;
};

}
}

extern "C" Q_DECL_EXPORT Trivaro::Internal::PdfDocumentSource *trivaroOpenPdfDocument(const QByteArray &data, int *errorCode)
{
    Trivaro::PopplerGlobalParams guard;
    auto source = std::make_unique<Trivaro::PopplerDocumentSource>(data);
    if (!source->isOk()) {
        *errorCode = source->errorCode();
        return nullptr;
    }
    return source.release();
}
