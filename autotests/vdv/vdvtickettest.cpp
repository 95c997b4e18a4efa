/*
 * Checks the way of a VDV ticket from barcode bytes to the values a caller reads. VdvTicketParser
 * takes signature, remainder, certificate and CA reference from the barcode, loads the CA, opens
 * the certificate, recovers the ticket data and hands it to VdvTicket, which runs checks of its
 * own. Whole barcodes test the parser, while builder output given straight to VdvTicket tests the
 * ticket alone. The tests share the keys in m_pki, the registered CA files and the debug filter
 * rule from initTestCase, so a test that changes the rule has to set it again.
 */
#include "support/vdvtestpki.h"

#include "support/berwriter.h"
#include "support/damageddata.h"
#include "support/messagecapture.h"
#include "support/testresourcebundle.h"
#include "support/vdvticketbuilder.h"

#include "tickets/vdv/vdvticket.h"
#include "tickets/vdv/vdvticketparser.h"
#include "tickets/vdv/vdvutils_p.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>

using namespace Trivaro;
using namespace Trivaro::Test;

class VdvTicketTest : public QObject
{
    Q_OBJECT
private:
    TestPki m_pki;
    // A member and not a local, because the CA files have to stay registered for all tests that
    // parse barcodes.
    TestResourceBundle m_caBundle;

    // Signs with the ticket key but takes certificate and CA reference as given, so a failure row
    // can break one of them and keep the signature right.
    QByteArray barcode(const QByteArray &ticketData, const QByteArray &certificate, const QByteArray &caReference) const
    {
        return vdvBarcode(signWithRecovery(m_pki.ticketKey, ticketData), certificate, caReference);
    }

    // Leaves certificate and CA reference to m_pki, so only the ticket data varies. Without an
    // argument it is the builder's default ticket, whose values testParse lists.
    QByteArray barcode(const QByteArray &ticketData = VdvTicketDataBuilder().build()) const
    {
        return m_pki.barcode(ticketData);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_pki = TestPki::create();
        m_pki.addCaCertificates(m_caBundle);
        QVERIFY(m_caBundle.registerBundle());
        // testParseFailure and testServiceClass wait for debug messages, which arrive only if the
        // category lets them through.
        QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.debug=true"));
    }

