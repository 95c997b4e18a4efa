#pragma once

#include <QBrush>
#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <QVector>

#include <memory>

namespace Trivaro::Internal {

/// How a raster image's samples become colours; held by every copy of the image.
class PdfImageColours
{
public:
    virtual ~PdfImageColours() = default;
};

/// What the page's drawing shows of a raster image stored in the document.
struct PdfRasterRecord
{
    int objectNumber = -1;
    int generation = -1;
    /// The stream that the image's "Mask" entry names, rather than the image's own.
    bool isMask = false;
    /// Mono for masks, RGB888 or Grayscale8 for raster images.
    QImage::Format format = QImage::Format_Invalid;
    /// Null for masks.
    std::shared_ptr<const PdfImageColours> colours;
    QTransform transform;
    /// The painted aspect ratio's size, and the stored size.
    int width = 0;
    int height = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
};

/// A black path drawn on the page, or the mark of a saved or restored graphics state.
struct PdfPathRecord
{
    enum Type {
        Path,
        SaveMarker,
        RestoreMarker,
    };
    Type type = Path;
    QTransform transform;
    QPainterPath path;
    QPen pen;
    QBrush brush;
};

/// What rendering a page records, in device space (points from the top left corner).
struct PdfPageRecord
{
    QString text;
    QVector<PdfRasterRecord> images;
    QVector<PdfPathRecord> paths;
    QVector<QPair<QString, QRectF>> links;
    QRectF deviceBox;
};

/// One opened document, as the PDF module reads it. poppler and the two dozen libraries it
/// pulls in live in a module (trivaro-pdf) loaded on the first PDF document, so that programs
/// and documents without one do not map them at start; this is the module's side of the line.
/// Not thread-safe, like the documents.
class PdfDocumentSource
{
public:
    virtual ~PdfDocumentSource() = default;

    /// The pages that exist, which may be fewer than the file claims.
    virtual int pageCount() const = 0;
    /// A text entry of the document information; null when absent.
    virtual QString infoString(const char *key) const = 0;
    /// A date entry of the document information; invalid when absent or unreadable.
    virtual QDateTime infoDate(const char *key) const = 0;

    /// Renders the page at @p index once; false when poppler cannot read it.
    virtual bool renderPage(int index, PdfPageRecord &record) const = 0;
    /// The text inside @p rect, in device space; null when the page cannot be read.
    virtual QString textInRect(int index, const QRectF &rect) const = 0;
    /// The page as poppler lays it out, in device space; empty when it cannot be read.
    virtual QRectF deviceBox(int index) const = 0;
    /// The crop box as displayed (turned by the page's rotation), in points; empty when the page cannot be read.
    virtual QSizeF displayedSize(int index) const = 0;

    /// The pixels of a raster image of this document, as PdfImage::image() describes them
    /// (@p rejectColour and @p greyscale being its loading hints); null when unreadable.
    virtual QImage decodeRaster(const PdfRasterRecord &image, bool rejectColour, bool greyscale) const = 0;
};

/// The module's entry point: opens @p data, which it keeps; null, with poppler's error code in
/// @p errorCode, when it is no readable PDF. The caller owns the result.
using PdfDocumentOpener = PdfDocumentSource *(*)(const QByteArray &data, int *errorCode);

}

/// The name under which the module exports its PdfDocumentOpener.
#define TRIVARO_PDF_OPENER_ENTRY "trivaroOpenPdfDocument"
