/*
 * Tests how the three SSB ticket classes recognise, decode and date tickets that are built bit by
 * bit in memory. PositionalBitWriter puts known values at known bit positions, and the tests read
 * them back from the ticket classes or from SSBTicketReader, which picks the class by the version
 * nibble. Field tests run on tables of property name, start and length and go through the
 * meta-object, so one test body serves the three versions. Date tests pass a fixed context date,
 * which keeps their results independent of the day they run on.
 */
#include "tickets/era/ssbticketreader.h"
#include "tickets/era/ssbv1ticket.h"
#include "tickets/era/ssbv2ticket.h"
#include "tickets/era/ssbv3ticket.h"

#include "support/damageddata.h"
#include "support/messagecapture.h"
#include "support/positionalbitwriter.h"

#include <QMetaEnum>
#include <QRegularExpression>
#include <QTest>

using namespace Trivaro;
using Trivaro::Test::PositionalBitWriter;

namespace {

// Constructs the class directly instead of asking SSBTicketReader, so refused data still gives a
// non-null variant that holds an invalid ticket. A version other than 1 or 2 is taken as 3.
QVariant readTicket(int version, const QByteArray &data)
{
    switch (version) {
    case 1:
        return QVariant::fromValue(SSBv1Ticket(data));
    case 2:
        return QVariant::fromValue(SSBv2Ticket(data));
    default:
        return QVariant::fromValue(SSBv3Ticket(data));
    }
}

// Gives the id that QVariant::userType() reports for a ticket of this version; testRecognition()
// uses it to check which class the reader chose.
int ticketTypeId(int version)
{
    switch (version) {
    case 1:
        return qMetaTypeId<SSBv1Ticket>();
    case 2:
        return qMetaTypeId<SSBv2Ticket>();
    default:
        return qMetaTypeId<SSBv3Ticket>();
    }
}

// Has to map versions exactly as readTicket() does, because readProperty() applies this
// meta-object to the raw storage of the variant.
const QMetaObject *ticketMetaObject(int version)
{
    switch (version) {
    case 1:
        return &SSBv1Ticket::staticMetaObject;
    case 2:
        return &SSBv2Ticket::staticMetaObject;
    default:
        return &SSBv3Ticket::staticMetaObject;
    }
}

// Reads a property by name from the gadget inside the variant. The version must be the one the
// ticket was built with: readOnGadget() gets an untyped pointer and cannot notice a mismatch.
QVariant readProperty(const QVariant &ticket, int version, const char *name)
{
    const auto mo = ticketMetaObject(version);
    const auto index = mo->indexOfProperty(name);
    // An unknown name gives an invalid variant, which converts to 0. A misspelt name in the number
    // table therefore fails the all-ones comparison, though it would pass the all-zeros one.
    if (index < 0) {
        return {};
    }
    return mo->property(index).readOnGadget(ticket.constData());
}

// One row of the field tables. The start counts bits from the beginning of the ticket; the length
// counts bits in the number tables, but characters of six bits in the text tables.
struct Field {
    const char *name;
    int start;
    int length;
};

// Adds a row per field, tagged for example "v1 issuerCode". The values are streamed in the order
// in which testNumberFields_data() declares its columns, so both must change together.
void addNumberRows(int version, std::initializer_list<Field> fields)
{
    for (const auto &field : fields) {
        QTest::addRow("v%d %s", version, field.name) << version << QByteArray(field.name) << field.start << field.length;
    }
}

}

class SSBTicketTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Probes the limits of readNumber(): the range must lie within the 912 bits of the 114-byte
    // ticket, and lengths of 0 and 64 are refused while 63 is read. A refused read returns 0.
    void testReadNumber_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<quint64>("value");
        QTest::addColumn<bool>("refused");

        QTest::newRow("version nibble") << 0 << 4 << quint64(3) << false;
        QTest::newRow("negative start") << -1 << 4 << quint64(0) << true;
        QTest::newRow("64 bits") << 0 << 64 << quint64(0) << true;
        QTest::newRow("zero length") << 8 << 0 << quint64(0) << true;
        // The last byte of the data holds 0xA5.
        QTest::newRow("last byte") << 113 * 8 << 8 << quint64(0xA5) << false;
        // 0xA5 is 10100101 in binary. Its first seven bits, 1010010, make 0x52, so the most
        // significant bit of a byte comes first.
        QTest::newRow("one bit before the end") << 113 * 8 << 7 << quint64(0x52) << false;
        // Bits 905 to 912 are asked for, but the last bit of the data is 911. A read is refused as
        // a whole, not shortened.
        QTest::newRow("one bit past the end") << 113 * 8 + 1 << 8 << quint64(0) << true;
        QTest::newRow("start past the end") << 114 * 8 << 1 << quint64(0) << true;
        // Bits 7 to 69 span nine bytes.
        QTest::newRow("63 bits over nine bytes") << 7 << 63 << quint64(0x5555555555555555ull >> 1) << false;
    }

    void testReadNumber()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(quint64, value);
        QFETCH(bool, refused);

        auto writer = PositionalBitWriter::ssbTicket(3);
        // The first value is 63 alternating bits, so a byte joined with the wrong shift changes
        // the result. It starts at bit 7 and leaves the version nibble in bits 0 to 3 alone,
        // without which the ticket would be invalid.
        writer.write(7, 63, 0x5555555555555555ull >> 1).write(113 * 8, 8, 0xA5);
        const SSBv3Ticket ticket(writer.data());
        QVERIFY(ticket.isValid());

        if (refused) {
            // ignoreMessage() also fails the test when the announced warning does not come. It
            // must be called before the read, and just for the rows that expect a refusal.
            QTest::ignoreMessage(QtWarningMsg, qUtf8Printable(QStringLiteral("invalid SSB read: %1 %2").arg(start).arg(length)));
        }
        QCOMPARE(ticket.readNumber(start, length), value);
    }

    void testAlphabets()
    {
        // 40 lies outside the version 1/2 alphabet; version 3 maps every value to value + 32.
        const QList<int> values{1, 10, 35, 40, 0};
        const SSBv1Ticket v1(PositionalBitWriter::ssbTicket(1).writeSixBit(200, values).data());
        // Value 1 is a digit, 10 is A and 35 is Z. The 40 is left out without ending the text, so
        // five values give four characters and the final 0 still appears.
        QCOMPARE(v1.readString(200, 5), QStringLiteral("1AZ0"));
        const SSBv3Ticket v3(PositionalBitWriter::ssbTicket(3).writeSixBit(200, values).data());
        // The values become the codes 33, 42, 67, 72 and 32. The last one is a space, which is
        // kept and not trimmed.
        QCOMPARE(v3.readString(200, 5), QStringLiteral("!*CH "));

        // Text running off the end stops at the first character outside the data, with one warning.
        QTest::ignoreMessage(QtWarningMsg, "invalid SSB read: 912 6");
        // Characters start at bits 900 and 906; the third would start at 912, the first bit after
        // the data. The reading ends there, so the 998 characters left over cause no further
        // warnings.
        QCOMPARE(v3.readString(900, 1000).size(), 2);
    }

    // An expected version of 0 means that no class accepts the data. The rows lie on both sides of
    // each size limit: 107 to 111 bytes for version 1, 67 to 114 for version 2 and 114 to 122 for
    // version 3. At 114 bytes the last two overlap, and the nibble alone decides between them.
    void testRecognition_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("nibble");
        QTest::addColumn<int>("version");

        QTest::newRow("106 bytes, v1") << 106 << 1 << 0;
        QTest::newRow("107 bytes, v1") << 107 << 1 << 1;
        QTest::newRow("111 bytes, v1") << 111 << 1 << 1;
        QTest::newRow("112 bytes, v1") << 112 << 1 << 0;
        QTest::newRow("66 bytes, v2") << 66 << 2 << 0;
        QTest::newRow("67 bytes, v2") << 67 << 2 << 2;
        QTest::newRow("114 bytes, v2") << 114 << 2 << 2;
        QTest::newRow("115 bytes, v2") << 115 << 2 << 0;
        QTest::newRow("113 bytes, v3") << 113 << 3 << 0;
        QTest::newRow("114 bytes, v3") << 114 << 3 << 3;
        QTest::newRow("122 bytes, v3") << 122 << 3 << 3;
        QTest::newRow("123 bytes, v3") << 123 << 3 << 0;
        QTest::newRow("nibble 0") << 114 << 0 << 0;
        QTest::newRow("nibble 4") << 114 << 4 << 0;
    }

    void testRecognition()
    {
        QFETCH(int, size);
        QFETCH(int, nibble);
        QFETCH(int, version);

        const auto data = PositionalBitWriter(size).write(0, 4, static_cast<quint64>(nibble)).data();
        // The three checks run on the same data, so each row also shows that the classes of the
        // other versions refuse it.
        QCOMPARE(SSBv1Ticket::maybeSSB(data), version == 1);
        QCOMPARE(SSBv2Ticket::maybeSSB(data), version == 2);
        QCOMPARE(SSBv3Ticket::maybeSSB(data), version == 3);

        // The reader warns only when the nibble names a version that then refuses the data.
        if (version == 0 && nibble >= 1 && nibble <= 3) {
            QTest::ignoreMessage(QtWarningMsg, "Trying to construct an SSB ticket from invalid data!");
        }
        const auto ticket = SSBTicketReader::read(data);
        // The reader reports refused data as a null variant, never as a variant with an invalid
        // ticket inside, so callers can test isNull() alone.
        QCOMPARE(ticket.isNull(), version == 0);
        if (version != 0) {
            QCOMPARE(ticket.userType(), ticketTypeId(version));
        }
    }

    void testInvalidTickets()
    {
        QVERIFY(SSBTicketReader::read({}).isNull());
        QVERIFY(!SSBv1Ticket().isValid());

        QTest::ignoreMessage(QtWarningMsg, "Trying to construct an SSB ticket from invalid data!");
        // The size of 114 bytes suits version 3, but each byte is 0x10 and so the version nibble
        // is 1. The constructor must refuse the data for the nibble alone.
        QVERIFY(!SSBv3Ticket(QByteArray(114, '\x10')).isValid());

        // Bits 29 to 35 count the adults and bits 36 to 42 the children. Seven bits can hold up to
        // 127, but 99 is the highest count accepted; a 100 in either field makes the whole ticket
        // invalid, in the constructor as well as in the reader.
        QVERIFY(SSBv2Ticket(PositionalBitWriter::ssbTicket(2).write(29, 7, 99).write(36, 7, 99).data()).isValid());
        QTest::ignoreMessage(QtWarningMsg, "Trying to construct an SSB ticket from invalid data!");
        QVERIFY(!SSBv2Ticket(PositionalBitWriter::ssbTicket(2).write(29, 7, 100).data()).isValid());
        QTest::ignoreMessage(QtWarningMsg, "Trying to construct an SSB ticket from invalid data!");
        QVERIFY(SSBTicketReader::read(PositionalBitWriter::ssbTicket(2).write(36, 7, 100).data()).isNull());
    }

    void testNumberFields_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");

        // Together with the text fields these ranges follow one another without a gap: seatNumber
        // ends at bit 252, the single character of berthNumber takes bits 253 to 258, and
        // overbookingIndicator is bit 259. A changed start or length thus has to fit its
        // neighbours.
        addNumberRows(1, {{"issuerCode", 4, 14}, {"rct2TypeIndicator", 18, 1}, {"numberOfTickets", 19, 6},
                          {"numberOfAdultPassengers", 25, 7}, {"numberOfChildPassengers", 32, 7},
                          {"firstDayOfValidityDay", 39, 9}, {"lastDayOfValidityDay", 48, 9}, {"customerNumberType", 57, 1},
                          {"customerNumber", 58, 47}, {"departureStationType", 105, 1}, {"departureStationNum", 106, 30},
                          {"arrivalStationType", 136, 1}, {"arrivalStationNum", 137, 30}, {"departureTimeSlot", 167, 6},
                          {"trainNumber", 173, 17}, {"reservationReference", 190, 40}, {"classOfTransport", 230, 6},
                          {"coachNumber", 236, 10}, {"seatNumber", 246, 7}, {"overbookingIndicator", 259, 1},
                          {"ticketType", 302, 4}, {"specimen", 306, 1}});
        // Passenger counts above 99 make a version 2 ticket invalid, so they are tested with 99 below.
        addNumberRows(2, {{"issuerCode", 4, 14}, {"publicKeyVersion", 18, 4}, {"rct2TypeIndicator", 22, 1},
                          {"numberOfTickets", 23, 6}, {"firstDayOfValidityDay", 43, 9}, {"lastDayOfValidityDay", 52, 9},
                          {"customerNumberType", 61, 1}, {"customerNumber", 62, 47}, {"departureStationType", 109, 1},
                          {"departureStationNum", 110, 30}, {"arrivalStationType", 140, 1}, {"arrivalStationNum", 141, 30},
                          {"departureTime", 171, 6}, {"trainNumber", 177, 25}, {"reservationReference", 202, 40},
                          {"classOfTransport", 242, 6}, {"coachNumber", 248, 10}, {"seatNumber", 258, 7},
                          {"overbookingIndicator", 271, 1}, {"ticketType", 314, 4}, {"specimen", 318, 1},
                          {"railwayCarrierCode", 349, 14}});
        // From bit 145 on, the ranges of the ticket types overlap: type1SubTicketType takes bits
        // 145 and 146, while type2ReturnJourneyFlag is bit 145 and type2FirstDayOfValidity starts
        // at 146. Each row therefore writes and reads one field on a ticket of its own.
        addNumberRows(3, {{"issuerCode", 4, 14}, {"id", 18, 4}, {"ticketTypeCode", 22, 5}, {"numberOfAdultPassengers", 27, 7},
                          {"numberOfChildPassengers", 34, 7}, {"specimen", 41, 1}, {"classOfTravel", 42, 6},
                          {"yearOfIssue", 132, 4}, {"issuingDay", 136, 9}, {"type1SubTicketType", 145, 2},
                          {"type1StationCodeNumericOrAlpha", 147, 1}, {"type1StationCodeListType", 148, 4},
                          {"type1DepartureStationNum", 152, 28}, {"type1ArrivalStationNum", 180, 28},
                          {"type1DepartureDate", 208, 9}, {"type1DepartureTime", 217, 11}, {"type1CoachNumber", 258, 10},
                          {"type1OverbookingIndicator", 286, 1}, {"type1InformationMessages", 287, 14},
                          {"type2ReturnJourneyFlag", 145, 1}, {"type2FirstDayOfValidity", 146, 9},
                          {"type2LastDayOfValidity", 155, 9}, {"type2StationCodeNumericOrAlpha", 164, 1},
                          {"type2StationCodeListType", 165, 4}, {"type2DepartureStationNum", 169, 28},
                          {"type2ArrivalStationNum", 197, 28}, {"type2InformationMessages", 225, 14},
                          {"type3ReturnJourneyFlag", 145, 1}, {"type3FirstDayOfValidity", 146, 9},
                          {"type3LastDayOfValidity", 155, 9}, {"type3StationCodeNumericOrAlpha", 164, 1},
                          {"type3StationCodeListType", 165, 4}, {"type3DepartureStationNum", 169, 28},
                          {"type3ArrivalStationNum", 197, 28}, {"type3CountermarkNumber", 297, 8},
                          {"type3InformationMessages", 305, 14}, {"type4RPTSubTicketType", 145, 2},
                          {"type4FirstDayOfValidity", 147, 9}, {"type4LastDayOfValidity", 156, 9},
                          {"type4NumberOfDaysOfTravelAllowed", 165, 7}, {"type4CountryCode1", 172, 7},
                          {"type4CountryCode2", 179, 7}, {"type4CountryCode3", 186, 7}, {"type4CountryCode4", 193, 7},
                          {"type4SecondPage", 200, 1}, {"type4InformationMessages", 201, 14}});
    }

    // Each field set to all ones on zero bits, and to zeros on one bits, so that a read of any other
    // range gives a different value.
    void testNumberFields()
    {
        QFETCH(int, version);
        QFETCH(QByteArray, name);
        QFETCH(int, start);
        QFETCH(int, length);

        // The widest field in the tables has 47 bits, so the shift stays well below the 64 bits of
        // the type. For the 14 bits of issuerCode the value is 16383.
        const auto ones = (quint64(1) << length) - 1;
        const auto set = readTicket(version, PositionalBitWriter::ssbTicket(version).write(start, length, ones).data());
        QCOMPARE(readProperty(set, version, name.constData()).value<quint64>(), ones);
        // Catches what the first half cannot: a read that starts one bit early and is one bit too
        // long sees a leading 0 before the ones and still gives the right number. Here the extra
        // bit is a 1 and makes the result non-zero.
        const auto cleared = readTicket(version, PositionalBitWriter::ssbTicket(version, true).write(start, length, 0).data());
        QCOMPARE(readProperty(cleared, version, name.constData()).value<quint64>(), quint64(0));
    }

    void testPassengerCountsV2()
    {
        // The two counts differ so that swapped fields would show, and both stay within the limit
        // of 99 that the ticket needs to be valid.
        const auto ticket = readTicket(2, PositionalBitWriter::ssbTicket(2).write(29, 7, 99).write(36, 7, 42).data());
        QCOMPARE(readProperty(ticket, 2, "numberOfAdultPassengers").toInt(), 99);
        QCOMPARE(readProperty(ticket, 2, "numberOfChildPassengers").toInt(), 42);
    }

    void testVersionAndRawData()
    {
        for (int version = 1; version <= 3; ++version) {
            const auto data = PositionalBitWriter::ssbTicket(version).data();
            const auto ticket = readTicket(version, data);
            QCOMPARE(readProperty(ticket, version, "version").toInt(), version);
            QCOMPARE(readProperty(ticket, version, "rawData").toByteArray(), data);
        }
        // Looking up keys by name works only for an enum that is registered with the meta-object;
        // for an unknown key keyToValue() returns -1.
        const auto ticketTypes = SSBv3Ticket::staticMetaObject.enumerator(SSBv3Ticket::staticMetaObject.indexOfEnumerator("TicketType"));
        QCOMPARE(ticketTypes.keyToValue("IRT_RES_BOA"), 1);
        QCOMPARE(ticketTypes.keyToValue("RPT"), 4);
    }

    void testTextFields_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");

        const auto add = [](int version, std::initializer_list<Field> fields) {
            for (const auto &field : fields) {
                QTest::addRow("v%d %s", version, field.name) << version << QByteArray(field.name) << field.start << field.length;
            }
        };
        // Five characters from bit 106 cover bits 106 to 135, the same ones as
        // departureStationNum. The letters and the number are two readings of one range.
        add(1, {{"departureStationAlpha", 106, 5}, {"arrivalStationAlpha", 137, 5}, {"berthNumber", 253, 1},
                {"issuerPNRNumber", 260, 7}, {"viaStations", 307, 5}});
        add(2, {{"departureStationAlpha", 110, 5}, {"arrivalStationAlpha", 141, 5}, {"berthNumber", 265, 1},
                {"issuerPNRNumber", 272, 7}, {"viaStations", 319, 5}, {"reference", 363, 8}});
        // For type 1 the two forms of a station are laid out differently. The letters start at bit
        // 148, where the numeric form has its list type, and the arrival letters start at 178,
        // inside the range 152 to 179 of the numeric departure station.
        add(3, {{"tcn", 48, 14}, {"type1DepartureStationAlpha", 148, 5}, {"type1ArrivalStationAlpha", 178, 5},
                {"type1TrainNumber", 228, 5}, {"type1SeatNumber", 268, 3}, {"type1OpenText", 301, 27},
                {"type2DepartureStationAlpha", 165, 5}, {"type2ArrivalStationAlpha", 195, 5}, {"type2OpenText", 239, 37},
                {"type3DepartureStationAlpha", 165, 5}, {"type3ArrivalStationAlpha", 195, 5},
                {"type3NameOfGroupLeader", 225, 12}, {"type3OpenText", 319, 24}, {"type4OpenText", 215, 40}});
    }

    // Letters A, B, C, ... on zero bits: a shifted or miscounted read shows.
    void testTextFields()
    {
        QFETCH(int, version);
        QFETCH(QByteArray, name);
        QFETCH(int, start);
        QFETCH(int, count);

        QList<int> values;
        QString expected;
        for (int i = 0; i < count; ++i) {
            const int letter = i % 26;
            // Both branches encode the same letter: A is 10 in the version 1/2 alphabet and 33 in
            // version 3, where 33 + 32 = 65. Texts longer than 26 characters start again at A, so
            // the 40 characters of type4OpenText run from A to Z and on to N.
            values.push_back(version == 3 ? 33 + letter : 10 + letter);
            expected.push_back(QLatin1Char(static_cast<char>('A' + letter)));
        }
        const auto ticket = readTicket(version, PositionalBitWriter::ssbTicket(version).writeSixBit(start, values).data());
        QCOMPARE(readProperty(ticket, version, name.constData()).toString(), expected);
    }

    void testV1Dates_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QDate>("firstDay");
        QTest::addColumn<QDateTime>("departure");

        // Day 45 is 14 February (31 + 14). Slots count half hours starting at 1, so slot n begins
        // (n - 1) * 30 minutes after midnight and slot 48 at 23:30.
        QTest::newRow("slot 1") << 45 << 1 << QDate(2023, 2, 14) << QDateTime({2023, 2, 14}, {0, 0});
        QTest::newRow("slot 48") << 45 << 48 << QDate(2023, 2, 14) << QDateTime({2023, 2, 14}, {23, 30});
        // 0 and 49 lie outside the 48 half hours of a day. They make the departure time invalid
        // but leave the first day of validity as it is.
        QTest::newRow("slot 0") << 45 << 0 << QDate(2023, 2, 14) << QDateTime();
        QTest::newRow("slot 49") << 45 << 49 << QDate(2023, 2, 14) << QDateTime();
        // The slot is wall-clock time on the day the clocks go forward.
        QTest::newRow("daylight saving") << 85 << 48 << QDate(2023, 3, 26) << QDateTime({2023, 3, 26}, {23, 30});
        QTest::newRow("day 0") << 0 << 1 << QDate() << QDateTime();
        // Day 366 is accepted although 2023 has 365 days, and runs over into 1 January 2024. Day 0
        // and day 367 are refused, and the departure time with them, even though slot 1 is in
        // range.
        QTest::newRow("day 366") << 366 << 1 << QDate(2024, 1, 1) << QDateTime({2024, 1, 1}, {0, 0});
        QTest::newRow("day 367") << 367 << 1 << QDate() << QDateTime();
    }

    void testV1Dates()
    {
        QFETCH(int, day);
        QFETCH(int, slot);
        QFETCH(QDate, firstDay);
        QFETCH(QDateTime, departure);

        const SSBv1Ticket ticket(PositionalBitWriter::ssbTicket(1).write(39, 9, static_cast<quint64>(day)).write(167, 6, static_cast<quint64>(slot)).data());
        // The day is placed in the year of the context even when it has passed: on 1 June, day 45
        // still means February 2023. Version 2 moves such a day to the next year.
        const QDateTime context({2023, 6, 1}, {12, 0});
        QCOMPARE(ticket.firstDayOfValidity(context), firstDay);
        QCOMPARE(ticket.departureTime(context), departure);
    }

    void testV2Dates_data()
    {
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<int>("lastDay");
        QTest::addColumn<QDate>("context");
        QTest::addColumn<QDate>("validFrom");
        QTest::addColumn<QDate>("validUntil");

        QTest::newRow("this year") << 30 << 40 << QDate(2023, 1, 20) << QDate(2023, 1, 30) << QDate(2023, 2, 9);
        // 10 January lies before the context of 20 January, so the first day moves to 2024 and the
        // last day with it.
        QTest::newRow("first day passed") << 10 << 15 << QDate(2023, 1, 20) << QDate(2024, 1, 10) << QDate(2024, 1, 15);
        // Day 300 is 27 October. Day 20 of the same year would end the validity before it began,
        // so the last day falls in January of the next year.
        QTest::newRow("last day before first") << 300 << 20 << QDate(2023, 1, 1) << QDate(2023, 10, 27) << QDate(2024, 1, 20);
        // Day 0 works out as the day before 1 January. For 2023 that is 31 December 2022, which is
        // before the context, so the result is the day before 1 January 2024.
        QTest::newRow("day 0 is not refused") << 0 << 366 << QDate(2023, 1, 1) << QDate(2023, 12, 31) << QDate(2024, 1, 1);
        QTest::newRow("day 367") << 367 << 367 << QDate(2023, 1, 1) << QDate() << QDate();
    }

    void testV2Dates()
    {
        QFETCH(int, firstDay);
        QFETCH(int, lastDay);
        QFETCH(QDate, context);
        QFETCH(QDate, validFrom);
        QFETCH(QDate, validUntil);

        const SSBv2Ticket ticket(PositionalBitWriter::ssbTicket(2).write(43, 9, static_cast<quint64>(firstDay)).write(52, 9, static_cast<quint64>(lastDay)).data());
        // The day numbers play no part in isValid(): the row with day 367 passes this check and
        // just its dates are invalid.
        QVERIFY(ticket.isValid());
        const QDateTime contextDate(context, {8, 0});
        QCOMPARE(ticket.firstDayOfValidity(contextDate), validFrom);
        QCOMPARE(ticket.lastDayOfValidity(contextDate), validUntil);
    }

    void testV3Dates_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("yearDigit");
        QTest::addColumn<QDate>("issue");
        QTest::addColumn<QDate>("departure");
        QTest::addColumn<QDate>("validFrom");
        QTest::addColumn<QDate>("validUntil");

        // Issued on day 100 (10 April in 2023); departure or validity 5 and 35 days later.
        QTest::newRow("type 1") << 1 << 3 << QDate(2023, 4, 10) << QDate(2023, 4, 15) << QDate() << QDate();
        QTest::newRow("type 2") << 2 << 3 << QDate(2023, 4, 10) << QDate() << QDate(2023, 4, 15) << QDate(2023, 5, 15);
        // A digit ahead of the context's year lies in the past decade.
        QTest::newRow("issued last year") << 2 << 2 << QDate(2022, 4, 10) << QDate() << QDate(2022, 4, 15) << QDate(2022, 5, 15);
        QTest::newRow("issued 2014") << 1 << 4 << QDate(2014, 4, 10) << QDate(2014, 4, 15) << QDate() << QDate();
        // Type 4 has an issue date, but the accessors for types 1 and 2 give invalid dates for it.
        // With type 5 the issue date is invalid too.
        QTest::newRow("type 4") << 4 << 3 << QDate(2023, 4, 10) << QDate() << QDate() << QDate();
        QTest::newRow("type 5") << 5 << 3 << QDate() << QDate() << QDate() << QDate();
    }

    void testV3Dates()
    {
        QFETCH(int, type);
        QFETCH(int, yearDigit);
        QFETCH(QDate, issue);
        QFETCH(QDate, departure);
        QFETCH(QDate, validFrom);
        QFETCH(QDate, validUntil);

        auto writer = PositionalBitWriter::ssbTicket(3);
        writer.write(22, 5, static_cast<quint64>(type)).write(132, 4, static_cast<quint64>(yearDigit)).write(136, 9, 100);
        // The day fields hold offsets from the issue date, not days of the year: 10 April plus 5
        // is 15 April, plus 35 is 15 May. Types 4 and 5 also get the values at bits 146 and 155,
        // so their invalid dates come from the ticket type and not from empty bits.
        if (type == 1) {
            writer.write(208, 9, 5);
        } else {
            writer.write(146, 9, 5).write(155, 9, 35);
        }
        const SSBv3Ticket ticket(writer.data());
        const QDateTime context({2023, 6, 1}, {12, 0});
        QCOMPARE(ticket.issueDate(context), issue);
        QCOMPARE(ticket.type1DepartureDay(context), departure);
        QCOMPARE(ticket.type2ValidFrom(context), validFrom);
        QCOMPARE(ticket.type2ValidUntil(context), validUntil);
        // The ticket holds one digit of the year, so without a valid context no issue date can be
        // worked out.
        QCOMPARE(ticket.issueDate(QDateTime()), QDate());
    }

    void testInvocableFromMetaObject()
    {
        const auto ticket = readTicket(3, PositionalBitWriter::ssbTicket(3).writeSixBit(48, {33, 0}).data());
        QString text;
        const auto mo = ticketMetaObject(3);
        // The signature must be in normalized form, without a space after the comma, or
        // indexOfMethod() finds nothing and returns -1.
        const auto method = mo->method(mo->indexOfMethod("readString(int,int)"));
        QVERIFY(method.invokeOnGadget(const_cast<void *>(ticket.constData()), Q_RETURN_ARG(QString, text), Q_ARG(int, 48), Q_ARG(int, 2)));
        QCOMPARE(text, QStringLiteral("A "));
    }

    // Truncated and bit-flipped tickets are refused or read within bounds.
    void testDamagedData()
    {
        Test::MessageCapture capture;
        for (int version = 1; version <= 3; ++version) {
            auto writer = PositionalBitWriter::ssbTicket(version);
            // Starting at bit 4 keeps the version nibble; from there every third bit is set, so
            // that the fields hold mixed values rather than zeros.
            for (int bit = 4; bit < writer.data().size() * 8; bit += 3) {
                writer.write(bit, 1, 1);
            }
            if (version == 2) {
                // From a count of 0, a single flipped bit gives 64 at most. That is below 100, so
                // such a copy is not refused for its passenger counts and its fields do get read.
                writer.write(29, 7, 0).write(36, 7, 0);
            }
            Test::forEachDamagedCopy(writer.data(), [](const QByteArray &data) { readAll(SSBTicketReader::read(data)); });
        }
    }