    // The four bytes are bit fields, high byte first: 7 bits of year counted from 1990, 4 of
    // month, 5 of day, then 5 of hour, 6 of minute and 5 of seconds in steps of two. In the epoch
    // row 0021 is year 0, month 1, day 1. Second 58 is stored as 29, and the year ends at 1990 +
    // 127 = 2117.
    void testPackedDateTime_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("even seconds") << vdvPackedDateTime(QDateTime(QDate(2021, 5, 3), QTime(14, 30, 58)))
                                      << QDateTime(QDate(2021, 5, 3), QTime(14, 30, 58), Qt::LocalTime);
        QTest::newRow("epoch") << QByteArray::fromHex("00210000") << QDateTime(QDate(1990, 1, 1), QTime(0, 0), Qt::LocalTime);
        QTest::newRow("latest year") << vdvPackedDateTime(QDateTime(QDate(2117, 12, 31), QTime(23, 59, 58)))
                                     << QDateTime(QDate(2117, 12, 31), QTime(23, 59, 58), Qt::LocalTime);
        // 3e01 is 0011111 0000 00001 in binary: year 31 (2021) and day 1 are fine, so the month of
        // 0 is what makes the result invalid.
        QTest::newRow("month 0") << QByteArray::fromHex("3e010000") << QDateTime();
        QTest::newRow("hour 25") << QByteArray(vdvPackedDateTime(QDateTime(QDate(2021, 5, 3), QTime(0, 0))).left(2) + "\xC8\x00") << QDateTime();
        QTest::newRow("short data") << QByteArray::fromHex("3e2103") << QDateTime();
    }

    void testPackedDateTime()
    {
        QFETCH(QByteArray, data);
        QTEST(VdvUtils::readPackedDateTime(data, 0), "expected");
    }

    // A date is eight decimal digits in four bytes. From offset 1 a four-byte array is one byte
    // short, and offset -1 lies before the data; both give a null date, as does a day that the
    // calendar lacks, such as 29 February 2023.
    void testBcdDate_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("date") << QByteArray::fromHex("19851224") << qint64(0) << QDate(1985, 12, 24);
        QTest::newRow("at offset") << QByteArray::fromHex("ff20240229") << qint64(1) << QDate(2024, 2, 29);
        QTest::newRow("impossible day") << QByteArray::fromHex("20230229") << qint64(0) << QDate();
        QTest::newRow("past the end") << QByteArray::fromHex("19851224") << qint64(1) << QDate();
        QTest::newRow("negative offset") << QByteArray::fromHex("19851224") << qint64(-1) << QDate();
    }

    void testBcdDate()
    {
        QFETCH(QByteArray, data);
        QFETCH(qint64, offset);
        QTEST(VdvUtils::readBcdDate(data, offset), "expected");
    }

    void testParse()
    {
        const QByteArray data = barcode();
        // maybeVdvTicket refuses less than 352 bytes, so the default barcode has to reach that
        // size for the next check to succeed.
        QVERIFY(data.size() >= 352);
        QVERIFY(VdvTicketParser::maybeVdvTicket(data));

        VdvTicketParser parser;
        QVERIFY(parser.parse(data));
        const auto ticket = parser.ticket();
        QCOMPARE(ticket.rawData(), data);
        QCOMPARE(ticket.beginDateTime(), QDateTime(QDate(2021, 5, 3), QTime(14, 30, 58), Qt::LocalTime));
        QCOMPARE(ticket.endDateTime(), QDateTime(QDate(2021, 6, 1), QTime(3, 0), Qt::LocalTime));
        QCOMPARE(ticket.issuerId(), 6262);
        QCOMPARE(ticket.operatorId(), 6310);
        QCOMPARE(ticket.serviceClass(), VdvTicket::SecondClass);
        QCOMPARE(ticket.ticketNumber(), QStringLiteral("3141592653"));
        QCOMPARE(ticket.person().givenName(), QStringLiteral("Jürgen"));
        QCOMPARE(ticket.person().familyName(), QStringLiteral("Schäfer"));

        const auto header = ticket.header();
        QVERIFY(!header.isNull());
        // 3141592653 is above 2147483647, the largest signed 32-bit value, so the number has to be
        // handled as unsigned to come out right.
        QCOMPARE(header.ticketId(), 3141592653u);
        QCOMPARE(header.productId(), 9999);
        QCOMPARE(header.validityBegin(), ticket.beginDateTime());

        // The product data is a container with tag 85. Its parts are found by tag and not by
        // position: DA is the basic data, DB the traveler data.
        QCOMPARE(ticket.productData().type(), 0x85u);
        QVERIFY(ticket.productData().find(0xDB).isValid());
        const auto basicElement = ticket.productData().find(0xDA);
        // The record gets a byte array with just the content of the element, hence offset 0 and
        // the element's own size.
        const VdvTicketBasicData basicData(QByteArray(basicElement.contentData(), basicElement.contentSize()), 0, basicElement.contentSize());
        QCOMPARE(basicData.paymentType(), 0x0A);
        QCOMPARE(basicData.category(), 0x07);
        // The price takes two bytes, the high one first: 0x12 * 256 + 0x0C = 4620.
        QCOMPARE(basicData.price(), 0x12 * 256 + 0x0C);
        QCOMPARE(basicData.vat(), 0x13);
        QCOMPARE(basicData.productNumber(), 9999);

        const auto travelerElement = ticket.productData().find(0xDB);
        const VdvTicketTravelerData travelerData(QByteArray(travelerElement.contentData(), travelerElement.contentSize()), 0,
                                                 travelerElement.contentSize());
        QCOMPARE(travelerData.gender(), 1);
        QCOMPARE(travelerData.birthDate(), QDate(1985, 12, 24));

        const auto transaction = ticket.commonTransactionData();
        QCOMPARE(transaction.kvpOrgId(), 6262);
        QCOMPARE(transaction.terminalTypeCode(), 9);
        QCOMPARE(transaction.terminalNumber(), 4711);
        QCOMPARE(transaction.transactionDateTime(), QDateTime(QDate(2021, 5, 2), QTime(9, 15, 20), Qt::LocalTime));
        QCOMPARE(transaction.locationNumber(), 123456);
        QCOMPARE(ticket.productSpecificTransactionData().type(), 0x8Au);
        QCOMPARE(ticket.productSpecificTransactionData().contentSize(), 5);

        const auto issueData = ticket.issueData();
        QCOMPARE(issueData.samSeq1(), 1001u);
        QCOMPARE(issueData.version(), 2);
        QCOMPARE(issueData.samSeq2(), 2002u);
        QCOMPARE(issueData.samId(), 303030);
        // 0x1234 is 4660, the number that the "ticket trailer" row of testParseFailure_data
        // expects in its warning.
        QCOMPARE(ticket.trailer().version(), 0x1234);

        // Copies share the ticket.
        const VdvTicket copy = ticket;
        QCOMPARE(copy.ticketNumber(), ticket.ticketNumber());
    }

    void testReflection()
    {
        VdvTicketParser parser;
        QVERIFY(parser.parse(barcode()));
        const auto ticket = parser.ticket();
        const auto &mo = VdvTicket::staticMetaObject;
        // An unknown name gives index -1, then an invalid property and an invalid QVariant. A
        // renamed property therefore shows up as a failed comparison here, although the C++
        // getters still compile.
        const auto read = [&](const char *name) { return mo.property(mo.indexOfProperty(name)).readOnGadget(&ticket); };
        QCOMPARE(read("ticketNumber").toString(), QStringLiteral("3141592653"));
        QCOMPARE(read("serviceClass").toInt(), int(VdvTicket::SecondClass));
        QCOMPARE(read("issuerId").toInt(), 6262);
        QCOMPARE(read("beginDateTime").toDateTime(), ticket.beginDateTime());
        QCOMPARE(read("rawData").toByteArray(), ticket.rawData());
        QCOMPARE(read("person").value<Person>().familyName(), QStringLiteral("Schäfer"));

        const auto header = ticket.header();
        const auto &headerMo = VdvTicketHeader::staticMetaObject;
        QCOMPARE(headerMo.property(headerMo.indexOfProperty("productId")).readOnGadget(&header).toInt(), 9999);
        QVERIFY(!headerMo.property(headerMo.indexOfProperty("productId")).isWritable());
    }

    void testMaybeVdvTicket_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("expected");

        const QByteArray valid = barcode();
        QTest::newRow("barcode") << valid << true;
        // Cut to 352 bytes the barcode has lost its end and is still accepted as a candidate,
        // since this quick check does not need the later elements. One byte less is refused.
        QTest::newRow("352 bytes") << valid.left(352) << true;
        QTest::newRow("351 bytes") << valid.left(351) << false;

        VdvTicketDataBuilder otherTrailer;
        otherTrailer.trailerIdentifier = "VDX";
        QTest::newRow("remainder without trailer") << barcode(otherTrailer.build()) << false;
        // The remainder has to end with the 5-byte trailer, "VDV" and a two-byte version, so 4
        // bytes cannot hold it. The 300 filler bytes lift the total well above 352, so size does
        // not decide the row. That the 5-byte row passes shows that the bytes behind the remainder
        // are not parsed here.
        QTest::newRow("remainder of 4 bytes") << QByteArray(Ber::element(0x9E, QByteArray(128, 'x')) + Ber::element(0x9A, "VDV\x01") + QByteArray(300, 'x')) << false;
        QTest::newRow("remainder of 5 bytes") << QByteArray(Ber::element(0x9E, QByteArray(128, 'x')) + Ber::element(0x9A, "VDV\x01\x02") + QByteArray(300, 'x')) << true;
        QTest::newRow("wrong signature tag") << QByteArray('\x9F' + valid.mid(1)) << false;
        QTest::newRow("no remainder") << QByteArray(Ber::element(0x9E, QByteArray(128, 'x')) + Ber::element(0x9B, "VDV\x01\x02") + QByteArray(300, 'x')) << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void testMaybeVdvTicket()
    {
        QFETCH(QByteArray, data);
        QTEST(VdvTicketParser::maybeVdvTicket(data), "expected");
    }

    // The two message columns follow the stages of the parser. Trouble in the outer structure,
    // which a foreign barcode can show as well, is expected at debug level. Once the elements have
    // been read, a missing CA, a certificate that does not open or bad ticket data is expected as
    // a warning.
    void testParseFailure_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("debugMessages");
        QTest::addColumn<QStringList>("warnings");

        const QByteArray ticketData = VdvTicketDataBuilder().build();
        const QByteArray valid = barcode();
        const QByteArray certificate = m_pki.ticketKeyCertificate;
        const QByteArray caReference = TestPki::subCaReference();

        QTest::newRow("signature tag") << QByteArray('\x9F' + valid.mid(1)) << QStringList{QStringLiteral("^Invalid VDV ticket signature.$")} << QStringList();
        // Used for its length only, which is the position of the remainder's tag in the barcode.
        const auto signature = Ber::element(0x9E, signWithRecovery(m_pki.ticketKey, ticketData).signature);
        QByteArray remainderTag = valid;
        remainderTag[signature.size()] = '\x9B';
        QTest::newRow("remainder tag") << remainderTag << QStringList{QStringLiteral("^Invalid VDV signature remainder.$")} << QStringList();
        // mid(4) drops two tag bytes and two length bytes, the BER form for 128 to 255 bytes of
        // content. The same content then goes under tag 7F22, so nothing but the tag is wrong.
        QTest::newRow("certificate tag") << barcode(ticketData, Ber::element(0x7F22, certificate.mid(4)), caReference)
                                         << QStringList{QStringLiteral("^Invalid certificate header: true"), QStringLiteral("^Invalid CV signature: false \\d+ 0$")}
                                         << QStringList();
        // The CA reference is the last element and takes 10 bytes: one for the tag, one for the
        // length and 8 for the reference. Chopping them leaves the elements before it untouched.
        QTest::newRow("CA reference tag") << QByteArray(valid.chopped(10) + Ber::element(0x43, caReference))
                                          << QStringList{QStringLiteral("^Invalid CA Reference.$")} << QStringList();
        QTest::newRow("CA reference missing") << valid.chopped(10) << QStringList{QStringLiteral("^Invalid CA Reference.$")} << QStringList();
        // The element is well formed here and has the right tag; it is the length other than 8
        // that is refused.
        QTest::newRow("7-byte CA reference") << barcode(ticketData, certificate, caReference.left(7))
                                             << QStringList{QStringLiteral("^Cannot obtain CA Reference.$")} << QStringList();
        QTest::newRow("unknown CA") << barcode(ticketData, certificate, "ZZXXX\x01\x02\x03") << QStringList()
                                    << QStringList{QStringLiteral("^Failed to open CA cert file"),
                                                   QStringLiteral("^Could not find CA certificate \"5a5a585858010203\"$")};
        // The root's signature has 248 bytes, but the reference names the sub-CA with its 192-byte
        // key. The RSA step therefore fails in the same way on each run, whatever keys were
        // generated.
        QTest::newRow("certificate of another CA") << barcode(ticketData, signedCertificate(m_pki.ticketKeyBody, m_pki.rootKey), caReference)
                                                   << QStringList()
                                                   << QStringList{QStringLiteral("^RSA error:"), QStringLiteral("^decrypting certificate key failed!$"),
                                                                  QStringLiteral("^Failed to decode CV certificate.$")};
        // The signature is made over the altered data and fits it, so the wrong identifier is
        // noticed only when VdvTicket checks the recovered data.
        VdvTicketDataBuilder badTrailer;
        badTrailer.trailerIdentifier = "VDX";
        QTest::newRow("ticket trailer") << barcode(badTrailer.build()) << QStringList()
                                        << QStringList{QStringLiteral("^Invalid ticket trailer identifier: \"VDX\" 4660$")};
        // A changed signature recovers noise: nothing is read.
        QByteArray changedSignature = valid;
        // This index is the last byte of the signature element. The size 0 in the second warning
        // shows that the intact remainder is not added after a failed recovery; otherwise its
        // length would be reported.
        changedSignature[signature.size() - 1] = char(changedSignature[signature.size() - 1] ^ 0x01);
        QTest::newRow("changed signature") << changedSignature << QStringList()
                                           << QStringList{QStringLiteral("^RSA message recovery failed:"), QStringLiteral("^Ticket data too small 0$")};
    }

    void testParseFailure()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, debugMessages);
        QFETCH(QStringList, warnings);
        for (const auto &message : debugMessages) {
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(message));
        }
        for (const auto &message : warnings) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(message));
        }
        VdvTicketParser parser;
        QVERIFY(!parser.parse(data));
        // A failed parse must leave an empty ticket behind, so a caller who ignores the result of
        // parse() reads no half-checked data.
        QVERIFY(parser.ticket().rawData().isEmpty());
    }

    void testTicketChecks_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("warning");

        const QByteArray valid = VdvTicketDataBuilder().build();
        // The last 5 bytes are the trailer. Keeping them and dropping bytes before them leaves the
        // size as the first thing to fail.
        QTest::newRow("110 bytes") << QByteArray(valid.left(105) + valid.right(5)) << QStringLiteral("^Ticket data too small 110$");
        VdvTicketDataBuilder productTag;
        productTag.productTag = 0x86;
        // The 18 in the pattern is the offset of the product block, directly behind the ticket
        // header. Its tag is at 18 and its length at 19, the byte changed for "product size".
        QTest::newRow("product tag") << productTag.build() << QStringLiteral("^Invalid product block true \\d+ 18 \\d+$");
        QByteArray productSize = valid;
        // A length of 127 runs past the end of the data, so no element can be read and the pattern
        // expects false and size 0. With a wrong tag the element is readable, which gives true and
        // its real size.
        productSize[19] = '\x7F';
        QTest::newRow("product size") << productSize << QStringLiteral("^Invalid product block false 0 18 \\d+$");
        VdvTicketDataBuilder transactionTag;
        transactionTag.transactionTag = 0x8B;
        QTest::newRow("transaction tag") << transactionTag.build() << QStringLiteral("^Invalid product transaction block true \\d+ \\d+$");
        VdvTicketDataBuilder shortIssueData;
        // Without padding the trailer follows the issue data directly. With one byte taken away,
        // the fixed-size issue data reaches into the trailer, and fewer than the 5 bytes it needs
        // are left.
        shortIssueData.issueData.chop(1);
        shortIssueData.padding.clear();
        QTest::newRow("no room for the trailer") << shortIssueData.build() << QStringLiteral("^Ticket data too small for VDV ticket trailer");
        VdvTicketDataBuilder trailer;
        trailer.trailerIdentifier = "VD\0";
        QTest::newRow("trailer") << trailer.build() << QStringLiteral("^Invalid ticket trailer identifier:");
    }

    // The data goes straight to VdvTicket, without parser or signature. One failed check has to
    // empty the whole ticket: even the header, which lies before the broken spot in these rows,
    // must not stay readable.
    void testTicketChecks()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, warning);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        const VdvTicket ticket(data, "raw");
        QVERIFY(ticket.rawData().isEmpty());
        QVERIFY(ticket.header().isNull());
        QVERIFY(ticket.commonTransactionData().isNull());
        QVERIFY(ticket.issueData().isNull());
        QVERIFY(ticket.trailer().isNull());
        QVERIFY(!ticket.productData().isValid());
        QVERIFY(!ticket.productSpecificTransactionData().isValid());
        QVERIFY(!ticket.beginDateTime().isValid());
        QCOMPARE(ticket.issuerId(), 0);
        QCOMPARE(ticket.operatorId(), 0);
        QCOMPARE(ticket.serviceClass(), VdvTicket::UnknownClass);
        QVERIFY(ticket.ticketNumber().isNull());
        QVERIFY(ticket.person().name().isNull());
    }

    // A ticket that never had data answers like a refused one, with null or invalid values, so
    // callers may use the getters without checking first.
    void testEmptyTicket()
    {
        const VdvTicket ticket;
        QVERIFY(ticket.header().isNull());
        QVERIFY(ticket.trailer().isNull());
        QVERIFY(!ticket.productData().isValid());
        QVERIFY(ticket.ticketNumber().isNull());
        QVERIFY(!ticket.endDateTime().isValid());
        QCOMPARE(VdvTicketParser().ticket().rawData(), QByteArray());
    }

    void testServiceClass_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<VdvTicket::ServiceClass>("expected");
        QTest::newRow("0") << 0 << VdvTicket::UnknownClass;
        QTest::newRow("1") << 1 << VdvTicket::FirstClass;
        QTest::newRow("2") << 2 << VdvTicket::SecondClass;
        QTest::newRow("3") << 3 << VdvTicket::FirstClassUpgrade;
        QTest::newRow("4") << 4 << VdvTicket::UnknownClass;
    }

    void testServiceClass()
    {
        QFETCH(int, value);
        // 0 and 4 both give UnknownClass, but only the value above 3 is expected to be logged. The
        // pattern names 4, so another row above 3 would need a pattern of its own.
        if (value > 3) {
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Unknown service class: 4$")));
        }
        VdvTicketDataBuilder builder;
        builder.serviceClass = quint8(value);
        const VdvTicket ticket(builder.build(), "raw");
        QTEST(ticket.serviceClass(), "expected");
    }

    // A hash splits the name at its first occurrence, so "Maria#Beispiel" stays whole as the
    // family name. An at sign marks initials, and one character is kept from each side: "Jo@Sm"
    // gives J and S. A separator in first place does not split, and the text is then returned as
    // name().
    void testPerson_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("terminated");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<QString>("givenName");
        QTest::addColumn<QString>("familyName");

        QTest::newRow("given and family name") << QByteArray("Jürgen#Schäfer") << true << QString() << QStringLiteral("Jürgen") << QStringLiteral("Schäfer");
        QTest::newRow("two hashes") << QByteArray("Anna#Maria#Beispiel") << true << QString() << QStringLiteral("Anna") << QStringLiteral("Maria#Beispiel");
        QTest::newRow("initials") << QByteArray("J@S") << true << QString() << QStringLiteral("J") << QStringLiteral("S");
        QTest::newRow("initials, long") << QByteArray("Jo@Sm") << true << QString() << QStringLiteral("J") << QStringLiteral("S");
        QTest::newRow("at sign at the end") << QByteArray("J@") << true << QString() << QStringLiteral("J") << QString();
        QTest::newRow("starts with hash") << QByteArray("#Schäfer") << true << QStringLiteral("#Schäfer") << QString() << QString();
        QTest::newRow("starts with at sign") << QByteArray("@S") << true << QStringLiteral("@S") << QString() << QString();
        QTest::newRow("neither") << QByteArray("Jürgen Schäfer") << true << QStringLiteral("Jürgen Schäfer") << QString() << QString();
        // The length is given because the literal contains a zero byte: 4 + 1 + 8 = 13. The name
        // ends at that byte.
        QTest::newRow("zero byte inside") << QByteArray("Anna\0Beispiel", 13) << true << QStringLiteral("Anna") << QString() << QString();
        QTest::newRow("not terminated") << QByteArray("Anna") << false << QStringLiteral("Anna") << QString() << QString();
        QTest::newRow("empty") << QByteArray() << true << QString() << QString() << QString();
        QTest::newRow("no name") << QByteArray() << false << QString() << QString() << QString();
    }

    void testPerson()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, terminated);
        VdvTicketDataBuilder builder;
        builder.travelerName = name;
        builder.terminateName = terminated;
        const VdvTicket ticket(builder.build(), "raw");
        QVERIFY(!ticket.rawData().isEmpty());
        const auto person = ticket.person();
        QTEST(person.name(), "expectedName");
        QTEST(person.givenName(), "givenName");
        QTEST(person.familyName(), "familyName");
        QVERIFY(person.email().isNull());
    }

    // Basic data shorter than its 17 bytes gives no service class.
    void testShortBasicData()
    {
        QByteArray data = VdvTicketDataBuilder().build();
        // da11 is the tag of the basic data followed by its length, 0x11 = 17.
        const int basicData = data.indexOf(QByteArray::fromHex("da11"));
        QVERIFY(basicData > 0);
        // The lengths have to agree again after the edit. The basic data now claims 16 bytes, the
        // inserted DD begins a new element behind it, and the former 17th byte is read as that
        // element's length. The product block has grown by the one inserted byte.
        data[basicData + 1] = 16;
        data.insert(basicData + 2 + 16, '\xDD'); // the 17th byte turns into the tag of another element
        data[19] = char(data[19] + 1); // product data length
        const VdvTicket ticket(data, "raw");
        // The ticket as a whole is still accepted; only the value that needs the complete record
        // is missing.
        QVERIFY(!ticket.rawData().isEmpty());
        QCOMPARE(ticket.serviceClass(), VdvTicket::UnknownClass);
    }

    // Every prefix and every single-bit change of a barcode is read without fault.
    void testMalformedBarcodes()
    {
        // Turns debug output off for the many damaged copies. The last line of the test sets the
        // shared rule again for the tests that run afterwards.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        const QByteArray original = barcode();
        MessageCapture capture;
        // Nothing is compared, since a damaged barcode may or may not parse. The getters are
        // called so that they read whatever the parser left, an empty ticket included.
        const auto check = [](const QByteArray &data) {
            VdvTicketParser::maybeVdvTicket(data);
            VdvTicketParser parser;
            parser.parse(data);
            const auto ticket = parser.ticket();
            ticket.serviceClass();
            ticket.person();
            ticket.ticketNumber();
            ticket.beginDateTime();
            ticket.issueData().samId();
            ticket.trailer().version();
            ticket.commonTransactionData().transactionDateTime();
        };
        forEachDamagedCopy(original, check);
        QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.debug=true"));
    }

    // Every prefix and bit change of the ticket data itself, where the signature hides it.
    void testMalformedTicketData()
    {
        // In a barcode, a changed bit in the signed part makes recovery fail before VdvTicket gets
        // any data. Given directly, the damaged tags and lengths reach the ticket's own checks and
        // the getters behind them.
        const QByteArray original = VdvTicketDataBuilder().build();
        MessageCapture capture;
        const auto check = [](const QByteArray &data) {
            const VdvTicket ticket(data, "raw");
            ticket.serviceClass();
            ticket.person();
            ticket.ticketNumber();
            ticket.endDateTime();
            ticket.issueData().samSeq2();
            ticket.commonTransactionData().locationOrganizationNumber();
            ticket.productSpecificTransactionData().contentSize();
        };
        forEachDamagedCopy(original, check);
    }
};

QTEST_GUILESS_MAIN(VdvTicketTest)

#include "vdvtickettest.moc"
