#pragma once

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVector>

namespace Trivaro::Test {

/// Writes small PDF files object by object, with an exact cross-reference table, so that a
/// test can show the one feature it is about (page boxes, rotation, links, image streams,
/// vector drawings, document information).
class PdfWriter
{
public:
    PdfWriter();

    /// Adds an object; @p body is what stands between "obj" and "endobj". Returns its number.
    int addObject(const QByteArray &body);
    /// Adds a stream with the given dictionary entries; "/Length" is added.
    int addStream(const QByteArray &dictionaryEntries, const QByteArray &data);

    struct Image {
        int width = 0;
        int height = 0;
        /// "/DeviceGray", "/DeviceRGB", "[/Indexed /DeviceRGB 1 <000000FFFFFF>]", ...
        QByteArray colourSpace = "/DeviceGray";
        int bitsPerComponent = 8;
        /// Uncompressed samples, rows padded to whole bytes.
        QByteArray data;
        /// Object number of an image mask stream for the "/Mask" entry, or 0.
        int mask = 0;
        /// The "/Decode" array, e.g. "[1 0]"; empty for the default.
        QByteArray decode;
    };
    /// @p image as 8-bit grey samples.
    static Image greyImage(const QImage &image);
    /// Adds an image XObject; returns its object number.
    int addImage(const Image &image);
    /// Adds a 1-bit image mask, usable as the "/Mask" of an image.
    int addImageMask(int width, int height, const QByteArray &data);

    struct Link {
        /// In default user space (origin at the bottom left of the media box).
        QRectF rect;
        QByteArray uri;
    };
    struct Page {
        QRectF mediaBox = QRectF(0, 0, 595, 842);
        /// Null for none.
        QRectF cropBox;
        int rotate = 0;
        QByteArray content;
        /// Image XObjects by resource name, e.g. "Im1".
        QMap<QByteArray, int> images;
        QVector<Link> links;
    };
    /// Appends a page; text can use the font resource "/F1" (Helvetica).
    void addPage(const Page &page);

    /// Document information entries, e.g. "/Title (Ticket) /CreationDate (D:20230101120000Z)".
    void setInfo(const QByteArray &entries);

    QByteArray toByteArray() const;

    /// A PDF text string: UTF-16 big-endian with byte-order mark, as hexadecimal string.
    static QByteArray utf16String(const QString &text);
    /// Shows @p text (Latin-1, no parentheses or backslashes) at (x, y) in Helvetica of @p size.
    static QByteArray textContent(double x, double y, double size, const QByteArray &text);
    /// A filled black rectangle per dark module, module (0, 0) at the top left; the modules are
    /// drawn with the matrix @p cm (one unit per module), each in its own save/restore pair.
    /// Rows are counted from @p rows - 1 downwards, as PDF user space grows upwards.
    static QByteArray modulesContent(const QVector<bool> &dark, int columns, int rows, const QTransform &cm, const QByteArray &fillColour = "0 g");

private:
    QMap<int, QByteArray> m_objects;
    QVector<int> m_pages;
    QByteArray m_info;
    int m_nextObject = 1;
};

}
