/*
 * Builds sample ELB barcodes, damages or rewrites them at fixed byte columns, and checks what
 * ELBTicket and ELBTicketSegment make of them. The columns follow one layout: header in bytes 0 to
 * 48, first segment in 49 to 84, optional second segment in 85 to 120. Most tests patch a sample,
 * parse it and compare fields or dates with expected values fed in by a paired data slot. Fields
 * are read by property name through the meta-object, so the property declarations are tested along
 * with the getters. A final test feeds truncated and corrupted input to the parser and readers
 * without comparing their results.
 */
#include "tickets/era/elbticket.h"

#include "support/elbsamples.h"

#include <QTest>

using namespace Trivaro;
using namespace Trivaro::Test::ElbSamples;

namespace {

// Overwrites as many bytes as the field holds, so the length and the later columns stay put as
// long as the field fits inside the data. The array is taken by value, which leaves the caller's
// sample untouched.
QByteArray withField(QByteArray data, int column, const QByteArray &field)
{
    return data.replace(column, field.size(), field);
}

// The gadget pointer is untyped, so it must point to an object of exactly the type that mo
// describes. An unknown property name gives an invalid QVariant, which makes the comparison with a
// real expected value fail instead of reading a bad index.
QVariant readProperty(const QMetaObject &mo, const void *gadget, const char *name)
{
    const auto index = mo.indexOfProperty(name);
    return index < 0 ? QVariant() : mo.property(index).readOnGadget(gadget);
}

}

