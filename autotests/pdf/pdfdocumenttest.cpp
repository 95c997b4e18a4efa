/*
 * Checks how PdfDocument reads PDFs that are assembled in memory, so that positions, bytes and
 * object numbers are known in advance. A test fills a PdfWriter, serialises it, opens the bytes
 * through PdfDocument::fromData and compares pages, texts, links and images with values worked out
 * from the input. Some tests patch the serialised bytes first, to get damage that the writer does
 * not produce. Pages and images come from the document, which has to stay alive while they are
 * used. Where a result depends on loading hints or on earlier decoding, the order of the calls is
 * part of the test.
 */
#include "pdf/pdfdocument.h"
#include "pdf/pdfimage.h"
#include "pdf/pdfimage_p.h"
#include "pdf/pdflink.h"
#include "pdf/pdfpage.h"
#include "support/messagecapture.h"
#include "support/pdfwriter.h"

#include <GlobalParams.h>

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>

#include <limits>
#include <memory>
#include <unistd.h>

using namespace Trivaro;
using namespace Trivaro::Test;

// QFETCH and addColumn pass values through QVariant by type, so these types need a metatype
// declaration. The macro specialises a Qt template and has to stand at global scope, outside the
// anonymous namespace below.
Q_DECLARE_METATYPE(Trivaro::Test::PdfWriter::Image)
Q_DECLARE_METATYPE(Trivaro::PdfImage::LoadingHints)
Q_DECLARE_METATYPE(QImage::Format)

namespace {

// Takes ownership of the raw pointer from fromData. The result is null when the bytes can't be
// opened, so callers check it with QVERIFY before using it.
std::unique_ptr<PdfDocument> open(const PdfWriter &writer)
{
    return std::unique_ptr<PdfDocument>(PdfDocument::fromData(writer.toByteArray()));
}

// Writes the matrix in the operand order of the cm operator, a b c d e f. PDF paints an image into
// the unit square, so QTransform(100, 0, 0, 50, 50, 600) gives a 100 by 50 point image with its
// lower left corner at (50, 600). The q and Q around it keep the matrix from multiplying into the
// next draw, and the newline lets results be concatenated.
QByteArray drawImage(const QByteArray &name, const QTransform &cm)
{
    return "q " + QByteArray::number(cm.m11()) + ' ' + QByteArray::number(cm.m12()) + ' ' + QByteArray::number(cm.m21()) + ' '
        + QByteArray::number(cm.m22()) + ' ' + QByteArray::number(cm.dx()) + ' ' + QByteArray::number(cm.dy()) + " cm /" + name + " Do Q\n";
}

// One page holding one image, drawn with @p cm.
std::unique_ptr<PdfDocument> documentWithImage(const PdfWriter::Image &image, const QTransform &cm)
{
    PdfWriter writer;
    PdfWriter::Page page;
    page.images[QByteArrayLiteral("Im1")] = writer.addImage(image);
    page.content = drawImage("Im1", cm);
    writer.addPage(page);
    return open(writer);
}

// The pixel argument holds the bytes of one whole pixel: three at 8 bits per component, six at 16.
// Its length isn't checked against the image's depth, so a wrong length yields too much or too
// little data.
PdfWriter::Image rgbImage(int width, int height, const QByteArray &pixel)
{
    PdfWriter::Image image;
    image.width = width;
    image.height = height;
    image.colourSpace = "/DeviceRGB";
    image.data = pixel.repeated(width * height);
    return image;
}

// Returns the names of the quadrants whose text contains the given one, joined by commas. A text
// found in two quadrants gives two names and one found nowhere gives an empty string, so comparing
// with a single name also proves that the text is in no other quadrant.
QString quadrant(const PdfPage &page, const QString &text)
{
    // Fractions of the displayed page, measured from its top left corner. The last two numbers are
    // the right and bottom edges, not a width and height.
    const struct {
        const char *name;
        double left, top, right, bottom;
    } quadrants[] = {
        {"top left", 0, 0, 0.5, 0.5},
        {"top right", 0.5, 0, 1, 0.5},
        {"bottom left", 0, 0.5, 0.5, 1},
        {"bottom right", 0.5, 0.5, 1, 1},
    };
    QStringList found;
    for (const auto &q : quadrants) {
        if (page.textInRect(q.left, q.top, q.right, q.bottom).contains(text)) {
            found.push_back(QString::fromLatin1(q.name));
        }
    }
    return found.join(QLatin1Char(','));
}

}

