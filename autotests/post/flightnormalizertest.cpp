/*
 * Checks how flight data is normalized: airports get codes, positions and countries, times get
 * zones and dates, and boarding passes fill in reservations. Helpers in the unnamed namespace
 * build airports, times, flights and passes from short texts, so that a table row can hold a whole
 * case. The first tests drive the single steps, namely pruning, candidates, airport and time; the
 * later ones run normalizeFlight and normalizeFlightReservation, where those steps build on one
 * another's results. Times are compared as text with offset and zone, because QDateTime's equality
 * compares instants and would miss a wrong zone.
 */
#include "post/flightnormalizer_p.h"

#include "support/bcbpbuilder.h"
#include "support/datetimetext.h"

#include "datatypes/ticket.h"
#include "knowledgedb/airportdb.h"

#include <QTest>
#include <QTimeZone>

using namespace Trivaro;
using namespace Trivaro::FlightNormalizer;
using Trivaro::Test::dateTimeText;

namespace {

// Keeps the order of the codes, which the expected lists rely on.
AirportCandidates candidates(const QStringList &codes)
{
    AirportCandidates result;
    for (const auto &code : codes) {
        result.push_back(KnowledgeDb::IataCode(code));
    }
    return result;
}

// Turns candidates back into text for comparison. Order counts, since string lists compare element
// by element: the right airports in another order would fail. A candidate without a usable code
// shows up as an empty string.
QStringList codesOf(const AirportCandidates &candidates)
{
    QStringList result;
    for (const auto code : candidates) {
        result.push_back(code.toString());
    }
    return result;
}

// Three upper-case letters are a code, anything else a name.
Airport airport(const QString &codeOrName)
{
    Airport result;
    // Only length and case are looked at, so XXX and ZZZ become codes as well; the tests use them
    // for airports of unknown position and zone. "Tokyo" fails on length and becomes a name.
    if (codeOrName.size() == 3 && codeOrName == codeOrName.toUpper()) {
        result.setIataCode(codeOrName);
    } else {
        result.setName(codeOrName);
    }
    return result;
}

// The departure day stays unset, and tests that need one set it afterwards. An invalid QDateTime
// may be given for a missing time.
Flight flight(const QString &from, const QDateTime &departure, const QString &to, const QDateTime &arrival)
{
    Flight result;
    result.setDepartureAirport(airport(from));
    result.setArrivalAirport(airport(to));
    result.setDepartureTime(departure);
    result.setArrivalTime(arrival);
    return result;
}

// Without an offset in the text the result has no zone of its own and counts as floating. A
// trailing Z or an offset such as +02:00 is parsed too and gives a UTC or fixed-offset time, which
// some rows use on purpose.
QDateTime floating(const char *text)
{
    return QDateTime::fromString(QLatin1String(text), Qt::ISODate);
}

// Reads the wall-clock time of the text as a time in the given zone, without converting it: 10:00
// stays 10:00. The text must carry no offset, as it would be dropped here.
QDateTime inZone(const char *text, const char *zone)
{
    const auto time = floating(text);
    return QDateTime(time.date(), time.time(), QTimeZone(zone));
}

// The array type admits just literals of three characters plus the terminator, so a code of wrong
// length does not compile.
KnowledgeDb::Coordinate positionOf(const char (&code)[4])
{
    return KnowledgeDb::coordinateForAirport(KnowledgeDb::IataCode(code));
}

// Builds a reservation that holds nothing but a ticket with the pass in its token. Tests add a
// number, seat, flight or modification time afterwards to see which side wins.
FlightReservation withBoardingPass(const QByteArray &pass)
{
    Ticket ticket;
    // Latin-1 turns each byte into exactly one character, so the fixed columns of the pass keep
    // their places.
    ticket.setTicketToken(QLatin1String("aztecCode:") + QString::fromLatin1(pass));
    FlightReservation reservation;
    reservation.setReservedTicket(ticket);
    return reservation;
}

// Sets route and seat only. The booking number ABC123, the flight LH 123 and day 75, which the
// tests expect, are not set here but come from the builder's defaults.
Test::BcbpLeg leg(const QByteArray &from, const QByteArray &to, const QByteArray &seat)
{
    Test::BcbpLeg result;
    result.from = from;
    result.to = to;
    result.seat = seat;
    return result;
}

}

