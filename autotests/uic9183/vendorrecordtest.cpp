/*
 * Checks the readers for the 0080BL, 1154UT and 0080VU vendor records of UIC 918.3 tickets, using
 * records built in memory and sample tickets on disk. Small helpers assemble the bytes through
 * Uic9183Builder; a test wraps them in a Uic9183Block at offset 0, hands that to a vendor block
 * and compares what the accessors return. Broken input is expected to give null results, at most
 * with a logged warning, so tests either announce the warning with ignoreMessage() before the call
 * or capture messages and require silence. The last test feeds truncated and bit-flipped records
 * to the readers and compares no values.
 */
#include "support/messagecapture.h"
#include "support/uic9183builder.h"

#include "tickets/uic9183/vendor0080blblock.h"
#include "tickets/uic9183/vendor0080vublock.h"
#include "tickets/uic9183/vendor1154utblock.h"

#include "tickets/uic9183/uic9183parser.h"

#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

using namespace Trivaro;
using namespace Trivaro::Test;

using Uic9183Builder::SubBlocks;

// Gives only the run of S-blocks, to be used as the tail of blContent() or blRecord(). A pair such
// as {"014", "S2"} becomes S0140002S2: the letter S, a three-character id, a four-digit content
// size and the content.
static QByteArray sBlocks(const SubBlocks &blocks)
{
    return Uic9183Builder::vendor0080BLSubBlocks(blocks);
}

// Dates go in as day, month, year text, so "15032023" reads back as 15 March 2023. The version
// should match that of the record the block is put into, because the two layouts differ in size.
static QByteArray orderBlock(int version, const QByteArray &from, const QByteArray &to, const QByteArray &serial)
{
    return Uic9183Builder::vendor0080BLOrderBlock(version, from, to, serial);
}

// Gives the content without the 12-byte record header, so that testMalformedRecords() can cut it
// at any length and wrap the rest in a header afterwards.
static QByteArray blContent(const QVector<QByteArray> &orderBlocks, const QByteArray &subBlocks)
{
    return Uic9183Builder::vendor0080BLContent(orderBlocks, subBlocks);
}

// Unlike blContent(), this gives a complete record whose header carries the version, ready to be
// wrapped in a Uic9183Block.
static QByteArray blRecord(int version, const QVector<QByteArray> &orderBlocks, const QByteArray &subBlocks)
{
    return Uic9183Builder::vendor0080BL(version, orderBlocks, subBlocks);
}

// The 1154UT counterpart of sBlocks(): {"KJ", "Anna"} becomes KJ004Anna, a two-letter id, a
// three-digit content size and the content, with no leading letter to mark a block.
static QByteArray utSubBlocks(const SubBlocks &blocks)
{
    return Uic9183Builder::vendor1154UTSubBlocks(blocks);
}

// Writes all four bytes and keeps the last size of them, which is how three-byte fields are made:
// 1250 is 00 00 04 E2, and size 3 leaves 00 04 E2. The size must not exceed 4, and higher bytes
// that don't fit are dropped silently.
static QByteArray bigEndian(quint32 value, int size)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes + 4 - size, size);
}

// The fixed fields of a 0080VU entry, then byte 26, then the size byte at 27 and that many bytes.
static QByteArray vuEntry(quint32 authorization, quint8 areaListLength, const QByteArray &areas)
{
    // 2021-05-03 14:30:58 and 2021-05-04 03:00:00, packed
    const QByteArray validity = QByteArray::fromHex("3ea373dd") + QByteArray::fromHex("3ea41800");
    // The fixed fields start at offsets 0, 4, 6 and 8, the two times at 10 and 14, the price at 18
    // and the SAM sequence number at 21. The area-list length then lands at 25 and the areas at
    // 28. It is passed separately from the areas so that a test can make the two disagree.
    return bigEndian(authorization, 4) + bigEndian(6262, 2) + bigEndian(4711, 2) + bigEndian(6310, 2) + validity + bigEndian(1250, 3)
        + bigEndian(0xA1B2C3D4, 4) + char(areaListLength) + '\0' + char(areas.size()) + areas;
}

