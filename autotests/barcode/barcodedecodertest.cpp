/*
 * Checks BarcodeDecoder against images that the test support code generates, so each expected
 * result is known from the text or bytes that were encoded. Data functions build the rows, and the
 * matching test decodes each row with its own local decoders, because a decoder keeps a cache and
 * a decode counter that would otherwise carry over. Reading that counter through the private class
 * shows whether an answer came from the cache or from a new run. The size and aspect ratio checks
 * are static functions and are tested with bare numbers, without an image. The last test compares
 * against sample files on disk and is skipped when they cannot be opened.
 */
#include "barcode/barcodedecoder.h"
#include "barcode/barcodedecoder_p.h"
#include "support/barcodewriter.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace Trivaro;
using namespace Trivaro::Test;

// QTest::addColumn() and QFETCH store values in QVariant, so these types must be known to the
// meta-type system. The macro has to stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(Trivaro::BarcodeDecoder::BarcodeType)
Q_DECLARE_METATYPE(Trivaro::BarcodeDecoder::BarcodeTypes)
Q_DECLARE_METATYPE(QImage::Format)

namespace {
// Reads the counter from the decoder's private data. Tests compare it before and after a call: an
// unchanged value means the answer came from the cache or the request was turned down before
// decoding.
int decodeCount(const BarcodeDecoder &decoder)
{
    return BarcodeDecoderPrivate::get(decoder)->decodeCount;
}

// Used for the binary row of every matrix kind. It has to come back byte for byte from
// decodeBinary(), while decodeString() has to report no text for it.
const QByteArray binaryPayload = QByteArray::fromHex("2355543031303038303030303031302c02140a2b789c00ff80fe0d0a1b");
}

