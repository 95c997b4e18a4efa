/*
 * Feeds images to the image processor in three ways: as file data through the node factory, as
 * file data through the engine, and as decoded images handed straight to the scan functions. Data
 * is checked for its declared size before it is decoded into an image node. A barcode found in the
 * image adds its payload as a child, and a ticket recognised in the payload becomes a child of
 * that. Apart from the photographed tickets, the images are made in memory, including broken and
 * oversized ones.
 */
#include "scantestprocessors.h"

#include "barcode/barcodedecoder.h"
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractorengine.h"
#include "processors/imagedocumentprocessor_p.h"
#include "support/barcodewriter.h"
#include "support/jsonfixture.h"
#include "support/messagecapture.h"
#include "support/mimedatabase.h"
#include "support/pngwriter.h"
#include "support/uic9183builder.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QTest>
#include <QtEndian>

using namespace Trivaro;
using namespace Trivaro::Test;

// testExtraction_data() uses the flags as a column type, which needs a metatype. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(Trivaro::ExtractorEngine::Hints)

namespace {

// A PNG file that declares an 8-bit grey image of the given size and holds the pixels of one row at most.
QByteArray pngWithoutPixels(quint32 width, quint32 height)
{
    // A PNG row is one filter byte followed by its samples, so these 17 bytes cover 16 grey
    // pixels. An image of 200 x 100 would need 100 * 201 = 20100 bytes.
    return PngWriter::png(width, height, 8, 0, QByteArray(1 + 16, '\0'));
}

// Writes the low 16 bits, low byte first: 7000, which is 0x1b58, becomes 58 1b.
void appendLittleEndian16(QByteArray &data, int value)
{
    data.append(char(value & 0xff));
    data.append(char((value >> 8) & 0xff));
}

// A black-and-white GIF with the given logical screen and first frame; the frame's pixels are
// stored without compression (a clear code before each keeps the code width at 3 bits).
QByteArray gif(const QSize &screen, const QRect &frame, const QImage &pixels = {})
{
    QByteArray data("GIF89a");
    appendLittleEndian16(data, screen.width());
    appendLittleEndian16(data, screen.height());
    // Ends with the colour table: colour 0 is black and colour 1 white, as the pixel loop below
    // assumes. The explicit length is needed because the literal contains zero bytes, at which a C
    // string would end.
    data.append(QByteArray("\x80\x00\x00\x00\x00\x00\xff\xff\xff", 9));
    data.append(QByteArray("\x21\xfe\x02hi\x00", 6)); // a comment before the frame
    data.append(',');
    for (const int value : {frame.left(), frame.top(), frame.width(), frame.height()}) {
        appendLittleEndian16(data, value);
    }
    // With a minimum code size of 2, codes are 3 bits wide at first, 4 is the clear code and 5 the
    // end code; these are the values written below.
    data.append(QByteArray("\x00\x02", 2));
    QByteArray codes;
    quint32 bits = 0;
    int bitCount = 0;
    // Packs 3-bit codes from the low bit up and emits each byte once it is full. For the codes 4,
    // 1, 4 the bits grow to 4, 12 and 268 with a count of 9: byte 0x0c goes out, and one bit with
    // value 1 stays for the next code.
    const auto put = [&](int code) {
        bits |= quint32(code) << bitCount;
        for (bitCount += 3; bitCount >= 8; bitCount -= 8, bits >>= 8) {
            codes.append(char(bits & 0xff));
        }
    };
    // Without pixels this is a null image of height 0, so the loops are skipped and the data
    // consists of the end code alone.
    const auto grey = pixels.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            put(4);
            put(grey.constScanLine(y)[x] < 128 ? 0 : 1);
        }
    }
    put(5);
    // Flushes the last, partly filled byte. There always is one: n pixels make 2n + 1 codes of 3
    // bits, an odd number of bits, which is no multiple of 8.
    codes.append(char(bits & 0xff));
    // The length of a block is a single byte, so 600 bytes of codes are split into 255, 255 and
    // 90.
    for (int i = 0; i < codes.size(); i += 255) {
        const auto block = codes.mid(i, 255);
        data.append(char(block.size()));
        data.append(block);
    }
    return data + QByteArray("\x00;", 2);
}

