/*
 * Checks how IataBcbpParser turns the text of a boarding pass into flight reservations, one for
 * each leg. The tests start from shared sample texts, parse them with a context date and unpack
 * the nested QVariants: reservation, then flight, person or ticket. The context date matters only
 * where the text has no date of issue, so testLegs() and testContextDate() expect different
 * sources for the year. Texts that are refused give an empty result rather than a partial one.
 */
#include "datatypes/flight.h"
#include "datatypes/person.h"
#include "datatypes/programmembership.h"
#include "datatypes/reservation.h"
#include "datatypes/ticket.h"
#include "tickets/iata/iatabcbp.h"
#include "tickets/iata/iatabcbpparser.h"

#include "support/bcbpsamples.h"

#include <QTest>

using namespace Trivaro;
using namespace Trivaro::Test::BcbpSamples;

namespace {

FlightReservation reservationAt(const QVector<QVariant> &result, int index)
{
    // Both steps need care from the caller: at() requires an existing index, so the size is
    // compared first, and value() quietly returns an empty reservation when the type differs.
    return result.at(index).value<FlightReservation>();
}

}

class IataBcbpParserTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testLegs()
    {
        const auto text = QString::fromLatin1(threeLegs);
        // The context lies in 2021 on purpose. Were it used instead of the date of issue, day 226
        // would become 14 August 2021, and day 366 would not exist in that year at all.
        const auto result = IataBcbpParser::parseString(text, QDateTime({2021, 3, 1}, {12, 0}));
        QCOMPARE(result.size(), 3);

        struct Leg {
            // Numbers are expected without leading zeros or padding, so seat 001A becomes 1A. A
            // null membership marks a leg without a frequent flyer number; fromLatin1() turns it
            // into a null string.
            const char *pnr, *from, *to, *airline, *flightNumber, *seat, *sequence, *membership, *program;
            QDate day;
        };
        // Days 226, 227 and 366 after the date of issue, 10 August 2020.
        const Leg legs[] = {
            {"ABC123", "YUL", "FRA", "AC", "834", "1A", "25", "1234567890123", "AC", {2020, 8, 13}},
            {"XYZ789", "FRA", "MUC", "LH", "123", "23C", "", "992007700000123", "LH", {2020, 8, 14}},
            {"QWE456", "MUC", "LIS", "TP", "1745", "104F", "107", nullptr, nullptr, {2020, 12, 31}},
        };
        for (int i = 0; i < 3; ++i) {
            // Checked before unpacking, because a wrong type would otherwise only show up as empty
            // fields.
            QVERIFY(result.at(i).userType() == qMetaTypeId<FlightReservation>());
            const auto reservation = reservationAt(result, i);
            const auto flight = reservation.reservationFor().value<Flight>();
            QCOMPARE(reservation.reservationNumber(), QString::fromLatin1(legs[i].pnr));
            QCOMPARE(flight.departureAirport().iataCode(), QString::fromLatin1(legs[i].from));
            QCOMPARE(flight.arrivalAirport().iataCode(), QString::fromLatin1(legs[i].to));
            QCOMPARE(flight.airline().iataCode(), QString::fromLatin1(legs[i].airline));
            QCOMPARE(flight.flightNumber(), QString::fromLatin1(legs[i].flightNumber));
            QCOMPARE(flight.departureDay(), legs[i].day);
            QCOMPARE(reservation.airplaneSeat(), QString::fromLatin1(legs[i].seat));
            QCOMPARE(reservation.passengerSequenceNumber(), QString::fromLatin1(legs[i].sequence));
            // QCOMPARE treats null and empty strings as equal, so the second leg's empty number
            // needs this extra check.
            QVERIFY(!reservation.passengerSequenceNumber().isNull());

            const auto person = reservation.underName().value<Person>();
            QCOMPARE(person.familyName(), QStringLiteral("MUSTERMANN"));
            QCOMPARE(person.givenName(), QStringLiteral("ERIKA MRS"));
            QCOMPARE(reservation.reservedTicket().value<Ticket>().ticketToken(), QLatin1String("aztecCode:") + text);

            const auto membership = reservation.programMembershipUsed();
            QCOMPARE(membership.membershipNumber(), QString::fromLatin1(legs[i].membership));
            QCOMPARE(membership.programName(), QString::fromLatin1(legs[i].program));
            // The passenger is entered as member only where a membership exists; otherwise the
            // member stays a default Person.
            QCOMPARE(membership.member(), legs[i].membership ? person : Person());
        }
    }

    void testPassengerName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("familyName");
        QTest::addColumn<QString>("givenName");
        QTest::addColumn<QString>("fullName");

        QTest::newRow("family and given") << QStringLiteral("DESMARAIS/LUC") << QStringLiteral("DESMARAIS") << QStringLiteral("LUC") << QString();
        // A name is split only if there is text on both sides of the slash. Otherwise the whole
        // field, slash included, becomes the full name and both parts stay empty.
        QTest::newRow("slash first") << QStringLiteral("/LUC") << QString() << QString() << QStringLiteral("/LUC");
        QTest::newRow("slash last") << QStringLiteral("DESMARAIS/") << QString() << QString() << QStringLiteral("DESMARAIS/");
        QTest::newRow("no slash") << QStringLiteral("DESMARAIS LUC") << QString() << QString() << QStringLiteral("DESMARAIS LUC");
    }

    void testPassengerName()
    {
        QFETCH(QString, name);
        QFETCH(QString, familyName);
        QFETCH(QString, givenName);
        QFETCH(QString, fullName);

        // The name field is 20 characters wide from position 2. Padding the name to that width
        // keeps the fields behind it in place; the expected names show that the padding is trimmed
        // again.
        const auto text = QString::fromLatin1(iataExample).replace(2, 20, name.leftJustified(20));
        const auto result = IataBcbpParser::parseString(text, QDateTime({2020, 6, 1}, {12, 0}));
        QCOMPARE(result.size(), 1);
        const auto person = reservationAt(result, 0).underName().value<Person>();
        QCOMPARE(person.familyName(), familyName);
        QCOMPARE(person.givenName(), givenName);
        QCOMPARE(person.name(), fullName);
    }

    void testContextDate_data()
    {
        QTest::addColumn<QDateTime>("context");
        QTest::addColumn<QDate>("departureDay");

        // Without a date of issue, day 226 is placed on or after the context date.
        QTest::newRow("before") << QDateTime({2020, 6, 1}, {12, 0}) << QDate(2020, 8, 13);
        // Day 226 of 2020 has passed by 20 December, so 2021 is taken. The date moves from 13 to
        // 14 August because 2021 has no 29 February.
        QTest::newRow("after") << QDateTime({2020, 12, 20}, {12, 0}) << QDate(2021, 8, 14);
        // An invalid context stands for now, not for 1970.
        QTest::newRow("invalid") << QDateTime()
                                 << IataBcbp(QString::fromLatin1(iataExample)).repeatedMandatorySection(0).dateOfFlight(QDateTime::currentDateTime());
    }

    void testContextDate()
    {
        QFETCH(QDateTime, context);
        QFETCH(QDate, departureDay);

        const auto result = IataBcbpParser::parseString(QString::fromLatin1(iataExample), context);
        QCOMPARE(result.size(), 1);
        const auto reservation = reservationAt(result, 0);
        QCOMPARE(reservation.reservationFor().value<Flight>().departureDay(), departureDay);
        QCOMPARE(reservation.airplaneSeat(), QStringLiteral("1A"));
        QVERIFY(reservation.programMembershipUsed().membershipNumber().isNull());
        // The overload for an already decoded pass must find the same single leg.
        QCOMPARE(IataBcbpParser::parse(IataBcbp(QString::fromLatin1(iataExample)), context).size(), 1);
    }

    void testInvalid()
    {
        // Lower case already spoils the leading M. The date is valid in both calls, so the empty
        // result is due to the pass alone.
        QVERIFY(IataBcbpParser::parseString(QString::fromLatin1(iataExample).toLower(), QDateTime({2020, 6, 1}, {})).isEmpty());
        QVERIFY(IataBcbpParser::parse(IataBcbp(), QDateTime({2020, 6, 1}, {})).isEmpty());
    }
};

QTEST_GUILESS_MAIN(IataBcbpParserTest)

#include "iatabcbpparsertest.moc"
