#include "scantestprocessors.h"

#include "barcode/barcodedecoder.h"
#include "barcode/barcodedecoder_p.h"
#include "datatypes/person.h"
#include "datatypes/reservation.h"
#include "engine/abstractextractor.h"
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractorengine.h"
#include "engine/processorregistry_p.h"
#include "pdf/pdfdocument.h"
#include "processors/imagedocumentprocessor_p.h"
#include "processors/pdfdocumentprocessor_p.h"
#include "support/barcodewriter.h"
#include "support/fuzzseed.h"
#include "support/messagecapture.h"
#include "support/pdfwriter.h"

#include <QImage>
#include <QJSEngine>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace Trivaro;
using namespace Trivaro::Test;

Q_DECLARE_METATYPE(Trivaro::ExtractorEngine::Hints)

namespace {

QByteArray drawImage(const QByteArray &name, const QRectF &rect)
{
    return "q " + QByteArray::number(rect.width()) + " 0 0 " + QByteArray::number(rect.height()) + ' ' + QByteArray::number(rect.x()) + ' '
        + QByteArray::number(rect.y()) + " cm /" + name + " Do Q\n";
}

PdfWriter::Image colourImage(int width, int height)
{
    PdfWriter::Image result;
    result.width = width;
    result.height = height;
    result.colourSpace = "/DeviceRGB";
    for (int i = 0; i < width * height; ++i) {
        result.data.append(i % 2 ? "\xd0\x40\x20" : "\x20\x60\xd0", 3);
    }
    return result;
}

PdfWriter::Image rgbImage(const QImage &image)
{
    const auto rgb = image.convertToFormat(QImage::Format_RGB888);
    PdfWriter::Image result;
    result.width = rgb.width();
    result.height = rgb.height();
    result.colourSpace = "/DeviceRGB";
    for (int y = 0; y < rgb.height(); ++y) {
        result.data.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), 3 * rgb.width());
    }
    return result;
}

// An image XObject whose compressed stream holds only its first rows, in bars whose width
// differs with @p variant, so that no two images are alike; the rest of the image stays white.
int addBarredImage(PdfWriter &writer, int width, int height, int variant)
{
    struct ColourSpace {
        QByteArray name;
        int components;
        char dark;
        char light;
    };
    static const ColourSpace colourSpaces[] = {{"/DeviceGray", 1, 0, char(255)}, {"/DeviceRGB", 3, 0, char(255)},
        {"[/Indexed /DeviceRGB 1 <000000FFFFFF>]", 1, 0, 1}};
    const auto &colourSpace = colourSpaces[variant % 3];
    QByteArray rows;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < width; ++x) {
            rows.append(colourSpace.components, (x / (1 + variant % 7)) % 2 ? colourSpace.dark : colourSpace.light);
        }
    }
    return writer.addStream("/Type /XObject /Subtype /Image /Width " + QByteArray::number(width) + " /Height " + QByteArray::number(height)
            + " /ColorSpace " + colourSpace.name + " /BitsPerComponent 8 /Filter /FlateDecode",
        qCompress(rows).mid(4));
}

// @p pages pages of @p perPage distinct images each, from a few hundred pixels a side up to
// @p scale times that, with one more image that every page shows and a line of text. Seeds of
// the PDF fuzz targets: mutation does not build many large images behind a valid
// cross-reference table.
QByteArray manyImagesPdf(int pages, int perPage, int scale)
{
    PdfWriter writer;
    const int shared = addBarredImage(writer, 300, 80, 0);
    for (int p = 0; p < pages; ++p) {
        PdfWriter::Page page;
        page.images[QByteArrayLiteral("Shared")] = shared;
        page.content = drawImage("Shared", QRectF(50, 20, 150, 40)) + PdfWriter::textContent(50, 800, 12, "Page " + QByteArray::number(p + 1));
        for (int i = 0; i < perPage; ++i) {
            const int k = p * perPage + i;
            const QByteArray name = "Im" + QByteArray::number(i);
            page.images[name] = addBarredImage(writer, (200 + k * 137 % 1000) * scale, (150 + k * 211 % 1400) * scale, k + 1);
            page.content += drawImage(name, QRectF(20 + 9 * i, 100 + 10 * i, 100 + 3 * i, 80 + 5 * i));
        }
        writer.addPage(page);
    }
    return writer.toByteArray();
}

