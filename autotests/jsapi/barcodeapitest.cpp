/*
 * Paints generated barcodes into a one-page PDF held in memory and checks that scripts can read
 * them back through the Barcode object. The setup slot builds the PDF bytes and the parsed
 * document once, and the tests share both. The table-driven test hands the images of the parsed
 * page straight to a script engine, while the last two tests send the same bytes through a
 * complete extraction with a script file.
 */
#include "engine/extractorengine.h"
#include "engine/scriptextractor.h"
#include "pdf/pdfdocument.h"
#include "pdf/pdfpage.h"

#include "support/barcodewriter.h"
#include "support/jsonfixture.h"
#include "support/pdfwriter.h"

#include <QJSEngine>
#include <QTest>

#include <memory>

using namespace Trivaro;
using Trivaro::Test::BarcodeWriter::Modules;
using Trivaro::Test::PdfWriter;

namespace {

// Converts to one grey byte per pixel and copies row by row, because QImage pads each scan line to
// a multiple of four bytes: a row 21 pixels wide occupies 24 bytes, and the padding must not reach
// the PDF.
PdfWriter::Image toPdfImage(const QImage &image)
{
    const auto grey = image.convertToFormat(QImage::Format_Grayscale8);
    PdfWriter::Image pdfImage;
    pdfImage.width = grey.width();
    pdfImage.height = grey.height();
    for (int y = 0; y < grey.height(); ++y) {
        pdfImage.data.append(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    }
    return pdfImage;
}

// The painted size is independent of the pixel size, so a test can make a barcode implausibly
// large on the page without changing its pixels.
struct PlacedImage {
    QImage image;
    QSizeF paintedSize;
};

// One page with the images side by side, each at its painted size in points.
QByteArray pdfWithImages(const QVector<PlacedImage> &images)
{
    PdfWriter writer;
    PdfWriter::Page page;
    double x = 10;
    for (int i = 0; i < images.size(); ++i) {
        const QByteArray name = "Im" + QByteArray::number(i);
        page.images[name] = writer.addImage(toPdfImage(images.at(i).image));
        const auto &size = images.at(i).paintedSize;
        // An image fills a unit square, so the matrix scales it to the painted size and moves it
        // to (x, 400); the first one gets "q 100 0 0 100 10 400 cm /Im0 Do Q". The q and Q pair
        // keeps one scaling from adding to the next.
        page.content += "q " + QByteArray::number(size.width()) + " 0 0 " + QByteArray::number(size.height()) + ' '
            + QByteArray::number(x) + " 400 cm /" + name + " Do Q\n";
        // Origins are 5 points apart, so the pictures overlap. The tests read them as separate
        // image objects, not from a rendered page.
        x += 5;
    }
    writer.addPage(page);
    return writer.toByteArray();
}

}

class BarcodeApiTest : public QObject
{
    Q_OBJECT
private:
    QByteArray m_pdf;
    // Declared after m_pdf and therefore destroyed before it, so the bytes outlive the document.
    std::unique_ptr<PdfDocument> m_document;

private Q_SLOTS:
    void initTestCase()
    {
        using namespace Trivaro::Test::BarcodeWriter;
        // Scripts address these by position as images[0] to images[6], so add new ones at the end.
        // The binary payload needs its explicit length of 9 because it starts with a NUL, and its
        // literal is split because the "b" would otherwise count as a hex digit of \xFE.
        const QVector<PlacedImage> images {
            { textImage(BarcodeDecoder::QRCode, QStringLiteral("QR ticket")), { 100, 100 } },
            { binaryImage(BarcodeDecoder::Aztec, QByteArray("\x00\x01\xFE" "binary", 9)), { 100, 100 } },
            { textImage(BarcodeDecoder::Aztec, QStringLiteral("Aztec ticket")), { 100, 100 } },
            { textImage(BarcodeDecoder::PDF417, QStringLiteral("PDF417 ticket")), { 210, 70 } },
            { textImage(BarcodeDecoder::DataMatrix, QStringLiteral("DataMatrix ticket")), { 80, 80 } },
            // Too large on the page to be plausible as a ticket barcode.
            { textImage(BarcodeDecoder::QRCode, QStringLiteral("large QR")), { 300, 300 } },
            { textImage(BarcodeDecoder::Code128, QStringLiteral("CODE128")), { 200, 50 } },
        };
        m_pdf = pdfWithImages(images);
        m_document.reset(PdfDocument::fromData(m_pdf));
        QVERIFY(m_document);
        // A lost image would shift the indexes, and rows that expect an empty result could then
        // pass for the wrong reason.
        QCOMPARE(m_document->page(0).imageCount(), images.size());
    }

