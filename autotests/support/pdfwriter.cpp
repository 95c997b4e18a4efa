/*
 * Gathers numbered PDF objects in a map and writes them out with their cross-reference table.
 * addPage() and the other add methods store finished object bodies and hand out ascending numbers,
 * which later objects use as references; images must therefore be added before the page that names
 * them. The page tree and the information object are made in toByteArray(), when the pages are
 * known. That method works on a copy, so more pages can be added afterwards and the file written
 * again.
 */
#include "pdfwriter.h"

namespace Trivaro::Test {

namespace {
// These numbers also stand as literal text in object bodies ("2 0 R", "3 0 R", "/Root 1 0 R"), so
// both have to change together.
constexpr int catalogObject = 1;
constexpr int pagesObject = 2;
constexpr int fontObject = 3;

// Fixed notation, since PDF numbers have no exponent form: 0.00001 would otherwise come out as
// "1e-05".
QByteArray number(double value)
{
    return QByteArray::number(value, 'f', 4);
}

// QRectF's top is the smaller y, which in PDF's upward axis is the lower edge. The default media
// box becomes 0, 0, 595, 842 with four decimals each.
QByteArray rectangle(const QRectF &rect)
{
    return '[' + number(rect.left()) + ' ' + number(rect.top()) + ' ' + number(rect.right()) + ' ' + number(rect.bottom()) + ']';
}

QByteArray reference(int object)
{
    return QByteArray::number(object) + " 0 R";
}
}

PdfWriter::PdfWriter()
{
    m_objects[catalogObject] = "<< /Type /Catalog /Pages 2 0 R >>";
    m_objects[fontObject] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    // The first free number is 4; the page tree's number 2 stays reserved until toByteArray()
    // fills it.
    m_nextObject = fontObject + 1;
}

int PdfWriter::addObject(const QByteArray &body)
{
    const int object = m_nextObject++;
    m_objects[object] = body;
    return object;
}

int PdfWriter::addStream(const QByteArray &dictionaryEntries, const QByteArray &data)
{
    // The length counts the data alone, not the line break before "endstream".
    return addObject("<< " + dictionaryEntries + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream");
}

PdfWriter::Image PdfWriter::greyImage(const QImage &image)
{
    const auto grey = image.convertToFormat(QImage::Format_Grayscale8);
    Image result;
    result.width = grey.width();
    result.height = grey.height();
    for (int y = 0; y < grey.height(); ++y) {
        // QImage aligns scan lines to four bytes, so just the first width bytes of each are taken:
        // a row 5 pixels wide occupies 8 bytes in memory but 5 in the PDF.
        result.data.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    }
    return result;
}

int PdfWriter::addImage(const Image &image)
{
    QByteArray entries = "/Type /XObject /Subtype /Image /Width " + QByteArray::number(image.width) + " /Height " + QByteArray::number(image.height)
        + " /ColorSpace " + image.colourSpace + " /BitsPerComponent " + QByteArray::number(image.bitsPerComponent);
    // 0 can mean "no mask" because object numbers handed out start at 4.
    if (image.mask) {
        entries += " /Mask " + reference(image.mask);
    }
    if (!image.decode.isEmpty()) {
        entries += " /Decode " + image.decode;
    }
    return addStream(entries, image.data);
}

int PdfWriter::addImageMask(int width, int height, const QByteArray &data)
{
    return addStream("/Type /XObject /Subtype /Image /Width " + QByteArray::number(width) + " /Height " + QByteArray::number(height) + " /ImageMask true /BitsPerComponent 1", data);
}

void PdfWriter::addPage(const Page &page)
{
    const int content = addStream(QByteArray(), page.content);
    QByteArray annotations;
    for (const auto &link : page.links) {
        // Each link takes two objects, an action and the annotation that refers to it.
        const int action = addObject("<< /Type /Action /S /URI /URI (" + link.uri + ") >>");
        annotations += reference(addObject("<< /Type /Annot /Subtype /Link /Rect " + rectangle(link.rect) + " /Border [0 0 0] /A " + reference(action) + " >>")) + ' ';
    }
    QByteArray images;
    for (auto it = page.images.begin(); it != page.images.end(); ++it) {
        images += '/' + it.key() + ' ' + reference(it.value()) + ' ';
    }

    QByteArray body = "<< /Type /Page /Parent 2 0 R /MediaBox " + rectangle(page.mediaBox);
    if (!page.cropBox.isNull()) {
        body += " /CropBox " + rectangle(page.cropBox);
    }
    if (page.rotate) {
        body += " /Rotate " + QByteArray::number(page.rotate);
    }
    body += " /Resources << /Font << /F1 3 0 R >> /XObject << " + images + ">> >> /Contents " + reference(content);
    if (!annotations.isEmpty()) {
        body += " /Annots [" + annotations + ']';
    }
    body += " >>";
    m_pages.push_back(addObject(body));
}

void PdfWriter::setInfo(const QByteArray &entries)
{
    m_info = entries;
}

QByteArray PdfWriter::toByteArray() const
{
    auto objects = m_objects;
    QByteArray kids;
    // Pages appear in the order of the addPage() calls.
    for (const int page : m_pages) {
        kids += reference(page) + ' ';
    }
    objects[pagesObject] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(m_pages.size()) + " >>";
    int infoObject = 0;
    if (!m_info.isEmpty()) {
        // The next free number is borrowed for the copy without advancing m_nextObject, so a later
        // addObject() can still use it.
        infoObject = m_nextObject;
        objects[infoObject] = "<< " + m_info + " >>";
    }

    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    const int size = objects.lastKey() + 1;
    QVector<int> offsets(size, -1);
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        // The offset is taken before the object is appended, as the table must point at the first
        // digit of its "N 0 obj" line.
        offsets[it.key()] = pdf.size();
        pdf += QByteArray::number(it.key()) + " 0 obj\n" + it.value() + "\nendobj\n";
    }
    const int xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f\r\n";
    for (int object = 1; object < size; ++object) {
        if (offsets[object] < 0) {
            pdf += "0000000000 65535 f\r\n";
        } else {
            // Each entry must be exactly 20 bytes, as readers compute its position: ten digits, a
            // space, five digits, a space, the letter and a two-byte line end.
            pdf += QByteArray::number(offsets[object]).rightJustified(10, '0') + " 00000 n\r\n";
        }
    }
    pdf += "trailer\n<< /Size " + QByteArray::number(size) + " /Root 1 0 R";
    if (infoObject) {
        pdf += " /Info " + reference(infoObject);
    }
    pdf += " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// "A" becomes <FEFF0041>. Characters beyond the 16-bit range come out as their two surrogates, as
// QString holds them.
QByteArray PdfWriter::utf16String(const QString &text)
{
    QByteArray bytes("\xFE\xFF");
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() >> 8));
        bytes.append(static_cast<char>(c.unicode() & 0xff));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

QByteArray PdfWriter::textContent(double x, double y, double size, const QByteArray &text)
{
    return "BT /F1 " + number(size) + " Tf " + number(x) + ' ' + number(y) + " Td (" + text + ") Tj ET\n";
}

// The vector holds the modules row by row and needs at least columns * rows entries. With 3 rows,
// module (0, 0) is drawn at y = 2 and the last row at y = 0.
QByteArray PdfWriter::modulesContent(const QVector<bool> &dark, int columns, int rows, const QTransform &cm, const QByteArray &fillColour)
{
    QByteArray content = "q " + number(cm.m11()) + ' ' + number(cm.m12()) + ' ' + number(cm.m21()) + ' ' + number(cm.m22()) + ' ' + number(cm.dx()) + ' ' + number(cm.dy()) + " cm " + fillColour + '\n';
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            if (dark[y * columns + x]) {
                content += "q " + QByteArray::number(x) + ' ' + QByteArray::number(rows - 1 - y) + " 1 1 re f Q\n";
            }
        }
    }
    return content + "Q\n";
}

}
