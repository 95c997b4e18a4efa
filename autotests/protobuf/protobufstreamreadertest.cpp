/*
 * Feeds hand-encoded protobuf bytes to ProtobufStreamReader and checks both the values and where
 * the cursor stands afterwards. fieldNumber() and wireType() only look at the next tag, while the
 * read functions and skip() move on, so a test usually proves correct consumption by reading the
 * field that follows. Much of the input is cut off or malformed: the reader must then reach its
 * end without looping, and walk() measures this by counting steps.
 */
#include "support/messagecapture.h"
#include "tickets/protobuf/protobufstreamreader.h"

#include <QTest>

using namespace Trivaro;

namespace {
// Walks a message the way a script does, descending into every LEN field that parses as one;
// returns the number of steps, each of which must consume input.
int walk(ProtobufStreamReader reader, int depth = 0)
{
    int steps = 0;
    // The step limit turns a reader that stops consuming input into a failed comparison instead of
    // an endless loop.
    while (!reader.atEnd() && steps < 10000) {
        ++steps;
        switch (reader.wireType()) {
        case ProtobufStreamReader::VARINT:
            reader.readVarintField();
            break;
        case ProtobufStreamReader::LEN:
            // Strings and nested messages share one wire type, so text is walked as a message too.
            // The depth limit bounds the recursion; below it, readString() still consumes the
            // field.
            if (depth < 8) {
                steps += walk(reader.readSubMessage(), depth + 1);
            } else {
                reader.readString();
            }
            break;
        default:
            reader.skip();
            break;
        }
    }
    return steps;
}
}

class ProtobufStreamReaderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testVarintField_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<quint64>("fieldNumber");
        QTest::addColumn<quint64>("value");
        QTest::addColumn<bool>("atEnd");

        // The tag 08 is field 1 with wire type 0. The value takes 7 bits per byte, lowest first:
        // 0x16 + (1 << 7) = 22 + 128 = 150.
        QTest::newRow("150") << QByteArray::fromHex("089601") << quint64(1) << quint64(150) << true;
        // The tag itself is a varint: 0x78 + (7 << 7) = 1016, which is 127 << 3 with wire type 0.
        QTest::newRow("multi-byte tag") << QByteArray::fromHex("f80701") << quint64(127) << quint64(1) << true;
        // Nine full groups give 63 bits and the tenth byte adds the last one.
        QTest::newRow("maximum") << QByteArray::fromHex("08ffffffffffffffffff01") << quint64(1) << ~quint64(0) << true;
        // Groups beyond 64 bits are consumed and ignored, the next field stays readable.
        QTest::newRow("overlong") << QByteArray::fromHex("08ffffffffffffffffffff011007") << quint64(1) << ~quint64(0) << false;
        // The continuation bit of 96 promises another byte. The bits read so far, 0x16, are
        // returned and the reader is at its end.
        QTest::newRow("cut off") << QByteArray::fromHex("0896") << quint64(1) << quint64(0x16) << true;
        QTest::newRow("value missing") << QByteArray::fromHex("08") << quint64(1) << quint64(0) << true;
    }

    void testVarintField()
    {
        QFETCH(QByteArray, data);
        QFETCH(quint64, fieldNumber);
        QFETCH(quint64, value);
        QFETCH(bool, atEnd);

        ProtobufStreamReader reader(data);
        QVERIFY(!reader.atEnd());
        QCOMPARE(reader.fieldNumber(), fieldNumber);
        QCOMPARE(reader.wireType(), ProtobufStreamReader::VARINT);
        // Asked again to show that neither getter has moved the cursor.
        QCOMPARE(reader.fieldNumber(), fieldNumber);
        QCOMPARE(reader.readVarintField(), value);
        QCOMPARE(reader.atEnd(), atEnd);
    }

    void testString()
    {
        // Three fields: "abc", an empty string in the same field 2, and field 3, whose length 4
        // counts UTF-8 bytes and not the three characters.
        ProtobufStreamReader reader(QByteArray::fromHex("120361626312001a04c3bc6f6b"));
        QCOMPARE(reader.fieldNumber(), quint64(2));
        QCOMPARE(reader.wireType(), ProtobufStreamReader::LEN);
        QCOMPARE(reader.readString(), QStringLiteral("abc"));
        QCOMPARE(reader.readString(), QString());
        QCOMPARE(reader.fieldNumber(), quint64(3));
        QCOMPARE(reader.readString(), QStringLiteral("ü" "ok"));
        QVERIFY(reader.atEnd());
    }

    void testLengthTooLarge_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("10 of 3 bytes") << QByteArray::fromHex("120a616263");
        // The length is the largest 64-bit number, so adding it to the cursor or narrowing it to a
        // signed type would wrap around and could slip past a bounds check.
        QTest::newRow("64-bit length") << QByteArray::fromHex("12ffffffffffffffffff01616263");
    }

    // The field does not fit: nothing is returned and the cursor stands after the length.
    void testLengthTooLarge()
    {
        QFETCH(QByteArray, data);
        ProtobufStreamReader reader(data);
        QCOMPARE(reader.readString(), QString());
        // The bytes of "abc" are now taken for a tag: 'a' is 0x61, which is field 12 with wire
        // type 1.
        QCOMPARE(reader.fieldNumber(), quint64('a' >> 3));
        QCOMPARE(reader.wireType(), ProtobufStreamReader::I64);

        ProtobufStreamReader subReader(data);
        QVERIFY(subReader.readSubMessage().atEnd());
        QCOMPARE(subReader.fieldNumber(), quint64('a' >> 3));
    }

    void testNotLengthDelimited()
    {
        ProtobufStreamReader reader(QByteArray::fromHex("0801"));
        // A read of the wrong type returns nothing and leaves the cursor alone, so the varint can
        // still be read below.
        QCOMPARE(reader.readString(), QString());
        QVERIFY(reader.readSubMessage().atEnd());
        QCOMPARE(reader.readVarintField(), quint64(1));
    }

    void testSubMessage()
    {
        ProtobufStreamReader reader;
        {
            // The sub-reader keeps the bytes alive after every other copy is gone.
            ProtobufStreamReader parent(QByteArray::fromHex("1a0208012005"));
            // Taking the sub-message moves the parent past it at once, whether or not the
            // sub-reader is ever read.
            reader = parent.readSubMessage();
            QCOMPARE(parent.fieldNumber(), quint64(4));
            QCOMPARE(parent.readVarintField(), quint64(5));
            QVERIFY(parent.atEnd());
        }
        QVERIFY(!reader.atEnd());
        QCOMPARE(reader.fieldNumber(), quint64(1));
        QCOMPARE(reader.readVarintField(), quint64(1));
        QVERIFY(reader.atEnd());
    }

    void testDefault()
    {
        ProtobufStreamReader reader;
        QVERIFY(reader.atEnd());
        QCOMPARE(reader.fieldNumber(), quint64(0));
        QCOMPARE(reader.readVarintField(), quint64(0));
        QCOMPARE(reader.readString(), QString());
        QVERIFY(reader.readSubMessage().atEnd());
        reader.skip();
        QVERIFY(reader.atEnd());
        QVERIFY(ProtobufStreamReader(QByteArray()).atEnd());
        // A null pointer counts as empty whatever size comes with it.
        QVERIFY(ProtobufStreamReader(nullptr, 5).atEnd());
    }

    // Fixed-size fields are skipped by their size, so the fields after them stay readable.
    void testSkip_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<ProtobufStreamReader::WireType>("wireType");
        QTest::newRow("varint") << QByteArray::fromHex("08ac02") << ProtobufStreamReader::VARINT;
        QTest::newRow("len") << QByteArray::fromHex("1203616263") << ProtobufStreamReader::LEN;
        QTest::newRow("empty len") << QByteArray::fromHex("1200") << ProtobufStreamReader::LEN;
        QTest::newRow("fixed64") << QByteArray::fromHex("090102030405060708") << ProtobufStreamReader::I64;
        QTest::newRow("fixed32") << QByteArray::fromHex("1d01020304") << ProtobufStreamReader::I32;
    }

    void testSkip()
    {
        QFETCH(QByteArray, field);
        QFETCH(ProtobufStreamReader::WireType, wireType);
        Test::MessageCapture capture;
        // The second copy shows that the first skip ended exactly on a tag. The closing 782a is
        // field 15 with value 42.
        ProtobufStreamReader reader(field + field + QByteArray::fromHex("782a"));
        QCOMPARE(reader.wireType(), wireType);
        reader.skip();
        reader.skip();
        QCOMPARE(reader.fieldNumber(), quint64(15));
        QCOMPARE(reader.readVarintField(), quint64(42));
        QVERIFY(reader.atEnd());
        QVERIFY(capture.isEmpty());
    }

    void testSkipCutOff_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("fixed64") << QByteArray::fromHex("09010203");
        QTest::newRow("fixed32") << QByteArray::fromHex("1d0102");
        // Ten bytes are announced and one is there. The first skip stops after the length, then
        // 0x61 is taken for the tag of a cut-off 64-bit field, which makes two steps.
        QTest::newRow("len") << QByteArray::fromHex("120a61");
        QTest::newRow("varint") << QByteArray::fromHex("08ff");
    }

    void testSkipCutOff()
    {
        QFETCH(QByteArray, data);
        Test::MessageCapture capture;
        ProtobufStreamReader reader(data);
        int steps = 0;
        for (; !reader.atEnd() && steps < 10; ++steps) {
            reader.skip();
        }
        QVERIFY(reader.atEnd());
        QVERIFY(steps <= 2);
        QVERIFY(capture.isEmpty());
    }

    void testUnsupportedWireType_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("message");
        // The low three bits of the first byte are the wire type: 0b is 3, and the rows below have
        // 4, 6 and 7. The 0801 behind it would be a valid field.
        QTest::newRow("start group") << QByteArray::fromHex("0b0801") << QStringLiteral("SGROUP");
        QTest::newRow("end group") << QByteArray::fromHex("0c0801") << QStringLiteral("EGROUP");
        QTest::newRow("wire type 6") << QByteArray::fromHex("0e0801") << QStringLiteral("6");
        QTest::newRow("wire type 7") << QByteArray::fromHex("0f0801") << QStringLiteral("7");
    }

    void testUnsupportedWireType()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, message);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QLatin1String("encountered deprecated or unsupported protobuf wire type! ") + message));
        ProtobufStreamReader reader(data);
        reader.skip();
        // The size of such a field is unknown, so the reader gives up the remaining input instead
        // of guessing where the next tag is.
        QVERIFY(reader.atEnd());
    }

    // Every prefix of a nested message reads to its end in steps that each consume input.
    void testTruncated()
    {
        const auto message = QByteArray::fromHex("08960112036162631a0c0801120808ac021d0102030409010203040506070878ffffffffff0f");
        // Five fields at the top, one step for "abc" read as a cut-off 64-bit field, two in the
        // message of field 3 and two in the one nested in it.
        QCOMPARE(walk(ProtobufStreamReader(message)), 10);
        for (int size = 0; size < message.size(); ++size) {
            const auto prefix = message.left(size);
            // A step takes at least one byte, so the steps cannot outnumber the bytes. The prefix
            // has a name so that its buffer outlives the reader built on its pointer.
            QVERIFY(walk(ProtobufStreamReader(prefix.constData(), prefix.size())) <= size);
        }
    }
};

QTEST_GUILESS_MAIN(ProtobufStreamReaderTest)

#include "protobufstreamreadertest.moc"