// An icon whose directory states 16 x 16 pixels around an embedded PNG file.
QByteArray iconAround(const QByteArray &png)
{
    QByteArray data("\x00\x00\x01\x00\x01\x00\x10\x10\x00\x00\x01\x00\x20\x00", 14);
    QByteArray sizeAndOffset(8, '\0');
    qToLittleEndian(quint32(png.size()), sizeAndOffset.data());
    // The embedded file starts right after the 14 bytes above and these 8, at offset 22.
    qToLittleEndian(quint32(22), sizeAndOffset.data() + 4);
    return data + sizeAndOffset + png;
}

// @p code centred on a white image of @p size.
QImage onCanvas(const QImage &code, const QSize &size)
{
    QImage canvas(size, QImage::Format_Grayscale8);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // With a canvas as high as the code, as the tests use it, the code fills the full height and
    // has 4.5 times its width free on either side at a ratio of 10:1.
    painter.drawImage((size.width() - code.width()) / 2, (size.height() - code.height()) / 2, code);
    return canvas;
}

}

class ImageDocumentProcessorTest : public QObject
{
    Q_OBJECT
private:
    ExtractorDocumentNodeFactory m_factory;

    // Starts from a decoded image, so the checks made on file data play no part in the tests that
    // use it.
    ExtractorDocumentNode imageNode(const QImage &image) const
    {
        return m_factory.createNode(QVariant::fromValue(image), u"internal/qimage");
    }

private Q_SLOTS:
    void initTestCase()
    {
        useSystemMimeDatabase();
    }

    void testNodeFromData_data()
    {
        QTest::addColumn<QString>("mimeType");
        QTest::newRow("as internal/qimage") << QStringLiteral("internal/qimage");
        QTest::newRow("as image/png") << QStringLiteral("image/png");
        QTest::newRow("as image/jpeg") << QStringLiteral("image/jpeg");
        QTest::newRow("guessed") << QString();
    }
    // The format comes from the data, whatever type the node was asked for.
    void testNodeFromData()
    {
        QFETCH(QString, mimeType);
        const auto image = BarcodeWriter::textImage(BarcodeDecoder::QRCode, QStringLiteral("hello"));
        const auto node = m_factory.createNode(PngWriter::fromImage(image), {}, mimeType);
        QVERIFY(!node.isNull());
        QCOMPARE(node.mimeType(), QStringLiteral("internal/qimage"));
        QCOMPARE(node.content().value<QImage>().size(), image.size());
    }

