/*
 * Checks the path from a raw UIC 918.3 container to its records: the number and text readers, the
 * header in front of the zlib stream, inflation with its size cap, the walk from record to record,
 * and the repair of one issuer's malformed payloads. Uic9183Builder supplies the containers, so a
 * test can bend one length digit or stream byte and leave the rest well formed. Functions ending
 * in _data supply the rows for the test of the same name. Warnings are announced with
 * ignoreMessage or collected by a MessageCapture, and either must be in place before the call that
 * logs.
 */
#include "support/messagecapture.h"
#include "support/uic9183builder.h"
#include "tickets/uic9183/uic9183block.h"
#include "tickets/uic9183/uic9183header.h"
#include "tickets/uic9183/uic9183head.h"
#include "tickets/uic9183/uic9183parser.h"
#include "tickets/uic9183/uic9183utils.h"

#include <QRegularExpression>
#include <QTest>

using namespace Trivaro;
using namespace Trivaro::Test;

// The walked records joined again: equals the payload when the walk reaches its end.
static QByteArray walkedRecords(const Uic9183Parser &parser)
{
    QByteArray result;
    for (auto block = parser.firstBlock(); !block.isNull(); block = block.nextBlock()) {
        // name() points at the start of the record, so size() bytes from there include the 12-byte
        // header as well as the content.
        result += QByteArray(block.name(), block.size());
    }
    return result;
}

// Builds a record of size bytes in total. The header takes 12 of them (6 for the id, 2 for the
// version, 4 for the length), so a filler of 40 carries 28 bytes of content. The size must be at
// least 12, which gives a record without content.
static QByteArray filler(const QByteArray &id, int size)
{
    return Uic9183Builder::record(id, 1, QByteArray(size - 12, 'x'));
}

