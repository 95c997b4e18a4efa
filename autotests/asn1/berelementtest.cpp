/*
 * Checks how BER::Element parses the type, length and content of an encoded element, how it steps
 * through nested elements and how it writes a length. An element points into the bytes it was made
 * from, so each test keeps its QByteArray alive while elements are in use. Navigation starts at a
 * parent with first(), goes on with next() and may be shortened with find(); an invalid element
 * ends the walk. The table tests compare every size an element reports, so a parsing error shows
 * in the part where it happens.
 */
#include "tickets/asn1/berelement.h"

#include <QBuffer>
#include <QTest>

using namespace Trivaro;

class BerElementTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A range size of -1 lets the element use the data up to its end. In rows that are not valid
    // the type and the sizes are all expected to be 0, so no half-parsed values remain.
    void testElement_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("rangeSize");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<uint>("type");
        QTest::addColumn<int>("typeSize");
        QTest::addColumn<int>("lengthSize");
        QTest::addColumn<int>("contentSize");
        QTest::addColumn<int>("size");

        const QByteArray filler128(128, '\xAA');
        QTest::newRow("empty content") << QByteArray::fromHex("0400") << 0 << -1 << true << 0x04u << 1 << 1 << 0 << 2;
        QTest::newRow("one byte") << QByteArray::fromHex("04") << 0 << -1 << false << 0u << 0 << 0 << 0 << 0;
        // The length byte 81 announces one more byte, and 80 is then the length 128. The total is
        // 1 type byte, 2 length bytes and 128 content bytes, which makes 131.
        QTest::newRow("one length byte") << QByteArray::fromHex("9e8180") + filler128 << 0 << -1 << true << 0x9Eu << 1 << 2 << 128 << 131;
        QTest::newRow("two length bytes") << QByteArray::fromHex("9a820100") + filler128 + filler128 << 0 << -1 << true << 0x9Au << 1 << 3 << 256 << 260;
        QTest::newRow("three length bytes") << QByteArray::fromHex("9e83000100") + filler128 << 0 << -1 << false << 0u << 0 << 0 << 0 << 0;
        QTest::newRow("length bytes cut") << QByteArray::fromHex("9e8201") << 0 << -1 << false << 0u << 0 << 0 << 0 << 0;
        // The low five bits of 5F are all set, so the tag goes on in the next byte; 37 has its top
        // bit clear and ends it. Both bytes together form the type 0x5F37.
        QTest::newRow("tag 5F37") << QByteArray::fromHex("5f3701aa") << 0 << -1 << true << 0x5F37u << 2 << 1 << 1 << 4;
        QTest::newRow("tag 7F21") << QByteArray::fromHex("7f2100") << 0 << -1 << true << 0x7F21u << 2 << 1 << 0 << 3;
        QTest::newRow("three-byte tag") << QByteArray::fromHex("1f810100") << 0 << -1 << true << 0x1F8101u << 3 << 1 << 0 << 4;
        // The tag still continues after its third byte, which is more than an element accepts.
        QTest::newRow("four-byte tag") << QByteArray::fromHex("1f8181810100") << 0 << -1 << false << 0u << 0 << 0 << 0 << 0;
        QTest::newRow("tag runs to range end") << QByteArray::fromHex("1f81") << 0 << -1 << false << 0u << 0 << 0 << 0 << 0;
        QTest::newRow("tag without length") << QByteArray::fromHex("5f37") << 0 << -1 << false << 0u << 0 << 0 << 0 << 0;
        // A length byte of 80 means that the content runs up to a marker of two zero bytes. The
        // content size leaves the marker out and the total includes it: 1 + 1 + 3 + 2 = 7.
        QTest::newRow("indefinite") << QByteArray::fromHex("30800401aa0000") << 0 << -1 << true << 0x30u << 1 << 1 << 3 << 7;
        QTest::newRow("indefinite without marker") << QByteArray::fromHex("30800401aa") << 0 << -1 << false << 0u << 0 << 0 << 0 << 0;
        // The same bytes with a range of 6, which cuts off the second byte of the marker.
        QTest::newRow("indefinite marker outside range") << QByteArray::fromHex("30800401aa0000") << 0 << 6 << false << 0u << 0 << 0 << 0 << 0;
        QTest::newRow("content beyond data") << QByteArray::fromHex("0405aaaa") << 0 << -1 << false << 0u << 0 << 0 << 0 << 0;
        QTest::newRow("content beyond range") << QByteArray::fromHex("0402aaaa") << 0 << 3 << false << 0u << 0 << 0 << 0 << 0;
        // A range past the end is no error in itself; only the 4 bytes present are used.
        QTest::newRow("range larger than data") << QByteArray::fromHex("0402aaaa") << 0 << 100 << true << 0x04u << 1 << 1 << 2 << 4;
        QTest::newRow("at offset") << QByteArray::fromHex("ff0400") << 1 << -1 << true << 0x04u << 1 << 1 << 0 << 2;
        QTest::newRow("offset at end") << QByteArray::fromHex("0400") << 2 << -1 << false << 0u << 0 << 0 << 0 << 0;
        QTest::newRow("negative offset") << QByteArray::fromHex("0400") << -1 << -1 << false << 0u << 0 << 0 << 0 << 0;
        QTest::newRow("empty data") << QByteArray() << 0 << -1 << false << 0u << 0 << 0 << 0 << 0;
    }

    void testElement()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, offset);
        QFETCH(int, rangeSize);

        const BER::Element element(data, offset, rangeSize);
        QTEST(element.isValid(), "valid");
        QTEST(uint(element.type()), "type");
        QTEST(element.typeSize(), "typeSize");
        QTEST(element.lengthSize(), "lengthSize");
        QTEST(element.contentSize(), "contentSize");
        QTEST(element.size(), "size");
        if (element.isValid()) {
            // The pointers are compared, not the bytes: the element refers to the caller's data
            // and holds no copy.
            QCOMPARE(element.rawData(), data.constData() + offset);
            QCOMPARE(element.contentOffset(), offset + element.typeSize() + element.lengthSize());
            QCOMPARE(element.contentData(), data.constData() + element.contentOffset());
        } else {
            QCOMPARE(element.rawData(), nullptr);
            QCOMPARE(element.contentData(), nullptr);
            QCOMPARE(element.contentOffset(), 0);
            // Navigation may be called on an invalid element and gives invalid elements again, so
            // a walk needs no check before each step.
            QVERIFY(!element.first().isValid());
            QVERIFY(!element.next().isValid());
            QVERIFY(!element.find(0x04).isValid());
        }
    }

    void testDefaultIsInvalid()
    {
        const BER::Element element;
        QVERIFY(!element.isValid());
        QCOMPARE(element.size(), 0);
        QCOMPARE(element.rawData(), nullptr);
    }

    void testChildren()
    {
        // The spaces are skipped by fromHex(). The parent announces 8 bytes: 04 01 aa, 05 00 and
        // 06 01 bb take 3 + 2 + 3. With its own two header bytes it is 10 bytes long, and ff lies
        // behind it.
        const auto data = QByteArray::fromHex("30080401aa050006 01bb ff");
        const BER::Element parent(data);
        QVERIFY(parent.isValid());
        QCOMPARE(parent.size(), 10);

        auto child = parent.first();
        QCOMPARE(child.type(), 0x04u);
        QCOMPARE(QByteArray(child.contentData(), child.contentSize()), QByteArray::fromHex("aa"));
        child = child.next();
        QCOMPARE(child.type(), 0x05u);
        QCOMPARE(child.contentSize(), 0);
        child = child.next();
        QCOMPARE(child.type(), 0x06u);
        // The trailing byte after the parent is outside the children's range.
        QVERIFY(!child.next().isValid());

        QCOMPARE(parent.find(0x06).contentSize(), 1);
        QVERIFY(!parent.find(0x07).isValid());
        // The element after the parent starts at its last byte and has no length.
        QVERIFY(!parent.next().isValid());
    }

    // A child's declared size cannot reach past its parent, even where the data continues.
    void testChildConfinedToParent()
    {
        // The parent has three content bytes, 04 05 aa, but the child in them declares five and
        // would need seven with its header. Read from offset 2 without the parent, the same child
        // fits, as the data has nine bytes.
        const auto data = QByteArray::fromHex("30030405aaaaaaaaaa");
        const BER::Element parent(data);
        QVERIFY(parent.isValid());
        QVERIFY(!parent.first().isValid());
        QVERIFY(BER::Element(data, 2).isValid());
    }

    // The rows sit on both sides of the points where the encoding grows. Up to 127 the size is a
    // single byte; from 128 on, the first byte is 80 plus the number of bytes that follow, highest
    // byte first and without leading zeros. So 256 becomes 82 01 00.
    void testWriteSize_data()
    {
        QTest::addColumn<uint>("size");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("0") << 0u << QByteArray::fromHex("00");
        QTest::newRow("127") << 127u << QByteArray::fromHex("7f");
        QTest::newRow("128") << 128u << QByteArray::fromHex("8180");
        QTest::newRow("255") << 255u << QByteArray::fromHex("81ff");
        QTest::newRow("256") << 256u << QByteArray::fromHex("820100");
        QTest::newRow("65536") << 65536u << QByteArray::fromHex("83010000");
        QTest::newRow("16777216") << 16777216u << QByteArray::fromHex("8401000000");
        QTest::newRow("max") << 0xFFFFFFFFu << QByteArray::fromHex("84ffffffff");
    }

    void testWriteSize()
    {
        QFETCH(uint, size);
        QByteArray out;
        // The buffer writes straight into out, so the result can be compared without closing it.
        QBuffer buffer(&out);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        BER::Element::writeSize(&buffer, size);
        QTEST(out, "expected");
    }
};

QTEST_GUILESS_MAIN(BerElementTest)

#include "berelementtest.moc"
