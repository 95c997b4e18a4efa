/*
 * Checks BitView, which reads bits at free positions, and UPERDecoder, which moves an offset over
 * such a view and turns the bits into numbers, strings, lists and enumerations. Many tests encode
 * values with BitWriter and decode them in the same order; unaligned PER carries no tags, so a
 * wrong width in one read shifts everything after it. That is why offsets are compared along with
 * values. Bits past the end read as zero, and running out of data is an error only in the tests of
 * lists. Other errors are recorded in the decoder and do not stop later reads.
 */
#include "support/bitwriter.h"
#include "tickets/asn1/uperdecoder_p.h"

#include <QTest>

#include <limits>

using namespace Trivaro;
using Trivaro::Test::BitWriter;

namespace UperTest {
// Registers the enumerations below with Qt's meta-object system, which knows their values by
// position. Their underlying type is fixed to int, so the -1 expected for an unknown index can be
// held by both of them.
Q_NAMESPACE
enum Colour : int { Red, Green, Blue };
Q_ENUM_NS(Colour)
enum Sparse : int { Two = 2, Five = 5, Nine = 9, Twelve = 12, Thirteen = 13 };
// These values differ from their positions, so an index returned in place of a value would be
// noticed: index 1 stands for 5.
Q_ENUM_NS(Sparse)
}

namespace {
// A decoder together with the bytes its view reads.
struct Decoding {
    // The view keeps a pointer to the bytes, so data has to be declared, and thereby initialized,
    // before the decoder.
    explicit Decoding(const QByteArray &bytes)
        : data(bytes)
        , decoder(BitView(data.constData(), data.size()))
    {
    }
    // Const, so that the bytes are not modified or moved while the decoder points at them.
    const QByteArray data;
    UPERDecoder decoder;
};
}

class UPERDecoderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Bits are counted from the highest bit of the first byte. The data a5 0f is 1010 0101 0000
    // 1111, so the eight bits from position 4 are 0101 0000, or 0x50. Positions past the end read
    // as zero, which turns the eight bits from position 12 into 0xF0.
    void testBitView()
    {
        const auto data = QByteArray::fromHex("a50f");
        const BitView view(data.constData(), data.size());
        QCOMPARE(view.bitCount(), 16);
        QCOMPARE(view.bitAt(0), 1);
        QCOMPARE(view.bitAt(1), 0);
        QCOMPARE(view.bitAt(15), 1);
        QCOMPARE(view.bitAt(16), 0);
        QCOMPARE(view.bitAt(uint64_t(-1)), 0);
        QCOMPARE(view.bitsAt(0, 4), uint64_t(0b1010));
        QCOMPARE(view.bitsAt(4, 8), uint64_t(0x50));
        QCOMPARE(view.bitsAt(12, 8), uint64_t(0xF0));
        QCOMPARE(view.bitsAt(3, 0), uint64_t(0));
        // A full 64-bit read from only 16 bits keeps them at the top and fills the rest with
        // zeros.
        QCOMPARE(view.bitsAt(0, 64), uint64_t(0xA50F) << 48);
        QCOMPARE(view.bytesAt(4, 2), QByteArray::fromHex("50f0"));
        QCOMPARE(view.bytesAt(12, 3), QByteArray::fromHex("f00000"));

        // Reading zero bytes gives an empty array that is not null, even from a view without data.
        QVERIFY(!view.bytesAt(0, 0).isNull());
        QVERIFY(!BitView().bytesAt(0, 0).isNull());
        QCOMPARE(BitView().bytesAt(3, 2), QByteArray(2, '\0'));
        QCOMPARE(BitView().bitCount(), 0);
        QCOMPARE(BitView().bitAt(0), 0);
    }

    // Reads of several bits at a time give what single bits give, at any position, across byte
    // boundaries and past the end.
    void testReadsAsSingleBits_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("one byte") << QByteArray::fromHex("b4");
        QTest::newRow("pattern") << QByteArray::fromHex("a50f3cc3ff0081e7");
        // A 64-bit read that does not start on a byte touches nine bytes. Eleven bytes leave room
        // for such reads wholly inside the data, which the shorter rows do not.
        QTest::newRow("eleven bytes") << QByteArray::fromHex("0123456789abcdeffedcba");
        QTest::newRow("empty") << QByteArray();
    }

    void testReadsAsSingleBits()
    {
        QFETCH(QByteArray, data);
        const BitView view(data.constData(), data.size());
        // The reference for the wider reads: it collects the bits one by one, the first one ending
        // up highest. The position is unsigned, so adding to it wraps around instead of
        // overflowing.
        const auto singleBits = [&view](uint64_t pos, int count) {
            uint64_t value = 0;
            for (int i = 0; i < count; ++i) {
                value = (value << 1) | uint64_t(view.bitAt(pos + uint64_t(i)));
            }
            return value;
        };
        // Goes two bytes past the end, so reads inside the data, across its end and wholly outside
        // it are compared. The empty row still runs for 16 positions.
        for (uint64_t pos = 0; pos < uint64_t(data.size()) * 8 + 16; ++pos) {
            for (int count = 0; count <= 64; ++count) {
                QCOMPARE(view.bitsAt(pos, count), singleBits(pos, count));
            }
            for (int count = 0; count <= data.size() + 2; ++count) {
                QByteArray bytes(count, '\0');
                for (int i = 0; i < count; ++i) {
                    bytes[i] = char(singleBits(pos + uint64_t(i) * 8, 8));
                }
                QCOMPARE(view.bytesAt(pos, count), bytes);
            }
            // 70 bits do not fit into a 64-bit word, so the result has to be put together from
            // more than one piece. The first bit read has the highest index, 69.
            const auto map = view.valueAtMSB<70>(pos);
            for (std::size_t i = 0; i < 70; ++i) {
                QCOMPARE(int(map[69 - i]), view.bitAt(pos + i));
            }
        }
        // Positions at the end of the address range wrap around, bit by bit.
        const auto last = std::numeric_limits<uint64_t>::max();
        // The first four of the eight positions lie at the end of the range and read as zero; the
        // other four are positions 0 to 3. For the byte b4, which begins with 1011, this gives
        // 0x0B.
        QCOMPARE(view.bitsAt(last - 3, 8), singleBits(last - 3, 8));
    }

    // The first bit read becomes the highest bit of the set: the leading bits 101 appear at the
    // indices 2, 1 and 0.
    void testValueAtMSB()
    {
        const auto data = QByteArray::fromHex("a50f");
        const BitView view(data.constData(), data.size());
        const auto three = view.valueAtMSB<3>(0);
        QVERIFY(three[2]);
        QVERIFY(!three[1]);
        QVERIFY(three[0]);
        QCOMPARE(view.valueAtMSB<11>(4).to_ulong(), 0b01010000111ul);
        // Only the six bits 001111 are left from position 10. They fill the top of the 43-bit set,
        // above 37 zero bits.
        QCOMPARE(view.valueAtMSB<43>(10).to_ullong(), 0b001111ull << 37);
    }

    // The byte b1 is 1011 0001. The last two of the ten reads lie past the end: they give false,
    // still move the offset to 10 and are no error.
    void testBoolean()
    {
        Decoding decoding(QByteArray::fromHex("b1"));
        auto &decoder = decoding.decoder;
        QList<bool> values;
        for (int i = 0; i < 10; ++i) {
            values.push_back(decoder.readBoolean());
        }
        QCOMPARE(values, (QList<bool>{true, false, true, true, false, false, false, true, false, false}));
        QCOMPARE(decoder.offset(), 10);
        QVERIFY(!decoder.hasError());
    }

    // The width is the number of bits needed for maximum minus minimum, as the value is stored as
    // its distance from the minimum. For 1..32000 the largest distance is 31999, which takes 15
    // bits, because 14 reach only 16383.
    void testConstrainedWholeNumber_data()
    {
        QTest::addColumn<qint64>("minimum");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("width");

        QTest::newRow("1..32000") << qint64(1) << qint64(32000) << qint64(31999) << 15;
        QTest::newRow("0..1440") << qint64(0) << qint64(1440) << qint64(1440) << 11;
        QTest::newRow("-60..60") << qint64(-60) << qint64(60) << qint64(-60) << 7;
        QTest::newRow("-1..370") << qint64(-1) << qint64(370) << qint64(-1) << 9;
        QTest::newRow("-1..700") << qint64(-1) << qint64(700) << qint64(512) << 10;
        QTest::newRow("2016..2269") << qint64(2016) << qint64(2269) << qint64(2024) << 8;
        QTest::newRow("1..9999999") << qint64(1) << qint64(9999999) << qint64(1234567) << 24;
        QTest::newRow("0..9999999") << qint64(0) << qint64(9999999) << qint64(9999999) << 24;
        // A range with a single value takes no bits: the value is known from the bounds alone.
        QTest::newRow("5..5") << qint64(5) << qint64(5) << qint64(5) << 0;
        // The distance between these bounds does not fit into a signed 64-bit number, so the
        // arithmetic has to be unsigned.
        QTest::newRow("64 bits") << std::numeric_limits<qint64>::min() << std::numeric_limits<qint64>::max() << qint64(-2) << 64;
    }

    void testConstrainedWholeNumber()
    {
        QFETCH(qint64, minimum);
        QFETCH(qint64, maximum);
        QFETCH(qint64, value);
        QFETCH(int, width);

        BitWriter writer;
        // The leading bit moves the number off the byte boundary, and the trailing one shows that
        // exactly the expected width was read: one bit too many or too few would miss it or move
        // the offset.
        writer.writeBit(true).writeConstrainedWholeNumber(value, minimum, maximum).writeBit(true);
        QCOMPARE(writer.bitCount(), width + 2);
        Decoding decoding(writer.data());
        auto &decoder = decoding.decoder;
        QVERIFY(decoder.readBoolean());
        QCOMPARE(decoder.readConstrainedWholeNumber(minimum, maximum), value);
        QCOMPARE(decoder.offset(), width + 1);
        QVERIFY(decoder.readBoolean());
    }

    // The value is not checked against the upper bound.
    void testConstrainedWholeNumberAboveMaximum()
    {
        // The bits are 101, 110, 111 and 1110000. The range 0..4 takes three bits, which can hold
        // up to 7, so 5, 6 and 7 come back as they are. The last read takes seven bits and adds
        // 112 to the minimum 10, giving 122 for a range that ends at 100.
        Decoding decoding(QByteArray::fromHex("bbf0"));
        auto &decoder = decoding.decoder;
        QCOMPARE(decoder.readConstrainedWholeNumber(0, 4), 5);
        QCOMPARE(decoder.readConstrainedWholeNumber(0, 4), 6);
        QCOMPARE(decoder.readConstrainedWholeNumber(0, 4), 7);
        QCOMPARE(decoder.offset(), 9);
        QCOMPARE(decoder.readConstrainedWholeNumber(10, 100), 10 + 0b1110000);
        QVERIFY(!decoder.hasError());
    }

    // A first octet below 0x80 is the length itself. With the leading bits 10, the other 14 bits
    // are the length, so 81 00 gives 256. With the leading bits 11, the rest counts fragments of
    // 16384, of which 1 to 4 are accepted: c2 gives 32768.
    void testLengthDeterminant_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("error");

        QTest::newRow("short") << QByteArray::fromHex("05") << 5 << 8 << QByteArray();
        QTest::newRow("127") << QByteArray::fromHex("7f") << 127 << 8 << QByteArray();
        QTest::newRow("two octets") << QByteArray::fromHex("8100") << 256 << 16 << QByteArray();
        QTest::newRow("two octets maximum") << QByteArray::fromHex("bfff") << 16383 << 16 << QByteArray();
        // The offset stops at 8, so the octet 05 behind the fragment count is left for the next
        // read.
        QTest::newRow("fragment 2") << QByteArray::fromHex("c205") << 32768 << 8 << QByteArray();
        QTest::newRow("fragment 4") << QByteArray::fromHex("c4") << 65536 << 8 << QByteArray();
        // Without data the octet reads as zero. That is a length of 0 without an error, and the
        // offset moves on by 8 all the same.
        QTest::newRow("past the end") << QByteArray() << 0 << 8 << QByteArray();
        // The message names the offset after the octet was read, hence 8 and not 0.
        QTest::newRow("0xC0") << QByteArray::fromHex("c0") << 0 << 8
                              << QByteArray("uPER decoding error at offset 8: Encountered invalid length determinant.");
        QTest::newRow("0xC5") << QByteArray::fromHex("c5") << 0 << 8
                              << QByteArray("uPER decoding error at offset 8: Encountered invalid length determinant.");
        QTest::newRow("0xFF") << QByteArray::fromHex("ff") << 0 << 8
                              << QByteArray("uPER decoding error at offset 8: Encountered invalid length determinant.");
    }

    void testLengthDeterminant()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, length);
        QFETCH(int, offset);
        QFETCH(QByteArray, error);

        Decoding decoding(data);
        auto &decoder = decoding.decoder;
        QCOMPARE(decoder.readLengthDeterminant(), length);
        QCOMPARE(decoder.offset(), offset);
        QCOMPARE(decoder.hasError(), !error.isEmpty());
        QCOMPARE(decoder.errorMessage(), error);
    }

    // The number is a count of octets followed by that many octets in two's complement, highest
    // first. The offset is therefore 8 bits for the count and 8 for each octet.
    void testUnconstrainedWholeNumber_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("error");

        QTest::newRow("-1") << QByteArray::fromHex("01ff") << qint64(-1) << 16 << QByteArray();
        // The leading zero octet is needed: without it ff would be read as -1, as in the row
        // above.
        QTest::newRow("255") << QByteArray::fromHex("0200ff") << qint64(255) << 24 << QByteArray();
        QTest::newRow("127") << QByteArray::fromHex("017f") << qint64(127) << 16 << QByteArray();
        QTest::newRow("-256") << QByteArray::fromHex("02ff00") << qint64(-256) << 24 << QByteArray();
        QTest::newRow("no octets") << QByteArray::fromHex("00") << qint64(0) << 8 << QByteArray();
        QTest::newRow("64-bit minimum") << QByteArray::fromHex("088000000000000000") << std::numeric_limits<qint64>::min() << 72 << QByteArray();
        QTest::newRow("64-bit maximum") << QByteArray::fromHex("087fffffffffffffff") << std::numeric_limits<qint64>::max() << 72 << QByteArray();
        // With fewer than eight octets the sign has to be extended: the 56 bits ffffffffffff00
        // must become -256 and not a large positive number.
        QTest::newRow("7 octets negative") << QByteArray::fromHex("07ffffffffffff00") << qint64(-256) << 64 << QByteArray();
        // The octets of a number too large are not skipped.
        QTest::newRow("9 octets") << QByteArray::fromHex("09010203040506070809") << qint64(0) << 8
                                  << QByteArray("uPER decoding error at offset 8: Encountered INTEGER bigger than 64bit, not implemented.");
    }

    void testUnconstrainedWholeNumber()
    {
        QFETCH(QByteArray, data);
        QFETCH(qint64, value);
        QFETCH(int, offset);
        QFETCH(QByteArray, error);

        Decoding decoding(data);
        auto &decoder = decoding.decoder;
        QCOMPARE(decoder.readUnconstrainedWholeNumber(), value);
        QCOMPARE(decoder.offset(), offset);
        QCOMPARE(decoder.errorMessage(), error);
    }

    // Characters take seven bits each. A string of fixed size has no length in front, one with a
    // size range has its length in just the bits the range needs, and one without bounds starts
    // with a length determinant.
    void testIA5String()
    {
        BitWriter writer;
        writer.writeBit(true)
            .writeIA5Characters("EUR")
            .writeLengthDeterminant(5)
            .writeIA5Characters("AB~\x7f\x01")
            .writeBit(false) // SIZE(1..2): one character
            .writeIA5Characters("Z")
            .writeBit(true) // SIZE(1..2): two characters
            .writeIA5Characters("XY")
            .writeLengthDeterminant(0);
        Decoding decoding(writer.data());
        auto &decoder = decoding.decoder;
        QVERIFY(decoder.readBoolean());
        QCOMPARE(decoder.readIA5String(3, 3), QByteArray("EUR"));
        // One bit for the boolean and 3 * 7 for the characters; no length was read for the fixed
        // size.
        QCOMPARE(decoder.offset(), 22);
        QCOMPARE(decoder.readIA5String(), QByteArray("AB~\x7f\x01"));
        QCOMPARE(decoder.readIA5String(1, 2), QByteArray("Z"));
        QCOMPARE(decoder.readIA5String(1, 2), QByteArray("XY"));
        const auto empty = decoder.readIA5String();
        QVERIFY(empty.isEmpty());
        QCOMPARE(decoder.offset(), writer.bitCount());

        // Longer strings are read several characters at a time.
        BitWriter longWriter;
        // The two leading bits keep both the length and the characters off the byte boundaries.
        longWriter.writeBits(0b10, 2).writeLengthDeterminant(20).writeIA5Characters("0123456789ABCDEFGHIJ");
        Decoding longDecoding(longWriter.data());
        longDecoding.decoder.seek(2);
        QCOMPARE(longDecoding.decoder.readIA5String(), QByteArray("0123456789ABCDEFGHIJ"));
        QCOMPARE(longDecoding.decoder.offset(), 2 + 8 + 140);
        // Jumps over 14 characters to the E. Twelve characters are asked for but six are left, so
        // the other six come back as zero bytes.
        longDecoding.decoder.seek(2 + 8 + 14 * 7);
        QCOMPARE(longDecoding.decoder.readIA5String(12), QByteArray("EFGHIJ") + QByteArray(6, '\0'));

        // Past the end the string keeps its length, filled with zero bytes.
        QCOMPARE(decoder.readIA5String(4), QByteArray(4, '\0'));
        QCOMPARE(decoder.offset(), writer.bitCount() + 28);
        QVERIFY(!decoder.hasError());
    }

    // The length counts octets, not characters: the two characters of the multi-byte row take
    // 3c-free octets c3 bc e2 82 ac, which are five.
    void testUtf8String_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");

        QTest::newRow("ascii") << QByteArray::fromHex("03616263") << QStringLiteral("abc") << 32;
        // The text ends at the zero octet, but the offset still moves past all three octets, so
        // the next field is found where it starts.
        QTest::newRow("zero octet") << QByteArray::fromHex("03610062") << QStringLiteral("a") << 32;
        QTest::newRow("multi-byte") << QByteArray::fromHex("05c3bce282ac") << QStringLiteral("ü€") << 48;
        QTest::newRow("empty") << QByteArray::fromHex("00") << QString(QLatin1String("")) << 8;
        QTest::newRow("past the end") << QByteArray::fromHex("05") << QString(QLatin1String("")) << 48;
        // Two of the four declared octets are missing and read as zero, which ends the text after
        // ab. The offset covers the declared length: 8 + 4 * 8 = 40.
        QTest::newRow("partly past the end") << QByteArray::fromHex("046162") << QStringLiteral("ab") << 40;
    }

    void testUtf8String()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, text);
        QFETCH(int, offset);

        Decoding decoding(data);
        auto &decoder = decoding.decoder;
        const auto result = decoder.readUtf8String();
        QCOMPARE(result, text);
        // A comparison of QStrings treats null and empty as equal, so this has to be checked
        // separately.
        QVERIFY(!result.isNull());
        QCOMPARE(decoder.offset(), offset);
    }

    // Texts that do not start on a byte are read from the bits across the bytes.
    void testUnalignedUtf8String()
    {
        const QString text = QStringLiteral("abü€");
        const auto bytes = text.toUtf8();
        BitWriter writer;
        // With three bits in front, the length starts at bit 3 and the text at bit 11. The second
        // length announces one octet more than is written.
        writer.writeBits(0b101, 3).writeLengthDeterminant(bytes.size()).writeBytes(bytes).writeLengthDeterminant(2).writeBytes("x");
        Decoding decoding(writer.data());
        auto &decoder = decoding.decoder;
        decoder.seek(3);
        QCOMPARE(decoder.readUtf8String(), text);
        QCOMPARE(decoder.offset(), 3 + 8 + 8 * int(bytes.size()));
        // One octet present, the other past the end.
        QCOMPARE(decoder.readUtf8String(), QStringLiteral("x"));
    }

    // Unlike a list, an octet string whose length goes past the data is not refused: it keeps its
    // declared length, with zeros for what is missing.
    void testOctetString()
    {
        BitWriter writer;
        writer.writeBits(0b101, 3).writeLengthDeterminant(3).writeBytes(QByteArray::fromHex("00ff10")).writeLengthDeterminant(0).writeLengthDeterminant(4);
        Decoding decoding(writer.data());
        auto &decoder = decoding.decoder;
        decoder.seek(3);
        QCOMPARE(decoder.readOctetString(), QByteArray::fromHex("00ff10"));
        const auto empty = decoder.readOctetString();
        QVERIFY(empty.isEmpty());
        QVERIFY(!empty.isNull());
        QCOMPARE(decoder.readOctetString(), QByteArray(4, '\0'));
        // The declared 4 octets move the offset on by 32 bits, although they are not there.
        QCOMPARE(decoder.offset(), writer.bitCount() + 32);
    }

    void testSequences()
    {
        BitWriter writer;
        writer.writeLengthDeterminant(3);
        for (const auto value : {1, 32000, 17}) {
            writer.writeConstrainedWholeNumber(value, 1, 32000);
        }
        // Each number brings its own octet count: 01 ff is -1 and 02 01 00 is 256.
        writer.writeLengthDeterminant(2).writeBytes(QByteArray::fromHex("01ff020100"));
        writer.writeLengthDeterminant(2).writeLengthDeterminant(2).writeIA5Characters("AB").writeLengthDeterminant(0);
        // The second string has one character but a length of 2, as its UTF-8 form takes two
        // octets.
        writer.writeLengthDeterminant(2).writeLengthDeterminant(1).writeBytes("x").writeLengthDeterminant(2).writeBytes("\xc3\xbc");
        writer.writeLengthDeterminant(0);

        Decoding decoding(writer.data());
        auto &decoder = decoding.decoder;
        QCOMPARE(decoder.readSequenceOfConstrainedWholeNumber(1, 32000), (QList<int>{1, 32000, 17}));
        QCOMPARE(decoder.readSequenceOfUnconstrainedWholeNumber(), (QList<int>{-1, 256}));
        QCOMPARE(decoder.readSequenceOfIA5String(), (QByteArrayList{"AB", ""}));
        QCOMPARE(decoder.readSequenceOfUtf8String(), (QStringList{QStringLiteral("x"), QStringLiteral("ü")}));
        QVERIFY(decoder.readSequenceOfConstrainedWholeNumber(0, 10).isEmpty());
        // Equal offsets show that the five lists used up every bit written, the count of the empty
        // one included.
        QCOMPARE(decoder.offset(), writer.bitCount());
        QVERIFY(!decoder.hasError());
    }

    // A count beyond the remaining bits gives no element; a list that runs out of data stops
    // where it does. Each with an error.
    void testSequenceBound_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("read");
        QTest::addColumn<int>("elements");
        QTest::addColumn<int>("errorOffset");

        // 0xC4: a count of 65536 with nothing behind it.
        const auto fragment = QByteArray::fromHex("c4");
        QTest::newRow("constrained, count beyond the data") << fragment << "constrained" << 0 << 8;
        QTest::newRow("unconstrained, count beyond the data") << fragment << "unconstrained" << 0 << 8;
        QTest::newRow("IA5, count beyond the data") << fragment << "ia5" << 0 << 8;
        QTest::newRow("UTF-8, count beyond the data") << fragment << "utf8" << 0 << 8;
        // 16 elements in 16 bits would fit; each takes 9 bits, so one is read and the second
        // ends past the data.
        const auto running = BitWriter().writeLengthDeterminant(16).writeConstrainedWholeNumber(7, 0, 511).writeBits(0, 7).data();
        // The second element runs from bit 17 to bit 26, past the 24 bits there are. It stays in
        // the list, which gives the size 2, and the error carries the offset 26 reached by then.
        QTest::newRow("constrained, data runs out") << running << "constrained" << 2 << 26;
        // Empty strings of one octet each: as many as there are octets.
        const auto strings = BitWriter().writeLengthDeterminant(5).writeBytes(QByteArray(3, '\0')).data();
        // The count of 5 passes the first check, as 24 bits remain. Three strings use them up at
        // offset 32, and no fourth one is started.
        QTest::newRow("IA5, data runs out") << strings << "ia5" << 3 << 32;
        QTest::newRow("UTF-8, data runs out") << strings << "utf8" << 3 << 32;
    }

    void testSequenceBound()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, read);
        Decoding decoding(data);
        auto &decoder = decoding.decoder;
        // No list has this size, so a value that was not assigned below could not pass.
        int elements = -1;
        if (read == QLatin1String("constrained")) {
            // The range 0..511 takes 9 bits and has to match the one used for writing the data of
            // the row.
            elements = decoder.readSequenceOfConstrainedWholeNumber(0, 511).size();
        } else if (read == QLatin1String("unconstrained")) {
            elements = decoder.readSequenceOfUnconstrainedWholeNumber().size();
        } else if (read == QLatin1String("ia5")) {
            elements = decoder.readSequenceOfIA5String().size();
        } else {
            elements = decoder.readSequenceOfUtf8String().size();
        }
        QTEST(elements, "elements");
        QFETCH(int, errorOffset);
        QCOMPARE(decoder.errorMessage(),
            "uPER decoding error at offset " + QByteArray::number(errorOffset) + ": SEQUENCE OF longer than the remaining data.");
    }

    // Whole numbers in lists keep their low 32 bits.
    void testSequenceLowBits()
    {
        // One number of five octets, 0x0100000002 or 4294967298. Its low 32 bits are 2, which is
        // what the list keeps, without an error.
        Decoding decoding(QByteArray::fromHex("01050100000002"));
        auto &decoder = decoding.decoder;
        QCOMPARE(decoder.readSequenceOfUnconstrainedWholeNumber(), QList<int>{2});
    }

    // Three values are read in 2 bits, five in 3; indices past the declared values give -1.
    void testEnumerated_data()
    {
        QTest::addColumn<int>("colourIndex");
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("sparseIndex");
        QTest::addColumn<int>("sparse");
        QTest::newRow("first") << 0 << int(UperTest::Red) << 0 << int(UperTest::Two);
        // The last index of the sparse enumeration is 4 and gives its value 13, not 4.
        QTest::newRow("last") << 2 << int(UperTest::Blue) << 4 << int(UperTest::Thirteen);
        QTest::newRow("past the last") << 3 << -1 << 5 << -1;
        QTest::newRow("largest index") << 3 << -1 << 7 << -1;
    }

    void testEnumerated()
    {
        QFETCH(int, colourIndex);
        QFETCH(int, colour);
        QFETCH(int, sparseIndex);
        QFETCH(int, sparse);

        BitWriter writer;
        // The widths follow from the number of values and not from their size: 13 would need four
        // bits, but the index of five values needs three.
        writer.writeBits(uint64_t(colourIndex), 2).writeBits(uint64_t(sparseIndex), 3);
        Decoding decoding(writer.data());
        auto &decoder = decoding.decoder;
        QCOMPARE(int(decoder.readEnumerated<UperTest::Colour>()), colour);
        QCOMPARE(int(decoder.readEnumerated<UperTest::Sparse>()), sparse);
        QCOMPARE(decoder.offset(), 5);
        QVERIFY(!decoder.hasError());
    }

    // One bit in front of the index tells whether the value is an extension. It is 0 for the first
    // enumeration, so the index 01 follows and gives Green.
    void testExtensibleEnumerated()
    {
        BitWriter writer;
        writer.writeBit(false).writeBits(1, 2).writeBit(true).writeBits(0b11, 2);
        Decoding decoding(writer.data());
        auto &decoder = decoding.decoder;
        QCOMPARE(decoder.readExtensibleEnumerated<UperTest::Colour>(), UperTest::Green);
        QVERIFY(!decoder.hasError());
        // With the extension bit set the result is 0, which is no value of this enumeration, so
        // callers have to look at hasError(). The index bits stay unread: the offset is 3 + 1 = 4.
        QCOMPARE(int(decoder.readExtensibleEnumerated<UperTest::Sparse>()), 0);
        QCOMPARE(decoder.offset(), 4);
        QCOMPARE(decoder.errorMessage(), QByteArray("uPER decoding error at offset 4: CHOICE with extension marker set not implemented."));
    }

    // Only the last error is kept, with the offset of the moment it was recorded.
    void testLastErrorWins()
    {
        Decoding decoding(QByteArray::fromHex("c505c0"));
        auto &decoder = decoding.decoder;
        QCOMPARE(decoder.readLengthDeterminant(), 0);
        // A read that succeeds after an error gives its value as usual and does not clear the
        // error, so a caller can decode a whole record and check once at the end.
        QCOMPARE(decoder.readLengthDeterminant(), 5);
        QCOMPARE(decoder.errorMessage(), QByteArray("uPER decoding error at offset 8: Encountered invalid length determinant."));
        QCOMPARE(decoder.readLengthDeterminant(), 0);
        QCOMPARE(decoder.errorMessage(), QByteArray("uPER decoding error at offset 24: Encountered invalid length determinant."));

        // An error set from outside takes the current offset, which after the seek is smaller than
        // that of the error it replaces.
        decoder.seek(3);
        decoder.setError("Invalid CHOICE index.");
        QVERIFY(decoder.hasError());
        QCOMPARE(decoder.errorMessage(), QByteArray("uPER decoding error at offset 3: Invalid CHOICE index."));
    }

    // Every read on every prefix of a record, and at offsets near the limit, stays defined.
    void testTruncated()
    {
        // The values read are not compared, as they depend on where the data is cut. What counts
        // is that each combination of length and start bit gets through and that the offset does
        // not end up before its start.
        const auto data = QByteArray::fromHex("c4bfff8177ff09ffffffffffffffffffc2");
        for (int size = 0; size <= data.size(); ++size) {
            for (int start = 0; start < 16; ++start) {
                auto decoder = UPERDecoder(BitView(data.constData(), size));
                decoder.seek(start);
                decoder.readSequenceOfIA5String();
                decoder.readSequenceOfUtf8String();
                decoder.readOctetString();
                decoder.readUnconstrainedWholeNumber();
                decoder.readSequenceOfUnconstrainedWholeNumber();
                decoder.readIA5String(1, 2);
                QVERIFY(decoder.offset() >= start);
            }
        }

        Decoding decoding(QByteArray::fromHex("c4"));
        auto &decoder = decoding.decoder;
        // Just three bits below the largest offset. Reading the length octet would go past it, so
        // the offset has to stop at the maximum instead of overflowing, which is undefined for a
        // signed int.
        decoder.seek(std::numeric_limits<int>::max() - 3);
        QCOMPARE(decoder.readOctetString(), QByteArray(0, '\0'));
        QCOMPARE(decoder.offset(), std::numeric_limits<int>::max());
        // Bits out here read as zero, so the result is the minimum of the range, and the offset
        // stays at its limit.
        QCOMPARE(decoder.readConstrainedWholeNumber(-5, 100), -5);
        QCOMPARE(decoder.offset(), std::numeric_limits<int>::max());
    }
};

QTEST_GUILESS_MAIN(UPERDecoderTest)

#include "uperdecodertest.moc"