class Uic9183ContainerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The reader subtracts '0' from a byte without checking for a digit, and the resulting numbers
    // are pinned here. "1A" gives 1 * 10 + 17 = 27, as 'A' lies 17 above '0'; " 1" gives -16 * 10
    // + 1 = -159. Reads that leave the data or ask for no bytes give 0 and a warning.
    void testReadNumber_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("outOfRange");
        QTest::newRow("digits") << QByteArray("xx0815") << 2 << 4 << 815 << false;
        QTest::newRow("whole data") << QByteArray("42") << 0 << 2 << 42 << false;
        QTest::newRow("letter gives a wrong number") << QByteArray("1A") << 0 << 2 << 27 << false;
        QTest::newRow("space gives a wrong number") << QByteArray(" 1") << 0 << 2 << -159 << false;
        QTest::newRow("past the end") << QByteArray("123") << 1 << 3 << 0 << true;
        QTest::newRow("negative offset") << QByteArray("123") << -1 << 2 << 0 << true;
        QTest::newRow("zero length") << QByteArray("123") << 0 << 0 << 0 << true;
        QTest::newRow("empty data") << QByteArray() << 0 << 1 << 0 << true;
    }

    void testReadNumber()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, offset);
        QFETCH(int, length);
        QFETCH(int, number);
        QFETCH(bool, outOfRange);
        if (outOfRange) {
            // ignoreMessage fails the test if the announced warning does not arrive, so it is
            // registered for the out-of-range rows alone.
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Invalid UIC 918.3 read %1 %2 %3").arg(offset).arg(length).arg(data.size())));
        }
        QCOMPARE(Uic9183Utils::readAsciiEncodedNumber(data, offset, length), number);
    }

    // Unlike the number reader, the text reader accepts a length of zero: the result is null and
    // nothing is logged. Lengths count bytes, so the seven bytes of the utf-8 row become six
    // characters.
    void testReadString_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("outOfRange");
        QTest::newRow("text") << QByteArray("abcdef") << 1 << 3 << QStringLiteral("bcd") << false;
        QTest::newRow("utf-8") << QByteArray("G\xc3\xbcltig") << 0 << 7 << QStringLiteral("G\u00fcltig") << false;
        // The explicit size of 5 keeps the bytes behind the embedded zero. Built from the bare
        // literal, the array would end after "ab" and the read would be out of range.
        QTest::newRow("stops at zero byte") << QByteArray("ab\0cd", 5) << 0 << 5 << QStringLiteral("ab") << false;
        QTest::newRow("zero length") << QByteArray("abc") << 1 << 0 << QString() << false;
        QTest::newRow("past the end") << QByteArray("abc") << 2 << 2 << QString() << true;
        QTest::newRow("negative length") << QByteArray("abc") << 0 << -1 << QString() << true;
    }

    void testReadString()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, offset);
        QFETCH(int, length);
        QFETCH(QString, text);
        QFETCH(bool, outOfRange);
        MessageCapture capture;
        const auto result = Uic9183Utils::readUtf8String(data, offset, length);
        QCOMPARE(result, text);
        // QString compares null and empty as equal, so nullness needs its own check.
        QCOMPARE(result.isNull(), text.isNull());
        // Comparing the complete list also proves that reads within the data stay silent. Captured
        // lines carry the logging category in front, unlike the texts passed to ignoreMessage.
        QCOMPARE(capture.texts(),
                 outOfRange ? QStringList{QStringLiteral("org.norvel.trivaro: Invalid UIC 918.3 read %1 %2 %3").arg(offset).arg(length).arg(data.size())}
                            : QStringList());
    }

    // Given a block, the readers count offsets from the start of its content, behind the record
    // header. The last read wants four bytes from offset 4 of a 7-byte content, and the warning
    // reports that 7 instead of the record's 19.
    void testBlockReaders()
    {
        const Uic9183Block block(Uic9183Builder::record("ABCDEF", 1, "0042xyz"), 0);
        QCOMPARE(Uic9183Utils::readAsciiEncodedNumber(block, 0, 4), 42);
        QCOMPARE(Uic9183Utils::readUtf8String(block, 4, 3), QStringLiteral("xyz"));
        QTest::ignoreMessage(QtWarningMsg, "Invalid UIC 918.3 read 4 4 7");
        QCOMPARE(Uic9183Utils::readUtf8String(block, 4, 4), QString());
    }

    // The stream follows 14 bytes of fixed fields, the signature and 4 bytes for the compressed
    // size. It starts at 68 for a 50-byte signature and at 82 for a 64-byte one. Version 2 is
    // accepted with both, the position of the zlib header showing which applies. Settings in
    // options carry over to later rows until the object is reset.
    void testHeader_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("signatureSize");
        QTest::addColumn<QString>("warning");

        const auto payload = filler("U_TEST", 40);
        const auto container = [&payload](Uic9183Builder::ContainerOptions options) { return Uic9183Builder::container(payload, options); };
        Uic9183Builder::ContainerOptions options;
        QTest::newRow("version 1, default compression") << container(options) << true << 50 << QString();
        options.compressionLevel = 9;
        QTest::newRow("version 1, best compression") << container(options) << true << 50 << QString();
        options.messageType = "OTI";
        QTest::newRow("OTI") << container(options) << true << 50 << QString();
        options.messageType = "#UX";
        QTest::newRow("unknown message type") << container(options) << false << 0 << QString();
        options = {};
        options.compressionLevel = 1;
        // Level 1 starts the stream with the bytes 78 01, where the default level gives 78 9C and
        // level 9 gives 78 DA. This is the one refusal in the table that logs a warning.
        QTest::newRow("fastest compression refused") << container(options) << false << 0 << QStringLiteral("UIC 918-3 payload has wrong zlib header.");
        options = {};
        options.version = "03";
        QTest::newRow("version 3") << container(options) << false << 0 << QString();
        options.version = "02";
        options.signatureSize = 64;
        QTest::newRow("version 2, 64-byte signature") << container(options) << true << 64 << QString();
        options.signatureSize = 50;
        QTest::newRow("version 2, 50-byte signature") << container(options) << true << 50 << QString();
        // The signature's own bytes look like a zlib header at the 50-byte position.
        options.signatureSize = 64;
        // The signature starts at byte 14, so its bytes 54 and 55 land on 68 and 69, where the
        // stream behind a 50-byte signature would begin. The expected 64 shows that the zlib
        // header at 82 takes precedence.
        options.signature = QByteArray(50, '\0') + QByteArray("0000\x78\x9C", 6);
        QTest::newRow("version 2, zlib header at both offsets") << container(options) << true << 64 << QString();

        options = {};
        // The shortest accepted container ends with the two zlib header bytes: 68 + 2 = 70 for
        // version 1, and 82 + 2 = 84 for version 2 with the long signature. One byte less is
        // refused silently.
        QTest::newRow("69 bytes") << container(options).left(69) << false << 0 << QString();
        QTest::newRow("70 bytes, version 1") << container(options).left(70) << true << 50 << QString();
        options.version = "02";
        options.signatureSize = 64;
        QTest::newRow("83 bytes, version 2") << container(options).left(83) << false << 0 << QString();
        QTest::newRow("84 bytes, version 2") << container(options).left(84) << true << 64 << QString();
    }

    void testHeader()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, valid);
        QFETCH(int, signatureSize);
        QFETCH(QString, warning);
        MessageCapture capture;
        const Uic9183Header header(data);
        QCOMPARE(header.isValid(), valid);
        QCOMPARE(Uic9183Parser::maybeUic9183(data), valid);
        // Once from the header, once from the recognition test.
        QStringList warnings;
        if (!warning.isEmpty()) {
            const QString line = QLatin1String("org.norvel.trivaro: ") + warning;
            warnings = QStringList{line, line};
        }
        QCOMPARE(capture.texts(), warnings);
        if (valid) {
            QCOMPARE(header.signatureSize(), signatureSize);
            QCOMPARE(header.compressedMessageOffset(), signatureSize + 18);
        }
    }

    void testHeaderFields()
    {
        Uic9183Builder::ContainerOptions options;
        options.version = "02";
        options.signerCode = "1184";
        options.keyId = "AB012";
        options.signatureSize = 64;
        const auto data = Uic9183Builder::container(filler("U_TEST", 40), options);
        const Uic9183Header header(data);
        QVERIFY(header.isValid());
        QCOMPARE(header.messageType(), QStringLiteral("#UT"));
        QCOMPARE(header.version(), 2);
        QCOMPARE(header.signerCompanyCodeNumeric(), 1184);
        QCOMPARE(header.signerCompanyCode(), QStringLiteral("1184"));
        QCOMPARE(header.signatureKeyId(), QStringLiteral("AB012"));
        QCOMPARE(header.signatureSize(), 64);
        // 82 is 14 + 64 + 4, so the size covers everything from the first byte of the stream to
        // the end of the data.
        QCOMPARE(header.compressedMessageSize(), data.size() - 82);

        const auto variant = QVariant::fromValue(header);
        QCOMPARE(variant.typeName(), "Trivaro::Uic9183Header");
        const auto *metaObject = &Uic9183Header::staticMetaObject;
        QCOMPARE(metaObject->property(metaObject->indexOfProperty("signerCompanyCode")).readOnGadget(&header).toString(), QStringLiteral("1184"));
    }

    // Signature and payload do not count in the comparison: sameKey differs in both and is still
    // equal. What sets otherKey apart is its key id. An invalid header is unequal even to another
    // invalid one, in contrast to null blocks, which compare equal.
    void testHeaderEquality()
    {
        Uic9183Builder::ContainerOptions options;
        const auto a = Uic9183Builder::container(filler("U_TEST", 40), options);
        options.signature = "other signature";
        const auto sameKey = Uic9183Builder::container(filler("U_OTHR", 50), options);
        options.keyId = "00008";
        const auto otherKey = Uic9183Builder::container(filler("U_TEST", 40), options);

        QVERIFY(Uic9183Header(a) == Uic9183Header(sameKey));
        QVERIFY(Uic9183Header(a) != Uic9183Header(otherKey));
        QVERIFY(Uic9183Header() != Uic9183Header());
        QVERIFY(Uic9183Header(a) != Uic9183Header());
    }

    void testParse()
    {
        const auto payload = Uic9183Builder::head("1080", "ABC123", QDateTime({2024, 1, 1}, {12, 30})) + filler("0080BL", 30) + filler("U_TLAY", 25);
        const auto data = Uic9183Builder::container(payload);

        Uic9183Parser parser;
        QVERIFY(!parser.isValid());
        // The copy is taken before parse() and yet follows it, because copies share one state that
        // parse() changes in place. Parsing data that is no container later empties the copy too,
        // raw data included.
        const Uic9183Parser copy = parser;
        parser.parse(data);
        QVERIFY(parser.isValid());
        QVERIFY(copy.isValid()); // shared, not copied on write
        QCOMPARE(copy.rawData(), data);
        QCOMPARE(parser.header().signerCompanyCode(), QStringLiteral("1080"));
        QCOMPARE(walkedRecords(parser), payload);
        QCOMPARE(parser.findBlock("0080BL").size(), 30);
        QCOMPARE(parser.findBlock("U_TLAY").size(), 25);
        QVERIFY(parser.findBlock("1154UT").isNull());
        QVERIFY(parser.findBlock("U_TLA").isNull());
        QCOMPARE(QVariant::fromValue(parser).typeName(), "Trivaro::Uic9183Parser");

        parser.parse("not a container");
        QVERIFY(!copy.isValid());
        QVERIFY(copy.rawData().isEmpty());
        QVERIFY(copy.firstBlock().isNull());
    }

    void testPayloadCap()
    {
        // Four records fit into 4096 bytes, the fifth is cut.
        QByteArray payload;
        // The records add up to 5000 bytes. The cap leaves 96 bytes of the fifth, whose length
        // field still announces 1000, so the walk ends after 4000 bytes while the parser stays
        // valid.
        for (const auto id : {"REC001", "REC002", "REC003", "REC004", "REC005"}) {
            payload += filler(id, 1000);
        }
        QTest::ignoreMessage(QtWarningMsg, "UIC 918.3 payload exceeds 4096 bytes, records beyond are cut off");
        Uic9183Parser parser;
        parser.parse(Uic9183Builder::container(payload));
        QVERIFY(parser.isValid());
        QCOMPARE(walkedRecords(parser), payload.left(4000));
        QVERIFY(!parser.findBlock("REC004").isNull());
        QVERIFY(parser.findBlock("REC005").isNull());
    }

    void testPayloadOfExactlyTheCap()
    {
        const auto payload = filler("REC001", 4096);
        MessageCapture capture;
        Uic9183Parser parser;
        parser.parse(Uic9183Builder::container(payload));
        QCOMPARE(walkedRecords(parser), payload);
        QVERIFY(capture.isEmpty());
    }

    void testCorruptStream()
    {
        // The first two stream bytes stay intact, so the container header is still accepted and
        // the failure comes from inflating. In 0xFF the lowest three bits are set, which deflate
        // reads as a final block of type 3.
        auto stream = Uic9183Builder::compress(filler("U_TEST", 200));
        stream[2] = char(0xFF); // a reserved block type
        const auto data = Uic9183Builder::containerWithStream(stream);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UIC 918.3 payload zlib decompression failed .+")));
        Uic9183Parser parser;
        parser.parse(data);
        QVERIFY(!parser.isValid());
        // The container was recognised, so its raw data is kept although the parser is invalid.
        // Data without a valid header leaves it empty, as testParse shows.
        QCOMPARE(parser.rawData(), data);
        QVERIFY(parser.firstBlock().isNull());
    }

    // A stream cut short inflates without error; the records that arrived are readable.
    void testTruncatedStream()
    {
        const auto payload = filler("REC001", 100) + filler("REC002", 2000);
        // A zlib stream ends with a 4-byte checksum, so cutting 6 bytes also removes 2 bytes of
        // compressed data. The second record is then shorter than its length field says and counts
        // as absent.
        const auto stream = Uic9183Builder::compress(payload, 9);
        Uic9183Parser parser;
        parser.parse(Uic9183Builder::containerWithStream(stream.left(stream.size() - 6)));
        QVERIFY(parser.isValid());
        QCOMPARE(parser.firstBlock().size(), 100);
        QVERIFY(parser.findBlock("REC002").isNull());
    }

    // A broken record ends the walk, and the records before it stay readable. A length must cover
    // the 12-byte header, so 12 passes and 11 does not, and it must fit the bytes that are left:
    // 17 is refused where there are 12 + 4 = 16.
    void testWalkTermination_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("records");
        const auto first = filler("REC001", 20);
        QTest::newRow("complete") << first + filler("REC002", 12) << 2;
        QTest::newRow("length 11") << first + Uic9183Builder::recordWithLength("REC002", 1, 11, "abc") << 1;
        QTest::newRow("length past the end") << first + Uic9183Builder::recordWithLength("REC002", 1, 17, "abcd") << 1;
        QTest::newRow("incomplete header") << first + QByteArray("REC00201") << 1;
        // '/' lies just below '0' and counts as -1, so "00/6" reads as -10 + 6 = -4. A negative
        // length has to end the walk, or the next record would be sought further back.
        QTest::newRow("non-digit length") << first + Uic9183Builder::recordWithLength("REC002", 1, 0, "abcd").replace(8, 4, "00/6") << 1;
        QTest::newRow("first record broken") << Uic9183Builder::recordWithLength("REC001", 1, 9999, "abc") << 0;
    }

    void testWalkTermination()
    {
        QFETCH(QByteArray, payload);
        QFETCH(int, records);
        Uic9183Parser parser;
        parser.parse(Uic9183Builder::container(payload));
        // Validity concerns the container and its inflation, not the records: it holds even where
        // the first record is unreadable and the count is 0.
        QVERIFY(parser.isValid());
        int count = 0;
        for (auto block = parser.firstBlock(); !block.isNull(); block = block.nextBlock()) {
            ++count;
        }
        QCOMPARE(count, records);
    }

    void testBlock()
    {
        const auto payload = Uic9183Builder::record("0080BL", 3, QByteArray("content\0tail", 12)) + Uic9183Builder::record("U_EMPT", 1, {});
        Uic9183Block block(payload, 0);
        QVERIFY(!block.isNull());
        QCOMPARE(QByteArray(block.name(), 6), QByteArray("0080BL"));
        QVERIFY(block.isA("0080BL"));
        QVERIFY(!block.isA("0080B"));
        QVERIFY(!block.isA("0080VU"));
        QCOMPARE(block.version(), 3);
        // 24 is the 12-byte header plus 12 bytes of content, the embedded zero included.
        // contentText() stops at that zero, while content() and contentSize() cover the tail as
        // well.
        QCOMPARE(block.size(), 24);
        QCOMPARE(block.contentSize(), 12);
        QCOMPARE(QByteArray(block.content(), block.contentSize()), QByteArray("content\0tail", 12));
        QCOMPARE(block.contentText(), QStringLiteral("content"));
        QCOMPARE(Uic9183Block::staticMetaObject.property(0).readOnGadget(&block).toString(), QStringLiteral("content"));

        const auto empty = block.nextBlock();
        QVERIFY(empty.isA("U_EMPT"));
        QCOMPARE(empty.contentSize(), 0);
        QVERIFY(empty.contentText().isEmpty());
        QVERIFY(empty.nextBlock().isNull());

        // Comparison goes by the bytes of the record, so a block over a separately built payload
        // is equal. The next case differs behind the zero byte, where contentText() would show no
        // difference.
        QVERIFY(block == Uic9183Block(Uic9183Builder::record("0080BL", 3, QByteArray("content\0tail", 12)), 0));
        QVERIFY(block != Uic9183Block(Uic9183Builder::record("0080BL", 3, QByteArray("content\0tall", 12)), 0));
        QVERIFY(block != empty);
        QVERIFY(Uic9183Block() == Uic9183Block());

        // Moving leaves the source null, both in construction and in assignment over a block that
        // already refers to a record.
        Uic9183Block moved(std::move(block));
        QVERIFY(block.isNull());
        QVERIFY(moved.isA("0080BL"));
        Uic9183Block target = empty;
        target = std::move(moved);
        QVERIFY(moved.isNull());
        QVERIFY(target.isA("0080BL"));

        QVERIFY(Uic9183Block().name() == nullptr);
        QVERIFY(Uic9183Block().content() == nullptr);
        QVERIFY(Uic9183Block(payload, -1).isNull());
        QVERIFY(Uic9183Block(payload, payload.size() - 11).isNull());
        QCOMPARE(QVariant::fromValue(target).typeName(), "Trivaro::Uic9183Block");
    }

    // The repair needs issuer 1071, a space at offset 36 and a payload of more than 600 bytes. The
    // last three rows each miss one of these conditions; an empty expectation means that the
    // payload must stay as it is.
    void testRepair_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("repaired");

        const auto head = Uic9183Builder::head("1071", "ABCDEF", QDateTime({2023, 5, 1}, {10, 0}));
        // The inserted space makes the record one byte longer than its length field says, so the
        // walk would look for the next record one byte too early.
        const auto brokenHead = QByteArray(head).insert(36, ' ');
        // The well-formed layout is what the repair must restore. The broken form made from it
        // loses a version digit and gains a stray byte, so both have the same total length and the
        // length field stays true.
        const auto layout = Uic9183LayoutBuilder().addField(1, 2, 1, 10, QStringLiteral("MADRID")).record();
        // Version written with one digit, layout standard unreadable and a stray byte after the field count.
        const auto brokenLayout = layout.left(6) + "0" + layout.mid(8, 4) + "XXXX" + layout.mid(16, 4) + "?" + layout.mid(20);
        const auto padding = filler("U_PADD", 600);

        QTest::newRow("head and layout") << brokenHead + brokenLayout + padding << head + layout + padding;
        QTest::newRow("no layout") << brokenHead + padding << head + padding;
        const auto version0Layout = Uic9183Builder::record("U_TLAY", 0, "RCT20000");
        QTest::newRow("layout already RCT2") << brokenHead + version0Layout + padding << head + version0Layout + padding;
        QTest::newRow("600 bytes") << brokenHead + filler("U_PADD", 600 - brokenHead.size()) << QByteArray();
        QTest::newRow("no space") << QByteArray(brokenHead).replace(36, 1, "0") + padding << QByteArray();
        QTest::newRow("other issuer") << QByteArray(brokenHead).replace(12, 4, "1080") + padding << QByteArray();
    }

    void testRepair()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, repaired);
        if (!repaired.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg, "Applying Renfe workaround for broken UIC 913.8 content...");
        }
        Uic9183Parser parser;
        parser.parse(Uic9183Builder::container(payload));
        QVERIFY(parser.isValid());
        if (repaired.isEmpty()) {
            // Untouched: the stray byte at offset 36 is still part of the first record.
            const auto first = parser.firstBlock();
            QCOMPARE(QByteArray(first.name(), first.size()), payload.left(53));
        } else {
            QCOMPARE(walkedRecords(parser), repaired);
            QVERIFY(Uic9183Head(parser.findBlock("U_HEAD")).isValid());
        }
    }
};

QTEST_GUILESS_MAIN(Uic9183ContainerTest)

#include "uic9183containertest.moc"
