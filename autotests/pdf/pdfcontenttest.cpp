/*
 * Checks how pictures are found in the content of PDF pages, above all barcodes drawn as vector
 * paths, and which barcode types are considered plausible for them. The tests write page content
 * with raw PDF operators, let PdfWriter turn it into a document in memory and load that with
 * PdfDocument. Page 0 then offers the images found, whose size, path element count and rendering
 * are compared with values worked out from the drawing. PdfBarcodeUtil and BarcodeDecoder take
 * these images further, to a set of candidate types and to the decoded text. Some tests also look
 * at log messages, which depends on the logging rule set in initTestCase.
 */
#include "barcode/barcodedecoder.h"
#include "pdf/pdfbarcodeutil_p.h"
#include "pdf/pdfdocument.h"
#include "pdf/pdfimage.h"
#include "pdf/pdfpage.h"
#include "support/barcodewriter.h"
#include "support/messagecapture.h"
#include "support/pdfwriter.h"

#include <QLoggingCategory>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Trivaro;
using namespace Trivaro::Test;

// Makes the flag type known to QVariant, which Qt Test needs to use it as a table column. The
// macro has to stand outside of namespaces and before the first use.
Q_DECLARE_METATYPE(Trivaro::BarcodeDecoder::BarcodeTypes)

namespace {

// The writer is passed by value, so a caller can add objects such as images to its own writer
// first and hand over a copy; the page is added to that copy. The result is null if the document
// cannot be loaded.
std::unique_ptr<PdfDocument> openPage(const PdfWriter::Page &page, PdfWriter writer = {})
{
    writer.addPage(page);
    return std::unique_ptr<PdfDocument>(PdfDocument::fromData(writer.toByteArray()));
}

std::unique_ptr<PdfDocument> openContent(const QByteArray &content)
{
    PdfWriter::Page page;
    page.content = content;
    return openPage(page);
}

// QTransform and PDF order their matrix entries alike, so QTransform(3, 0, 0, 3, 50, 500) becomes
// "3 0 0 3 50 500 cm". Numbers are written with six significant digits and turn to exponent
// notation from 1000000 on, which PDF does not know, so keep the values below that.
QByteArray cmOperator(const QTransform &cm)
{
    return QByteArray::number(cm.m11()) + ' ' + QByteArray::number(cm.m12()) + ' ' + QByteArray::number(cm.m21()) + ' ' + QByteArray::number(cm.m22())
        + ' ' + QByteArray::number(cm.dx()) + ' ' + QByteArray::number(cm.dy()) + " cm";
}

// @p count unit squares in a row, each filled in its own save/restore pair: 5 path elements each.
QByteArray squares(int count, const QTransform &cm = QTransform(3, 0, 0, 3, 50, 500), const QByteArray &colour = "0 g")
{
    // The squares wrap after 25 columns with a gap of one unit between them: number 26 lies at (2,
    // 2). 625 of them form a block 49 units wide and high. The outer save and restore keeps matrix
    // and colour from leaking into a drawing appended after this one.
    QByteArray content = "q " + cmOperator(cm) + ' ' + colour + '\n';
    for (int i = 0; i < count; ++i) {
        content += "q " + QByteArray::number(2 * (i % 25)) + ' ' + QByteArray::number(2 * (i / 25)) + " 1 1 re f Q\n";
    }
    return content + "Q\n";
}

// Whether the module at (x, y) of a picture rendered with one module of margin is dark.
bool isDarkModule(const QImage &image, int modules, int x, int y)
{
    // The picture is two modules wider than the code. Adding 1.5 skips the margin module and goes
    // to the middle of the wanted one, away from blurred edges: at 8 pixels per module, module 0
    // is sampled at pixel 12.
    const double moduleSize = image.width() / (modules + 2.0);
    return qGray(image.pixel(int((x + 1.5) * moduleSize), int((y + 1.5) * moduleSize))) < 128;
}

}

class PdfContentTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test calls this slot before the others. It enables the debug messages that
        // testSkewedPictureRendersUnscaled, testAsymmetricScale and testStrokes look for.
        QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.debug=true"));
    }

    void testVectorQrCode_data()
    {
        QTest::addColumn<QTransform>("cm");
        QTest::addColumn<bool>("rowsFromTop");
        // Both matrices cover the same area. This one runs from y = 500 up to 500 + 25 * 4 = 600,
        // the other starts at 600 and goes down to 500.
        QTest::newRow("rows drawn upwards") << QTransform(4, 0, 0, 4, 100, 500) << false;
        // As drawn by generators that work in top-down coordinates.
        QTest::newRow("negative vertical scale") << QTransform(4, 0, 0, -4, 100, 600) << true;
    }
    // Both drawings show the code upright on the page, and so does the rendered picture.
    void testVectorQrCode()
    {
        QFETCH(QTransform, cm);
        QFETCH(bool, rowsFromTop);
        const auto text = QStringLiteral("TRIVARO VECTOR QR 1234567890");
        const auto modules = BarcodeWriter::textModules(BarcodeDecoder::QRCode, text);
        // The sizes expected below are worked out for 25 modules, so a text that needs a larger or
        // smaller code has to fail here first.
        QCOMPARE(modules.width, 25);
        auto drawn = modules.dark;
        // A negative vertical scale mirrors the drawing. Handing over the rows in reverse order,
        // with row 24 in the place of row 0, cancels that out, so the code appears upright again.
        if (rowsFromTop) {
            for (int y = 0; y < modules.height; ++y) {
                std::copy_n(modules.dark.begin() + (modules.height - 1 - y) * modules.width, modules.width, drawn.begin() + y * modules.width);
            }
        }
        auto document = openContent(PdfWriter::modulesContent(drawn, modules.width, modules.height, cm));
        QVERIFY(document);
        const auto page = document->page(0);
        QCOMPARE(page.imageCount(), 1);
        const auto image = page.image(0);
        QVERIFY(image.isVectorImage());
        QVERIFY(!image.hasObjectId());
        // A rectangle consists of five path elements: a move, three lines and the closing line.
        const int darkModules = std::count(modules.dark.begin(), modules.dark.end(), true);
        QCOMPARE(image.pathElementsCount(), 5 * darkModules);
        // 25 modules and a pen width on each side, 4 points each.
        QCOMPARE(image.width(), 108);
        QCOMPARE(image.height(), 108);
        // The source size leaves out the scale of the matrix: 27 units at 150 dpi are 27 * 150 /
        // 72 = 56.25, cut to 56.
        QCOMPARE(image.sourceWidth(), 56);
        QCOMPARE(PdfBarcodeUtil::barcodeTypesForImage(image, BarcodeDecoder::Any), BarcodeDecoder::BarcodeTypes(BarcodeDecoder::AnySquare));

        const auto pixels = image.image();
        QCOMPARE(pixels.format(), QImage::Format_Grayscale8);
        // Unlike the source size, the rendering includes the scale of 4: about 8.33 pixels per
        // module for 27 modules, rounded up.
        const int side = std::ceil(4 * 150.0 / 72.0 * 27);
        QCOMPARE(pixels.size(), QSize(side, side));
        // Compares with the original modules and not with the reordered rows in drawn, so both
        // table rows have to render the same upright picture.
        for (int y = 0; y < modules.height; ++y) {
            for (int x = 0; x < modules.width; ++x) {
                QCOMPARE(isDarkModule(pixels, modules.width, x, y), modules.isDark(x, y));
            }
        }
        // Equal cache keys mean that the second call returned the same picture and did not render
        // it again.
        QCOMPARE(image.image().cacheKey(), pixels.cacheKey());
        BarcodeDecoder decoder;
        QCOMPARE(decoder.decodeString(pixels, BarcodeDecoder::QRCode), text);
    }

    void testVectorQrCodeOnRotatedPage()
    {
        const auto text = QStringLiteral("ROTATED PAGE");
        const auto modules = BarcodeWriter::textModules(BarcodeDecoder::QRCode, text);
        PdfWriter::Page page;
        page.rotate = 90;
        page.content = PdfWriter::modulesContent(modules.dark, modules.width, modules.height, QTransform(4, 0, 0, 4, 100, 500));
        auto document = openPage(page);
        QVERIFY(document);
        QCOMPARE(document->page(0).imageCount(), 1);
        const auto image = document->page(0).image(0);
        // The page rotation becomes part of the image's transform. Width and scale must still come
        // out as on an upright page: the modules plus a margin on both sides, 4 points each.
        QVERIFY(image.transform().isRotating());
        QCOMPARE(image.width(), (modules.width + 2) * 4);
        BarcodeDecoder decoder;
        QCOMPARE(decoder.decodeString(image.image(), BarcodeDecoder::QRCode), text);
    }

    void testSkewedPictureRendersUnscaled()
    {
        // Created before the document is opened, so that messages from loading the page are
        // captured as well.
        MessageCapture capture;
        // The 1 in the third place shears the drawing, so the matrix is neither an upright one nor
        // a turn by 90 degrees.
        auto document = openContent(squares(625, QTransform(3, 0, 1, 3, 50, 500)));
        QVERIFY(document);
        QCOMPARE(document->page(0).imageCount(), 1);
        const auto image = document->page(0).image(0);
        QVERIFY(capture.texts().contains(QStringLiteral("org.norvel.trivaro: non-90° rotation, likely not a barcode")));
        // The scale of 3 is left out: 49 units of squares plus one pen width on both sides make
        // 51, where a scaled picture would have 153.
        QCOMPARE(image.width(), 51);
    }

    void testAsymmetricScale()
    {
        MessageCapture capture;
        // Scales by 3 horizontally and 6 vertically. As with the sheared drawing, the size falls
        // back to the unscaled 51 units in both directions, and the message is expected exactly
        // once.
        auto document = openContent(squares(625, QTransform(3, 0, 0, 6, 50, 300)));
        QVERIFY(document);
        const auto image = document->page(0).image(0);
        QCOMPARE(image.width(), 51);
        QCOMPARE(image.height(), 51);
        QVERIFY(capture.texts().filter(QStringLiteral("asymmetric scale not supported yet")).size() == 1);
    }

    void testGrouping_data()
    {
        // The rows list the path element count of each expected picture in page order, and an
        // empty list stands for no picture. At five elements per square the limits become visible:
        // 29 squares give 145 and are dropped, 30 give 150 and are kept, 1081 give 5405 and exceed
        // the upper limit of 5400.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QVector<int>>("pictureElements");
        QTest::newRow("625 squares") << squares(625) << QVector<int>{3125};
        QTest::newRow("29 squares are too few") << squares(29) << QVector<int>{};
        QTest::newRow("30 squares") << squares(30) << QVector<int>{150};
        QTest::newRow("1081 squares are too many") << squares(1081) << QVector<int>{};
        // Grey paths do not form a picture, whereas black does no matter whether it was set as a
        // grey or an RGB colour.
        QTest::newRow("grey squares") << squares(625, QTransform(3, 0, 0, 3, 50, 500), "0.5 g") << QVector<int>{};
        QTest::newRow("rgb black squares") << squares(40, QTransform(3, 0, 0, 3, 50, 500), "0 0 0 rg") << QVector<int>{200};
        QTest::newRow("two drawings") << squares(40) + squares(50, QTransform(2, 0, 0, 2, 300, 100)) << QVector<int>{200, 250};
        // Without save and restore between them, paths of another matrix are dropped.
        QTest::newRow("matrix change without restore") << "q 3 0 0 3 50 500 cm 0 g\n" + QByteArray("0 0 1 1 re f\n").repeated(40) + "2 0 0 2 0 0 cm " + QByteArray("0 0 1 1 re f\n").repeated(40) + "Q\n" << QVector<int>{200};
        QTest::newRow("empty save and restore pairs") << "q Q q Q\n" + squares(40) + "q q Q Q\n" << QVector<int>{200};
        // Rectangles without width are not counted: of the 70 fills, the 30 with an area remain,
        // 30 * 5 = 150 elements.
        QTest::newRow("zero-area fills") << "q 3 0 0 3 50 500 cm 0 g\n" + QByteArray("0 0 0 1 re f\n").repeated(40) + QByteArray("0 0 1 1 re f\n").repeated(30) + "Q\n" << QVector<int>{150};
        QTest::newRow("even-odd fills") << "q 3 0 0 3 50 500 cm 0 g\n" + QByteArray("0 0 1 1 re f*\n").repeated(30) + "Q\n" << QVector<int>{150};
    }
    void testGrouping()
    {
        QFETCH(QByteArray, content);
        QFETCH(QVector<int>, pictureElements);
        auto document = openContent(content);
        QVERIFY(document);
        const auto page = document->page(0);
        QVector<int> found;
        for (int i = 0; i < page.imageCount(); ++i) {
            QVERIFY(page.image(i).isVectorImage());
            found.push_back(page.image(i).pathElementsCount());
        }
        QCOMPARE(found, pictureElements);
    }

    // Strokes have to be horizontal or vertical lines to join the picture, while fills may have
    // slanted and curved outlines. Grey and zero-width strokes are left out too, but without a
    // message.
    void testStrokes_data()
    {
        QTest::addColumn<QByteArray>("extraPath");
        QTest::addColumn<int>("extraElements");
        QTest::addColumn<QString>("message");
        QTest::newRow("straight stroke") << QByteArray("0 0 m 10 0 l 10 5 l S") << 3 << QString();
        QTest::newRow("diagonal stroke") << QByteArray("0 0 m 10 5 l S") << 0 << QStringLiteral("path contains diagonal line, discarding");
        QTest::newRow("curved stroke") << QByteArray("0 0 m 5 5 10 5 10 0 c S") << 0 << QStringLiteral("path contains a curve, discarding");
        QTest::newRow("diagonal fill") << QByteArray("0 0 m 10 5 l 10 0 l f") << 3 << QString();
        // A curve takes three path elements, two control points and an end point, so together with
        // the initial move this path adds 4.
        QTest::newRow("curved fill") << QByteArray("0 0 m 5 5 10 5 10 0 c f") << 4 << QString();
        QTest::newRow("grey stroke") << QByteArray("0.5 G 0 0 m 10 0 l S") << 0 << QString();
        QTest::newRow("zero width stroke") << QByteArray("0 w 0 0 m 10 0 l S") << 0 << QString();
    }
    // Forty stroked rectangles make a picture of 200 elements; one more path may join them.
    void testStrokes()
    {
        QFETCH(QByteArray, extraPath);
        QFETCH(int, extraElements);
        QFETCH(QString, message);
        // The extra path comes last, so a colour or pen width that it sets does not affect the
        // forty rectangles before it.
        const QByteArray content = "q 2 0 0 2 50 500 cm 0 G 0 g 0.5 w\n" + QByteArray("0 0 4 4 re S\n").repeated(40) + extraPath + "\nQ\n";
        MessageCapture capture;
        auto document = openContent(content);
        QVERIFY(document);
        const auto page = document->page(0);
        QCOMPARE(page.imageCount(), 1);
        QCOMPARE(page.image(0).pathElementsCount(), 200 + extraElements);
        // Narrowed down to messages about discarded paths, as loading may log other things. Rows
        // without a message require that nothing of this kind was logged.
        const auto messages = capture.texts().filter(QStringLiteral("discarding"));
        QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{QStringLiteral("org.norvel.trivaro: ") + message});
    }

    // Pen widths grow the picture on every side.
    void testStrokeWidthInBounds()
    {
        auto document = openContent("q 2 0 0 2 50 500 cm 0 G 3 w\n" + QByteArray("0 0 20 20 re S\n").repeated(40) + "Q\n");
        QVERIFY(document);
        const auto image = document->page(0).image(0);
        // The full pen width is added on both sides, not the half by which a stroke extends beyond
        // its path: (20 + 6) * 2 = 52.
        QCOMPARE(image.width(), (20 + 2 * 3) * 2);
        // Again without the matrix scale: 26 units at 150 dpi are 54.17, cut to 54.
        QCOMPARE(image.sourceWidth(), int((20 + 2 * 3) * 150.0 / 72.0));
    }

    void testImagePlausibility_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSizeF>("painted");
        QTest::addColumn<BarcodeDecoder::BarcodeTypes>("expected");
        const BarcodeDecoder::BarcodeTypes none;
        const BarcodeDecoder::BarcodeTypes linear(BarcodeDecoder::Any1D);
        const BarcodeDecoder::BarcodeTypes square(BarcodeDecoder::AnySquare);
        // Most rows differ in the painted size in points, which decides about limits and shape.
        // Neighbouring rows enclose a limit, as 252 and 253 do for square codes, or 260 and 273
        // for the length of linear ones.
        QTest::newRow("30 x 30 too small") << QSize(100, 100) << QSizeF(30, 30) << none;
        QTest::newRow("100 x 25 not 2D") << QSize(400, 100) << QSizeF(100, 25) << linear;
        QTest::newRow("100 x 100 square") << QSize(100, 100) << QSizeF(100, 100) << square;
        QTest::newRow("252 x 252") << QSize(252, 252) << QSizeF(252, 252) << square;
        QTest::newRow("253 x 253 too large") << QSize(253, 253) << QSizeF(253, 253) << none;
        QTest::newRow("260 x 100 linear only") << QSize(260, 100) << QSizeF(260, 100) << linear;
        QTest::newRow("260 x 19 too thin") << QSize(260, 19) << QSizeF(260, 19) << none;
        QTest::newRow("273 x 100 too long") << QSize(273, 100) << QSizeF(273, 100) << none;
        QTest::newRow("150 x 50 pdf417 and linear") << QSize(300, 100) << QSizeF(150, 50) << (BarcodeDecoder::PDF417 | linear);
        // The pixel size has its own lower limit: 20 x 20 pixels are rejected although the painted
        // size would suit a square code.
        QTest::newRow("tiny source") << QSize(20, 20) << QSizeF(100, 100) << none;
        // The source is four times as wide as high but painted as a square, and the painted shape
        // counts.
        QTest::newRow("stretched source") << QSize(100, 25) << QSizeF(100, 100) << square;
    }
    void testImagePlausibility()
    {
        QFETCH(QSize, source);
        QFETCH(QSizeF, painted);
        QFETCH(BarcodeDecoder::BarcodeTypes, expected);
        PdfWriter writer;
        PdfWriter::Image grey;
        grey.width = source.width();
        grey.height = source.height();
        // One zero byte per pixel gives a black picture; the expectations concern its dimensions
        // and not its content.
        grey.data = QByteArray(grey.width * grey.height, '\0');
        PdfWriter::Page page;
        // The returned reference belongs to this writer, so the same writer has to be passed to
        // openPage below. The name must match the one used by the Do operator.
        page.images[QByteArrayLiteral("Im1")] = writer.addImage(grey);
        // PDF paints an image into the unit square, so the scale of the matrix is the painted size
        // in points.
        page.content = "q " + cmOperator(QTransform(painted.width(), 0, 0, painted.height(), 20, 20)) + " /Im1 Do Q\n";
        auto document = openPage(page, writer);
        QVERIFY(document);
        const auto image = document->page(0).image(0);
        QCOMPARE(QSize(image.width(), image.height()), painted.toSize());
        QCOMPARE(PdfBarcodeUtil::barcodeTypesForImage(image, BarcodeDecoder::Any), expected);
        // The second argument limits the answer: types that were not asked for are removed, so a
        // picture plausible for linear codes alone yields nothing here.
        QCOMPARE(PdfBarcodeUtil::barcodeTypesForImage(image, BarcodeDecoder::QRCode), expected & BarcodeDecoder::QRCode);
    }

    // The rows sit on both sides of the limits: nothing below 150 elements, linear codes from 150,
    // everything from 200 to 400, 2D codes alone up to 5400, and nothing beyond. The outer limits
    // match those seen in testGrouping.
    void testPathCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<BarcodeDecoder::BarcodeTypes>("expected");
        QTest::newRow("149") << 149 << BarcodeDecoder::BarcodeTypes();
        QTest::newRow("150") << 150 << BarcodeDecoder::BarcodeTypes(BarcodeDecoder::Any1D);
        QTest::newRow("199") << 199 << BarcodeDecoder::BarcodeTypes(BarcodeDecoder::Any1D);
        QTest::newRow("200") << 200 << BarcodeDecoder::BarcodeTypes(BarcodeDecoder::Any);
        QTest::newRow("400") << 400 << BarcodeDecoder::BarcodeTypes(BarcodeDecoder::Any);
        QTest::newRow("401") << 401 << BarcodeDecoder::BarcodeTypes(BarcodeDecoder::Any2D);
        QTest::newRow("5400") << 5400 << BarcodeDecoder::BarcodeTypes(BarcodeDecoder::Any2D);
        QTest::newRow("5401") << 5401 << BarcodeDecoder::BarcodeTypes();
    }
    void testPathCount()
    {
        QFETCH(int, count);
        QFETCH(BarcodeDecoder::BarcodeTypes, expected);
        QCOMPARE(PdfBarcodeUtil::barcodeTypesForPathCount(count, BarcodeDecoder::Any), expected);
        QCOMPARE(PdfBarcodeUtil::barcodeTypesForPathCount(count, BarcodeDecoder::Aztec), expected & BarcodeDecoder::Aztec);
    }

    void testVectorPicturePlausibility()
    {
        // 30 bars of 1 x 20 units: a linear code's shape with 150 path elements.
        QByteArray content = "q 3 0 0 3 50 500 cm 0 g\n";
        // The bars are two units apart and span 59 x 20 units. Thirty bars of five elements give
        // 150, the lowest count accepted for linear codes and too low for 2D ones.
        for (int i = 0; i < 30; ++i) {
            content += "q " + QByteArray::number(2 * i) + " 0 1 20 re f Q\n";
        }
        auto document = openContent(content + "Q\n");
        QVERIFY(document);
        const auto image = document->page(0).image(0);
        QCOMPARE(image.pathElementsCount(), 150);
        QCOMPARE(PdfBarcodeUtil::barcodeTypesForImage(image, BarcodeDecoder::Any), BarcodeDecoder::BarcodeTypes(BarcodeDecoder::Any1D));
    }

    // A transformation that would render a picture larger than any barcode is bounded.
    void testRenderSizeLimit()
    {
        // Unbounded, the 51 units would need 51 * 2000 * 150 / 72 = 212500 pixels per side. The
        // result has to be a smaller picture and not a null one.
        auto document = openContent(squares(625, QTransform(2000, 0, 0, 2000, 0, 0)));
        QVERIFY(document);
        const auto pixels = document->page(0).image(0).image();
        QVERIFY(!pixels.isNull());
        QVERIFY(pixels.width() <= 4096);
        QVERIFY(pixels.height() <= 4096);
    }
};

// No GUI application is created, as rendering goes to a QImage and needs no window system.
QTEST_GUILESS_MAIN(PdfContentTest)

#include "pdfcontenttest.moc"