// Seven bytes precede the entries: terminal number (2), SAM number (3), number of persons (1,
// fixed at 2) and number of tickets (1). The ticket count is written as given and not derived from
// the entries, so a record can claim more tickets than it holds.
static QByteArray vuRecord(quint8 numberOfTickets, const QByteArray &entries)
{
    return Uic9183Builder::record("0080VU", 1, bigEndian(0x1234, 2) + bigEndian(0x0A0B0C, 3) + '\x02' + char(numberOfTickets) + entries);
}

// Shared by several tests, which rely on these exact dates and serial numbers. The serial number
// has ten characters in version 3 and eight in version 2.
static const QByteArray v3OrderBlock = orderBlock(3, "01022024", "28022024", "0123456789");
static const QByteArray v2OrderBlock = orderBlock(2, "15032023", "16032023", "SN123456");

// Qt Test runs the private slots in the order they are declared, and a slot with a matching
// _data() function once per row of its table. Moving a slot therefore changes what has run before
// it.
class VendorRecordTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // First, so that no earlier test has made the order block type known by accident.
    void test0080BLScriptAccess()
    {
        // A block returned to a script must have a type the engine can convert, or reading
        // serialNumber from it fails. evaluate() reports a script error as its return value, so
        // isError() is checked before the text is compared.
        QJSEngine engine;
        const Vendor0080BLBlock block(Uic9183Block(blRecord(3, {v3OrderBlock}, sBlocks({{"001", "Flex"}})), 0));
        engine.globalObject().setProperty(QStringLiteral("block"), engine.toScriptValue(QVariant::fromValue(block)));
        const auto result = engine.evaluate(QStringLiteral("block.orderBlock(0).serialNumber"));
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        QCOMPARE(result.toString(), QStringLiteral("0123456789"));
    }

    void test0080BLAcceptance_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("orderBlockCount");

        const auto subBlocks = sBlocks({{"001", "Flex"}});
        QTest::newRow("version 2") << blRecord(2, {v2OrderBlock}, subBlocks) << true << 1;
        QTest::newRow("version 3") << blRecord(3, {v3OrderBlock, v3OrderBlock}, subBlocks) << true << 2;
        // Zero order blocks is a valid record. The rejected rows below also expect a count of 0,
        // so only isValid() tells the two cases apart.
        QTest::newRow("no order block") << blRecord(3, {}, subBlocks) << true << 0;
        QTest::newRow("length 14") << Uic9183Builder::record("0080BL", 3, "100") << false << 0;
        // The third content character is the number of order blocks. Everything after the x is
        // well formed, so the count alone causes the rejection.
        QTest::newRow("count not a digit") << Uic9183Builder::record("0080BL", 3, "10x" + v3OrderBlock + "03" + subBlocks) << false << 0;
        // The record length (header included) covers the order blocks, the content does not.
        QTest::newRow("order blocks past the content") << Uic9183Builder::record("0080BL", 3, "102" + v3OrderBlock + v3OrderBlock.left(20)) << false << 0;
        // An empty byte array must give an invalid block without its header being read.
        QTest::newRow("null record") << QByteArray() << false << 0;
    }

    void test0080BLAcceptance()
    {
        QFETCH(QByteArray, record);
        const Vendor0080BLBlock block(Uic9183Block(record, 0));
        QTEST(block.isValid(), "valid");
        QTEST(block.orderBlockCount(), "orderBlockCount");
        // An invalid block still has to answer its accessors, with null results instead of data
        // from a layout it did not accept. Valid rows are covered in detail by
        // test0080BLOrderBlocks().
        if (!block.isValid()) {
            QVERIFY(block.orderBlock(0).isNull());
            QVERIFY(block.firstBlock().isNull());
            QVERIFY(block.findSubBlock(QStringLiteral("001")).isNull());
        }
    }

    void test0080BLUnsupportedVersion()
    {
        // The expected warning has to be registered before the block is constructed, since the
        // version is checked there. Qt Test also fails the test if an announced message does not
        // arrive.
        QTest::ignoreMessage(QtWarningMsg, "Unsupported version of 0080BL vendor block. 1");
        const Vendor0080BLBlock block(Uic9183Block(blRecord(1, {v3OrderBlock}, sBlocks({{"001", "x"}})), 0));
        QVERIFY(!block.isValid());
    }

    void test0080BLOrderBlocks_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("subBlockOffset");
        QTest::addColumn<QDate>("validFrom");
        QTest::addColumn<QDate>("validTo");
        QTest::addColumn<QString>("serialNumber");

        // The offsets count from the start of the content: three characters up to and including
        // the order block count, the order blocks, then two more before the S-blocks. Version 2
        // gives 3 + 46 + 2 = 51 for one order block, version 3 gives 3 + 2 * 26 + 2 = 57 for two.
        const auto subBlocks = sBlocks({{"001", "Flex"}});
        QTest::newRow("version 2, one order block") << blRecord(2, {v2OrderBlock}, subBlocks) << 51 << QDate(2023, 3, 15) << QDate(2023, 3, 16)
                                                    << QStringLiteral("SN123456");
        QTest::newRow("version 3, two order blocks") << blRecord(3, {v3OrderBlock, orderBlock(3, "02022024", "03022024", "ABCDEFGHIJ")}, subBlocks)
                                                     << 57 << QDate(2024, 2, 1) << QDate(2024, 2, 28) << QStringLiteral("0123456789");
    }

    void test0080BLOrderBlocks()
    {
        QFETCH(QByteArray, record);
        const Uic9183Block recordView(record, 0);
        const Vendor0080BLBlock block(recordView);
        QVERIFY(block.isValid());
        QTEST(Vendor0080BLBlock::subblockOffset(recordView), "subBlockOffset");
        // Reading the first S-block confirms that the offset is also the place where the walk
        // starts; an error of one byte would miss the letter S.
        QCOMPARE(block.firstBlock().toString(), QStringLiteral("Flex"));

        const auto first = block.orderBlock(0);
        QVERIFY(!first.isNull());
        QTEST(first.validFrom(), "validFrom");
        QTEST(first.validTo(), "validTo");
        QTEST(first.serialNumber(), "serialNumber");
        // Tests both edges of the index range. The count itself is the first index past the end,
        // and there the S-blocks follow, which must not be read as an order block.
        QVERIFY(block.orderBlock(-1).isNull());
        QVERIFY(block.orderBlock(block.orderBlockCount()).isNull());
        // Only the version 3 row has a second order block. Its different serial number shows that
        // the index is multiplied by the right block size.
        if (block.orderBlockCount() > 1) {
            QCOMPARE(block.orderBlock(1).serialNumber(), QStringLiteral("ABCDEFGHIJ"));
        }

        // Scripts reach the order blocks through the invocable method.
        Vendor0080BLOrderBlock viaMetaObject;
        // The method is looked up by its signature as text. If it were renamed or no longer
        // invocable, the index would be -1 and the invocation would return false, which the check
        // below reports. The const_cast is needed because invokeOnGadget() takes a non-const
        // pointer.
        const auto method = Vendor0080BLBlock::staticMetaObject.method(Vendor0080BLBlock::staticMetaObject.indexOfMethod("orderBlock(int)"));
        QVERIFY(method.invokeOnGadget(const_cast<Vendor0080BLBlock *>(&block), Q_RETURN_ARG(Trivaro::Vendor0080BLOrderBlock, viaMetaObject), Q_ARG(int, 0)));
        QCOMPARE(viaMetaObject.serialNumber(), first.serialNumber());
    }

    void test0080BLSubBlocks()
    {
        // The explicit length keeps the embedded zero bytes; without it the array would end at the
        // first one and hold just "a".
        const QByteArray zeroes("a\0b\0", 4);
        const Vendor0080BLBlock block(Uic9183Block(blRecord(3, {v3OrderBlock}, sBlocks({{"001", "Flexpreis"}, {"014", "S2"}, {"028", "Anna#Beispiel"},
                                                                                              {"026", zeroes}, {"030", ""}, {"023", "Zoë"}})), 0));
        QVERIFY(block.isValid());

        QCOMPARE(block.findSubBlock("014").toString(), QStringLiteral("S2"));
        QCOMPARE(block.findSubBlock("028").toString(), QStringLiteral("Anna#Beispiel"));
        const auto withZeroes = block.findSubBlock("026");
        QCOMPARE(withZeroes.contentSize(), 4);
        // The size counts the header as well: one letter, three id characters and four size digits
        // make 8, plus 4 bytes of content. nextBlock() has to advance by this total, not by the
        // content size.
        QCOMPARE(withZeroes.size(), 12);
        QCOMPARE(withZeroes.toString(), QString::fromUtf8(zeroes.constData(), zeroes.size()));
        QCOMPARE(QByteArray(withZeroes.id(), 3), QByteArray("026"));
        QCOMPARE(QByteArray(withZeroes.content(), withZeroes.contentSize()), zeroes);
        // An empty S-block does not stop the walk.
        QVERIFY(!block.findSubBlock("030").isNull());
        // Block 023 comes after the empty 030, so finding it proves that the walk went on. The
        // name also checks that content is decoded as UTF-8.
        QCOMPARE(block.findSubBlock("023").toString(), QStringLiteral("Zoë"));
        QVERIFY(block.findSubBlock("099").isNull());
        // An id that is too short must not match as a prefix, although 014 is present and starts
        // with 01.
        QVERIFY(block.findSubBlock("01").isNull());

        // The QString overload returns a QVariant, the form scripts can use, holding the sub-block
        // or null if there is no match. The overload used above returns the sub-block itself.
        const auto variant = block.findSubBlock(QStringLiteral("001"));
        QVERIFY(variant.canConvert<Vendor0080BLSubBlock>());
        QCOMPARE(variant.value<Vendor0080BLSubBlock>().toString(), QStringLiteral("Flexpreis"));
        const auto &mo = Vendor0080BLSubBlock::staticMetaObject;
        const auto subBlock = variant.value<Vendor0080BLSubBlock>();
        QCOMPARE(mo.property(mo.indexOfProperty("content")).readOnGadget(&subBlock).toString(), QStringLiteral("Flexpreis"));
        QVERIFY(block.findSubBlock(QStringLiteral("099")).isNull());

        // Created only now so that it sees just the next two calls. Ids of the wrong length count
        // as not found and must not log anything.
        MessageCapture capture;
        QVERIFY(block.findSubBlock(QStringLiteral("01")).isNull());
        QVERIFY(block.findSubBlock(QStringLiteral("0011")).isNull());
        QVERIFY(capture.isEmpty());
    }

    void test0080BLMalformedSubBlocks_data()
    {
        QTest::addColumn<QByteArray>("subBlocks");
        QTest::addColumn<QString>("warning");

        // A good S-block comes first in each row, so the walk has to step over it correctly before
        // it meets the broken one.
        const auto valid = sBlocks({{"001", "ok"}});
        QTest::newRow("wrong header letter") << QByteArray(valid + "T0140002S2") << QStringLiteral("0080BL invalid S-block header");
        // The size field claims 99 bytes where only the two of S2 are left.
        QTest::newRow("size beyond the record") << QByteArray(valid + "S0140099S2") << QStringLiteral("0080BL S-block size exceeds 0080BL block size");
        // Six characters remain, fewer than the eight of a full S-block header, so the size field
        // cannot be read at all.
        QTest::newRow("header cut short") << QByteArray(valid + "S01400") << QStringLiteral("0080BL S-block too small");
        // A plain number conversion would accept -001 as -1, and stepping by a negative content
        // size could move the walk backwards. The row with spaces is similar: a lenient conversion
        // would read it as 2.
        QTest::newRow("negative size") << QByteArray(valid + "S014-001S2") << QStringLiteral("0080BL invalid S-block size");
        QTest::newRow("size with a letter") << QByteArray(valid + "S01400x2S2") << QStringLiteral("0080BL invalid S-block size");
        QTest::newRow("size with spaces") << QByteArray(valid + "S014  02S2") << QStringLiteral("0080BL invalid S-block size");
    }

    // A broken S-block ends every walk there, without reading past the record or looping.
    void test0080BLMalformedSubBlocks()
    {
        QFETCH(QByteArray, subBlocks);
        QFETCH(QString, warning);
        const Vendor0080BLBlock block(Uic9183Block(blRecord(3, {v3OrderBlock}, subBlocks), 0));
        QVERIFY(block.isValid());
        // Block 001 is found before the walk reaches the broken block, so no warning is due yet.
        // The search for 014 does reach it, which is why the message is announced only after this
        // line.
        QCOMPARE(block.findSubBlock("001").toString(), QStringLiteral("ok"));
        QTest::ignoreMessage(QtWarningMsg, warning.toUtf8().constData());
        QVERIFY(block.findSubBlock("014").isNull());
    }

    void test1154UTSubBlocks()
    {
        // The empty XX block stands before DO, so finding DO below shows that a content size of 0
        // does not end the walk.
        const auto record = Uic9183Builder::record("1154UT", 1, utSubBlocks({{"KJ", "Anna Beispiel"}, {"OD", "03.05.2021 14:30"}, {"XX", ""}, {"DO", "04.05.2021 03:00"}}));
        const Vendor1154UTBlock block(Uic9183Block(record, 0));
        QVERIFY(block.isValid());
        QCOMPARE(QByteArray(block.firstBlock().id(), 2), QByteArray("KJ"));
        // Two id letters, three size digits and the 13 characters of "Anna Beispiel" make 18.
        QCOMPARE(block.firstBlock().size(), 18);
        QCOMPARE(block.findSubBlock("OD").toString(), QStringLiteral("03.05.2021 14:30"));
        QCOMPARE(block.findSubBlock("DO").contentSize(), 16);
        QVERIFY(block.findSubBlock("ZZ").isNull());
        QVERIFY(block.findSubBlock("K").isNull());

        const auto variant = block.findSubBlock(QStringLiteral("KJ"));
        QCOMPARE(variant.value<Vendor1154UTSubBlock>().toString(), QStringLiteral("Anna Beispiel"));
        MessageCapture capture;
        // KJX would match KJ if only the first two characters were compared. Neither a wrong
        // length nor an unknown id may log a message.
        QVERIFY(block.findSubBlock(QStringLiteral("KJX")).isNull());
        QVERIFY(block.findSubBlock(QStringLiteral("ZZ")).isNull());
        QVERIFY(capture.isEmpty());
        // A default-constructed block has no record behind it, yet has to answer queries with
        // null.
        QVERIFY(!Vendor1154UTBlock().isValid());
        QVERIFY(Vendor1154UTBlock().findSubBlock(QStringLiteral("KJ")).isNull());
    }

    void test1154UTMalformedSubBlocks_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("warning");

        // OD claims 120 bytes of content and only 50 follow. In the next row just three characters
        // are left where a header needs five.
        QTest::newRow("size beyond the record") << QByteArray("KJ004AnnaOD120" + QByteArray(50, 'x')) << QStringLiteral("1154UT sub-block size exceeds 1154UT block size");
        QTest::newRow("header cut short") << QByteArray("KJ004AnnaOD1") << QStringLiteral("1154UT sub-block too small");
        QTest::newRow("negative size") << QByteArray("KJ004AnnaOD-01xyz") << QStringLiteral("1154UT invalid sub-block size");
        QTest::newRow("size with a letter") << QByteArray("KJ004AnnaOD0a1xyz") << QStringLiteral("1154UT invalid sub-block size");
    }

    void test1154UTMalformedSubBlocks()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, warning);
        const Vendor1154UTBlock block(Uic9183Block(Uic9183Builder::record("1154UT", 1, content), 0));
        // As with the S-blocks, KJ is reached without touching the broken OD, so the warning
        // belongs to the second search alone.
        QCOMPARE(block.findSubBlock("KJ").toString(), QStringLiteral("Anna"));
        QTest::ignoreMessage(QtWarningMsg, warning.toUtf8().constData());
        QVERIFY(block.findSubBlock("OD").isNull());
    }

    // Byte 25 is set to 9 while three area bytes follow, so the two ways to find the second entry
    // differ. With the 7 leading bytes it starts at content offset 7 + 31 = 38; stepping by byte
    // 25 would land at 7 + 35 = 42 and read a wrong authorization number.
    void test0080VU()
    {
        // The second entry starts 28 + 3 bytes after the first (byte 27), not 26 + its area-list length (byte 25).
        const auto record = vuRecord(2, vuEntry(100001, 9, "abc") + vuEntry(100002, 0, ""));
        const Vendor0080VUBlock block(Uic9183Block(record, 0));
        QVERIFY(block.isValid());

        const auto common = block.commonData();
        QCOMPARE(common.terminalNumber(), 0x1234);
        QCOMPARE(common.samNumber(), 0x0A0B0C);
        QCOMPARE(common.numberOfPersons(), 2);
        QCOMPARE(common.numberOfTickets(), 2);

        const auto first = block.ticketData(0);
        QCOMPARE(first.authorizationNumber(), 100001u);
        QCOMPARE(first.kvpOrgId(), 6262);
        QCOMPARE(first.productNumber(), 4711);
        QCOMPARE(first.pvOrgId(), 6310);
        QCOMPARE(first.validFrom(), QDateTime(QDate(2021, 5, 3), QTime(14, 30, 58), Qt::LocalTime));
        QCOMPARE(first.validUntil(), QDateTime(QDate(2021, 5, 4), QTime(3, 0), Qt::LocalTime));
        QCOMPARE(first.price(), 1250);
        // The value has its top bit set, so it would come out negative if it passed through a
        // signed 32-bit integer.
        QCOMPARE(first.samSequnceNumber(), 0xA1B2C3D4u);
        // The accessor reports byte 25 as stored, even though it does not agree with the number of
        // area bytes.
        QCOMPARE(first.areaListLength(), 9);
        QCOMPARE(block.ticketData(1).authorizationNumber(), 100002u);
        QVERIFY(block.ticketData(2).isNull());
        QVERIFY(block.ticketData(-1).isNull());

        const auto &mo = Vendor0080VUTicketData::staticMetaObject;
        QCOMPARE(mo.property(mo.indexOfProperty("price")).readOnGadget(&first).toInt(), 1250);
    }

    void test0080VUOutsideTheRecord_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("firstEntry");
        QTest::addColumn<bool>("secondEntry");

        const auto entry = vuEntry(1, 0, "abc");
        // Six bytes of content are one short of the seven that precede the entries, so the record
        // is invalid as a whole. In the rows below the record stays valid and only single entries
        // are refused.
        QTest::newRow("length 18") << Uic9183Builder::record("0080VU", 1, "123456") << false << false << false;
        QTest::newRow("more tickets than entries") << vuRecord(3, entry + entry) << true << true << true;
        // An entry needs its full 28 fixed bytes. With 25 the authorization number would still be
        // readable, but the entry must be null as a whole.
        QTest::newRow("second entry cut short") << vuRecord(2, entry + entry.left(25)) << true << true << false;
        QTest::newRow("first entry cut short") << vuRecord(2, entry.left(20)) << true << false << false;
        // The size byte becomes 255, which puts the next entry 283 bytes further on, past the end.
        // The first entry is still returned because its fixed fields are inside the record. The
        // copy is needed since replace() changes the array in place.
        QTest::newRow("size byte beyond the record") << vuRecord(2, QByteArray(entry).replace(27, 1, "\xFF")) << true << true << false;
    }

    void test0080VUOutsideTheRecord()
    {
        QFETCH(QByteArray, record);
        const Vendor0080VUBlock block(Uic9183Block(record, 0));
        QTEST(block.isValid(), "valid");
        QTEST(!block.ticketData(0).isNull(), "firstEntry");
        QTEST(!block.ticketData(1).isNull(), "secondEntry");
        // No row holds a third complete entry, so index 2 must be null even where the record
        // claims three tickets.
        QVERIFY(block.ticketData(2).isNull());
    }

    // Real tickets of one railway carry 0080BL (918-3 layouts) and 0080VU records.
    void testSamples_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("orderBlockCount");
        QTest::addColumn<QDate>("validFrom");
        QTest::addColumn<QDate>("validTo");
        QTest::addColumn<QString>("serialNumber");
        QTest::addColumn<QString>("product");
        QTest::addColumn<int>("vuTickets");

        // Skipping from the data function skips the whole test, so the suite can run without the
        // sample directory.
        if (!QDir(QStringLiteral(TRIVARO_CORPORA_DIR "/uic9183-samples")).exists()) {
            QSKIP("UIC 918.3 samples not available");
        }
        QTest::newRow("City-Mobil") << QStringLiteral("Muster 918-3 City-Mobil Ticket.raw") << 1 << QDate(2021, 1, 11) << QDate(2021, 1, 11)
                                    << QStringLiteral("548741714") << QStringLiteral("Super Sparpreis") << 1;
        QTest::newRow("City-Ticket") << QStringLiteral("Muster 918-3 City-Ticket.raw") << 1 << QDate(2021, 1, 13) << QDate(2021, 1, 14)
                                     << QStringLiteral("548746455") << QStringLiteral("Flexpreis") << 2;
        QTest::newRow("918-3 Quer-durchs-Land") << QStringLiteral("Muster 918-3 Quer-durchs-Land-Ticket.raw") << 1 << QDate(2021, 1, 14) << QDate(2021, 1, 14)
                                                << QStringLiteral("548899912") << QStringLiteral("Quer-Durchs-Land-Ticket") << 1;
        QTest::newRow("918-3 Schleswig-Holstein") << QStringLiteral("Muster 918-3 Schleswig-Holstein-Ticket.raw") << 1 << QDate(2021, 1, 13)
                                                  << QDate(2021, 1, 13) << QStringLiteral("548899493") << QStringLiteral("Schleswig-Holstein-Ticket") << 1;
        // An order block count of -1 marks tickets without a valid 0080BL record; the empty dates
        // and strings in these rows are not compared.
        QTest::newRow("CityTicket") << QStringLiteral("Muster 918-9 CityTicket.raw") << -1 << QDate() << QDate() << QString() << QString() << 2;
        QTest::newRow("Bayern") << QStringLiteral("Muster 918-9 Länderticket Bayern.raw") << -1 << QDate() << QDate() << QString() << QString() << 1;
    }

    void testSamples()
    {
        QFETCH(QString, fileName);
        QFETCH(int, orderBlockCount);
        QFETCH(int, vuTickets);
        QFile file(QStringLiteral(TRIVARO_CORPORA_DIR "/uic9183-samples/") + fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        Uic9183Parser parser;
        parser.parse(file.readAll());
        QVERIFY(parser.isValid());

        // Starts after parsing, so only messages from the vendor blocks count. Real tickets have
        // to be read without any warning.
        MessageCapture capture;
        const Vendor0080BLBlock bl(parser.findBlock(Vendor0080BLBlock::RecordId));
        QCOMPARE(bl.isValid(), orderBlockCount >= 0);
        if (bl.isValid()) {
            QCOMPARE(bl.orderBlockCount(), orderBlockCount);
            QTEST(bl.orderBlock(0).validFrom(), "validFrom");
            QTEST(bl.orderBlock(0).validTo(), "validTo");
            QTEST(bl.orderBlock(0).serialNumber(), "serialNumber");
            QTEST(bl.findSubBlock("001").toString(), "product");
            QCOMPARE(bl.findSubBlock("014").toString(), QStringLiteral("S2"));
            QCOMPARE(bl.findSubBlock("028").toString(), QStringLiteral("Last#Schrift"));
            QCOMPARE(bl.findSubBlock("023").toString(), QStringLiteral("Schrift Last"));
            int subBlocks = 0;
            // nextBlock() returns a null block at the end of the record, which is the loop's only
            // exit. The lower bound of 10 catches a walk that stops early, which the lookups above
            // might not notice.
            for (auto subBlock = bl.firstBlock(); !subBlock.isNull(); subBlock = subBlock.nextBlock()) {
                ++subBlocks;
            }
            QVERIFY(subBlocks >= 10);
        }

        const Vendor0080VUBlock vu(parser.findBlock(Vendor0080VUBlock::RecordId));
        QVERIFY(vu.isValid());
        QCOMPARE(vu.commonData().numberOfTickets(), vuTickets);
        for (int i = 0; i < vuTickets; ++i) {
            const auto ticket = vu.ticketData(i);
            QVERIFY(!ticket.isNull());
            QVERIFY(ticket.validFrom().isValid());
            QVERIFY(ticket.validFrom() < ticket.validUntil());
        }
        QVERIFY2(capture.isEmpty(), qPrintable(capture.texts().join(QLatin1Char('\n'))));
    }

    // Every content prefix and every single-bit change of each record is read without fault.
    void testMalformedRecords()
    {
        // The samples are contents without a header, because record() adds one below. vuRecord()
        // returns a complete record, so mid(12) takes its header off again.
        const QVector<QPair<QByteArray, QByteArray>> samples = {
            {"0080BL", blContent({v3OrderBlock}, sBlocks({{"001", "Flexpreis"}, {"014", "S2"}, {"028", "Anna#Beispiel"}}))},
            {"1154UT", utSubBlocks({{"KJ", "Anna Beispiel"}, {"OD", "03.05.2021 14:30"}, {"DO", "04.05.2021 03:00"}})},
            {"0080VU", vuRecord(2, vuEntry(1, 0, "abc") + vuEntry(2, 0, "")).mid(12)},
        };
        MessageCapture capture;
        // Runs every reader on every record, whatever its id, and ignores the results; the test
        // fails only through a crash, a hang or a checking tool.
        const auto readAll = [](const QByteArray &record) {
            for (int version : {2, 3}) {
                QByteArray data = record;
                // The version occupies two digits right after the six-character id. Overwriting it
                // in a copy runs both 0080BL layouts over the same bytes.
                data.replace(6, 2, QByteArray::number(version).rightJustified(2, '0'));
                const Uic9183Block recordView(data, 0);
                const Vendor0080BLBlock bl(recordView);
                for (int i = 0; i < bl.orderBlockCount(); ++i) {
                    bl.orderBlock(i).validFrom();
                    bl.orderBlock(i).serialNumber();
                }
                for (auto s = bl.firstBlock(); !s.isNull(); s = s.nextBlock()) {
                    s.toString();
                }
            }
            const Uic9183Block recordView(record, 0);
            const Vendor1154UTBlock ut(recordView);
            for (auto s = ut.firstBlock(); !s.isNull(); s = s.nextBlock()) {
                s.toString();
            }
            const Vendor0080VUBlock vu(recordView);
            // The ticket count is a single byte, so valid indexes end at 254 at the latest. Going
            // up to 255 covers each of them and one past the end.
            for (int i = 0; i < 256; ++i) {
                vu.ticketData(i).validUntil();
            }
        };
        for (const auto &[id, content] : samples) {
            // Runs from empty content up to and including the complete content; record() builds a
            // new header for each cut.
            for (int size = 0; size <= content.size(); ++size) {
                readAll(Uic9183Builder::record(id, 3, content.left(size)));
            }
            const QByteArray original = Uic9183Builder::record(id, 3, content);
            // Covers the header bits too. Bit 13, for example, is mask 0x20 in byte 1. Each round
            // starts from a fresh copy, so exactly one bit differs from the original.
            for (int bit = 0; bit < original.size() * 8; ++bit) {
                QByteArray data = original;
                data[bit / 8] = char(data[bit / 8] ^ (1 << (bit % 8)));
                readAll(data);
            }
        }
    }
};

// Provides a QCoreApplication without a GUI, which is enough for the script engine. The moc
// include below is needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(VendorRecordTest)

#include "vendorrecordtest.moc"