// Qt Test runs the private slots as tests; one with a partner ending in _data runs once per row of
// that partner's table. QFETCH and QTEST find columns by name at run time, so a renamed column
// must be changed in both slots.
class FlightNormalizerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // From FRA: CGN lies about 140 km away, QEF 10 km, MUC 300 km, HAM 400 km, JFK 6200 km.
    void testPruneAirportsByFlightSpeed_data()
    {
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<QStringList>("thisSide");
        QTest::addColumn<QStringList>("otherSide");
        QTest::addColumn<QStringList>("expected");

        const QStringList fra { QStringLiteral("FRA") };
        const QStringList around { QStringLiteral("QEF"), QStringLiteral("CGN"), QStringLiteral("MUC"), QStringLiteral("HAM"),
            QStringLiteral("JFK") };
        // QEF and CGN lie below 250 km and JFK beyond 2140 km, which leaves MUC and HAM.
        QTest::newRow("one hour: 250 to 2140 km")
            << qint64(3600) << fra << around << QStringList { QStringLiteral("MUC"), QStringLiteral("HAM") };
        // Below one hour the lower bound is halved: 0.75 h at 250 km/h gives 187.5 km, and half of
        // that 93.75 km. CGN at 140 km gets in only because of the halving.
        QTest::newRow("45 minutes: from 93.75 km") << qint64(
            2700) << fra << around << QStringList { QStringLiteral("CGN"), QStringLiteral("MUC"), QStringLiteral("HAM") };
        // The bounds grow to 2000 and 17120 km, so only JFK at 6200 km fits.
        QTest::newRow("eight hours") << qint64(8 * 3600) << fra << around << QStringList { QStringLiteral("JFK") };
        // BOS is out of reach from FRA within an hour but fits from JFK. QEF is too near to FRA
        // and too far from JFK, so it has no partner and goes.
        QTest::newRow("near one of this side is enough")
            << qint64(3600) << QStringList { QStringLiteral("FRA"), QStringLiteral("JFK") }
            << QStringList { QStringLiteral("QEF"), QStringLiteral("BOS") } << QStringList { QStringLiteral("BOS") };
        // JFK is dropped as too far, while XXX cannot be measured and so is not ruled out.
        QTest::newRow("unknown position stays")
            << qint64(3600) << fra << QStringList { QStringLiteral("XXX"), QStringLiteral("JFK") }
            << QStringList { QStringLiteral("XXX") };
        // 6200 km in an hour is impossible, yet the airport stays: pruning chooses between
        // candidates and does not empty a list of one.
        QTest::newRow("one candidate is left alone")
            << qint64(3600) << fra << QStringList { QStringLiteral("JFK") } << QStringList { QStringLiteral("JFK") };
        // XXX might lie at a fitting distance from each of the others, so one unknown position on
        // this side is enough to rule nothing out, not even QEF.
        QTest::newRow("this side of unknown position")
            << qint64(3600) << QStringList { QStringLiteral("FRA"), QStringLiteral("XXX") } << around << around;
        QTest::newRow("this side empty") << qint64(3600) << QStringList() << around << around;
        // No distance fits a duration of zero or less, so pruning by it would throw out the whole
        // list. It is left untouched instead.
        QTest::newRow("no duration") << qint64(0) << fra << around << around;
        QTest::newRow("negative duration") << qint64(-3600) << fra << around << around;
    }
    void testPruneAirportsByFlightSpeed()
    {
        QFETCH(qint64, duration);
        QFETCH(QStringList, thisSide);
        QFETCH(QStringList, otherSide);
        // The last argument is pruned in place, so it needs a variable of its own; this side is
        // only an input.
        auto pruned = candidates(otherSide);
        pruneAirportsByFlightSpeed(duration, candidates(thisSide), pruned);
        QTEST(codesOf(pruned), "expected");
    }

    void testAirportCandidates_data()
    {
        QTest::addColumn<QString>("iataCode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        // The code decides alone. Were the name looked up as well, Tokyo's airports would appear
        // here.
        QTest::newRow("code") << QStringLiteral("FRA") << QStringLiteral("Tokyo") << QStringList { QStringLiteral("FRA") };
        QTest::newRow("name") << QString() << QStringLiteral("Tokyo")
                              << QStringList { QStringLiteral("HND"), QStringLiteral("NRT"), QStringLiteral("OKO") };
        // A code that is set but unusable still gives one candidate, with empty text. That differs
        // from the empty list an unknown name gives.
        QTest::newRow("code that is no code") << QStringLiteral("fra") << QString() << QStringList { QString() };
        QTest::newRow("unknown name") << QString() << QStringLiteral("Nowhere") << QStringList();
    }
    void testAirportCandidates()
    {
        QFETCH(QString, iataCode);
        QFETCH(QString, name);
        Airport airport;
        airport.setIataCode(iataCode);
        airport.setName(name);
        QTEST(codesOf(airportCandidates(airport)), "expected");
    }

    void testNormalizeAirport_data()
    {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<double>("latitudeOffset");
        QTest::addColumn<QString>("expectedCode");
        QTest::addColumn<bool>("tablePosition");
        QTest::addColumn<QString>("expectedCountry");

        const QStringList hnd { QStringLiteral("HND") };
        // NaN marks an airport without a position of its own, since zero would be a valid offset.
        const double none = qQNaN();
        // 0.027 degrees of latitude are 3 km.
        QTest::newRow("one candidate, no position") << hnd << none << QStringLiteral("HND") << true << QStringLiteral("JP");
        // An own position is kept at 3 km from the table's and replaced at 6 km, so the limit lies
        // somewhere between. Code and country are set in both cases.
        QTest::newRow("own position 3 km off") << hnd << 0.027 << QStringLiteral("HND") << false << QStringLiteral("JP");
        QTest::newRow("own position 6 km off") << hnd << 0.054 << QStringLiteral("HND") << true << QStringLiteral("JP");
        // With two candidates code and position stay open, but the country can be set as long as
        // they agree on it. JFK and LGA do; MAN in GB and MHT in the US do not.
        QTest::newRow("two in one country") << QStringList { QStringLiteral("JFK"), QStringLiteral("LGA") } << none << QString()
                                            << false << QStringLiteral("US");
        QTest::newRow("two countries") << QStringList { QStringLiteral("MAN"), QStringLiteral("MHT") } << none << QString()
                                       << false << QString();
        // The sole candidate's code is taken over even though there is neither a position nor a
        // country for it.
        QTest::newRow("unknown code") << QStringList { QStringLiteral("XXX") } << none << QStringLiteral("XXX") << false
                                      << QString();
        QTest::newRow("none") << QStringList() << none << QString() << false << QString();
    }
    void testNormalizeAirport()
    {
        QFETCH(QStringList, candidates);
        QFETCH(double, latitudeOffset);
        QFETCH(bool, tablePosition);
        Airport input;
        input.setName(QStringLiteral("  Tokyo   Haneda "));
        const auto table = positionOf("HND");
        if (!qIsNaN(latitudeOffset)) {
            // Only the latitude is shifted, so the distance follows from the offset alone and does
            // not depend on the longitude.
            input.setGeo(GeoCoordinates(float(table.latitude + latitudeOffset), table.longitude));
        }

        // The fetched list hides the helper function of the same name; the leading colons reach
        // the helper.
        const auto result = normalizeAirport(input, ::candidates(candidates));
        QTEST(result.iataCode(), "expectedCode");
        QTEST(result.address().addressCountry(), "expectedCountry");
        // Cleaned as any place.
        QCOMPARE(result.name(), QStringLiteral("Tokyo Haneda"));
        if (tablePosition) {
            QCOMPARE(result.geo(), GeoCoordinates(table.latitude, table.longitude));
        } else {
            QCOMPARE(result.geo(), input.geo());
        }
    }

    // HND alone would give JP, as in the table above. A country already in the address wins over
    // the one derived from the candidate.
    void testCountryIsKept()
    {
        Airport input;
        PostalAddress address;
        address.setAddressCountry(QStringLiteral("GB"));
        input.setAddress(address);
        QCOMPARE(normalizeAirport(input, candidates({ QStringLiteral("HND") })).address().addressCountry(), QStringLiteral("GB"));
    }

    void testNormalizeFlightTime_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QDate>("departureDay");
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QString>("expected");

        const QStringList fra { QStringLiteral("FRA") };
        const QDate noDay;
        QTest::newRow("floating") << floating("2024-05-01T10:00:00") << noDay << fra
                                  << QStringLiteral("2024-05-01T10:00:00+02:00 Europe/Berlin");
        // Here the instant is kept and the wall clock changes: 08:00 UTC is 10:00 in Berlin's
        // summer time. A floating time, by contrast, keeps its wall clock and just gains the zone.
        QTest::newRow("UTC converted") << floating("2024-05-01T08:00:00Z") << noDay << fra
                                       << QStringLiteral("2024-05-01T10:00:00+02:00 Europe/Berlin");
        // An offset equal to the zone's at that moment is replaced by the named zone; the instant
        // stays the same.
        QTest::newRow("offset of the zone") << floating("2024-05-01T10:00:00+02:00") << noDay << fra
                                            << QStringLiteral("2024-05-01T10:00:00+02:00 Europe/Berlin");
        // Berlin is at +02:00 in May, so +01:00 contradicts the airport. The given offset is kept
        // rather than moved to the zone.
        QTest::newRow("offset that clashes")
            << floating("2024-05-01T10:00:00+01:00") << noDay << fra << QStringLiteral("2024-05-01T10:00:00+01:00 offset");
        // A time that already names a zone is left alone, even if the airport lies in another one.
        QTest::newRow("other named zone") << inZone("2024-05-01T10:00:00", "America/New_York") << noDay << fra
                                          << QStringLiteral("2024-05-01T10:00:00-04:00 America/New_York");
        // A date in 1970 means that only the time of day is known, so the departure day supplies
        // the date. In the next row the date is real and stays, though it differs from the
        // departure day.
        QTest::newRow("time of day on the departure day") << floating("1970-01-01T10:00:00") << QDate(2024, 5, 1) << fra
                                                          << QStringLiteral("2024-05-01T10:00:00+02:00 Europe/Berlin");
        QTest::newRow("real date kept") << floating("2024-05-02T10:00:00") << QDate(2024, 5, 1) << fra
                                        << QStringLiteral("2024-05-02T10:00:00+02:00 Europe/Berlin");
        // The airport need not be settled for the zone to be known: JFK and LGA share one. MAN and
        // MHT do not, so their time stays floating.
        QTest::newRow("candidates of one zone")
            << floating("2024-05-01T10:00:00") << noDay << QStringList { QStringLiteral("JFK"), QStringLiteral("LGA") }
            << QStringLiteral("2024-05-01T10:00:00-04:00 America/New_York");
        QTest::newRow("candidates of two zones")
            << floating("2024-05-01T10:00:00") << noDay << QStringList { QStringLiteral("MAN"), QStringLiteral("MHT") }
            << QStringLiteral("2024-05-01T10:00:00 floating");
        QTest::newRow("no candidate") << floating("2024-05-01T10:00:00") << noDay << QStringList()
                                      << QStringLiteral("2024-05-01T10:00:00 floating");
        // A departure day does not make a time out of a missing one.
        QTest::newRow("invalid") << QDateTime() << QDate(2024, 5, 1) << fra << QStringLiteral("invalid");
    }
    void testNormalizeFlightTime()
    {
        QFETCH(QDateTime, time);
        QFETCH(QDate, departureDay);
        QFETCH(QStringList, candidates);
        QTEST(dateTimeText(normalizeFlightTime(time, departureDay, ::candidates(candidates))), "expected");
    }

    // Durations are taken between instants where both airports' zones are known, else between
    // wall-clock times.
    void testArrivalDay_data()
    {
        QTest::addColumn<Flight>("flight");
        QTest::addColumn<QString>("expectedArrival");

        // As given, the arrival is 22 h 5 min before the departure. One day later it is 1 h 55 min
        // after it, so the date moves on by one.
        QTest::newRow("after midnight") << flight(
            QStringLiteral("FRA"), floating("2024-05-01T23:10:00"), QStringLiteral("MUC"), floating("2024-05-01T01:05:00"))
                                        << QStringLiteral("2024-05-02T01:05:00+02:00 Europe/Berlin");
        // Without zones the same gap is found between the wall-clock times, and the result stays
        // floating.
        QTest::newRow("after midnight, unknown airports") << flight(
            QStringLiteral("XXX"), floating("2024-05-01T23:10:00"), QStringLiteral("ZZZ"), floating("2024-05-01T01:05:00"))
                                                          << QStringLiteral("2024-05-02T01:05:00 floating");
        // One day more would still leave the arrival an hour before the departure, so the date is
        // kept as given.
        QTest::newRow("25 hours back") << flight(
            QStringLiteral("FRA"), floating("2024-05-02T10:00:00"), QStringLiteral("MUC"), floating("2024-05-01T09:00:00"))
                                       << QStringLiteral("2024-05-01T09:00:00+02:00 Europe/Berlin");
        // On the wall clock the arrival is 12 hours early, but 21:00 in Tokyo is 12:00 UTC and
        // 09:00 in Honolulu is 19:00 UTC. That is a flight of 7 hours, and adding a day would be
        // wrong.
        QTest::newRow("Tokyo to Honolulu, across the date line") << flight(
            QStringLiteral("HND"), floating("2024-05-01T21:00:00"), QStringLiteral("HNL"), floating("2024-05-01T09:00:00"))
                                                                 << QStringLiteral("2024-05-01T09:00:00-10:00 Pacific/Honolulu");
        // The reverse case: the wall clock shows a harmless 4 hours, but 21:00 UTC to 06:00 UTC of
        // the same date is 15 hours back. With one day added the flight takes 9 hours.
        QTest::newRow("Honolulu to Tokyo, given the departure's date") << flight(
            QStringLiteral("HNL"), floating("2024-05-01T11:00:00"), QStringLiteral("HND"), floating("2024-05-01T15:00:00"))
                                                                       << QStringLiteral("2024-05-02T15:00:00+09:00 Asia/Tokyo");
        // Tokyo stands for several airports here; they share a zone, so the duration is still
        // taken between instants.
        QTest::newRow("by name, Tokyo to Honolulu") << flight(
            QStringLiteral("Tokyo"), floating("2024-05-01T21:00:00"), QStringLiteral("Honolulu"), floating("2024-05-01T09:00:00"))
                                                    << QStringLiteral("2024-05-01T09:00:00-10:00 Pacific/Honolulu");
        // The departure day has no parameter in the helper, so a lambda called on the spot sets
        // it. Both times first get that day, and then the arrival moves past midnight.
        QTest::newRow("time of day only") << [] {
            auto f = flight(
                QStringLiteral("FRA"), floating("1970-01-01T23:10:00"), QStringLiteral("MUC"), floating("1970-01-01T01:05:00"));
            f.setDepartureDay(QDate(2024, 5, 1));
            return f;
        }() << QStringLiteral("2024-05-02T01:05:00+02:00 Europe/Berlin");
    }
    void testArrivalDay()
    {
        QFETCH(Flight, flight);
        QTEST(dateTimeText(normalizeFlight(flight).arrivalTime()), "expectedArrival");
    }

    // Airports given by name, narrowed by the distance a plane covers in the scheduled time.
    void testAirportsByName_data()
    {
        QTest::addColumn<Flight>("flight");
        QTest::addColumn<QString>("departureCode");
        QTest::addColumn<QString>("arrivalCode");
        QTest::addColumn<QString>("arrivalCountry");
        QTest::addColumn<QString>("arrivalTime");

        // Eight New York airports, all of one zone: 8.5 hours, though the wall clock says 2.5.
        QTest::newRow("Frankfurt to New York") << flight(
            QStringLiteral("FRA"), floating("2024-05-01T10:00:00"), QStringLiteral("New York"), floating("2024-05-01T12:30:00"))
                                               << QStringLiteral("FRA") << QString() << QStringLiteral("US")
                                               << QStringLiteral("2024-05-01T12:30:00-04:00 America/New_York");
        // MAN and MHT lie in different zones, so the wall clock's 50 minutes count. They allow
        // about 104 to 1783 km, which rules out MHT across the Atlantic. With MAN left alone, the
        // arrival gets its zone, which it could not have had before the pruning.
        QTest::newRow("Frankfurt to Manchester") << flight(
            QStringLiteral("FRA"), floating("2024-05-01T10:00:00"), QStringLiteral("Manchester"), floating("2024-05-01T10:50:00"))
                                                 << QStringLiteral("FRA") << QStringLiteral("MAN") << QStringLiteral("GB")
                                                 << QStringLiteral("2024-05-01T10:50:00+01:00 Europe/London");
        // Both sides pruned: Manchester and Birmingham of England are half an hour apart, those
        // of New Hampshire and Alabama are not.
        QTest::newRow("Manchester to Birmingham") << flight(QStringLiteral("Manchester"), floating("2024-05-01T10:00:00"),
            QStringLiteral("Birmingham"), floating("2024-05-01T10:30:00"))
                                                  << QStringLiteral("MAN") << QStringLiteral("BHX") << QStringLiteral("GB")
                                                  << QStringLiteral("2024-05-01T10:30:00+01:00 Europe/London");
        // Without a duration both Manchesters remain. They lie in different countries, so not even
        // the country is set.
        QTest::newRow("no times, no pruning")
            << flight(QStringLiteral("FRA"), QDateTime(), QStringLiteral("Manchester"), QDateTime()) << QStringLiteral("FRA")
            << QString() << QString() << QStringLiteral("invalid");
    }
    void testAirportsByName()
    {
        QFETCH(Flight, flight);
        const auto result = normalizeFlight(flight);
        QTEST(result.departureAirport().iataCode(), "departureCode");
        QTEST(result.arrivalAirport().iataCode(), "arrivalCode");
        QTEST(result.arrivalAirport().address().addressCountry(), "arrivalCountry");
        QTEST(dateTimeText(result.arrivalTime()), "arrivalTime");
    }

    void testNormalizeFlight()
    {
        // The terminal is part of the airport's name here and must move to the departure terminal,
        // leaving a name from which MUC can be found.
        Flight input = flight(QStringLiteral("Munich Franz Josef Strauss (Terminal 1)"), floating("1970-01-01T10:00:00"),
            QStringLiteral("FRA"), floating("1970-01-01T11:00:00"));
        input.setDepartureDay(QDate(2024, 5, 1));
        // The boarding time belongs to the departure airport, so it takes that airport's zone and
        // the departure day.
        input.setBoardingTime(floating("1970-01-01T09:30:00"));
        input.setFlightNumber(QStringLiteral(" LH  100 "));
        input.setArrivalTerminal(QStringLiteral(" 2 "));
        Airline airline;
        airline.setName(QStringLiteral("  Lufthansa "));
        input.setAirline(airline);

        const auto result = normalizeFlight(input);
        QCOMPARE(result.departureAirport().name(), QStringLiteral("Munich Franz Josef Strauss"));
        QCOMPARE(result.departureAirport().iataCode(), QStringLiteral("MUC"));
        QCOMPARE(result.departureAirport().address().addressCountry(), QStringLiteral("DE"));
        QCOMPARE(result.departureTerminal(), QStringLiteral("1"));
        QCOMPARE(result.arrivalTerminal(), QStringLiteral("2"));
        QCOMPARE(result.flightNumber(), QStringLiteral("LH 100"));
        QCOMPARE(result.airline().name(), QStringLiteral("Lufthansa"));
        QCOMPARE(dateTimeText(result.boardingTime()), QStringLiteral("2024-05-01T09:30:00+02:00 Europe/Berlin"));
        QCOMPARE(dateTimeText(result.departureTime()), QStringLiteral("2024-05-01T10:00:00+02:00 Europe/Berlin"));
        QCOMPARE(dateTimeText(result.arrivalTime()), QStringLiteral("2024-05-01T11:00:00+02:00 Europe/Berlin"));
        QVERIFY(result.arrivalAirport().geo().isValid());
        // Absent texts stay absent.
        QVERIFY(result.departureGate().isNull());
        // QCOMPARE treats null and empty strings as equal, so absence has to be checked with
        // isNull.
        QVERIFY(normalizeFlight(Flight()).airline().name().isNull());
    }

    void testBoardingPass_data()
    {
        QTest::addColumn<FlightReservation>("reservation");
        QTest::addColumn<QDateTime>("contextDate");
        QTest::addColumn<QString>("expectedNumber");
        QTest::addColumn<QString>("expectedRoute");
        QTest::addColumn<QString>("expectedSeat");
        QTest::addColumn<QDate>("expectedDay");

        // The passes give only a day of the year; the year must come from a date outside the pass.
        const auto oneLeg = Test::bcbpPass("HOLM/JAN", { leg("HAM", "MUC", "012A") });
        const auto twoLegs = Test::bcbpPass("HOLM/JAN", { leg("HAM", "FRA", "012A"), leg("FRA", "JFK", "044K") });
        // Day 75 is 15 March in a leap year.
        const QDateTime context(QDate(2024, 3, 1), QTime(12, 0));

        // The reservation carries another number on purpose: where the two differ, the pass's
        // number wins. Seat and flight go the other way, as testReservationOverPass shows.
        auto numbered = withBoardingPass(oneLeg);
        numbered.setReservationNumber(QStringLiteral("XY7KQ2"));
        QTest::newRow("one leg, number of the pass") << numbered << context << QStringLiteral("ABC123")
                                                     << QStringLiteral("HAM MUC") << QStringLiteral("12A") << QDate(2024, 3, 15);

        // With the number blanked in the pass, the reservation's own number must survive instead
        // of being overwritten by nothing.
        auto blank = leg("HAM", "MUC", "012A");
        blank.pnr = "";
        auto blankNumber = withBoardingPass(Test::bcbpPass("HOLM/JAN", { blank }));
        blankNumber.setReservationNumber(QStringLiteral("XY7KQ2"));
        QTest::newRow("one leg, pass without number") << blankNumber << context << QStringLiteral("XY7KQ2")
                                                      << QStringLiteral("HAM MUC") << QStringLiteral("12A") << QDate(2024, 3, 15);

        // There is no context date in this row, so the year comes from the modification time. 2023
        // is no leap year, so day 75 falls on 16 March, one day later than in 2024.
        auto modified = withBoardingPass(oneLeg);
        modified.setModifiedTime(QDateTime(QDate(2023, 3, 1), QTime(12, 0)));
        QTest::newRow("dated by the modification time")
            << modified << QDateTime() << QStringLiteral("ABC123") << QStringLiteral("HAM MUC") << QStringLiteral("12A")
            << QDate(2023, 3, 16);
        // Both dates are present and point to different years; 15 March shows that the context
        // date was used.
        QTest::newRow("context date first") << modified << context << QStringLiteral("ABC123") << QStringLiteral("HAM MUC")
                                            << QStringLiteral("12A") << QDate(2024, 3, 15);

        // The reservation's flight selects the leg. Seat 44K proves that the second leg was read,
        // as the first one has 12A.
        auto secondLeg = withBoardingPass(twoLegs);
        Flight fraJfk;
        fraJfk.setDepartureAirport(airport(QStringLiteral("FRA")));
        fraJfk.setArrivalAirport(airport(QStringLiteral("JFK")));
        fraJfk.setDepartureDay(QDate(2024, 3, 15));
        secondLeg.setReservationFor(fraJfk);
        QTest::newRow("two legs, the matching one") << secondLeg << context << QStringLiteral("ABC123")
                                                    << QStringLiteral("FRA JFK") << QStringLiteral("44K") << QDate(2024, 3, 15);

        // With two legs and no flight to choose by, nothing is taken from the pass, not even the
        // booking number both could share. The route text is then just the space between two empty
        // codes.
        QTest::newRow("two legs, none matching")
            << withBoardingPass(twoLegs) << context << QString() << QStringLiteral(" ") << QString() << QDate();

        // The token has the prefix of a pass but no readable content, so the reservation's own
        // number must come through unchanged.
        auto notAPass = withBoardingPass("M1 not a boarding pass");
        notAPass.setReservationNumber(QStringLiteral("XY7KQ2"));
        QTest::newRow("no boarding pass") << notAPass << context << QStringLiteral("XY7KQ2") << QStringLiteral(" ") << QString()
                                          << QDate();
    }
    void testBoardingPass()
    {
        QFETCH(FlightReservation, reservation);
        QFETCH(QDateTime, contextDate);
        const auto result = normalizeFlightReservation(reservation, contextDate);
        const auto flight = result.reservationFor().value<Flight>();
        QTEST(result.reservationNumber(), "expectedNumber");
        QTEST(flight.departureAirport().iataCode() + QLatin1Char(' ') + flight.arrivalAirport().iataCode(), "expectedRoute");
        QTEST(result.airplaneSeat(), "expectedSeat");
        QTEST(flight.departureDay(), "expectedDay");
        // The pass's ticket is kept, and the rest cleaned as any reservation.
        QCOMPARE(JsonLd::convert<Ticket>(result.reservedTicket()).ticketToken(),
            JsonLd::convert<Ticket>(reservation.reservedTicket()).ticketToken());
        // Holds for the rows without a usable leg too, so the person does not depend on the pass
        // being read.
        QVERIFY(JsonLd::isA<Person>(result.underName()));
    }

    // What the reservation holds is laid over the pass.
    void testReservationOverPass()
    {
        auto reservation = withBoardingPass(Test::bcbpPass("HOLM/JAN", { leg("HAM", "MUC", "012A") }));
        reservation.setAirplaneSeat(QStringLiteral("14C"));
        // Only the departure time is set, so airports, airline and flight number must come from
        // the pass. The date agrees with day 75 of 2024.
        Flight flight;
        flight.setDepartureTime(floating("2024-03-15T10:00:00"));
        reservation.setReservationFor(flight);

        const auto result = normalizeFlightReservation(reservation, QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
        QCOMPARE(result.airplaneSeat(), QStringLiteral("14C"));
        const auto normalized = result.reservationFor().value<Flight>();
        QCOMPARE(normalized.departureAirport().iataCode(), QStringLiteral("HAM"));
        QCOMPARE(normalized.airline().iataCode(), QStringLiteral("LH"));
        QCOMPARE(normalized.flightNumber(), QStringLiteral("123"));
        // The floating time gets its zone from HAM, which only the pass names. The pass must
        // therefore be merged in before times are normalized.
        QCOMPARE(dateTimeText(normalized.departureTime()), QStringLiteral("2024-03-15T10:00:00+01:00 Europe/Berlin"));
        QCOMPARE(JsonLd::convert<Person>(result.underName()).name(), QStringLiteral("JAN HOLM"));
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(FlightNormalizerTest)

#include "flightnormalizertest.moc"