    void testRejectedData_data()
    {
        QTest::addColumn<QByteArray>("data");
        // True where exactly one refusal message is expected, before decoding. The other rows
        // declare an acceptable size and have to fail later, while the pixels are read, without
        // that message.
        QTest::addColumn<bool>("refusedBySize");
        const auto png = PngWriter::fromImage(BarcodeWriter::textImage(BarcodeDecoder::QRCode, QStringLiteral("hello")));
        QTest::newRow("not an image") << QByteArray("no image at all") << true;
        QTest::newRow("truncated PNG") << png.left(png.size() / 2) << false;
        // The second half is overwritten, not cut off, so the file keeps its length: 101 bytes
        // give 50 kept and 51 replaced.
        QTest::newRow("corrupt pixel data") << png.left(png.size() / 2) + QByteArray(png.size() - png.size() / 2, '\x55') << false;
        QTest::newRow("pixels missing") << pngWithoutPixels(200, 100) << false;
        QTest::newRow("20000 x 20000 pixels declared") << pngWithoutPixels(20000, 20000) << true;
        QTest::newRow("50000 x 1000 pixels declared") << pngWithoutPixels(50000, 1000) << true;
        // The reader states the first frame's size, decoding allocates the logical screen.
        QTest::newRow("GIF screen of 7000 x 7000 around a small frame") << gif({7000, 7000}, {0, 0, 1, 1}) << true;
        // The frame reaches to 6999 + 1 = 7000 in both directions, so an image that holds it would
        // be as large as in the row above.
        QTest::newRow("GIF frame placed 7000 x 7000 off a zero screen") << gif({0, 0}, {6999, 6999, 1, 1}) << true;
        QTest::newRow("icon, whose directory need not state the embedded size") << iconAround(pngWithoutPixels(200, 100)) << true;
    }
    void testImageFormats_data()
    {
        QTest::addColumn<QByteArray>("data");
        const auto code = BarcodeWriter::toImage(BarcodeWriter::textModules(BarcodeDecoder::QRCode, QStringLiteral("hello")), 2, 2);
        // Qt does not write GIF files, hence the helper; the formats below are written by QImage.
        QTest::newRow("GIF") << gif(code.size(), QRect(QPoint(0, 0), code.size()), code);
        for (const char *format : {"BMP", "JPEG", "PGM", "XPM"}) {
            QByteArray data;
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            code.save(&buffer, format);
            QTest::newRow(format) << data;
        }
    }
    // Formats whose header states the decoded size are read, whatever the MIME type says.
    void testImageFormats()
    {
        QFETCH(QByteArray, data);
        ExtractorEngine engine;
        // The type given is wrong for all rows, none of which is a PNG, so reading the code proves
        // that the format was taken from the data.
        engine.setData(data, {}, u"image/png");
        engine.extract();
        const auto root = engine.rootDocumentNode();
        QCOMPARE(root.mimeType(), QStringLiteral("internal/qimage"));
        QCOMPARE(root.childNodes().size(), 1);
        QCOMPARE(root.childNodes().at(0).content().toString(), QStringLiteral("hello"));
    }