// Grey noise that holds no code, distinct for each @p variant.
QImage noiseImage(int variant)
{
    QImage image(120, 120, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.scanLine(y)[x] = uchar((x * 7 + y * 13 + variant * 31) % 251);
        }
    }
    return image;
}

// @p count images of grey noise drawn on @p page, named "Noise0" and on: distinct ones, or
// with @p copies as many objects of the same pixels.
void addNoiseImages(PdfWriter &writer, PdfWriter::Page &page, int count, bool copies = false)
{
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "Noise" + QByteArray::number(i);
        page.images[name] = writer.addImage(PdfWriter::greyImage(noiseImage(copies ? 0 : i)));
        page.content += drawImage(name, QRectF(10 + i, 10, 100, 100));
    }
}

// A page scanned in colour: one image filling the page, a code on a yellowish paper, no text.
QByteArray scannedPagePdf(const QImage &code)
{
    QImage scan(300, 424, QImage::Format_RGB888);
    scan.fill(QColor(255, 240, 150));
    QPainter painter(&scan);
    painter.drawImage(100, 150, code);
    painter.end();

    PdfWriter writer;
    PdfWriter::Page page;
    page.images[QByteArrayLiteral("Scan")] = writer.addImage(rgbImage(scan));
    page.content = drawImage("Scan", QRectF(0, 0, 595, 842));
    writer.addPage(page);
    return writer.toByteArray();
}

// Appends a child to every PDF node it is run on, as a script's nested extraction does, and
// finds a reservation with a name spelled as barcodes spell it.
class NestedExtractionExtractor : public AbstractExtractor
{
public:
    QString name() const override { return QStringLiteral("nested"); }
    bool canHandle(const ExtractorDocumentNode &) const override { return true; }
    ExtractorResult extract(const ExtractorDocumentNode &node, const ExtractorEngine *engine) const override
    {
        if (node.mimeType() != QLatin1String("application/pdf")) {
            return {};
        }
        auto pdfNode = node;
        auto nested = engine->documentNodeFactory()->createNode(QVariant(QStringLiteral("MULLER JURGEN")), u"text/plain");
        pdfNode.appendChild(nested);
        const QJsonObject person {{QStringLiteral("@type"), QStringLiteral("Person")}, {QStringLiteral("familyName"), QStringLiteral("MULLER")},
            {QStringLiteral("givenName"), QStringLiteral("JURGEN")}};
        return ExtractorResult(QJsonArray {QJsonObject {{QStringLiteral("@type"), QStringLiteral("FlightReservation")}, {QStringLiteral("underName"), person}}});
    }
};

// @p count pages, each with a line of text.
QByteArray pagesPdf(int count)
{
    PdfWriter writer;
    for (int i = 0; i < count; ++i) {
        PdfWriter::Page page;
        page.content = PdfWriter::textContent(50, 700, 12, "Page " + QByteArray::number(i + 1));
        writer.addPage(page);
    }
    return writer.toByteArray();
}

// A valid one-page PDF of exactly @p size bytes, padded with an unused stream.
QByteArray pdfOfSize(int size)
{
    int padding = size;
    for (;;) {
        PdfWriter writer;
        writer.addStream({}, QByteArray(padding, 'x'));
        writer.addPage({});
        const auto data = writer.toByteArray();
        if (data.size() == size) {
            return data;
        }
        padding += size - data.size();
    }
}

QByteArray pdfWithInfo(const QByteArray &info)
{
    PdfWriter writer;
    writer.addPage({});
    writer.setInfo(info);
    return writer.toByteArray();
}

QByteArray pdfDate(const QDateTime &dateTime)
{
    return "(D:" + dateTime.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
}

}

class PdfDocumentProcessorTest : public QObject
{
    Q_OBJECT
private:
    ExtractorDocumentNodeFactory m_factory;
    BarcodeDecoder m_decoder;
    const ExtractorDocumentProcessor *m_processor = nullptr;

    const PdfDocumentProcessor *pdfProcessor() const { return static_cast<const PdfDocumentProcessor *>(m_processor); }

    // The processor's own reading, bypassing the factory's size limit; the node releases the document.
    ExtractorDocumentNode fromData(const QByteArray &data) const
    {
        auto node = m_processor->nodeFromData(data);
        node.setProcessor(m_processor);
        return node;
    }