// Qt Test runs the private slots. A slot named like another one plus _data fills a table first,
// and the other then runs once for each row, reading its columns with QFETCH by name and type.
class PdfDocumentTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // maybePdf is expected to be true for a bare header, although such data can't be opened: it is
    // a cheap guess, not a validation. The last row cuts a real document to 60 bytes, which keeps
    // the header but loses the rest of its structure.
    void testInvalidData_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("maybePdf");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("text") << QByteArray("not a PDF file at all") << false;
        QTest::newRow("header only") << QByteArray("%PDF-1.4\n") << true;
        PdfWriter writer;
        writer.addPage({});
        QTest::newRow("truncated") << writer.toByteArray().left(60) << true;
    }
    void testInvalidData()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, maybePdf);
        QCOMPARE(PdfDocument::maybePdf(data), maybePdf);
        // The expectation has to be registered before the call that warns. It also makes the test
        // fail if the warning does not come. The number is matched by pattern, as it differs with
        // the kind of damage.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Got invalid PDF document! \\d+$")));
        QVERIFY(!PdfDocument::fromData(data));
    }

    void testPopplerParameters_data()
    {
        QTest::addColumn<bool>("applicationParams");
        QTest::newRow("none of the application") << false;
        QTest::newRow("application's own") << true;
    }
    // A broken file is read without complaints on stderr, as poppler's own parameters of the
    // library are in place during each call; an application's are back in place afterwards.
    void testPopplerParameters()
    {
        QFETCH(bool, applicationParams);
        if (applicationParams) {
            // globalParams is poppler's own process-wide pointer. Setting it before the document
            // is opened imitates an application that uses poppler for itself.
            globalParams = std::make_unique<GlobalParams>();
        }
        // This is null in the first row, so the same comparisons also check that an unset pointer
        // is put back as unset.
        const GlobalParams *expected = globalParams.get();

        PdfWriter writer;
        PdfWriter::Page page;
        // An unknown operator and a font that the page doesn't define both give poppler something
        // to complain about while it reads the content. The valid text after them must still come
        // out.
        page.content = "1 2 bogus /X 7 Tf\n" + PdfWriter::textContent(50, 700, 12, "Repaired");
        writer.addPage(page);
        auto data = writer.toByteArray();
        // Puts a 9 before the offset of the cross-reference table, so that 500 would become 9500
        // and point past the end of the file. Poppler then has to rebuild the table by scanning
        // for objects.
        data.replace("startxref\n", "startxref\n9");

        QTemporaryFile errors;
        QVERIFY(errors.open());
        // Poppler's messages go to the C library's stderr, where Qt's message handling doesn't see
        // them, so the descriptor itself is redirected to the temporary file. The copy made here
        // is what allows stderr to be restored.
        const int savedStderr = dup(STDERR_FILENO);
        dup2(errors.handle(), STDERR_FILENO);
        std::unique_ptr<PdfDocument> document(PdfDocument::fromData(data));
        // Results are stored until stderr is back in place. A failing QVERIFY or QCOMPARE returns
        // from the function at once and would leave stderr pointing at the temporary file for the
        // tests that follow.
        const bool paramsKeptAfterOpening = globalParams.get() == expected;
        const auto text = document ? document->text() : QString();
        const bool paramsKeptAfterLoading = globalParams.get() == expected;
        // The document is destroyed while stderr is still redirected, so messages from closing it
        // are caught too.
        document.reset();
        // Anything still buffered has to be written before the descriptor is switched back, or it
        // would go to the real stderr and be missed in the file.
        fflush(stderr);
        dup2(savedStderr, STDERR_FILENO);
        close(savedStderr);

        QCOMPARE(text.trimmed(), QStringLiteral("Repaired"));
        // The descriptor duplicated onto stderr shares its file position with this file, so
        // reading has to start again from the beginning.
        QVERIFY(errors.seek(0));
        QCOMPARE(errors.readAll(), QByteArray());
        QVERIFY(paramsKeptAfterOpening);
        QVERIFY(paramsKeptAfterLoading);
        QCOMPARE(globalParams.get(), expected);
        // The application's object must not only be back in place but also be unchanged: its error
        // output has not been switched to quiet.
        if (applicationParams) {
            QVERIFY(!globalParams->getErrQuiet());
        }
        // The pointer is process-wide, so the parameters set for this row are dropped before the
        // next row or test runs.
        globalParams.reset();
    }

    // The rows give the title as raw PDF syntax, so that the encoding is under test. The doubled
    // backslashes leave octal escapes for the PDF parser: \240 is byte 0xA0, a euro sign in
    // PDFDocEncoding but a no-break space in Latin-1, which tells the two encodings apart. In the
    // odd-length row the bytes 00 5A give Z and the single byte left over is dropped.
    void testDocumentInfo_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray("(Ticket 42)") << QStringLiteral("Ticket 42");
        QTest::newRow("PDFDocEncoding") << QByteArray("(Caf\\351 \\240 \\204)") << QStringLiteral("Café € —");
        QTest::newRow("UTF-16 big-endian") << PdfWriter::utf16String(QStringLiteral("Zürich – Genève")) << QStringLiteral("Zürich – Genève");
        QTest::newRow("UTF-16 little-endian") << QByteArray("<FFFE5A00FC00>") << QStringLiteral("Zü");
        QTest::newRow("odd UTF-16 length") << QByteArray("<FEFF005A00>") << QStringLiteral("Z");
        QTest::newRow("empty") << QByteArray("()") << QStringLiteral("");
    }
    void testDocumentInfo()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, expected);
        PdfWriter writer;
        writer.addPage({});
        writer.setInfo("/Title " + entry + " /Producer (the producer) /Creator (the creator) /Author (the author)");
        auto document = open(writer);
        QVERIFY(document);
        QCOMPARE(document->title(), expected);
        // QString compares null and empty as equal, so the comparison above can't tell them apart.
        // A title that is present but empty must not be null; testMissingInfo checks the opposite
        // case.
        QVERIFY(!document->title().isNull());
        QCOMPARE(document->producer(), QStringLiteral("the producer"));
        QCOMPARE(document->creator(), QStringLiteral("the creator"));
        QCOMPARE(document->author(), QStringLiteral("the author"));
        // Reads the same value through the meta-object system, which depends on the property
        // declaration and not just on the getter.
        QCOMPARE(document->property("title").toString(), expected);
    }

    // Without an info dictionary the strings are null, not merely empty, and the dates are
    // invalid. Callers can thus tell a missing entry from an empty one.
    void testMissingInfo()
    {
        PdfWriter writer;
        writer.addPage({});
        auto document = open(writer);
        QVERIFY(document);
        QVERIFY(document->title().isNull());
        QVERIFY(document->author().isNull());
        QVERIFY(!document->creationTime().isValid());
        QVERIFY(!document->modificationTime().isValid());
    }

    // Expected times are in UTC and the offset has its own column. 12:30:45 at +02'00' is 10:30:45
    // UTC with an offset of 7200 seconds; at -05'30' it is 18:00:45 UTC with -(5 * 3600 + 30 * 60)
    // = -19800. Month 13 and hour 25 must make the date invalid instead of rolling over into the
    // next year or day.
    void testDates_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<int>("offset");
        QTest::newRow("UTC") << QByteArray("(D:20230115123045Z)") << QDateTime({2023, 1, 15}, {12, 30, 45}, Qt::UTC) << 0;
        QTest::newRow("plus two hours") << QByteArray("(D:20230115123045+02'00')") << QDateTime({2023, 1, 15}, {10, 30, 45}, Qt::UTC) << 7200;
        QTest::newRow("minus five and a half") << QByteArray("(D:20230115123045-05'30')") << QDateTime({2023, 1, 15}, {18, 0, 45}, Qt::UTC) << -19800;
        QTest::newRow("no zone is UTC") << QByteArray("(D:20230115123045)") << QDateTime({2023, 1, 15}, {12, 30, 45}, Qt::UTC) << 0;
        QTest::newRow("date only") << QByteArray("(D:20230115)") << QDateTime({2023, 1, 15}, {0, 0}, Qt::UTC) << 0;
        QTest::newRow("malformed") << QByteArray("(yesterday)") << QDateTime() << 0;
        QTest::newRow("invalid month") << QByteArray("(D:20231315123045Z)") << QDateTime() << 0;
        QTest::newRow("invalid hour") << QByteArray("(D:20230115253045Z)") << QDateTime() << 0;
    }
    void testDates()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QDateTime, expected);
        QFETCH(int, offset);
        PdfWriter writer;
        writer.addPage({});
        // The modification date is the same valid leap day in all rows, which shows that a
        // malformed creation date doesn't affect its neighbour.
        writer.setInfo("/CreationDate " + entry + " /ModDate (D:20240229080000Z)");
        auto document = open(writer);
        QVERIFY(document);
        const auto creation = document->creationTime();
        QCOMPARE(creation, expected);
        QCOMPARE(creation.isValid(), expected.isValid());
        // QDateTime equality compares points in time, so a date converted to UTC would pass the
        // check above even if its zone were lost. Offset and time spec are therefore checked
        // separately, and a zero offset has to be reported as plain UTC.
        if (expected.isValid()) {
            QCOMPARE(creation.offsetFromUtc(), offset);
            QCOMPARE(creation.timeSpec(), offset ? Qt::OffsetFromUTC : Qt::UTC);
        }
        QCOMPARE(document->modificationTime(), QDateTime({2024, 2, 29}, {8, 0}, Qt::UTC));
    }

    // Sizes are whole millimetres, rounded down: 595 points * 25.4 / 72 = 209.9 gives 209, and 300
    // points = 105.8 gives 105. A crop box takes precedence over the media box, and a quarter turn
    // swaps width and height. The last row needs clamping to the largest int, as converting a
    // double that is out of range to int is undefined behaviour.
    void testPageSize_data()
    {
        QTest::addColumn<QRectF>("mediaBox");
        QTest::addColumn<QRectF>("cropBox");
        QTest::addColumn<int>("rotate");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        const QRectF a4(0, 0, 595, 842);
        QTest::newRow("A4") << a4 << QRectF() << 0 << 209 << 297;
        QTest::newRow("A4 rotated 90") << a4 << QRectF() << 90 << 297 << 209;
        QTest::newRow("A4 rotated 180") << a4 << QRectF() << 180 << 209 << 297;
        QTest::newRow("A4 rotated 270") << a4 << QRectF() << 270 << 297 << 209;
        QTest::newRow("crop box") << a4 << QRectF(100, 100, 300, 400) << 0 << 105 << 141;
        QTest::newRow("crop box rotated") << a4 << QRectF(100, 100, 300, 400) << 90 << 141 << 105;
        QTest::newRow("wider than an int of millimetres") << QRectF(0, 0, 1e30, 842) << QRectF() << 0 << std::numeric_limits<int>::max() << 297;
    }
    void testPageSize()
    {
        QFETCH(QRectF, mediaBox);
        QFETCH(QRectF, cropBox);
        QFETCH(int, rotate);
        QFETCH(int, width);
        QFETCH(int, height);
        PdfWriter writer;
        // The values are positional, so they depend on the order of the fields in PdfWriter::Page.
        // The three trailing members are left empty.
        writer.addPage({mediaBox, cropBox, rotate, {}, {}, {}});
        auto document = open(writer);
        QVERIFY(document);
        QCOMPARE(document->page(0).width(), width);
        QCOMPARE(document->page(0).height(), height);
    }

    // The empty page in the middle shows that a page without text adds nothing to the document's
    // text, not even a separator, and that it still counts as a page.
    void testText()
    {
        PdfWriter writer;
        PdfWriter::Page first;
        first.content = PdfWriter::textContent(50, 780, 12, "First page") + PdfWriter::textContent(50, 100, 12, "bottom line");
        writer.addPage(first);
        writer.addPage({});
        PdfWriter::Page third;
        third.content = PdfWriter::textContent(300, 400, 12, "Third page");
        writer.addPage(third);
        auto document = open(writer);
        QVERIFY(document);
        QCOMPARE(document->pageCount(), 3);
        // The writer is serialised a second time here, so this relies on its giving the same
        // number of bytes as it did in open().
        QCOMPARE(document->fileSize(), writer.toByteArray().size());

        const auto firstText = document->page(0).text();
        QCOMPARE(firstText, QStringLiteral("First page\nbottom line\n"));
        QCOMPARE(document->page(1).text(), QString());
        QCOMPARE(document->text(), firstText + document->page(2).text());
        QVERIFY(document->page(2).text().startsWith(QLatin1String("Third page")));
        QCOMPARE(document->page(0).textInRect(0, 0, 1, 1), firstText);
        // The two lines lie on opposite sides of the middle of the page, so each half must return
        // one of them. Trimming leaves the line break at the end out of the comparison.
        QCOMPARE(document->page(0).textInRect(0, 0, 1, 0.5).trimmed(), QStringLiteral("First page"));
        QCOMPARE(document->page(0).textInRect(0, 0.5, 1, 1).trimmed(), QStringLiteral("bottom line"));
        QCOMPARE(document->property("pageCount").toInt(), 3);
        QCOMPARE(document->pagesVariant().size(), 3);
    }

    // Texts are placed as the page is displayed, whatever its crop box and rotation.
    void testTextPlacement_data()
    {
        QTest::addColumn<QRectF>("cropBox");
        QTest::addColumn<int>("rotate");
        QTest::addColumn<QString>("quadrant");
        // MARK starts at (150, 650) on a page of 600 by 800 points: 150 / 600 = 0.25 from the left
        // and (800 - 650) / 800 = 0.19 from the top. Rotation is clockwise, so 90 degrees moves it
        // to the top right. With the crop box the fractions are (150 - 100) / 400 = 0.13 and (700
        // - 650) / 600 = 0.08, still top left.
        QTest::newRow("upright") << QRectF() << 0 << QStringLiteral("top left");
        QTest::newRow("rotated 90") << QRectF() << 90 << QStringLiteral("top right");
        QTest::newRow("rotated 180") << QRectF() << 180 << QStringLiteral("bottom right");
        QTest::newRow("rotated 270") << QRectF() << 270 << QStringLiteral("bottom left");
        QTest::newRow("offset crop box") << QRectF(100, 100, 400, 600) << 0 << QStringLiteral("top left");
        QTest::newRow("offset crop box rotated 90") << QRectF(100, 100, 400, 600) << 90 << QStringLiteral("top right");
    }
    void testTextPlacement()
    {
        QFETCH(QRectF, cropBox);
        QFETCH(int, rotate);
        QFETCH(QString, quadrant);
        PdfWriter writer;
        PdfWriter::Page page;
        page.mediaBox = QRectF(0, 0, 600, 800);
        page.cropBox = cropBox;
        page.rotate = rotate;
        page.content = PdfWriter::textContent(150, 650, 10, "MARK") + PdfWriter::textContent(10, 10, 10, "CUT");
        writer.addPage(page);
        auto document = open(writer);
        QVERIFY(document);
        const auto pdfPage = document->page(0);
        // The leading colons are needed, as the variable fetched above hides the function of the
        // same name.
        QCOMPARE(::quadrant(pdfPage, QStringLiteral("MARK")), quadrant);
        QVERIFY(pdfPage.text().contains(QLatin1String("MARK")));
        // CUT at (10, 10) lies outside the crop box, which starts at (100, 100), so the full
        // displayed area must not contain it. Rows without a crop box show the whole page and are
        // exempt.
        QVERIFY(!pdfPage.textInRect(0, 0, 1, 1).contains(QLatin1String("CUT")) || cropBox.isNull());
    }

    // Link rectangles are in user space with the origin at the bottom left, while areas are
    // fractions of the displayed page from the top left, given as x, y, width and height.
    // QRectF(0, 421, 297.5, 421) covers the upper left quarter of A4, hence (0, 0, 0.5, 0.5). In
    // the last row the link's upper edge, 400 + 300 = 700, is also that of the crop box, so y is
    // 0, and its size is 200 / 400 by 300 / 600.
    void testLinks_data()
    {
        QTest::addColumn<QRectF>("mediaBox");
        QTest::addColumn<QRectF>("cropBox");
        QTest::addColumn<int>("rotate");
        QTest::addColumn<QRectF>("linkRect");
        QTest::addColumn<QRectF>("area");
        const QRectF a4(0, 0, 595, 842);
        QTest::newRow("top left quarter") << a4 << QRectF() << 0 << QRectF(0, 421, 297.5, 421) << QRectF(0, 0, 0.5, 0.5);
        QTest::newRow("bottom right quarter") << a4 << QRectF() << 0 << QRectF(297.5, 0, 297.5, 421) << QRectF(0.5, 0.5, 0.5, 0.5);
        QTest::newRow("rotated 90") << a4 << QRectF() << 90 << QRectF(0, 421, 297.5, 421) << QRectF(0.5, 0, 0.5, 0.5);
        QTest::newRow("rotated 270") << a4 << QRectF() << 270 << QRectF(0, 421, 297.5, 421) << QRectF(0, 0.5, 0.5, 0.5);
        QTest::newRow("offset crop box") << QRectF(0, 0, 600, 800) << QRectF(100, 100, 400, 600) << 0 << QRectF(100, 400, 200, 300) << QRectF(0, 0, 0.5, 0.5);
    }
    void testLinks()
    {
        QFETCH(QRectF, mediaBox);
        QFETCH(QRectF, cropBox);
        QFETCH(int, rotate);
        QFETCH(QRectF, linkRect);
        QFETCH(QRectF, area);
        PdfWriter writer;
        PdfWriter::Page page{mediaBox, cropBox, rotate, {}, {}, {}};
        page.links.push_back({linkRect, "https://example.org/ticket?id=1"});
        writer.addPage(page);
        auto document = open(writer);
        QVERIFY(document);
        const auto pdfPage = document->page(0);
        QCOMPARE(pdfPage.linkCount(), 1);
        const auto link = pdfPage.link(0);
        QCOMPARE(link.url(), QStringLiteral("https://example.org/ticket?id=1"));
        QCOMPARE(link.area(), area);
        QCOMPARE(pdfPage.linksVariant().value(0).value<PdfLink>().url(), link.url());
    }

    // link() keeps the order in which the page lists its links, whereas linksInRect sorts them
    // from top to bottom. The links are written out of order on purpose, so that the two can be
    // told apart.
    void testLinksInRect()
    {
        PdfWriter writer;
        PdfWriter::Page page;
        page.mediaBox = QRectF(0, 0, 600, 800);
        page.links = {
            {QRectF(0, 0, 100, 80), "https://example.org/bottom"},
            {QRectF(0, 700, 100, 80), "https://example.org/top"},
            {QRectF(400, 380, 100, 40), "https://example.org/middle"},
        };
        writer.addPage(page);
        auto document = open(writer);
        QVERIFY(document);
        const auto pdfPage = document->page(0);
        QCOMPARE(pdfPage.linkCount(), 3);
        QCOMPARE(pdfPage.link(0).url(), QStringLiteral("https://example.org/bottom"));

        const auto all = pdfPage.linksInRect(0, 0, 1, 1);
        QCOMPARE(all.size(), 3);
        QCOMPARE(all.at(0).value<PdfLink>().url(), QStringLiteral("https://example.org/top"));
        QCOMPARE(all.at(1).value<PdfLink>().url(), QStringLiteral("https://example.org/middle"));
        QCOMPARE(all.at(2).value<PdfLink>().url(), QStringLiteral("https://example.org/bottom"));

        const auto left = pdfPage.linksInRect(0, 0, 0.5, 1);
        QCOMPARE(left.size(), 2);
        QCOMPARE(left.at(0).value<PdfLink>().url(), QStringLiteral("https://example.org/top"));
        // The middle link starts at 400 / 600 = 0.67 from the left and (800 - 420) / 800 = 0.475
        // from the top, so it lies right of and below this rectangle, which ends at 0.6 and 0.4.
        // The other two end at 0.17 from the left.
        QVERIFY(pdfPage.linksInRect(0.3, 0.2, 0.6, 0.4).isEmpty());
    }

    // Only URI actions make links.
    void testNonUriLinks()
    {
        PdfWriter writer;
        PdfWriter::Page page;
        page.links.push_back({QRectF(0, 0, 100, 100), "https://example.org/"});
        writer.addPage(page);
        const int gotoAction = writer.addObject("<< /Type /Action /S /GoTo /D [0 /Fit] >>");
        const int annotation = writer.addObject("<< /Type /Annot /Subtype /Link /Rect [0 200 100 300] /A " + QByteArray::number(gotoAction) + " 0 R >>");
        auto data = writer.toByteArray();
        // The annotation is put in front of the page's own link, so the URI link must become
        // number 0 even though it is second in the array: indices count the accepted links, not
        // the annotations. The insertion moves the bytes behind it, so offsets recorded for them
        // no longer fit and opening depends on poppler's repair.
        data.replace("/Annots [", "/Annots [" + QByteArray::number(annotation) + " 0 R ");
        std::unique_ptr<PdfDocument> document(PdfDocument::fromData(data));
        QVERIFY(document);
        QCOMPARE(document->page(0).linkCount(), 1);
        QCOMPARE(document->page(0).link(0).url(), QStringLiteral("https://example.org/"));
    }

    // Indexes outside the document give an empty page instead of a crash or a null pointer, and
    // its accessors return zero counts and null values. Index 1 is the first one past the end of
    // this one-page document. The final check covers an image index out of range on a page that
    // does exist.
    void testPageOutOfRange()
    {
        PdfWriter writer;
        PdfWriter::Page page;
        page.content = PdfWriter::textContent(50, 700, 12, "Text");
        writer.addPage(page);
        auto document = open(writer);
        QVERIFY(document);
        for (const int index : {-1, 1, 1000}) {
            const auto outside = document->page(index);
            QVERIFY(outside.text().isEmpty());
            QVERIFY(outside.textInRect(0, 0, 1, 1).isNull());
            QCOMPARE(outside.imageCount(), 0);
            QCOMPARE(outside.linkCount(), 0);
            QCOMPARE(outside.width(), 0);
            QVERIFY(outside.image(0).image().isNull());
        }
        QCOMPARE(document->page(0).image(5).width(), 0);
    }

    // A page tree may claim more pages than it holds; only those it holds are pages.
    void testOverstatedPageCount()
    {
        PdfWriter writer;
        for (const QByteArray text : {"first", "second"}) {
            PdfWriter::Page page;
            page.content = PdfWriter::textContent(50, 700, 12, text);
            writer.addPage(page);
        }
        QByteArray data = writer.toByteArray();
        // Guards the patch below: if the writer formatted the count differently, nothing would be
        // replaced and the test would pass without testing a wrong count. The new digit has the
        // same length as the old one, so the offsets in the file stay valid.
        QVERIFY(data.contains("/Count 2 "));
        data.replace("/Count 2 ", "/Count 7 ");
        std::unique_ptr<PdfDocument> document(PdfDocument::fromData(data));
        QVERIFY(document);
        QCOMPARE(document->pageCount(), 2);
        // A missing page must not leave a trace in the text either. Pages are joined without a
        // separator, hence the two words run together.
        QCOMPARE(document->text(), QStringLiteral("firstsecond"));
    }

    void testRasterImages_data()
    {
        QTest::addColumn<PdfWriter::Image>("image");
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<QRgb>("firstPixel");

        PdfWriter::Image grey;
        grey.width = 4;
        grey.height = 2;
        grey.data = QByteArray::fromHex("00406080ffffffff");
        QTest::newRow("grey") << grey << QImage::Format_Grayscale8 << qRgb(0, 0, 0);

        PdfWriter::Image bitonal = grey;
        bitonal.bitsPerComponent = 1;
        // A row starts on a byte boundary, so four 1-bit pixels take one byte. 0xa0 is 1010 in its
        // upper half, and the first sample, 1, is white.
        bitonal.data = QByteArray::fromHex("a050");
        QTest::newRow("1-bit grey") << bitonal << QImage::Format_Grayscale8 << qRgb(255, 255, 255);

        QTest::newRow("rgb") << rgbImage(4, 2, QByteArray::fromHex("ff8000")) << QImage::Format_RGB888 << qRgb(255, 128, 0);

        PdfWriter::Image indexed = grey;
        // The palette has two entries, black and FF2010. The first bit of 0x80 is 1 and selects
        // the second entry, so the first pixel is (255, 32, 16).
        indexed.colourSpace = "[/Indexed /DeviceRGB 1 <000000FF2010>]";
        indexed.bitsPerComponent = 1;
        indexed.data = QByteArray::fromHex("8080");
        QTest::newRow("indexed") << indexed << QImage::Format_RGB888 << qRgb(255, 32, 16);
    }
    void testRasterImages()
    {
        QFETCH(PdfWriter::Image, image);
        QFETCH(QImage::Format, format);
        QFETCH(QRgb, firstPixel);
        // Paints the 4 by 2 pixel image at 100 by 50 points. The two sizes differ so that mixing
        // up width(), the painted size, with sourceWidth(), the stored one, is noticed. The
        // converted image has the stored size.
        auto document = documentWithImage(image, QTransform(100, 0, 0, 50, 50, 600));
        QVERIFY(document);
        const auto page = document->page(0);
        QCOMPARE(page.imageCount(), 1);
        const auto pdfImage = page.image(0);
        QVERIFY(pdfImage.hasObjectId());
        QCOMPARE(pdfImage.objectId().type(), PdfImageRef::Image);
        QCOMPARE(pdfImage.sourceWidth(), image.width);
        QCOMPARE(pdfImage.sourceHeight(), image.height);
        QCOMPARE(pdfImage.width(), 100);
        QCOMPARE(pdfImage.height(), 50);
        QVERIFY(!pdfImage.isVectorImage());
        const auto pixels = pdfImage.image();
        QCOMPARE(pixels.format(), format);
        QCOMPARE(pixels.size(), QSize(image.width, image.height));
        QCOMPARE(pixels.pixel(0, 0), firstPixel);
    }

    // Reads a whole row, as a conversion that repeats or skips samples could still get the first
    // pixel right.
    void testGreyPixels()
    {
        PdfWriter::Image grey;
        grey.width = 4;
        grey.height = 1;
        grey.data = QByteArray::fromHex("00406080");
        auto document = documentWithImage(grey, QTransform(100, 0, 0, 50, 50, 600));
        QVERIFY(document);
        const auto pixels = document->page(0).image(0).image();
        const QVector<int> expected{0, 0x40, 0x60, 0x80};
        for (int x = 0; x < 4; ++x) {
            QCOMPARE(qGray(pixels.pixel(x, 0)), expected[x]);
        }
    }

    // Every sample value of every supported depth and colour space converts as the colour map
    // converts it, decode arrays included.
    void testSampleValues_data()
    {
        QTest::addColumn<PdfWriter::Image>("image");
        QTest::addColumn<PdfImage::LoadingHints>("hints");
        QTest::addColumn<QByteArray>("expected");

        PdfWriter::Image grey;
        grey.width = 256;
        grey.height = 1;
        QByteArray levels;
        // One row of 256 pixels holds each 8-bit value once, in order, so the expected bytes can
        // be written down directly and a wrong entry shows at its own position.
        for (int value = 0; value < 256; ++value) {
            levels.append(static_cast<char>(value));
        }
        grey.data = levels;
        QTest::newRow("8-bit grey") << grey << PdfImage::LoadingHints() << levels;
        QByteArray inverted;
        for (int value = 0; value < 256; ++value) {
            inverted.append(static_cast<char>(255 - value));
        }
        PdfWriter::Image invertedGrey = grey;
        // Reverses the range of the samples, so that a value v comes out as 255 - v.
        invertedGrey.decode = "[1 0]";
        QTest::newRow("8-bit grey, inverted") << invertedGrey << PdfImage::LoadingHints() << inverted;

        PdfWriter::Image nibbles;
        nibbles.width = 16;
        nibbles.height = 1;
        nibbles.bitsPerComponent = 4;
        nibbles.data = QByteArray::fromHex("0123456789abcdef");
        QByteArray nibbleLevels;
        for (int value = 0; value < 16; ++value) {
            // Spreads 0 to 15 over the full range: 15 * 17 = 255, and 1 becomes 0x11.
            nibbleLevels.append(static_cast<char>(value * 17));
        }
        QTest::newRow("4-bit grey") << nibbles << PdfImage::LoadingHints() << nibbleLevels;
        PdfWriter::Image pairs = nibbles;
        pairs.width = 4;
        pairs.bitsPerComponent = 2;
        // 0x1b is 00 01 10 11 in binary, the four possible 2-bit values in order. They scale by 85
        // to 00, 55, aa and ff.
        pairs.data = QByteArray::fromHex("1b");
        QTest::newRow("2-bit grey") << pairs << PdfImage::LoadingHints() << QByteArray::fromHex("0055aaff");
        pairs.decode = "[1 0]";
        QTest::newRow("2-bit grey, inverted") << pairs << PdfImage::LoadingHints() << QByteArray::fromHex("ffaa5500");

        QByteArray palette;
        QByteArray colours;
        for (int value = 0; value < 256; ++value) {
            // The three channels follow different rules, so swapped channels can't go unnoticed.
            // As the samples count from 0 to 255, the expected row is the palette itself.
            const char entry[] = { static_cast<char>(value), static_cast<char>(255 - value), static_cast<char>(value / 2) };
            palette.append(entry, 3);
        }
        PdfWriter::Image indexed = grey;
        indexed.colourSpace = "[/Indexed /DeviceRGB 255 <" + palette.toHex() + ">]";
        QTest::newRow("indexed") << indexed << PdfImage::LoadingHints() << palette;

        PdfWriter::Image rgb = grey;
        rgb.colourSpace = "/DeviceRGB";
        QByteArray channels;
        for (int value = 0; value < 256; ++value) {
            const char pixel[] = { static_cast<char>(value), static_cast<char>(255 - value), static_cast<char>(value ^ 0x55) };
            channels.append(pixel, 3);
        }
        rgb.data = channels;
        QTest::newRow("rgb") << rgb << PdfImage::LoadingHints() << channels;
        PdfWriter::Image decodedRgb = rgb;
        // Inverts red and blue and leaves green alone, which shows that the decode range is
        // applied per channel.
        decodedRgb.decode = "[1 0 0 1 1 0]";
        QByteArray decodedChannels;
        for (int value = 0; value < 256; ++value) {
            const char pixel[] = { static_cast<char>(255 - value), static_cast<char>(255 - value), static_cast<char>(255 - (value ^ 0x55)) };
            decodedChannels.append(pixel, 3);
        }
        QTest::newRow("rgb, decoded") << decodedRgb << PdfImage::LoadingHints() << decodedChannels;
        PdfWriter::Image greyRgb = rgb;
        greyRgb.data.clear();
        for (int value = 0; value < 256; ++value) {
            greyRgb.data.append(QByteArray(3, static_cast<char>(value)));
        }
        // With equal channels the image counts as grey, so it isn't rejected, and three bytes per
        // pixel become one.
        QTest::newRow("grey rgb as grey") << greyRgb << PdfImage::LoadingHints(PdfImage::RejectColourImage | PdfImage::LoadAsGreyscale) << levels;
    }
    void testSampleValues()
    {
        QFETCH(PdfWriter::Image, image);
        QFETCH(PdfImage::LoadingHints, hints);
        QFETCH(QByteArray, expected);
        auto document = documentWithImage(image, QTransform(100, 0, 0, 50, 50, 600));
        QVERIFY(document);
        auto pdfImage = document->page(0).image(0);
        pdfImage.setLoadingHints(hints);
        const auto pixels = pdfImage.image();
        QVERIFY(!pixels.isNull());
        // Scan lines are padded to a multiple of four bytes. Only the bytes that belong to pixels
        // are compared, three per pixel for colour and one for grey. Hexadecimal makes a failure
        // readable.
        const int bytes = pixels.width() * pixels.depth() / 8;
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(pixels.constScanLine(0)), bytes).toHex(), expected.toHex());
    }

    // Images of these kinds are left out of the page's list entirely; they don't appear as entries
    // that fail to convert. The data of the first three has the full length, for example 2 * 2
    // pixels * 4 components = 16 bytes for CMYK, so it isn't missing data that rules them out. The
    // last has 10,000,000,000 pixels, more than a 32-bit int can count.
    void testUnsupportedImages_data()
    {
        QTest::addColumn<PdfWriter::Image>("image");
        PdfWriter::Image cmyk;
        cmyk.width = 2;
        cmyk.height = 2;
        cmyk.colourSpace = "/DeviceCMYK";
        cmyk.data = QByteArray(16, '\0');
        QTest::newRow("cmyk") << cmyk;
        PdfWriter::Image deep = rgbImage(2, 2, QByteArray(6, '\0'));
        deep.bitsPerComponent = 16;
        QTest::newRow("16-bit rgb") << deep;
        PdfWriter::Image deepIndexed;
        deepIndexed.width = 2;
        deepIndexed.height = 2;
        deepIndexed.colourSpace = "[/Indexed /DeviceRGB 1 <000000FFFFFF>]";
        deepIndexed.bitsPerComponent = 16;
        deepIndexed.data = QByteArray(8, '\0');
        QTest::newRow("16-bit indexed") << deepIndexed;
        PdfWriter::Image huge;
        huge.width = 100000;
        huge.height = 100000;
        huge.data = QByteArray(100, '\0');
        QTest::newRow("100000 x 100000") << huge;
    }
    void testUnsupportedImages()
    {
        QFETCH(PdfWriter::Image, image);
        auto document = documentWithImage(image, QTransform(100, 0, 0, 100, 50, 600));
        QVERIFY(document);
        QCOMPARE(document->page(0).imageCount(), 0);
    }

    // 100 bytes fill two rows of 40 pixels and half of the third. The image keeps its declared
    // size, and the last pixel, for which there is no data, is white instead of uninitialised.
    void testTruncatedImageData()
    {
        PdfWriter::Image grey;
        grey.width = 40;
        grey.height = 40;
        grey.data = QByteArray(100, '\0');
        auto document = documentWithImage(grey, QTransform(100, 0, 0, 100, 50, 600));
        QVERIFY(document);
        const auto pixels = document->page(0).image(0).image();
        QCOMPARE(pixels.size(), QSize(40, 40));
        QCOMPARE(qGray(pixels.pixel(0, 0)), 0);
        QCOMPARE(qGray(pixels.pixel(39, 39)), 255);
    }

    // Inline images have no object to refer to; the content after them is still read.
    void testInlineImage()
    {
        PdfWriter writer;
        PdfWriter::Page page;
        // The data is 2 * 2 = 4 bytes at 8 bits of grey. A reader that doesn't consume exactly
        // these bytes would take image data for operators and lose the text that follows.
        page.content = "q 100 0 0 100 50 600 cm BI /W 2 /H 2 /CS /G /BPC 8 ID \x01\x02\x03\x04 EI Q\n" + PdfWriter::textContent(50, 500, 12, "after image");
        writer.addPage(page);
        auto document = open(writer);
        QVERIFY(document);
        QCOMPARE(document->page(0).imageCount(), 0);
        QVERIFY(document->page(0).text().contains(QLatin1String("after image")));
    }

    // An image with a mask yields two entries, the image first and then its mask. Both have the
    // object number of the image, so only the type in the reference tells them apart.
    void testMask()
    {
        PdfWriter writer;
        const int mask = writer.addImageMask(8, 2, QByteArray::fromHex("f00f"));
        auto image = rgbImage(8, 2, QByteArray::fromHex("000000"));
        image.mask = mask;
        PdfWriter::Page page;
        page.images[QByteArrayLiteral("Im1")] = writer.addImage(image);
        page.content = drawImage("Im1", QTransform(80, 0, 0, 20, 50, 600));
        writer.addPage(page);
        auto document = open(writer);
        QVERIFY(document);
        const auto pdfPage = document->page(0);
        QCOMPARE(pdfPage.imageCount(), 2);
        QCOMPARE(pdfPage.image(0).objectId().type(), PdfImageRef::Image);
        const auto maskImage = pdfPage.image(1);
        QCOMPARE(maskImage.objectId().type(), PdfImageRef::Mask);
        QCOMPARE(maskImage.objectId().objectNumber(), pdfPage.image(0).objectId().objectNumber());
        QCOMPARE(maskImage.sourceWidth(), 8);

        const auto pixels = maskImage.image();
        QCOMPARE(pixels.format(), QImage::Format_Mono);
        QCOMPARE(pixels.size(), QSize(8, 2));
        // Stored inverted: set mask bits read as 0.
        QCOMPARE(pixels.constScanLine(0)[0], uchar(0x0f));
        // One row of eight 1-bit pixels is one byte: 0xf0 in the file reads as 0x0f in the first
        // row, and 0x0f as 0xf0 here.
        QCOMPARE(pixels.constScanLine(1)[0], uchar(0xf0));
    }

    // The expected greys equal the green sample: ff8000 gives 0x80, not the weighted 151 that
    // qGray would give. RejectColourImage refuses images with too much colour, while
    // LoadAsGreyscale by itself converts even strong colours.
    void testColourImages_data()
    {
        QTest::addColumn<QByteArray>("pixel");
        QTest::addColumn<PdfImage::LoadingHints>("hints");
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<QRgb>("firstPixel");
        const auto orange = QByteArray::fromHex("ff8000");
        QTest::newRow("colour") << orange << PdfImage::LoadingHints() << QImage::Format_RGB888 << qRgb(255, 128, 0);
        QTest::newRow("colour rejected") << orange << PdfImage::LoadingHints(PdfImage::RejectColourImage) << QImage::Format_Invalid << QRgb(0);
        QTest::newRow("colour as grey") << orange << PdfImage::LoadingHints(PdfImage::LoadAsGreyscale) << QImage::Format_Grayscale8 << qRgb(128, 128, 128);
        // Differences up to 0x4800 of 0x10000 count as grey.
        const auto nearlyGrey = QByteArray::fromHex("80a060");
        // Red, green and blue are compared with each other, and the widest gap decides. Here it is
        // 0xa0 - 0x60 = 0x40, which is accepted. In the next row it is 0xb0 - 0x60 = 0x50, which
        // is too much.
        QTest::newRow("nearly grey kept") << nearlyGrey << PdfImage::LoadingHints(PdfImage::RejectColourImage | PdfImage::LoadAsGreyscale) << QImage::Format_Grayscale8 << qRgb(0xa0, 0xa0, 0xa0);
        QTest::newRow("grey enough rejected") << QByteArray::fromHex("80b060") << PdfImage::LoadingHints(PdfImage::RejectColourImage) << QImage::Format_Invalid << QRgb(0);
        // This row and the next enclose the limit. Scaled to 0x10000, c7 and 80 are 0x4747 apart,
        // just under 0x4800, while c8 and 80 are 0x4848 apart, just over it.
        QTest::newRow("last grey kept") << QByteArray::fromHex("c78080") << PdfImage::LoadingHints(PdfImage::RejectColourImage | PdfImage::LoadAsGreyscale) << QImage::Format_Grayscale8 << qRgb(0x80, 0x80, 0x80);
        QTest::newRow("first colour rejected") << QByteArray::fromHex("c88080") << PdfImage::LoadingHints(PdfImage::RejectColourImage) << QImage::Format_Invalid << QRgb(0);
    }
    void testColourImages()
    {
        QFETCH(QByteArray, pixel);
        QFETCH(PdfImage::LoadingHints, hints);
        QFETCH(QImage::Format, format);
        QFETCH(QRgb, firstPixel);
        auto document = documentWithImage(rgbImage(4, 4, pixel), QTransform(100, 0, 0, 100, 50, 600));
        QVERIFY(document);
        auto image = document->page(0).image(0);
        image.setLoadingHints(hints);
        const auto pixels = image.image();
        QCOMPARE(pixels.format(), format);
        // A rejected image is null and has no pixel to read, so those rows end with the format
        // check.
        if (!pixels.isNull()) {
            QCOMPARE(pixels.pixel(0, 0), firstPixel);
        }
    }

    // One image object is drawn twice on each of two pages, which gives four PdfImage values with
    // the same object id. The steps below build on each other: what an earlier call left in the
    // document's cache decides what a later one proves, so they can't be reordered freely.
    void testImageCache()
    {
        PdfWriter writer;
        const int imageObject = writer.addImage(rgbImage(4, 4, QByteArray::fromHex("ff8000")));
        for (int i = 0; i < 2; ++i) {
            PdfWriter::Page page;
            page.images[QByteArrayLiteral("Im1")] = imageObject;
            page.content = drawImage("Im1", QTransform(100, 0, 0, 100, 50, 600)) + drawImage("Im1", QTransform(50, 0, 0, 50, 300, 100));
            writer.addPage(page);
        }
        auto document = open(writer);
        QVERIFY(document);
        auto first = document->page(0).image(0);
        auto again = document->page(0).image(1);
        auto onSecondPage = document->page(1).image(0);
        QCOMPARE(document->page(0).imageCount(), 2);
        QCOMPARE(again.objectId(), first.objectId());
        QCOMPARE(onSecondPage.objectId(), first.objectId());

        // A rejected conversion is not kept.
        first.setLoadingHints(PdfImage::RejectColourImage);
        // The rejecting conversion comes first, while nothing is cached. If its null result were
        // stored, the conversion after it could get that back instead of pixels.
        QVERIFY(first.image().isNull());
        first.setLoadingHints(PdfImage::NoHint);
        const auto converted = first.image();
        QCOMPARE(converted.format(), QImage::Format_RGB888);
        // Later conversions of the same object with the same hints return the first result;
        // other hints convert anew.
        QCOMPARE(again.image().cacheKey(), converted.cacheKey());
        QCOMPARE(onSecondPage.image().cacheKey(), converted.cacheKey());
        again.setLoadingHints(PdfImage::LoadAsGreyscale);
        const auto grey = again.image();
        QCOMPARE(grey.format(), QImage::Format_Grayscale8);
        onSecondPage.setLoadingHints(PdfImage::LoadAsGreyscale);
        QCOMPARE(onSecondPage.image().cacheKey(), grey.cacheKey());
        // After a greyscale result has been stored, asking without hints must not return it.
        // Likewise the rejecting hints below must not be answered with the colour image converted
        // earlier.
        first.setLoadingHints(PdfImage::NoHint);
        QCOMPARE(first.image().format(), QImage::Format_RGB888);
        onSecondPage.setLoadingHints(PdfImage::RejectColourImage);
        QVERIFY(onSecondPage.image().isNull());
    }

    // Conversion ends where the stream's data ends; the rest of the image stays white.
    void testShortImageStream()
    {
        PdfWriter::Image image;
        image.width = 3000;
        image.height = 3000;
        // Exactly one row of data. The last pixel of row 0 is therefore black and the first of row
        // 1 already white, which pins down where conversion stops.
        image.data = QByteArray(3000, '\0');
        auto document = documentWithImage(image, QTransform(100, 0, 0, 100, 50, 600));
        const auto converted = document->page(0).image(0).image();
        QCOMPARE(converted.size(), QSize(3000, 3000));
        QCOMPARE(qGray(converted.pixel(2999, 0)), 0);
        QCOMPARE(qGray(converted.pixel(0, 1)), 255);
        QCOMPARE(qGray(converted.pixel(2999, 2999)), 255);
    }

    // JPEG images, as PDF writers embed photos and scanned codes: dark left half, light right half.
    void testJpegImage_data()
    {
        QTest::addColumn<QImage::Format>("sourceFormat");
        QTest::addColumn<QByteArray>("colourSpace");
        QTest::newRow("grey") << QImage::Format_Grayscale8 << QByteArray("/DeviceGray");
        QTest::newRow("rgb") << QImage::Format_RGB32 << QByteArray("/DeviceRGB");
    }

    void testJpegImage()
    {
        QFETCH(QImage::Format, sourceFormat);
        QFETCH(QByteArray, colourSpace);
        QImage source(64, 32, sourceFormat);
        // Black fills columns 0 to 31, so the edge falls between two 8-pixel JPEG blocks and blurs
        // little into either half.
        source.fill(Qt::white);
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width() / 2; ++x) {
                source.setPixel(x, y, qRgb(0, 0, 0));
            }
        }
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(source.save(&buffer, "JPEG", 100));

        PdfWriter writer;
        PdfWriter::Page page;
        // The JPEG file goes into the stream unchanged, as DCTDecode expects. The width, height
        // and colour space in the dictionary have to match the source image built above.
        page.images[QByteArrayLiteral("Im1")] = writer.addStream("/Type /XObject /Subtype /Image /Width 64 /Height 32 /ColorSpace "
                + colourSpace + " /BitsPerComponent 8 /Filter /DCTDecode",
            jpeg);
        page.content = drawImage("Im1", QTransform(128, 0, 0, 64, 50, 600));
        writer.addPage(page);
        auto document = open(writer);
        QVERIFY(document);
        const auto pixels = document->page(0).image(0).image();
        QCOMPARE(pixels.size(), QSize(64, 32));
        // Checks the first, a middle and the last row, in columns 8 and 56, far from the edge at
        // 32. The wide thresholds allow for the loss in JPEG compression, and the row number is
        // printed on failure.
        for (const int y : {0, 16, 31}) {
            QVERIFY2(qGray(pixels.pixel(8, y)) < 0x40, qPrintable(QString::number(y)));
            QVERIFY2(qGray(pixels.pixel(56, y)) > 0xc0, qPrintable(QString::number(y)));
        }
    }

    // Each draw of an image is an image of the page, all with one copy of the colour map: a copy
    // for each draw let a page drawing one image a great many times take gigabytes.
    void testRepeatedDraws()
    {
        PdfWriter writer;
        PdfWriter::Page page;
        page.images[QByteArrayLiteral("Im1")] = writer.addImage(rgbImage(4, 4, QByteArray("\x10\x80\xf0", 3)));
        for (int i = 0; i < 3; ++i) {
            // The draws are placed at x = 50, 100 and 150, so the transforms checked below show
            // that each entry keeps its own position although the object is shared.
            page.content += drawImage("Im1", QTransform(40, 0, 0, 40, 50 + 50 * i, 600));
        }
        writer.addPage(page);
        auto document = open(writer);
        QVERIFY(document);
        const auto pdfPage = document->page(0);
        QCOMPARE(pdfPage.imageCount(), 3);
        const auto first = pdfPage.image(0);
        // Without this check, the comparisons in the loop would also hold if no image had a colour
        // map.
        QVERIFY(PdfImagePrivate::get(first)->colours);
        for (int i = 1; i < 3; ++i) {
            const auto image = pdfPage.image(i);
            QCOMPARE(image.transform().dx(), 50.0 + 50 * i);
            QCOMPARE(PdfImagePrivate::get(image)->colours, PdfImagePrivate::get(first)->colours);
        }
    }

    // One document decodes a bounded number of pixels, however small its file.
    void testDecodingBudget()
    {
        PdfWriter writer;
        PdfWriter::Page page;
        PdfWriter::Image empty;
        // 5000 * 5000 is 25,000,000 pixels, so four images use up the limit of 100,000,000 exactly
        // and are still decoded; the fifth goes over it. No image data is set, which keeps the
        // file small.
        empty.width = 5000;
        empty.height = 5000;
        for (int i = 0; i < 5; ++i) {
            const QByteArray name = "Im" + QByteArray::number(i);
            // The five images are separate objects. Repeated draws of one object could be answered
            // from the cache and would not use up the budget.
            page.images[name] = writer.addImage(empty);
            page.content += drawImage(name, QTransform(100, 0, 0, 100, 50 + i, 600));
        }
        writer.addPage(page);
        auto document = open(writer);
        QVERIFY(document);
        const auto pdfPage = document->page(0);
        // Listing the images costs nothing from the budget: all five are there, and it is image()
        // that decodes and counts.
        QCOMPARE(pdfPage.imageCount(), 5);
        for (int i = 0; i < 4; ++i) {
            QVERIFY(!pdfPage.image(i).image().isNull());
        }
        QTest::ignoreMessage(QtWarningMsg, "PDF images exceed 100000000 pixels, not decoding the rest");
        QVERIFY(pdfPage.image(4).image().isNull());
        // What was decoded before stays available.
        QVERIFY(!pdfPage.image(3).image().isNull());
    }

    // The stored image is 300 by 100, a ratio of 3:1. Painted at 600 by 100 it is 6:1, so the
    // width is doubled; painted at 300 by 400 the height grows to 400. In these rows one side
    // grows and the other stays, so no pixels are lost. The rotated image is stretched to 6:1
    // along its own axes as well, yet it is expected to stay uncorrected.
    void testAspectRatioCorrection_data()
    {
        QTest::addColumn<QTransform>("cm");
        QTest::addColumn<QSize>("painted");
        QTest::addColumn<QSize>("corrected");
        QTest::newRow("stretched horizontally") << QTransform(600, 0, 0, 100, 0, 500) << QSize(600, 100) << QSize(600, 100);
        QTest::newRow("stretched vertically") << QTransform(300, 0, 0, 400, 0, 300) << QSize(300, 400) << QSize(300, 400);
        QTest::newRow("same shape") << QTransform(150, 0, 0, 50, 0, 500) << QSize(150, 50) << QSize(300, 100);
        QTest::newRow("rotated 90") << QTransform(0, 600, -100, 0, 200, 100) << QSize(100, 600) << QSize(300, 100);
    }
    void testAspectRatioCorrection()
    {
        QFETCH(QTransform, cm);
        QFETCH(QSize, painted);
        QFETCH(QSize, corrected);
        PdfWriter::Image grey;
        grey.width = 300;
        grey.height = 100;
        grey.data = QByteArray(300 * 100, '\x80');
        auto document = documentWithImage(grey, cm);
        QVERIFY(document);
        const auto image = document->page(0).image(0);
        // The painted size is that of the upright box around the image on the page, so a quarter
        // turn shows as 100 by 600.
        QCOMPARE(QSize(image.width(), image.height()), painted);
        QCOMPARE(QSize(image.sourceWidth(), image.sourceHeight()), QSize(300, 100));
        QCOMPARE(image.hasAspectRatioTransform(), corrected != QSize(300, 100));
        QCOMPARE(image.applyAspectRatioTransform(image.image()).size(), corrected);
    }

    void testImagesInRect()
    {
        PdfWriter writer;
        PdfWriter::Page page;
        page.mediaBox = QRectF(0, 0, 600, 800);
        page.images[QByteArrayLiteral("Im1")] = writer.addImage(rgbImage(2, 2, QByteArray(3, '\0')));
        // Placement origins (100, 700) and (400, 100) in user space: top left and bottom right.
        page.content = drawImage("Im1", QTransform(50, 0, 0, 50, 100, 700)) + drawImage("Im1", QTransform(60, 0, 0, 60, 400, 100));
        writer.addPage(page);
        auto document = open(writer);
        QVERIFY(document);
        const auto pdfPage = document->page(0);
        QCOMPARE(pdfPage.imagesInRect(0, 0, 1, 1).size(), 2);
        const auto topLeft = pdfPage.imagesInRect(0, 0, 0.5, 0.5);
        QCOMPARE(topLeft.size(), 1);
        QCOMPARE(topLeft.at(0).value<PdfImage>().width(), 50);
        const auto bottomRight = pdfPage.imagesInRect(0.5, 0.5, 1, 1);
        QCOMPARE(bottomRight.size(), 1);
        QCOMPARE(bottomRight.at(0).value<PdfImage>().width(), 60);
        // Neither image reaches the top right quarter, although each shares one of its two ranges.
        // An image has to match both horizontally and vertically.
        QVERIFY(pdfPage.imagesInRect(0.5, 0, 1, 0.5).isEmpty());
    }
};


// Creates a QCoreApplication instead of a GUI one, so no display is needed; QImage works without
// it. The moc output is included below because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_GUILESS_MAIN(PdfDocumentTest)

#include "pdfdocumenttest.moc"