    void testDecode_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");

        QTest::newRow("QR") << "Barcode.decodeQR(images[0])" << "QR ticket";
        // Bytes are compared as decimal numbers: 0xFE gives 254 and "b" gives 98.
        QTest::newRow("Aztec binary") << "new Uint8Array(Barcode.decodeAztecBinary(images[1])).join(',')" << "0,1,254,98,105,110,97,114,121";
        QTest::newRow("Aztec") << "Barcode.decodeAztec(images[2])" << "Aztec ticket";
        QTest::newRow("Aztec text as binary") << "ByteArray.decodeUtf8(Barcode.decodeAztecBinary(images[2]))" << "Aztec ticket";
        QTest::newRow("PDF417") << "Barcode.decodePdf417(images[3])" << "PDF417 ticket";
        QTest::newRow("DataMatrix") << "Barcode.decodeDataMatrix(images[4])" << "DataMatrix ticket";
        QTest::newRow("any, QR") << "Barcode.decodeAnyBarcode(images[0])" << "QR ticket";
        QTest::newRow("any, linear") << "Barcode.decodeAnyBarcode(images[6])" << "CODE128";

        // On failure the text decoders return an empty string, while the binary one returns
        // undefined.
        QTest::newRow("other kind") << "Barcode.decodeAztec(images[0])" << "";
        QTest::newRow("other kind, binary") << "typeof Barcode.decodeAztecBinary(images[0])" << "undefined";
        // The same oversized picture is refused by decodeQR but read by decodeAnyBarcode in the
        // next row.
        QTest::newRow("implausible") << "Barcode.decodeQR(images[5])" << "";
        QTest::newRow("any, implausible") << "Barcode.decodeAnyBarcode(images[5])" << "large QR";
        QTest::newRow("no image") << "Barcode.decodeQR('QR ticket')" << "";
        QTest::newRow("no image, any") << "Barcode.decodeAnyBarcode(42)" << "";
        QTest::newRow("no image, binary") << "typeof Barcode.decodeAztecBinary({})" << "undefined";
    }
    void testDecode()
    {
        QFETCH(QString, script);
        // A new engine for each row keeps globals of one script from reaching the next.
        ExtractorEngine engine;
        const auto jsEngine = engine.scriptEngine();
        jsEngine->globalObject().setProperty(QStringLiteral("images"), jsEngine->toScriptValue(m_document->page(0).imagesVariant()));
        const auto value = jsEngine->evaluate(script);
        QVERIFY2(!value.isError(), qPrintable(value.toString()));
        QTEST(value.toString(), "expected");
    }

    void testFromPdfScript()
    {
        ScriptExtractor extractor;
        extractor.setMimeType(QStringLiteral("application/pdf"));
        extractor.setScriptFileName(QStringLiteral(TRIVARO_TEST_DATA_DIR "/scripts/pdfbarcodes.js"));
        extractor.setScriptFunction(QStringLiteral("main"));
        ExtractorEngine engine;
        engine.setAdditionalExtractors({ &extractor });
        engine.setData(m_pdf);
        // The page holds seven barcodes, yet exactly one ticket is expected, with the text of the
        // QR code in its token.
        QCOMPARE(Test::compactJson(engine.extract()), Test::compactJson(Test::json("[{'@context':'http://schema.org','@type':'Ticket','ticketToken':'qrcode:QR ticket'}]")));
    }

    // Nodes held by script globals go with the JavaScript engine, and their documents with them.
    void testScriptKeepsNode()
    {
        ScriptExtractor extractor;
        extractor.setMimeType(QStringLiteral("application/pdf"));
        extractor.setScriptFileName(QStringLiteral(TRIVARO_TEST_DATA_DIR "/scripts/pdfbarcodes.js"));
        extractor.setScriptFunction(QStringLiteral("keep"));
        // Held by pointer so that the engine can be destroyed at a chosen point, while the
        // extractor it refers to still exists.
        auto engine = std::make_unique<ExtractorEngine>();
        engine->setAdditionalExtractors({ &extractor });
        engine->setData(m_pdf);
        engine->extract();
        QCOMPARE(engine->scriptEngine()->evaluate(QStringLiteral("keptDocument.pageCount")).toInt(), 1);
        // The globals set by the script must still answer after the engine has dropped its own
        // input.
        engine->clear();
        QCOMPARE(engine->scriptEngine()->evaluate(QStringLiteral("keptNode.mimeType")).toString(), QStringLiteral("application/pdf"));
        engine.reset();
    }
};

QTEST_GUILESS_MAIN(BarcodeApiTest)

#include "barcodeapitest.moc"