    ExtractorDocumentNode expanded(const QByteArray &pdf, bool thoroughImageScan = false)
    {
        auto node = m_factory.createNode(pdf, {}, u"application/pdf");
        if (!node.isNull()) {
            pdfProcessor()->expandWith(node, {&m_decoder, &m_factory, thoroughImageScan});
        }
        return node;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const auto entry = ProcessorRegistry::instance()->find(u"application/pdf");
        QVERIFY(entry);
        m_processor = entry->processor;
    }

    void testCanHandle_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("handled");
        QTest::newRow("PDF data") << QByteArray("%PDF-1.7 ...") << QString() << true;
        QTest::newRow("name in upper case") << QByteArray("not a PDF at all") << QStringLiteral("TICKET.PDF") << true;
        QTest::newRow("name in lower case") << QByteArray("not a PDF at all") << QStringLiteral("ticket.pdf") << true;
        QTest::newRow("neither") << QByteArray("not a PDF at all") << QStringLiteral("ticket.pdf.txt") << false;
    }
    void testCanHandle()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, fileName);
        QTEST(m_processor->canHandle(data, fileName), "handled");
    }

    void testLimits_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("10 pages") << pagesPdf(10) << true;
        QTest::newRow("11 pages") << pagesPdf(11) << false;
        QTest::newRow("10,000,000 bytes") << pdfOfSize(10'000'000) << true;
        QTest::newRow("10,000,001 bytes") << pdfOfSize(10'000'001) << false;
    }
    // Documents from data and documents lent by the caller are held to the same limits.
    void testLimits()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, accepted);
        QCOMPARE(!fromData(data).content().isNull(), accepted);

        std::unique_ptr<PdfDocument> document(PdfDocument::fromData(data));
        QVERIFY(document);
        const auto node = m_factory.createNode(QVariant::fromValue(document.get()), u"application/pdf");
        QCOMPARE(!node.isNull(), accepted);
    }

    void testInvalidPdf()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Got invalid PDF document!")));
        QVERIFY(m_factory.createNode(QByteArray("%PDF-1.4 but nothing else"), {}, u"application/pdf").isNull());
        QVERIFY(m_factory.createNode(QVariant::fromValue<PdfDocument *>(nullptr), u"application/pdf").isNull());
    }

    void testContextDateTime_data()
    {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<QDateTime>("contextDateTime");
        const QDateTime in2013(QDate(2013, 5, 1), QTime(10, 0), Qt::UTC);
        const QDateTime in2019(QDate(2019, 7, 2), QTime(8, 30), Qt::UTC);
        const QDateTime inFuture = QDateTime::currentDateTimeUtc().addDays(2);
        const QByteArray amadeus("/Producer (Amadeus) ");

        QTest::newRow("Amadeus, equal dates in 2013") << amadeus + "/CreationDate " + pdfDate(in2013) + " /ModDate " + pdfDate(in2013)
                                                      << QDateTime();
        QTest::newRow("Amadeus, modified in 2019") << amadeus + "/CreationDate " + pdfDate(in2013) + " /ModDate " + pdfDate(in2019) << in2019;
        QTest::newRow("other producer, equal dates in 2013")
            << "/Producer (Amadeus Travel) /CreationDate " + pdfDate(in2013) + " /ModDate " + pdfDate(in2013) << in2013;
        QTest::newRow("modification date first") << "/CreationDate " + pdfDate(in2013) + " /ModDate " + pdfDate(in2019) << in2019;
        QTest::newRow("creation date alone") << "/CreationDate " + pdfDate(in2019) << in2019;
        QTest::newRow("modified in the future") << "/CreationDate " + pdfDate(in2019) + " /ModDate " + pdfDate(inFuture) << QDateTime();
        QTest::newRow("year 2000") << QByteArray("/ModDate (D:20001231235959Z)") << QDateTime();
        QTest::newRow("year 2001") << QByteArray("/ModDate (D:20010101000000Z)") << QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        QTest::newRow("no dates") << QByteArray("/Title (Ticket)") << QDateTime();
    }
    void testContextDateTime()
    {
        QFETCH(QByteArray, info);
        QFETCH(QDateTime, contextDateTime);
        const auto node = fromData(pdfWithInfo(info));
        QVERIFY(!node.content().isNull());
        QCOMPARE(node.contextDateTime(), contextDateTime);

        std::unique_ptr<PdfDocument> document(PdfDocument::fromData(pdfWithInfo(info)));
        QCOMPARE(m_processor->nodeFromContent(QVariant::fromValue(document.get())).contextDateTime(), contextDateTime);
    }

    void testBarcodeAndText()
    {
        PdfWriter writer;
        PdfWriter::Page page;
        page.images[QByteArrayLiteral("Im1")] =
            writer.addImage(PdfWriter::greyImage(BarcodeWriter::binaryImage(BarcodeDecoder::QRCode, QByteArray("TKT\x00\x01\x02", 6))));
        page.content = drawImage("Im1", QRectF(50, 500, 120, 120)) + PdfWriter::textContent(50, 700, 12, "Passenger Jane Doe");
        writer.addPage(page);

        const auto node = expanded(writer.toByteArray());
        QCOMPARE(nodeTree(node), "application/pdf[internal/qimage[application/octet-stream[" + testTicketMimeType() + "]],text/plain]");
        QCOMPARE(node.childNodes().at(0).location(), QVariant(0));
        QVERIFY(node.childNodes().last().content().toString().contains(QLatin1String("Passenger Jane Doe")));
    }

    // An image whose pixels are stored squashed is read again at the size it is shown in.
    void testStretchedImage()
    {
        const auto code = BarcodeWriter::textImage(BarcodeDecoder::QRCode, QStringLiteral("hello world"));
        // One pixel per module across (the writer draws four): too narrow to be read as stored.
        const auto squashed = code.scaled(code.width() / 4, code.height());
        QVERIFY(m_decoder.decodeString(squashed, BarcodeDecoder::QRCode).isEmpty());

        PdfWriter writer;
        PdfWriter::Page page;
        page.images[QByteArrayLiteral("Im1")] = writer.addImage(PdfWriter::greyImage(squashed));
        page.content = drawImage("Im1", QRectF(50, 500, 120, 120));
        writer.addPage(page);
        const auto node = expanded(writer.toByteArray());
        QCOMPARE(nodeTree(node), QStringLiteral("application/pdf[internal/qimage[text/plain],text/plain]"));
        QCOMPARE(node.childNodes().at(0).childNodes().at(0).content(), QVariant(QStringLiteral("hello world")));
    }

    // One node per page for an image on every page, and one for an image drawn twice on a page.
    void testRepeatedImage()
    {
        PdfWriter writer;
        QImage logo(120, 120, QImage::Format_Grayscale8);
        logo.fill(Qt::white);
        const int logoObject = writer.addImage(PdfWriter::greyImage(logo));
        for (int i = 0; i < 3; ++i) {
            PdfWriter::Page page;
            page.images[QByteArrayLiteral("Logo")] = logoObject;
            page.content = drawImage("Logo", QRectF(50, 700, 80, 80)) + drawImage("Logo", QRectF(400, 700, 80, 80));
            writer.addPage(page);
        }
        const auto node = expanded(writer.toByteArray());
        QCOMPARE(nodeTree(node), QStringLiteral("application/pdf[internal/qimage,internal/qimage,internal/qimage,text/plain]"));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(node.childNodes().at(i).location(), QVariant(i));
        }
    }

    void testScannedPage_data()
    {
        QTest::addColumn<bool>("thoroughImageScan");
        QTest::addColumn<QString>("tree");
        QTest::newRow("default") << false << QStringLiteral("application/pdf[text/plain]");
        QTest::newRow("thorough image scan") << true << QStringLiteral("application/pdf[internal/qimage,text/plain]");
    }
    // A page that is one colour image without text is kept whole, in colour, for the image
    // processor to scan with every kind; the text node comes last even without text.
    void testScannedPage()
    {
        QFETCH(bool, thoroughImageScan);
        PdfWriter writer;
        PdfWriter::Page page;
        page.images[QByteArrayLiteral("Scan")] = writer.addImage(colourImage(60, 85));
        page.content = drawImage("Scan", QRectF(0, 0, 595, 842));
        writer.addPage(page);

        QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.debug=true"));
        if (thoroughImageScan) {
            QTest::ignoreMessage(QtDebugMsg, "full page raster image");
        }
        const auto node = expanded(writer.toByteArray(), thoroughImageScan);
        QLoggingCategory::setFilterRules(QString());
        QTEST(nodeTree(node), "tree");
        const auto text = node.childNodes().last().content();
        QCOMPARE(text.userType(), int(QMetaType::QString));
        QCOMPARE(text.toString(), QString());
        if (thoroughImageScan) {
            const auto image = node.childNodes().at(0).content().value<QImage>();
            QCOMPARE(image.size(), QSize(60, 85));
            QVERIFY(!image.allGray());
            QCOMPARE(node.childNodes().at(0).location(), QVariant(0));
        }
    }

    // Images of one colour are never scanned; distinct images are scanned up to a budget per
    // document; copies of an image scanned before get its result without a scan of their own.
    void testScanBudget()
    {
        // Without data: the image stays white.
        PdfWriter::Image blank;
        blank.width = 1099;
        blank.height = 1999;
        PdfWriter writer;
        PdfWriter::Page page;
        for (int i = 0; i < 40; ++i) {
            const QByteArray name = "Blank" + QByteArray::number(i);
            page.images[name] = writer.addImage(blank);
            page.content += drawImage(name, QRectF(10 + i, 10, 100, 182));
        }
        const auto code = PdfWriter::greyImage(BarcodeWriter::textImage(BarcodeDecoder::QRCode, QStringLiteral("hello world")));
        for (int i = 0; i < 3; ++i) {
            const QByteArray name = "Code" + QByteArray::number(i);
            page.images[name] = writer.addImage(code);
            page.content += drawImage(name, QRectF(300, 100 + 150 * i, 120, 120));
        }
        writer.addPage(page);
        {
            Test::MessageCapture capture;
            const auto node = expanded(writer.toByteArray());
            QVERIFY(capture.isEmpty());
            const auto children = node.childNodes();
            QCOMPARE(children.size(), 44);
            for (int i = 40; i < 43; ++i) {
                QCOMPARE(nodeTree(children.at(i)), QStringLiteral("internal/qimage[text/plain]"));
            }
        }

        PdfWriter noise;
        PdfWriter::Page noisePage;
        addNoiseImages(noise, noisePage, 60);
        noise.addPage(noisePage);
        QTest::ignoreMessage(QtWarningMsg, "Too many images to scan for barcodes in this PDF, skipping the rest");
        QCOMPARE(expanded(noise.toByteArray()).childNodes().size(), 61);
    }

    // The budget holds through the engine's walk too: the image nodes the PDF's expansion
    // passed over or scanned in vain are not scanned again when the engine expands them.
    void testScanBudgetInEngine()
    {
        PdfWriter writer;
        PdfWriter::Page page;
        addNoiseImages(writer, page, 50);
        page.images["Code"] = writer.addImage(PdfWriter::greyImage(BarcodeWriter::textImage(BarcodeDecoder::QRCode, QStringLiteral("hello world"))));
        page.content += drawImage("Code", QRectF(300, 300, 120, 120));
        writer.addPage(page);

        QTest::ignoreMessage(QtWarningMsg, "Too many images to scan for barcodes in this PDF, skipping the rest");
        ExtractorEngine engine;
        engine.setData(writer.toByteArray());
        engine.extract();
        QVERIFY(!nodeTree(engine.rootDocumentNode()).contains(QLatin1String("internal/qimage[text/plain]")));
    }

    // Copies of an image in objects of their own are scanned once, in the engine's walk as well.
    void testCopiesScannedOnceInEngine()
    {
        PdfWriter writer;
        PdfWriter::Page page;
        addNoiseImages(writer, page, 60, true);
        writer.addPage(page);

        ExtractorEngine engine;
        engine.setData(writer.toByteArray());
        engine.extract();
        QCOMPARE(BarcodeDecoderPrivate::get(*engine.barcodeDecoder())->decodeCount, 1);
    }

    // The PDF fuzz targets and the engine target start from these: many distinct images behind
    // a valid cross-reference table, more than one document may scan. Scanning that much takes
    // seconds under the sanitizers, so the engine target, which fuzzes every format, gets fewer.
    void testFuzzSeeds_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("seed");
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<QStringList>("warnings");
        const QStringList allTargets{QStringLiteral("pdffuzzer"), QStringLiteral("pdfprocessorfuzzer"), QStringLiteral("enginefuzzer")};
        const QStringList pdfTargets{QStringLiteral("pdffuzzer"), QStringLiteral("pdfprocessorfuzzer")};
        const QStringList scanLimit{QStringLiteral("org.norvel.trivaro: Too many images to scan for barcodes in this PDF, skipping the rest")};
        QTest::newRow("sixty images on a page") << QStringLiteral("sixty-images-one-page.pdf") << manyImagesPdf(1, 60, 1) << allTargets << scanLimit;
        QTest::newRow("seven images on each of ten pages") << QStringLiteral("seven-images-ten-pages.pdf") << manyImagesPdf(10, 6, 1) << pdfTargets
                                                           << scanLimit;
        // Too large to be taken for barcodes.
        QTest::newRow("twelve large images") << QStringLiteral("twelve-large-images.pdf") << manyImagesPdf(1, 12, 5) << allTargets << QStringList();
    }

    void testFuzzSeeds()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, seed);
        QFETCH(QStringList, targets);
        for (const auto &target : targets) {
            const QString problem = checkFuzzSeed(target, fileName, seed);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
        Test::MessageCapture capture;
        QVERIFY(!expanded(seed).childNodes().isEmpty());
        QTEST(capture.texts(), "warnings");
    }

    // A page scan is handed on at a size the barcode decoder handles in reasonable time.
    void testLargeScannedPage()
    {
        // Only the top rows are in the stream, the rest stays white.
        PdfWriter::Image scan;
        scan.width = 3000;
        scan.height = 4200;
        scan.data = QByteArray(3000 * 100, char(0x80));
        PdfWriter writer;
        PdfWriter::Page page;
        page.images[QByteArrayLiteral("Scan")] = writer.addImage(scan);
        page.content = drawImage("Scan", QRectF(0, 0, 595, 842));
        writer.addPage(page);
        const auto node = expanded(writer.toByteArray(), true);
        QCOMPARE(nodeTree(node), QStringLiteral("application/pdf[internal/qimage,text/plain]"));
        const auto image = node.childNodes().at(0).content().value<QImage>();
        QVERIFY(qint64(image.width()) * image.height() <= 4'000'000);
        QCOMPARE(image.width() * 42 / 30, image.height());
    }

    // A vector barcode alone on a page is no scan: it gets its one node, scanned at once.
    void testVectorCodeAlone_data()
    {
        QTest::addColumn<bool>("thoroughImageScan");
        QTest::newRow("default") << false;
        QTest::newRow("thorough image scan") << true;
    }
    void testVectorCodeAlone()
    {
        QFETCH(bool, thoroughImageScan);
        const auto code = BarcodeWriter::textModules(BarcodeDecoder::QRCode, QStringLiteral("hello world"));
        PdfWriter writer;
        PdfWriter::Page page;
        page.content = PdfWriter::modulesContent(code.dark, code.width, code.height, QTransform(4, 0, 0, 4, 100, 400));
        writer.addPage(page);
        const auto node = expanded(writer.toByteArray(), thoroughImageScan);
        QCOMPARE(nodeTree(node), QStringLiteral("application/pdf[internal/qimage[text/plain],text/plain]"));
    }

    void testDocumentWithoutPages()
    {
        const auto node = expanded(PdfWriter().toByteArray());
        QVERIFY(!node.isNull());
        QCOMPARE(nodeTree(node), QStringLiteral("application/pdf[text/plain]"));
        QCOMPARE(node.childNodes().at(0).content(), QVariant(QString()));
    }

    void testRefineResults_data()
    {
        QTest::addColumn<bool>("expand");
        QTest::addColumn<QString>("familyName");
        QTest::addColumn<QString>("givenName");
        QTest::newRow("expanded") << true << QStringLiteral("Müller") << QStringLiteral("Jürgen");
        QTest::newRow("not expanded") << false << QStringLiteral("MULLER") << QStringLiteral("JURGEN");
    }
    // Names from a barcode are spelled as the document's text spells them.
    void testRefineResults()
    {
        QFETCH(bool, expand);
        PdfWriter writer;
        PdfWriter::Page page;
        page.content = PdfWriter::textContent(50, 700, 12, "Passenger: J\xfcrgen M\xfcller");
        writer.addPage(page);
        auto node = m_factory.createNode(writer.toByteArray(), {}, u"application/pdf");
        if (expand) {
            pdfProcessor()->expandWith(node, {&m_decoder, &m_factory});
        }

        Person person;
        person.setFamilyName(QStringLiteral("MULLER"));
        person.setGivenName(QStringLiteral("JURGEN"));
        FlightReservation reservation;
        reservation.setUnderName(QVariant::fromValue(person));
        node.setResult(ExtractorResult(QVector<QVariant>({QVariant::fromValue(reservation)})));
        m_processor->refineResults(node, nullptr);

        const auto results = node.result().result();
        QCOMPARE(results.size(), 1);
        const auto refined = results.at(0).value<FlightReservation>().underName().value<Person>();
        QTEST(refined.familyName(), "familyName");
        QTEST(refined.givenName(), "givenName");
    }

    void testScannedPageExtraction_data()
    {
        QTest::addColumn<ExtractorEngine::Hints>("hints");
        QTest::addColumn<QString>("tree");
        QTest::newRow("default") << ExtractorEngine::Hints() << QStringLiteral("application/pdf[text/plain]");
        QTest::newRow("thorough image scan") << ExtractorEngine::Hints(ExtractorEngine::ThoroughImageScan)
                                             << "application/pdf[internal/qimage[application/octet-stream[" + testTicketMimeType() + "]],text/plain]";
    }
    // The page image is scanned when the engine expands its node, in colour and for every kind.
    void testScannedPageExtraction()
    {
        QFETCH(ExtractorEngine::Hints, hints);
        ExtractorEngine engine;
        engine.setHints(hints);
        engine.setData(scannedPagePdf(BarcodeWriter::binaryImage(BarcodeDecoder::QRCode, QByteArray("TKT\x00\x01\x02", 6))));
        engine.extract();
        QTEST(nodeTree(engine.rootDocumentNode()), "tree");
    }

    // Names are completed from the document's text, not from a child that came after the text node.
    void testRefinementAfterNestedExtraction()
    {
        PdfWriter writer;
        PdfWriter::Page page;
        page.content = PdfWriter::textContent(50, 700, 12, "Passenger: J\xfcrgen M\xfcller");
        writer.addPage(page);

        NestedExtractionExtractor extractor;
        ExtractorEngine engine;
        engine.setAdditionalExtractors({&extractor});
        engine.setData(writer.toByteArray());
        const auto result = engine.extract();
        QCOMPARE(nodeTree(engine.rootDocumentNode()), QStringLiteral("application/pdf[text/plain,text/plain]"));
        QCOMPARE(result.size(), 1);
        const auto person = result.at(0).toObject().value(QLatin1String("underName")).toObject();
        QCOMPARE(person.value(QLatin1String("familyName")).toString(), QStringLiteral("Müller"));
        QCOMPARE(person.value(QLatin1String("givenName")).toString(), QStringLiteral("Jürgen"));
    }

    void testOwnership()
    {
        QPointer<PdfDocument> owned;
        {
            const auto node = m_factory.createNode(pagesPdf(1), {}, u"application/pdf");
            owned = node.content().value<PdfDocument *>();
            QVERIFY(owned);
        }
        QVERIFY(!owned);

        std::unique_ptr<PdfDocument> lent(PdfDocument::fromData(pagesPdf(1)));
        QPointer<PdfDocument> guard(lent.get());
        {
            const auto node = m_factory.createNode(QVariant::fromValue(lent.get()), u"application/pdf");
            QVERIFY(!node.isNull());
        }
        QVERIFY(guard);
    }

    // Scripts see the document, and their garbage collector leaves it to its owner.
    void testContentForScript()
    {
        const auto node = m_factory.createNode(pagesPdf(2), {}, u"application/pdf");
        QPointer<PdfDocument> document(node.content().value<PdfDocument *>());
        {
            QJSEngine engine;
            const auto value = m_processor->contentForScript(node, &engine);
            QCOMPARE(value.property(QStringLiteral("pageCount")).toInt(), 2);
            engine.collectGarbage();
        }
        QVERIFY(document);
    }
};

QTEST_GUILESS_MAIN(PdfDocumentProcessorTest)

#include "pdfdocumentprocessortest.moc"