private:
    // Reads each property and calls the date methods, and drops the results: for damaged tickets
    // the values don't matter, just that reading them ends normally. A null variant is a ticket
    // the reader refused and is an accepted outcome.
    static void readAll(const QVariant &ticket)
    {
        if (ticket.isNull()) {
            return;
        }
        const auto mo = QMetaType::metaObjectForType(ticket.userType());
        QVERIFY(mo);
        for (int i = 0; i < mo->propertyCount(); ++i) {
            mo->property(i).readOnGadget(ticket.constData());
        }
        const QDateTime context({2023, 6, 1}, {12, 0});
        // Starting at methodOffset() leaves out inherited methods. The choice is made by the
        // number of parameters alone, so an invokable method with one parameter has to take a
        // QDateTime; readString(), with two, is passed over.
        for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
            const auto method = mo->method(i);
            if (method.parameterCount() == 1) {
                // Makes a default value of the return type, which gives the call typed storage to
                // write into. The type name passed along must match the method's return type, or
                // the invocation fails.
                QVariant result(method.returnType(), nullptr);
                method.invokeOnGadget(const_cast<void *>(ticket.constData()),
                                      QGenericReturnArgument(method.typeName(), result.data()), Q_ARG(QDateTime, context));
            }
        }
    }
};

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(SSBTicketTest)

#include "ssbtickettest.moc"