    // Oversized images are refused by their declared size, before any pixel is allocated.
    void testRejectedData()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, refusedBySize);
        QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.debug=true"));
        MessageCapture messages;
        QVERIFY(m_factory.createNode(data, {}, u"image/png").isNull());
        QLoggingCategory::setFilterRules(QString());
        // Counting the messages tells a refusal by size from a failed decoding, as both end in a
        // null node.
        QCOMPARE(messages.texts().filter(QStringLiteral("Refusing image")).size(), refusedBySize ? 1 : 0);
    }

    void testScan_data()
    {
        QTest::addColumn<QImage>("image");
        // Brackets hold the children of a node: an image, its payload, then the ticket recognised
        // in the payload. An invalid payload in the last column means that nothing is to be found.
        QTest::addColumn<QString>("tree");
        QTest::addColumn<QVariant>("payload");

        const QByteArray binaryTicket("TKT\x00\x01\x02\xfe\xff", 9);
        QTest::newRow("recognised binary payload") << BarcodeWriter::binaryImage(BarcodeDecoder::QRCode, binaryTicket)
            << "internal/qimage[application/octet-stream[" + testTicketMimeType() + "]]" << QVariant(binaryTicket);
        const auto uicTicket = Uic9183Builder::container(Uic9183Builder::head("1080", "ABC123", QDateTime({2024, 1, 2}, {8, 15})));
        QTest::newRow("UIC 918.3 container") << BarcodeWriter::binaryImage(BarcodeDecoder::QRCode, uicTicket)
                                             << "internal/qimage[application/octet-stream[internal/uic9183]]" << QVariant(uicTicket);
        // Plain ASCII can be used as bytes, so it is offered as bytes first.
        QTest::newRow("recognised ASCII payload") << BarcodeWriter::textImage(BarcodeDecoder::Aztec, QStringLiteral("TKT M1DOE/JOHN"))
            << "internal/qimage[application/octet-stream[" + testTicketMimeType() + "]]" << QVariant(QByteArray("TKT M1DOE/JOHN"));
        // The umlaut makes this payload text and not plain ASCII, so the ticket is recognised from
        // a string.
        QTest::newRow("recognised text payload") << BarcodeWriter::textImage(BarcodeDecoder::QRCode, QStringLiteral("TKT Zürich"))
            << "internal/qimage[text/plain[" + testTicketMimeType() + "]]" << QVariant(QStringLiteral("TKT Zürich"));
        QTest::newRow("plain text") << BarcodeWriter::textImage(BarcodeDecoder::QRCode, QStringLiteral("Grüße aus Köln"))
            << "internal/qimage[text/plain]" << QVariant(QStringLiteral("Grüße aus Köln"));
        // No processor takes these bytes, so the payload ends up as text, unlike the short one
        // below, which stays a byte array.
        QTest::newRow("plain ASCII text") << BarcodeWriter::textImage(BarcodeDecoder::PDF417, QStringLiteral("hello world"))
            << "internal/qimage[text/plain]" << QVariant(QStringLiteral("hello world"));
        const QByteArray binary("\x00\x01\x02\x03\x80\x81\xff", 7);
        QTest::newRow("unrecognised binary payload") << BarcodeWriter::binaryImage(BarcodeDecoder::QRCode, binary)
            << "internal/qimage[application/octet-stream]" << QVariant(binary);
        // Too short for any processor: kept in a wrapper without child.
        QTest::newRow("short payload") << BarcodeWriter::textImage(BarcodeDecoder::QRCode, QStringLiteral("abc"))
            << "internal/qimage[application/octet-stream]" << QVariant(QByteArray("abc"));
        QImage blank(120, 120, QImage::Format_Grayscale8);
        blank.fill(Qt::white);
        QTest::newRow("no barcode") << blank << "internal/qimage" << QVariant();
    }
    void testScan()
    {
        QFETCH(QImage, image);
        QFETCH(QVariant, payload);
        BarcodeDecoder decoder;
        auto node = imageNode(image);
        // The return value says whether a code was found, while the findings themselves are added
        // to the node as children.
        QCOMPARE(ImageDocumentProcessor::scanImageForBarcodes(image, BarcodeDecoder::Any, node, {&decoder, &m_factory}), payload.isValid());
        QTEST(nodeTree(node), "tree");
        if (payload.isValid()) {
            QCOMPARE(node.childNodes().at(0).content(), payload);
        }
    }

    void testExtraction_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<ExtractorEngine::Hints>("hints");
        QTest::addColumn<QString>("tree");
        const auto code = BarcodeWriter::binaryImage(BarcodeDecoder::QRCode, QByteArray("TKT\x00\x01\x02", 6));
        const QString found = "internal/qimage[application/octet-stream[" + testTicketMimeType() + "]]";
        const ExtractorEngine::Hints thorough(ExtractorEngine::ThoroughImageScan);
        QTest::newRow("square") << code << ExtractorEngine::Hints() << found;
        // An image that is the document itself is scanned whole, whatever its shape.
        const auto wide = onCanvas(code, QSize(code.width() * 10, code.height()));
        QTest::newRow("extreme aspect ratio") << wide << ExtractorEngine::Hints() << found;
        QTest::newRow("extreme aspect ratio, thorough") << wide << thorough << found;
        // At 20 x 20 pixels nothing is found, even with the thorough scan.
        QTest::newRow("too small, thorough") << code.scaled(20, 20) << thorough << QStringLiteral("internal/qimage");
    }
    // A PNG file of unknown type, read and scanned by the engine with its hints.
    void testExtraction()
    {
        QFETCH(QImage, image);
        QFETCH(ExtractorEngine::Hints, hints);
        ExtractorEngine engine;
        engine.setHints(hints);
        // Neither name nor type is given, so the engine has to recognise the PNG by its content.
        engine.setData(PngWriter::fromImage(image));
        engine.extract();
        QTEST(nodeTree(engine.rootDocumentNode()), "tree");
    }

    // Inside a document, 10:1 fits no kind of code by shape, unless every kind is tried.
    void testShapeOfImagesInDocuments_data()
    {
        QTest::addColumn<bool>("thoroughImageScan");
        QTest::addColumn<int>("children");
        QTest::newRow("default") << false << 0;
        QTest::newRow("thorough") << true << 1;
    }
    void testShapeOfImagesInDocuments()
    {
        QFETCH(bool, thoroughImageScan);
        BarcodeDecoder decoder;
        const auto code = BarcodeWriter::binaryImage(BarcodeDecoder::QRCode, QByteArray("TKT\x00\x01\x02", 6));
        auto node = imageNode(onCanvas(code, QSize(code.width() * 10, code.height())));
        // The same 10:1 image that testExtraction() reads by default. Called directly on the node,
        // it is not treated as the document itself, so its shape counts: no child by default, one
        // when thoroughImageScan is set.
        ImageDocumentProcessor::expandWith(node, {&decoder, &m_factory, thoroughImageScan});
        QTEST(node.childNodes().size(), "children");
    }

    void testRealTickets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("thoroughImageScan");
        QTest::newRow("918-9 Schleswig-Holstein") << QStringLiteral("Muster 918-9 Länderticket Schleswig-Holstein") << false;
        // A portrait photo: found because the image is the document itself.
        QTest::newRow("918-3 City-Mobil") << QStringLiteral("Muster 918-3 City-Mobil Ticket") << false;
        QTest::newRow("918-3 City-Mobil, thorough") << QStringLiteral("Muster 918-3 City-Mobil Ticket") << true;
    }
    // Photographed codes, from the file's data with its type guessed by name and content; the
    // raw payload sits in a wrapper above the ticket node, which gives what the bytes give.
    void testRealTickets()
    {
        QFETCH(QString, name);
        QFETCH(bool, thoroughImageScan);
        const QString base = QStringLiteral(TRIVARO_CORPORA_DIR "/uic9183-samples/") + name;
        QFile raw(base + QLatin1String(".raw"));
        QFile jpeg(base + QLatin1String("_0_decoded.jpg"));
        // Both files of a sample are needed: the photo as input and the raw payload to compare
        // with.
        if (!raw.open(QFile::ReadOnly) || !jpeg.open(QFile::ReadOnly)) {
            QSKIP("real ticket samples not available");
        }
        ExtractorEngine engine;
        engine.setHints(thoroughImageScan ? ExtractorEngine::ThoroughImageScan : ExtractorEngine::Hints());
        engine.setData(jpeg.readAll(), QFileInfo(jpeg).fileName());
        const auto results = engine.extract();
        const auto node = engine.rootDocumentNode();
        QCOMPARE(nodeTree(node), QStringLiteral("internal/qimage[application/octet-stream[internal/uic9183]]"));
        const auto bytes = raw.readAll();
        QCOMPARE(node.childNodes().at(0).content(), QVariant(bytes));

        ExtractorEngine fromBytes;
        fromBytes.setData(bytes);
        // The photo must give the same results as its raw payload read directly, so the way
        // through the image neither adds nor loses anything.
        QCOMPARE(compactJson(results), compactJson(fromBytes.extract()));
        // Guards against two empty results, which would compare equal above.
        QCOMPARE(results.size(), 1);
    }

    // Children mean that the image was scanned, and found something, already.
    void testExpandScannedNode()
    {
        BarcodeDecoder decoder;
        auto node = imageNode(BarcodeWriter::textImage(BarcodeDecoder::QRCode, QStringLiteral("hello world")));
        auto child = m_factory.createNode(QByteArray("found before"), {}, u"text/plain");
        // The image holds a readable code with another text, and the thorough scan is on, so a
        // second scan would show up as a second child.
        node.appendChild(child);
        ImageDocumentProcessor::expandWith(node, {&decoder, &m_factory, true});
        QCOMPARE(node.childNodes().size(), 1);
        QCOMPARE(node.childNodes().at(0), child);
    }
};

QTEST_GUILESS_MAIN(ImageDocumentProcessorTest)

#include "imagedocumentprocessortest.moc"