// Qt Test pairs each slot with the one of the same name ending in _data: that one runs first to
// fill the table, then the test slot runs once per row and fetches the columns by name.
class ELBTicketTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testParse_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("hasSegment2");

        QTest::newRow("segment 1 only") << elbTicket() << true << false;
        QTest::newRow("two segments") << elbTicket(true) << true << true;
        // One byte short of header plus first segment (49 + 36 = 85), so nothing can be parsed.
        QTest::newRow("84 bytes") << elbTicket().left(84) << false << false;
        // One byte short of a complete second segment (85 + 36 = 121). The ticket still parses,
        // but segment2() is invalid.
        QTest::newRow("120 bytes") << elbTicket(true).left(120) << true << false;
        QTest::newRow("not e") << withField(elbTicket(), 0, "E") << false << false;
        // Column 25 lies in the free text of futureUse, where no digit or range check applies, so
        // a rejection here comes from the check on permitted characters.
        QTest::newRow("tab") << withField(elbTicket(), 25, "\t") << false << false;
        QTest::newRow("byte 127") << withField(elbTicket(), 25, "\x7f") << false << false;
        // The bad byte sits in the last column of the second segment, yet the whole ticket is
        // rejected: the character check covers the complete data, unlike the field checks of
        // segment 2 further down.
        QTest::newRow("byte above 127") << withField(elbTicket(true), 120, "\xc3") << false << false;
        // The size is given explicitly because a "\0" literal would convert to an empty array and
        // replace nothing.
        QTest::newRow("zero byte") << withField(elbTicket(), 84, QByteArray(1, '\0')) << false << false;
        QTest::newRow("specimen 1") << withField(elbTicket(), 19, "1") << true << false;
        QTest::newRow("specimen 2") << withField(elbTicket(), 19, "2") << false << false;
        QTest::newRow("barcode version 1") << withField(elbTicket(), 20, "1") << false << false;
        // Column 21 holds the current ticket number and column 22 the total. The four rows pin the
        // rule that the current number runs from 1 up to the total.
        QTest::newRow("ticket 0 of 1") << withField(elbTicket(), 21, "01") << false << false;
        QTest::newRow("ticket 1 of 2") << withField(elbTicket(), 21, "12") << true << false;
        QTest::newRow("ticket 2 of 2") << withField(elbTicket(), 21, "22") << true << false;
        QTest::newRow("ticket 2 of 1") << withField(elbTicket(), 21, "21") << false << false;
        QTest::newRow("letter in passenger count") << withField(elbTicket(), 35, "A") << false << false;
        // Column 48 is the last digit of the final header number, so this row shows that the digit
        // check reaches the end of the header.
        QTest::newRow("letter in end of validity") << withField(elbTicket(), 48, "A") << false << false;
        // Segment columns are written as segment start plus offset, here 49 + 29 = 78. A bad class
        // or day in segment 1 rejects the ticket, while the same damage in segment 2 only makes
        // that segment invalid.
        QTest::newRow("segment 1 class 3") << withField(elbTicket(), 49 + 29, "3") << false << false;
        QTest::newRow("segment 1 day 000") << withField(elbTicket(), 49 + 20, "000") << false << false;
        QTest::newRow("segment 2 class 3") << withField(elbTicket(true), 85 + 29, "3") << true << false;
        QTest::newRow("segment 2 day 000") << withField(elbTicket(true), 85 + 20, "000") << true << false;
    }

    void testParse()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, valid);
        QFETCH(bool, hasSegment2);

        // The quick check looks at length and first byte only, so rows such as "tab" pass it and
        // still fail in parse().
        QCOMPARE(ELBTicket::maybeELBTicket(data), data.size() >= 85 && data.startsWith('e'));
        const auto ticket = ELBTicket::parse(data);
        QCOMPARE(ticket.has_value(), valid);
        if (ticket) {
            QVERIFY(ticket->segment1().isValid());
            QCOMPARE(ticket->segment2().isValid(), hasSegment2);
            QCOMPARE(ticket->rawData(), QString::fromLatin1(data));
        }
    }

    void testTicketFields_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QVariant>("value");

        // The property name doubles as the row name, so a failure report names the field
        // concerned.
        const auto add = [](const char *name, const QVariant &value) { QTest::newRow(name) << QByteArray(name) << value; };
        add("idFormat", QStringLiteral("e"));
        add("pectabCode", QStringLiteral("T"));
        add("ticketCode", QStringLiteral("K1"));
        add("pnr", QStringLiteral("ABC123"));
        add("tcnCode", QStringLiteral("123456789"));
        add("specimen", 0);
        add("barcodeVersion", 2);
        add("sequenceNumberCurrent", 1);
        add("sequenceNumberTotal", 2);
        add("futureUse", QStringLiteral("FUTUREUSE "));
        add("travelerType", QStringLiteral("AD"));
        add("numberAdults", 2);
        add("numberChildren", 1);
        add("year", 3);
        add("emissionDay", 360);
        add("beginValidityDay", 5);
        add("endValidityDay", 10);
    }

    void testTicketFields()
    {
        QFETCH(QByteArray, name);
        QFETCH(QVariant, value);

        // Starting at column 22, the patch sets the total to 2 and fills the ten characters of
        // futureUse in columns 23 to 32. The expected value keeps the trailing blank, so text
        // fields must not be trimmed.
        const auto ticket = ELBTicket::parse(withField(elbTicket(true), 22, "2FUTUREUSE "));
        QVERIFY(ticket);
        QCOMPARE(readProperty(ELBTicket::staticMetaObject, &*ticket, name.constData()), value);
    }

    void testSegmentFields_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QVariant>("segment1");
        QTest::addColumn<QVariant>("segment2");

        // Both segments are checked in one row with different values in nearly every field, so a
        // reader using the wrong segment offset is noticed. Train, coach and seat stay text with
        // their leading zeros, while the departure day is a number.
        const auto add = [](const char *name, const QVariant &first, const QVariant &second) {
            QTest::newRow(name) << QByteArray(name) << first << second;
        };
        add("departureStation", QStringLiteral("87271"), QStringLiteral("10002"));
        add("arrivalStation", QStringLiteral("10002"), QStringLiteral("87271"));
        add("trainNumber", QStringLiteral("009531"), QStringLiteral("009532"));
        add("securityCode", QStringLiteral("SC12"), QStringLiteral("SC34"));
        add("departureDay", 5, 6);
        add("coachNumber", QStringLiteral("012"), QStringLiteral("101"));
        add("seatNumber", QStringLiteral("045"), QStringLiteral("102"));
        add("classOfTransport", QStringLiteral("2"), QStringLiteral("1"));
        add("tariffCode", QStringLiteral("TAR1"), QStringLiteral("TAR2"));
        add("classOfService", QStringLiteral("XY"), QStringLiteral("ZZ"));
        add("isValid", true, true);
    }

    void testSegmentFields()
    {
        QFETCH(QByteArray, name);
        QFETCH(QVariant, segment1);
        QFETCH(QVariant, segment2);

        const auto ticket = ELBTicket::parse(elbTicket(true));
        QVERIFY(ticket);
        // Going through the property also checks that it carries an ELBTicketSegment. A failed
        // conversion would give a default-constructed segment, which the isValid row would expose.
        const auto first = readProperty(ELBTicket::staticMetaObject, &*ticket, "segment1").value<ELBTicketSegment>();
        const auto second = readProperty(ELBTicket::staticMetaObject, &*ticket, "segment2").value<ELBTicketSegment>();
        QCOMPARE(readProperty(ELBTicketSegment::staticMetaObject, &first, name.constData()), segment1);
        QCOMPARE(readProperty(ELBTicketSegment::staticMetaObject, &second, name.constData()), segment2);
    }

    void testReads()
    {
        const auto ticket = ELBTicket::parse(elbTicket());
        QVERIFY(ticket);
        // A field that ends exactly at the end of the data is inside it.
        QCOMPARE(ticket->readString(83, 2), QStringLiteral("XY"));
        // Segment reads are relative to the segment start: 49 + 34 = 83, the same two bytes as in
        // the read before.
        QCOMPARE(ticket->segment1().readString(34, 2), QStringLiteral("XY"));
        // Bytes 84 and 85 would be needed, but the data ends at 84. A read that crosses the end
        // gives a null string instead of a shortened one.
        QVERIFY(ticket->readString(84, 2).isNull());
        QVERIFY(ticket->readString(-1, 2).isNull());
        // A length of -1 means up to the end of the data, here the six bytes 79 to 84.
        QCOMPARE(ticket->readString(79, -1), QStringLiteral("TAR1XY"));
        // Reading nothing right at the end is still in range, so the result is empty but not null.
        QVERIFY(!ticket->readString(85, 0).isNull());
        QCOMPARE(ticket->readNumber(35, 4), 201);
        QCOMPARE(ticket->readNumber(1, 2), 0);
        // Out of range gives -1, which callers can tell from the 0 of the in-range read before.
        QCOMPARE(ticket->readNumber(84, 2), -1);

        // A default-constructed segment has no ticket data behind it, and its getters must still
        // answer with null or -1. The context passed below is valid, since QDateTime turns a
        // missing time into midnight, so the null date is due to the segment.
        const ELBTicketSegment none;
        QVERIFY(!none.isValid());
        QVERIFY(none.departureStation().isNull());
        QCOMPARE(none.departureDay(), -1);
        QCOMPARE(none.departureDate(QDateTime({2023, 6, 1}, {})), QDate());
    }

    void testDates_data()
    {
        QTest::addColumn<QByteArray>("days");
        QTest::addColumn<QByteArray>("departureDays");
        QTest::addColumn<QDate>("context");
        QTest::addColumn<QDate>("emission");
        QTest::addColumn<QDate>("validFrom");
        QTest::addColumn<QDate>("validUntil");
        QTest::addColumn<QDate>("departure1");
        QTest::addColumn<QDate>("departure2");

        // The ten digits are one year digit and three days of the year: 3, 100, 110, 120. With a
        // 2023 context, day 100 is 10 April, day 110 is 20 April and day 120 is 30 April. The six
        // departure digits are one day for each segment.
        QTest::newRow("same year") << QByteArray("3100110120") << QByteArray("115116")
                                   << QDate(2023, 6, 1) << QDate(2023, 4, 10) << QDate(2023, 4, 20) << QDate(2023, 4, 30)
                                   << QDate(2023, 4, 25) << QDate(2023, 4, 26);
        // Emitted late in December, valid and travelled in January.
        QTest::newRow("into next year") << QByteArray("3360005010") << QByteArray("005365")
                                        << QDate(2023, 6, 1) << QDate(2023, 12, 26) << QDate(2024, 1, 5) << QDate(2024, 1, 10)
                                        << QDate(2024, 1, 5) << QDate(2023, 12, 31);
        // The year digit 3 must still mean 2023 when the context is already in 2024. Departure day
        // 365 is not before emission day 360 and stays in 2023, although that is earlier than the
        // start of validity; day 5 moves to 2024.
        QTest::newRow("context in January after") << QByteArray("3360005010") << QByteArray("005365")
                                                  << QDate(2024, 1, 2) << QDate(2023, 12, 26) << QDate(2024, 1, 5)
                                                  << QDate(2024, 1, 10) << QDate(2024, 1, 5) << QDate(2023, 12, 31);
        // Validity begins on day 200, after emission on day 100, and stays in 2023. It ends on day
        // 10, which can only follow in 2024.
        QTest::newRow("end before begin") << QByteArray("3100200010") << QByteArray("200201")
                                          << QDate(2023, 6, 1) << QDate(2023, 4, 10) << QDate(2023, 7, 19) << QDate(2024, 1, 10)
                                          << QDate(2023, 7, 19) << QDate(2023, 7, 20);
        // For a 2021 context the digit 5 gives 2015, not 2025, although 2025 is closer: the
        // emission year is looked for in the past.
        QTest::newRow("digit of a past decade year") << QByteArray("5100110120") << QByteArray("115116")
                                                     << QDate(2021, 6, 1) << QDate(2015, 4, 10) << QDate(2015, 4, 20)
                                                     << QDate(2015, 4, 30) << QDate(2015, 4, 25) << QDate(2015, 4, 26);
        // The digit 9 has to step back across the decade to 2019, and day 5 then rolls over into
        // 2020.
        QTest::newRow("nine into zero") << QByteArray("9360005010") << QByteArray("005005")
                                        << QDate(2020, 3, 1) << QDate(2019, 12, 26) << QDate(2020, 1, 5) << QDate(2020, 1, 10)
                                        << QDate(2020, 1, 5) << QDate(2020, 1, 5);
    }

    void testDates()
    {
        QFETCH(QByteArray, days);
        QFETCH(QByteArray, departureDays);
        QFETCH(QDate, context);
        QFETCH(QDate, emission);
        QFETCH(QDate, validFrom);
        QFETCH(QDate, validUntil);
        QFETCH(QDate, departure1);
        QFETCH(QDate, departure2);

        // Column 39 is the year digit, directly followed by the emission, begin and end days up to
        // column 48.
        auto data = withField(elbTicket(true), 39, days);
        data = withField(data, 49 + 20, departureDays.left(3));
        data = withField(data, 85 + 20, departureDays.mid(3));
        const auto ticket = ELBTicket::parse(data);
        QVERIFY(ticket);
        const QDateTime contextDate(context, {12, 0});
        QCOMPARE(ticket->emissionDate(contextDate), emission);
        QCOMPARE(ticket->validFromDate(contextDate), validFrom);
        QCOMPARE(ticket->validUntilDate(contextDate), validUntil);
        QCOMPARE(ticket->segment1().departureDate(contextDate), departure1);
        QCOMPARE(ticket->segment2().departureDate(contextDate), departure2);
        // Without a valid context the single year digit cannot be resolved, so the date is null.
        QCOMPARE(ticket->emissionDate(QDateTime()), QDate());
    }

    void testDamagedData()
    {
        const auto data = elbTicket(true);
        const QDateTime context({2023, 6, 1}, {12, 0});
        // Tries each length from empty to complete. The dates are discarded: the point is that the
        // calls return normally, also when the second segment is cut off and therefore invalid.
        for (int size = 0; size <= data.size(); ++size) {
            if (const auto ticket = ELBTicket::parse(data.left(size))) {
                QVERIFY(size >= 85);
                ticket->validUntilDate(context);
                ticket->segment2().departureDate(context);
            }
        }
        for (int i = 0; i < data.size(); ++i) {
            // The five values stand for different kinds of damage: zero byte, blank, digit, letter
            // and a byte above 127. Each variant starts from a fresh copy, so exactly one position
            // is overwritten at a time.
            for (const char c : {'\0', ' ', '9', 'A', '\xff'}) {
                auto damaged = data;
                damaged[i] = c;
                if (const auto ticket = ELBTicket::parse(damaged)) {
                    // Walking the meta-object covers properties added later without changing this
                    // test.
                    for (int p = 0; p < ELBTicket::staticMetaObject.propertyCount(); ++p) {
                        ELBTicket::staticMetaObject.property(p).readOnGadget(&*ticket);
                    }
                    ticket->validUntilDate(context);
                    ticket->segment1().departureDate(context);
                }
            }
        }
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc output is included below because a
// Q_OBJECT class defined in a .cpp file needs its meta-object code compiled in the same unit.
QTEST_GUILESS_MAIN(ELBTicketTest)

#include "elbtickettest.moc"
