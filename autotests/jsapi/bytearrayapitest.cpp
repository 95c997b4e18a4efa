/*
 * Calls the functions of JsApi::ByteArray from scripts in one JavaScript engine that all tests
 * share. Binary data reaches a script through the global "input", which a test sets just before
 * evaluating, and the result comes back as a string, number or byte array to compare. The setup
 * slot has to run first: it registers the object and loads the script that provides
 * describeMessage, the function that turns a protobuf message into readable text. Compressed input
 * is produced here with zlib itself, so the expected output is simply the data that went in.
 */
#include "jsapi/bytearray_p.h"

#include "support/messagecapture.h"
#include "support/rsp6ticket.h"

#include <QFile>
#include <QJSEngine>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <zlib.h>

#include <optional>

using namespace Trivaro;

namespace {

// zlib or gzip data, depending on the window bits.
QByteArray compress(const QByteArray &data, int windowBits)
{
    // Zero-initialised because deflateInit2 reads the allocator fields, where null selects zlib's
    // own allocation functions.
    z_stream stream {};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return {};
    }
    // deflateBound needs the initialised stream and returns an upper limit for the compressed
    // size, so a single deflate call with Z_FINISH can complete.
    QByteArray output(static_cast<int>(deflateBound(&stream, static_cast<uLong>(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    const int result = deflate(&stream, Z_FINISH);
    output.truncate(static_cast<int>(stream.total_out));
    deflateEnd(&stream);
    // Anything but Z_STREAM_END means incomplete output. The null array returned then is what
    // testInflate checks for before it uses a row.
    return result == Z_STREAM_END ? output : QByteArray();
}

QByteArray zlibData(const QByteArray &data)
{
    return compress(data, MAX_WBITS);
}

QByteArray gzipData(const QByteArray &data)
{
    // Adding 16 to the window bits makes zlib write a gzip header and trailer in place of its own.
    return compress(data, MAX_WBITS + 16);
}

// Not compressible, so that its compressed form is large too.
QByteArray randomBytes(int size)
{
    QByteArray data(size, '\0');
    // The fixed seed makes the bytes repeatable, also across sizes: randomBytes(4096) equals the
    // first 4096 bytes of randomBytes(5000), which the row with cut output relies on.
    QRandomGenerator generator(42);
    for (auto &byte : data) {
        byte = char(generator.bounded(256));
    }
    return data;
}

}

class ByteArrayApiTest : public QObject
{
    Q_OBJECT
private:
    // Globals survive from one test to the next, so a test that reads "input" must set it itself.
    QJSEngine m_engine;

    // Logs a script error but still returns it, leaving it to the caller's comparison to fail.
    QJSValue evaluate(const QString &script)
    {
        const auto value = m_engine.evaluate(script);
        if (value.isError()) {
            qWarning() << value.toString();
        }
        return value;
    }
    void setInput(const QByteArray &input) { m_engine.globalObject().setProperty(QStringLiteral("input"), m_engine.toScriptValue(input)); }

private Q_SLOTS:
    void initTestCase()
    {
        m_engine.globalObject().setProperty(QStringLiteral("ByteArray"), m_engine.newQObject(new JsApi::ByteArray(&m_engine)));
        QFile script(QStringLiteral(TRIVARO_TEST_DATA_DIR "/scripts/protobuf.js"));
        QVERIFY(script.open(QFile::ReadOnly));
        // Evaluated at global scope, so the functions the script declares stay callable in later
        // tests.
        QVERIFY(!evaluate(QString::fromUtf8(script.readAll())).isError());
    }

    void testInflate_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        // Empty means that no message may appear, a leading "^" marks a regular expression, and
        // other text must match exactly.
        QTest::addColumn<QString>("warning");

        const QByteArray text("A ticket payload, compressed. A ticket payload, compressed.");
        QTest::newRow("zlib") << zlibData(text) << text << QString();
        QTest::newRow("gzip") << gzipData(text) << text << QString();
        // Output of exactly 4096 bytes passes without a warning. In the next row the last 904 of
        // 5000 bytes are dropped and the warning is expected.
        QTest::newRow("exactly 4096 bytes") << zlibData(randomBytes(4096)) << randomBytes(4096) << QString();
        QTest::newRow("cut at 4096 bytes") << zlibData(randomBytes(5000)) << randomBytes(4096)
                                           << "zlib decompression output cut at 4096 bytes";
        QTest::newRow("not compressed") << QByteArray("plain text") << QByteArray() << "^zlib decompression failed  incorrect header check \\d+$";
        QTest::newRow("empty") << QByteArray() << QByteArray() << "^zlib decompression failed  buffer error 0$";
    }
    void testInflate()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        QFETCH(QString, warning);
        // Catches a failed compression in the test data: a null input is acceptable only where no
        // output is expected.
        QVERIFY(!input.isNull() || output.isNull());
        setInput(input);
        // Expected messages have to be announced before the script runs, and the test also fails
        // if an announced message does not arrive.
        if (warning.startsWith(QLatin1Char('^'))) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        } else if (!warning.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg, warning.toUtf8().constData());
        }
        // Optional, so that capturing is limited to rows without a warning, yet lasts beyond the
        // block that starts it until the texts are compared.
        std::optional<Test::MessageCapture> capture;
        if (warning.isEmpty()) {
            capture.emplace();
        }
        const auto result = evaluate(QStringLiteral("ByteArray.inflate(input)"));
        if (capture) {
            QCOMPARE(capture->texts(), QStringList());
        }
        // A null output stands for failed decompression, which scripts see as undefined and not as
        // an empty buffer.
        if (output.isNull()) {
            QVERIFY(result.isUndefined());
        } else {
            QCOMPARE(result.toVariant().toByteArray(), output);
        }
    }

    void testConversions_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");

        QTest::newRow("toBase64") << QByteArray("\x00\xFF ticket", 9) << "ByteArray.toBase64(input)" << "AP8gdGlja2V0";
        // A string argument is encoded as UTF-8 first: "äb" becomes C3 A4 62, which is "w6Ri" in
        // Base64.
        QTest::newRow("toBase64 of a string") << QByteArray() << "ByteArray.toBase64('äb')" << "w6Ri";
        QTest::newRow("fromBase64") << QByteArray() << "ByteArray.decodeLatin1(ByteArray.fromBase64('dGlja2V0'))" << "ticket";
        QTest::newRow("fromBase64 keeps bytes") << QByteArray() << "new Uint8Array(ByteArray.fromBase64('AP8=')).join(',')" << "0,255";
        // The literal is split because the "e" would otherwise be read as a further hex digit of
        // \x9F.
        QTest::newRow("decodeUtf8") << QByteArray("Gr\xC3\xBC\xC3\x9F" "e") << "ByteArray.decodeUtf8(input)" << QStringLiteral("Grüße");
        // Both text decoders stop at the first NUL, so the later Latin-1 row that starts with one
        // yields an empty string.
        QTest::newRow("decodeUtf8 up to NUL") << QByteArray("ab\0cd", 5) << "ByteArray.decodeUtf8(input)" << "ab";
        QTest::newRow("decodeLatin1") << QByteArray("Gr\xFC\xDF" "e") << "ByteArray.decodeLatin1(input)" << QStringLiteral("Grüße");
        QTest::newRow("decodeLatin1 up to NUL") << QByteArray("\0ab", 3) << "ByteArray.decodeLatin1(input)" << "";
        QTest::newRow("toArrayBuffer") << QByteArray("\x01\x02\x03") << "new Uint8Array(ByteArray.toArrayBuffer(input)).join(',')" << "1,2,3";
        QTest::newRow("toArrayBuffer of a string") << QByteArray() << "new Uint8Array(ByteArray.toArrayBuffer('é')).join(',')" << "195,169";
    }
    void testConversions()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, script);
        setInput(input);
        QTEST(evaluate(script).toString(), "expected");
    }

    void testBitArray_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<double>("expected");

        // The input ABCD is 1010 1011 1100 1101 in bits. Counting from the most significant bit,
        // positions 4 to 11 are 1011 1100, or 0xBC.
        QTest::newRow("across a byte boundary") << "4, 8" << double(0xBC);
        QTest::newRow("first bit") << "0, 1" << 1.0;
        QTest::newRow("all bits") << "0, 16" << double(0xABCD);
        QTest::newRow("last bit") << "15, 1" << 1.0;
        // From bit 9 only 7 of the 16 bits remain. The read gives 0 as a whole instead of the bits
        // that are left.
        QTest::newRow("past the end") << "9, 8" << 0.0;
        QTest::newRow("from the end") << "16, 1" << 0.0;
        QTest::newRow("negative start") << "-1, 4" << 0.0;
        QTest::newRow("no bits") << "0, 0" << 0.0;
        QTest::newRow("more than 64 bits") << "0, 65" << 0.0;
    }
    void testBitArray()
    {
        QFETCH(QString, arguments);
        setInput(QByteArray::fromHex("ABCD"));
        const auto value = evaluate(QStringLiteral("ByteArray.toBitArray(input).readNumberMSB(%1)").arg(arguments));
        QVERIFY(value.isNumber());
        QTEST(value.toNumber(), "expected");
    }

    void testBitArrayOf64Bits()
    {
        setInput(QByteArray::fromHex("00000000000000FF80"));
        // Starting at bit 1, the 64 bits touch all nine bytes. They end with the eight ones of FF
        // and the top bit of 80, which makes nine ones, or 0x1FF.
        QCOMPARE(evaluate(QStringLiteral("ByteArray.toBitArray(input).readNumberMSB(1, 64)")).toNumber(), double(0x1FF));
    }

    void testProtobufStreamReader_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("expected");

        // A key byte is the field number times 8 plus the wire type, and varints carry 7 bits per
        // byte, lowest first: 96 01 is 22 + 1 * 128 = 150. Key 25 is field 4 with wire type 5,
        // shown as "4:5".
        QTest::newRow("message") << QByteArray::fromHex("089601" "120774657374696e67" "1a0408051007" "2501000000" "28ac02")
                                 << "1=150 2='testing' 3={1=5 2=7} 4:5 5=300";
        QTest::newRow("nested twice") << QByteArray::fromHex("1a04" "1a02" "0801") << "3={3={1=1}}";
        // The length 9 exceeds the two bytes left, so field 3 comes out empty and reading
        // continues right after the length byte, where 08 05 gives "1=5".
        QTest::newRow("length past the end") << QByteArray::fromHex("0801" "1a09" "0805") << "1=1 3={} 1=5";
        QTest::newRow("empty") << QByteArray() << "";
    }
    void testProtobufStreamReader()
    {
        QFETCH(QByteArray, message);
        setInput(message);
        // Strings and nested messages share a wire type, so the script has to be told that field 3
        // is a message.
        QTEST(evaluate(QStringLiteral("describeMessage(ByteArray.toProtobufStreamReader(input), [3])")).toString(), "expected");
    }

    void testDecodeRsp6Ticket()
    {
        // The identity key among the test keys decrypts a block to itself.
        const QByteArray payload("\x06\x01 RSP-6 payload");
        m_engine.globalObject().setProperty(QStringLiteral("ticket"),
            QString::fromLatin1(Test::Rsp6Ticket::text(Test::Rsp6Ticket::paddedBlock(1, payload, 0xFF))));
        QCOMPARE(evaluate(QStringLiteral("ByteArray.decodeRsp6Ticket(ticket)")).toVariant().toByteArray(), payload);
        // Reading byteLength inside the script shows that the result is a buffer there too, not
        // just after conversion to a C++ type.
        QCOMPARE(evaluate(QStringLiteral("ByteArray.decodeRsp6Ticket(ticket).byteLength")).toInt(), payload.size());
        QCOMPARE(evaluate(QStringLiteral("ByteArray.decodeRsp6Ticket('06 not a ticket').byteLength")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(ByteArrayApiTest)

#include "bytearrayapitest.moc"