// Qt Test runs each private slot as a test and calls the slot of the same name with the suffix
// _data first to get its rows. Column names and types there must match the QFETCH lines of the
// test.
class BarcodeDecoderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Builds 15 rows: ASCII, accented and binary content for each of the four matrix kinds, and
    // one text row for each of the three linear kinds.
    void testRoundTrip_data()
    {
        QTest::addColumn<BarcodeDecoder::BarcodeType>("type");
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<QByteArray>("expectedBytes");

        // Upper case letters, digits, space and hyphen are all in the basic Code 39 character set,
        // so the same text can serve the matrix kinds, Code 39 and Code 93.
        const auto ascii = QStringLiteral("TICKET 1234-ABC");
        const auto accented = QStringLiteral("Zürich Genève");
        const struct {
            const char *name;
            BarcodeDecoder::BarcodeType type;
        } matrixKinds[] = {
            {"aztec", BarcodeDecoder::Aztec},
            {"qr", BarcodeDecoder::QRCode},
            {"pdf417", BarcodeDecoder::PDF417},
            {"datamatrix", BarcodeDecoder::DataMatrix},
        };
        for (const auto &kind : matrixKinds) {
            QTest::addRow("%s ascii", kind.name) << kind.type << BarcodeWriter::textImage(kind.type, ascii) << ascii << ascii.toUtf8();
            // Non-ASCII text is only text: its bytes depend on the code's character set.
            QTest::addRow("%s accented", kind.name) << kind.type << BarcodeWriter::textImage(kind.type, accented) << accented << QByteArray();
            // The expected text is a null QString, not an empty one. The test checks that
            // difference separately.
            QTest::addRow("%s binary", kind.name) << kind.type << BarcodeWriter::binaryImage(kind.type, binaryPayload) << QString() << binaryPayload;
        }
        QTest::newRow("code39") << BarcodeDecoder::Code39 << BarcodeWriter::textImage(BarcodeDecoder::Code39, ascii) << ascii << ascii.toUtf8();
        QTest::newRow("code93") << BarcodeDecoder::Code93 << BarcodeWriter::textImage(BarcodeDecoder::Code93, ascii) << ascii << ascii.toUtf8();
        // Code 128 encodes lower case directly, so this row also shows that case survives the
        // round trip.
        const auto mixedCase = QStringLiteral("Ticket 42/x");
        QTest::newRow("code128") << BarcodeDecoder::Code128 << BarcodeWriter::textImage(BarcodeDecoder::Code128, mixedCase) << mixedCase << mixedCase.toUtf8();
    }
    void testRoundTrip()
    {
        QFETCH(BarcodeDecoder::BarcodeType, type);
        QFETCH(QImage, image);
        QFETCH(QString, expectedText);
        QFETCH(QByteArray, expectedBytes);

        BarcodeDecoder decoder;
        QCOMPARE(decoder.decodeString(image, type), expectedText);
        // QCOMPARE treats a null and an empty QString as equal, so the line above would accept
        // either. Callers can rely on null meaning that there is no text.
        QCOMPARE(decoder.decodeString(image, type).isNull(), expectedText.isNull());
        QCOMPARE(decoder.decodeBinary(image, type), expectedBytes);
        // Two text requests and one binary request for the same image and kind must cost a single
        // decode: the first result holds both forms and answers the later calls.
        QCOMPARE(decodeCount(decoder), 1);

        // The kinds reach the barcode library as what they name.
        BarcodeDecoder anyKind;
        // A new decoder is needed here, as the first one already has this image in its cache and
        // would not have to detect the kind.
        QCOMPARE(anyKind.decodeString(image, BarcodeDecoder::Any), expectedText);
        BarcodeDecoder otherKinds;
        // Asks for every kind except the right one. For a QR image this is Any without the QRCode
        // bit, and the result must be null, so a code of a kind that was not requested is never
        // reported.
        QVERIFY(otherKinds.decodeString(image, BarcodeDecoder::BarcodeTypes(BarcodeDecoder::Any) & ~BarcodeDecoder::BarcodeTypes(type)).isNull());
    }

    // Covers 8 bit grey, 16, 24 and 32 bit colour in several channel orders, premultiplied alpha,
    // and the 1 and 8 bit indexed formats.
    void testImageFormats_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("grey") << QImage::Format_Grayscale8;
        QTest::newRow("rgb32") << QImage::Format_RGB32;
        QTest::newRow("argb32") << QImage::Format_ARGB32;
        QTest::newRow("rgb888") << QImage::Format_RGB888;
        QTest::newRow("rgbx8888") << QImage::Format_RGBX8888;
        QTest::newRow("rgba8888") << QImage::Format_RGBA8888;
        QTest::newRow("premultiplied") << QImage::Format_ARGB32_Premultiplied;
        QTest::newRow("mono") << QImage::Format_Mono;
        QTest::newRow("mono lsb") << QImage::Format_MonoLSB;
        QTest::newRow("indexed") << QImage::Format_Indexed8;
        QTest::newRow("rgb16") << QImage::Format_RGB16;
        QTest::newRow("bgr888") << QImage::Format_BGR888;
    }
    // Rows of 3 x 29 pixels are padded, so the row stride differs from the pixel width.
    void testImageFormats()
    {
        QFETCH(QImage::Format, format);
        const auto text = QStringLiteral("stride test");
        // A scale of 3 and a quiet zone of 4 modules give 21 + 2 * 4 = 29 modules, or 87 pixels a
        // side. QImage aligns rows to 4 bytes, so a grey row takes 88 bytes and an RGB888 row 264
        // instead of 261.
        const auto grey = BarcodeWriter::toImage(BarcodeWriter::textModules(BarcodeDecoder::QRCode, text), 3, 4);
        // Guards the premise of the test. If another text or scale made the width a multiple of 4,
        // grey rows would have no padding and a wrong stride would go unnoticed.
        QVERIFY(grey.width() % 4 != 0);
        const auto image = grey.convertToFormat(format);
        // Makes sure the conversion gave the requested format, so that no row silently tests a
        // different one.
        QCOMPARE(image.format(), format);
        BarcodeDecoder decoder;
        QCOMPARE(decoder.decodeString(image, BarcodeDecoder::QRCode), text);
    }

    // Indexed pixels are read through their colour table, whatever order it has.
    void testColourTables_data()
    {
        // Only indexed formats belong here: for others colorCount() is 0, and the table built in
        // the test would have no entry 0 to write.
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("mono") << QImage::Format_Mono;
        QTest::newRow("mono lsb") << QImage::Format_MonoLSB;
        QTest::newRow("indexed") << QImage::Format_Indexed8;
    }
    void testColourTables()
    {
        QFETCH(QImage::Format, format);
        const auto text = QStringLiteral("colour table");
        QImage image = BarcodeWriter::toImage(BarcodeWriter::textModules(BarcodeDecoder::QRCode, text), 3, 4).convertToFormat(format);
        // The same picture with the entries swapped: dark red at index 0, pale yellow at the last.
        QVector<QRgb> table(image.colorCount());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // For indexed formats setPixel() takes a table index, while pixel() returns the
                // colour found through the table. Dark pixels get index 0 and light ones the last
                // index, which is 1 for the mono formats.
                image.setPixel(x, y, qGray(image.pixel(x, y)) < 128 ? 0 : uint(table.size() - 1));
            }
        }
        // Every entry becomes pale first and then only index 0 dark. By qGray() the two colours
        // are 237 and 33, so the contrast stays high although neither is pure white or black.
        table.fill(qRgb(0xff, 0xf0, 0xc0));
        table[0] = qRgb(0x60, 0, 0);
        // Has to follow the loop, which still reads the old colours through the old table to tell
        // dark from light.
        image.setColorTable(table);
        BarcodeDecoder decoder;
        QCOMPARE(decoder.decodeString(image, BarcodeDecoder::QRCode), text);
    }

    void testDifficultImages_data()
    {
        QTest::addColumn<QImage>("image");
        // All three rows draw the same Aztec modules, so they differ only in polarity and margin.
        const auto modules = BarcodeWriter::textModules(BarcodeDecoder::Aztec, QStringLiteral("difficult image"));
        auto inverted = BarcodeWriter::toImage(modules);
        inverted.invertPixels();
        QTest::newRow("light on dark") << inverted;
        QTest::newRow("no quiet zone") << BarcodeWriter::toImage(modules, 4, 0);
        // Combines both difficulties: the code is light on dark and its outermost modules touch
        // the image border.
        auto invertedTight = BarcodeWriter::toImage(modules, 4, 0);
        invertedTight.invertPixels();
        QTest::newRow("light on dark without quiet zone") << invertedTight;
    }
    void testDifficultImages()
    {
        QFETCH(QImage, image);
        BarcodeDecoder decoder;
        // Each image is decoded twice with separate decoders, once with the kind given and once
        // with IgnoreAspectRatio, so the second run cannot profit from the first one's cache.
        QCOMPARE(decoder.decodeString(image, BarcodeDecoder::Aztec), QStringLiteral("difficult image"));
        BarcodeDecoder thorough;
        QCOMPARE(thorough.decodeString(image, BarcodeDecoder::IgnoreAspectRatio), QStringLiteral("difficult image"));
    }

    // Even without size limits, a side beyond 16384 pixels is not handed to the barcode library.
    void testOverlongImage_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("decoded");
        // The two rows sit on either side of the limit, so an off-by-one in the comparison fails
        // one of them.
        QTest::newRow("16384 pixels") << 16384 << true;
        QTest::newRow("16385 pixels") << 16385 << false;
    }
    void testOverlongImage()
    {
        QFETCH(int, height);
        QFETCH(bool, decoded);
        const auto code = BarcodeWriter::textImage(BarcodeDecoder::QRCode, QStringLiteral("tall"));
        // The canvas is as wide as the code but far taller. The code sits at the top and the rest
        // is white, so only the height differs between the rows.
        QImage image(code.width(), height, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        // The temporary painter is destroyed at the end of the statement, which finishes painting
        // before the image is decoded.
        QPainter(&image).drawImage(0, 0, code);
        BarcodeDecoder decoder;
        // IgnoreAspectRatio takes the ratio and upper size checks out of play, leaving the side
        // length as the only reason to refuse the image.
        QCOMPARE(decoder.decodeString(image, BarcodeDecoder::IgnoreAspectRatio), decoded ? QStringLiteral("tall") : QString());
    }

    // The rows bracket each bound, whichever way the image is turned. The longer side passes at 27
    // and fails at 26, the shorter passes at 11 and fails at 10. At the upper end 1999x1099
    // passes, while a long side of 2000 or a short side of 1100 fails.
    void testPlausibleSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("plausible");
        QTest::addColumn<bool>("plausibleWithoutLimits");
        QTest::newRow("20x20 too small") << 20 << 20 << false << false;
        QTest::newRow("26x26 too small") << 26 << 26 << false << false;
        QTest::newRow("27x11") << 27 << 11 << true << true;
        QTest::newRow("27x10 too thin") << 27 << 10 << false << false;
        QTest::newRow("11x27 portrait") << 11 << 27 << true << true;
        QTest::newRow("2000x500 too long") << 2000 << 500 << false << true;
        QTest::newRow("1100x1200 too large") << 1100 << 1200 << false << true;
        QTest::newRow("1999x1099") << 1999 << 1099 << true << true;
    }
    void testPlausibleSize()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, plausible);
        QFETCH(bool, plausibleWithoutLimits);
        const BarcodeDecoder::BarcodeTypes some = BarcodeDecoder::QRCode | BarcodeDecoder::Code128;
        // The check returns the requested set unchanged or an empty set; it does not pick single
        // kinds by size.
        QCOMPARE(BarcodeDecoder::isPlausibleSize(width, height, some), plausible ? some : BarcodeDecoder::BarcodeTypes());
        // SkipAspectRatioCheck lifts the upper limits only. 2000x500 becomes plausible, but 26x26
        // and 27x10 stay too small. The flag itself is part of the returned set.
        const auto unlimited = some | BarcodeDecoder::SkipAspectRatioCheck;
        QCOMPARE(BarcodeDecoder::isPlausibleSize(width, height, unlimited), plausibleWithoutLimits ? unlimited : BarcodeDecoder::BarcodeTypes());
    }

    // The ratio is the longer side over the shorter, so 100x400 gives the same result as 400x100.
    // The ranges have a gap and an overlap: 390/300 = 1.3 fits no kind, while 390/200 = 1.95 fits
    // both PDF417 and the linear kinds.
    void testAspectRatio_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<BarcodeDecoder::BarcodeTypes>("expected");
        QTest::newRow("square") << 300 << 300 << BarcodeDecoder::BarcodeTypes(BarcodeDecoder::AnySquare);
        QTest::newRow("1.25 still square") << 500 << 400 << BarcodeDecoder::BarcodeTypes(BarcodeDecoder::AnySquare);
        QTest::newRow("1.3 nothing") << 390 << 300 << BarcodeDecoder::BarcodeTypes();
        QTest::newRow("1.5 pdf417") << 300 << 200 << BarcodeDecoder::BarcodeTypes(BarcodeDecoder::PDF417);
        QTest::newRow("1.95 pdf417 and linear") << 390 << 200 << (BarcodeDecoder::PDF417 | BarcodeDecoder::Any1D);
        QTest::newRow("4:1") << 400 << 100 << (BarcodeDecoder::PDF417 | BarcodeDecoder::Any1D);
        QTest::newRow("1:4 portrait") << 100 << 400 << (BarcodeDecoder::PDF417 | BarcodeDecoder::Any1D);
        QTest::newRow("7:1 linear") << 700 << 100 << BarcodeDecoder::BarcodeTypes(BarcodeDecoder::Any1D);
        QTest::newRow("8:1 linear") << 800 << 100 << BarcodeDecoder::BarcodeTypes(BarcodeDecoder::Any1D);
        QTest::newRow("9:1 nothing") << 900 << 100 << BarcodeDecoder::BarcodeTypes();
        // A side of zero has no ratio and must give an empty set.
        QTest::newRow("no height") << 100 << 0 << BarcodeDecoder::BarcodeTypes();
    }
    void testAspectRatio()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(BarcodeDecoder::BarcodeTypes, expected);
        QCOMPARE(BarcodeDecoder::isPlausibleAspectRatio(width, height, BarcodeDecoder::Any), expected);
        // The result is limited to what was requested, so for QRCode alone only the square rows
        // give anything.
        QCOMPARE(BarcodeDecoder::isPlausibleAspectRatio(width, height, BarcodeDecoder::QRCode), expected & BarcodeDecoder::QRCode);
        // With IgnoreAspectRatio the whole set comes back for every row, even the one with height
        // 0.
        QCOMPARE(BarcodeDecoder::isPlausibleAspectRatio(width, height, BarcodeDecoder::IgnoreAspectRatio), BarcodeDecoder::BarcodeTypes(BarcodeDecoder::IgnoreAspectRatio));
        // maybeBarcode() applies the size check as well. Apart from the row with height 0, whose
        // result is empty either way, these sizes are within the limits, so the ratio alone
        // decides.
        QCOMPARE(BarcodeDecoder::maybeBarcode(width, height, BarcodeDecoder::Any), expected);
    }

    void testMaybeBarcode()
    {
        // Both squares have a fitting ratio and fail on size alone, one too small and one too
        // large.
        QCOMPARE(BarcodeDecoder::maybeBarcode(20, 20, BarcodeDecoder::Any), BarcodeDecoder::BarcodeTypes());
        QCOMPARE(BarcodeDecoder::maybeBarcode(1100, 1100, BarcodeDecoder::Any), BarcodeDecoder::BarcodeTypes());
        // Would fail the upper limits on both sides, but IgnoreAspectRatio lifts them along with
        // the ratio check.
        QCOMPARE(BarcodeDecoder::maybeBarcode(1100, 5000, BarcodeDecoder::IgnoreAspectRatio), BarcodeDecoder::BarcodeTypes(BarcodeDecoder::IgnoreAspectRatio));
    }

    // A failed search is cached too, separately for each kind, so a blank image is not searched
    // twice for the same one. The counter is checked after each step.
    void testCacheMisses()
    {
        QImage blank(200, 200, QImage::Format_Grayscale8);
        blank.fill(0xff);
        BarcodeDecoder decoder;
        QVERIFY(decoder.decodeString(blank, BarcodeDecoder::QRCode).isNull());
        QCOMPARE(decodeCount(decoder), 1);
        QVERIFY(decoder.decodeBinary(blank, BarcodeDecoder::QRCode).isEmpty());
        QCOMPARE(decodeCount(decoder), 1);
        // A copy shares the cache entry.
        const QImage copy = blank;
        QVERIFY(decoder.decodeString(copy, BarcodeDecoder::QRCode).isNull());
        QCOMPARE(decodeCount(decoder), 1);
        // Aztec has not been tried yet.
        QVERIFY(decoder.decodeString(blank, BarcodeDecoder::Aztec).isNull());
        QCOMPARE(decodeCount(decoder), 2);
        // Both kinds are already known to be absent, so the combined request needs no further
        // decode.
        QVERIFY(decoder.decodeString(blank, BarcodeDecoder::Aztec | BarcodeDecoder::QRCode).isNull());
        QCOMPARE(decodeCount(decoder), 2);
        // Changed pixels make a new image for the cache.
        QImage changed = blank;
        // Writing a pixel detaches the copy and gives it a new QImage::cacheKey(). One pixel is
        // enough, and blank keeps its own key and cache entry.
        changed.setPixel(0, 0, 0);
        QVERIFY(decoder.decodeString(changed, BarcodeDecoder::QRCode).isNull());
        QCOMPARE(decodeCount(decoder), 3);

        decoder.clearCache();
        QVERIFY(decoder.decodeString(blank, BarcodeDecoder::QRCode).isNull());
        // Clearing drops the results but not the counter, which goes on from 3 to 4.
        QCOMPARE(decodeCount(decoder), 4);
    }

    void testCacheKeepsKindsApart()
    {
        const auto image = BarcodeWriter::textImage(BarcodeDecoder::QRCode, QStringLiteral("QR content"));
        BarcodeDecoder decoder;
        QCOMPARE(decoder.decodeString(image, BarcodeDecoder::QRCode), QStringLiteral("QR content"));
        QCOMPARE(decodeCount(decoder), 1);
        // Another kind decodes again and does not see the QR content.
        QVERIFY(decoder.decodeString(image, BarcodeDecoder::Aztec).isNull());
        QVERIFY(decoder.decodeBinary(image, BarcodeDecoder::Aztec).isEmpty());
        QCOMPARE(decodeCount(decoder), 2);
        // The cached QR result answers this although Aztec is known to be absent: one matching
        // kind is enough. ASCII text is also available as bytes.
        QCOMPARE(decoder.decodeBinary(image, BarcodeDecoder::QRCode | BarcodeDecoder::Aztec), QByteArray("QR content"));
        QCOMPARE(decodeCount(decoder), 2);

        // Entries are stored under QImage::cacheKey(). After the two decodes the entry lists
        // QRCode as found and Aztec as absent, and no kind that was never tried.
        const auto &entry = BarcodeDecoderPrivate::get(decoder)->cache.value(image.cacheKey());
        QCOMPARE(entry.positive, BarcodeDecoder::BarcodeTypes(BarcodeDecoder::QRCode));
        QCOMPARE(entry.negative, BarcodeDecoder::BarcodeTypes(BarcodeDecoder::Aztec));
    }

    void testNothingRequested()
    {
        const auto image = BarcodeWriter::textImage(BarcodeDecoder::QRCode, QStringLiteral("QR content"));
        BarcodeDecoder decoder;
        QVERIFY(decoder.decodeString(image, {}).isNull());
        // SkipAspectRatioCheck is only a modifier and names no kind, so by itself it requests
        // nothing.
        QVERIFY(decoder.decodeBinary(image, BarcodeDecoder::SkipAspectRatioCheck).isEmpty());
        QVERIFY(decoder.decodeString(QImage(), BarcodeDecoder::Any).isNull());
        // An empty request and a null image are both turned down before the decoder runs.
        QCOMPARE(decodeCount(decoder), 0);
    }

    // The names are file name stems: the test appends one suffix for the raw payload and another
    // for the picture.
    void testRealTickets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("918-3 City-Mobil") << QStringLiteral("Muster 918-3 City-Mobil Ticket");
        QTest::newRow("918-9 Schleswig-Holstein") << QStringLiteral("Muster 918-9 Länderticket Schleswig-Holstein");
    }
    void testRealTickets()
    {
        QFETCH(QString, name);
        // TRIVARO_CORPORA_DIR must be defined as a string literal, since it is joined with the
        // literal next to it at compile time.
        const QString base = QStringLiteral(TRIVARO_CORPORA_DIR "/uic9183-samples/") + name;
        QFile raw(base + QLatin1String(".raw"));
        if (!raw.open(QFile::ReadOnly)) {
            QSKIP("real ticket samples not available");
        }
        const QImage image(base + QLatin1String("_0_decoded.jpg"));
        // Once the raw file is there, a missing or unreadable picture is a failure and not a
        // reason to skip.
        QVERIFY(!image.isNull());
        BarcodeDecoder decoder;
        QCOMPARE(decoder.decodeBinary(image, BarcodeDecoder::IgnoreAspectRatio), raw.readAll());
        // The payload is binary, so it must not be offered as text as well.
        QVERIFY(decoder.decodeString(image, BarcodeDecoder::IgnoreAspectRatio).isNull());
    }
};

// Drawing images onto a QImage needs no QGuiApplication, so the test runs without a display. The
// moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(BarcodeDecoderTest)

#include "barcodedecodertest.moc"
