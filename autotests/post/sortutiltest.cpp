/*
 * Checks the start and end times that are derived from travel elements, and the order that follows
 * from them. Small helpers build date-times of different kinds and reservations that differ in one
 * or two details, so that a row can isolate a single rule. The first test compares derived times
 * exactly, the second compares pairs in both directions, and the last sorts a shuffled list
 * repeatedly. The expected times matter for the order too: elements known only by their day, and
 * hotel stays, start at the last second of that day and so come after its timed elements.
 */
#include "support/jsonfixture.h"
#include "support/jsonldfixture.h"

#include "datatypes/flight.h"
#include "datatypes/reservation.h"
#include "post/sortutil.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <numeric>
#include <random>

using namespace Trivaro;
using Test::jsonLdValue;

namespace {

// Local time without a zone of its own. The instant it stands for depends on the system's time
// zone, while the date and clock time stay the same everywhere.
QDateTime floating(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute, second), Qt::LocalTime);
}

// Fixed offset of 3600 seconds, which matches the +01:00 in the JSON texts. It is not the same
// kind of time as a named zone, even where both give the same instant.
QDateTime plusOne(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute), Qt::OffsetFromUTC, 3600);
}

QDateTime inZone(const char *zone, int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute, second), QTimeZone(zone));
}

// The same instant, the same kind of time and, for named zones, the same zone.
void compareExactly(const QDateTime &actual, const QDateTime &expected)
{
    // Two invalid times count as a match, and nothing more is compared. A failing QCOMPARE returns
    // from this helper only, so the calling test continues with its next statement.
    QCOMPARE(actual.isValid(), expected.isValid());
    if (!expected.isValid()) {
        return;
    }
    // Equality of QDateTime is about the instant: 10:00 at +01:00 equals 09:00 UTC. The two checks
    // below catch a result with the right instant but the wrong kind of time or zone.
    QCOMPARE(actual, expected);
    QCOMPARE(actual.timeSpec(), expected.timeSpec());
    QCOMPARE(actual.timeZone().id(), expected.timeZone().id());
}

// Only the traveller and the ticket name vary. Trip and departure are the same in all these
// bookings, so their order can depend on nothing but the two names.
const char *trainBooking = "{'@type': 'TrainReservation', 'underName': {'@type': 'Person', 'name': '%1'}, "
                           "'reservedTicket': {'@type': 'Ticket', 'name': '%2'}, 'reservationFor': {'@type': 'TrainTrip', "
                           "'trainNumber': 'ICE 123', 'departureTime': '2024-03-10T10:00:00+01:00', "
                           "'departureStation': {'@type': 'TrainStation', 'name': 'Berlin Hbf'}, "
                           "'arrivalStation': {'@type': 'TrainStation', 'name': 'Hamburg Hbf'}}}";

QVariant trainBookingOf(const char *traveller, const char *ticket)
{
    // Both placeholders are filled in one call, so a "%2" within the traveller's name would not be
    // replaced by the ticket.
    return jsonLdValue(QString::fromUtf8(trainBooking).arg(QLatin1String(traveller), QLatin1String(ticket)));
}

// Sets the departure directly instead of going through JSON, so that local, offset, zoned and
// invalid times reach the comparison exactly as the caller made them.
QVariant flightAt(const QDateTime &departure)
{
    Flight flight;
    flight.setDepartureTime(departure);
    FlightReservation reservation;
    reservation.setReservationFor(flight);
    return reservation;
}

// Check-in is fixed at 15:00 on 10 March and only the checkout day changes. The day is inserted
// without padding, so it needs two digits: 12 gives "2024-03-12", while 5 would give the malformed
// "2024-03-5".
QVariant hotelStay(const char *hotel, int checkoutDay)
{
    return jsonLdValue(
        QStringLiteral("{'@type': 'LodgingReservation', 'reservationFor': {'@type': 'LodgingBusiness', 'name': '%1'}, "
                       "'checkinTime': '2024-03-10T15:00:00+01:00', 'checkoutTime': '2024-03-%2T11:00:00+01:00'}")
            .arg(QLatin1String(hotel))
            .arg(checkoutDay));
}

}

class SortUtilTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // An invalid QDateTime() in the start or end column means that the element must yield no such
    // time.
    void testStartAndEnd_data()
    {
        QTest::addColumn<QVariant>("element");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");

        QTest::newRow("restaurant") << jsonLdValue(
            QStringLiteral("{'@type': 'FoodEstablishmentReservation', 'startTime': '2024-03-10T19:00:00+01:00', "
                           "'endTime': '2024-03-10T21:00:00+01:00'}"))
                                    << plusOne(10, 19) << plusOne(10, 21);
        // Without an end time the end falls back to the last second of the start day. That value
        // is a local time and no longer carries the +01:00 of the start.
        QTest::newRow("restaurant without end")
            << jsonLdValue(QStringLiteral("{'@type': 'FoodEstablishmentReservation', 'startTime': '2024-03-10T19:00:00+01:00'}"))
            << plusOne(10, 19) << floating(10, 23, 59, 59);
        // The stay is widened to whole days: check-in at 15:00 becomes 23:59:59 of that day, and
        // checkout at 11:00 becomes midnight at the start of 12 March. Events of the arrival day
        // therefore sort before the stay.
        QTest::newRow("hotel stay") << hotelStay("Adler", 12) << floating(10, 23, 59, 59) << floating(12, 0);
        // With a named zone the adjusted times keep that zone, whereas the fixed offset in the row
        // above is replaced by local time.
        QTest::newRow("hotel stay in a named zone") << jsonLdValue(QStringLiteral(
            "{'@type': 'LodgingReservation', "
            "'checkinTime': {'@type': 'QDateTime', '@value': '2024-03-10T15:00:00', 'timezone': 'Europe/Berlin'}, "
            "'checkoutTime': {'@type': 'QDateTime', '@value': '2024-03-12T11:00:00', 'timezone': 'Europe/Berlin'}}"))
                                                    << inZone("Europe/Berlin", 10, 23, 59, 59) << inZone("Europe/Berlin", 12, 0);
        QTest::newRow("car rental") << jsonLdValue(
            QStringLiteral("{'@type': 'RentalCarReservation', 'pickupTime': '2024-03-10T09:00:00+01:00', "
                           "'dropoffTime': '2024-03-12T18:00:00+01:00'}"))
                                    << plusOne(10, 9) << plusOne(12, 18);
        // A pickup alone gives no end; there is no fallback to the end of the day as for the
        // restaurant.
        QTest::newRow("taxi") << jsonLdValue(
            QStringLiteral("{'@type': 'TaxiReservation', 'pickupTime': '2024-03-10T09:00:00+01:00'}"))
                              << plusOne(10, 9) << QDateTime();
        QTest::newRow("train booking") << trainBookingOf("Jan Holm", "Flexpreis") << plusOne(10, 10) << floating(10, 23, 59, 59);
        // With only a day known, start and end are both its last second.
        QTest::newRow("train trip on a day")
            << jsonLdValue(QStringLiteral("{'@type': 'TrainTrip', 'departureDay': '2024-03-10'}")) << floating(10, 23, 59, 59)
            << floating(10, 23, 59, 59);
        // Each end uses the zone of its own airport. The clock times are equal, but 23:59:59 in
        // New York comes five hours after 23:59:59 in Berlin on this date, so the flight still
        // ends after it starts.
        QTest::newRow("flight on a day") << jsonLdValue(
            QStringLiteral("{'@type': 'Flight', 'departureDay': '2024-03-10', 'departureAirport': {'@type': 'Airport', "
                           "'iataCode': 'FRA'}, 'arrivalAirport': {'@type': 'Airport', 'iataCode': 'JFK'}}"))
                                         << inZone("Europe/Berlin", 10, 23, 59, 59) << inZone("America/New_York", 10, 23, 59, 59);
        // The boarding time serves as the start when there is no departure time. The arrival keeps
        // its own offset of -04:00.
        QTest::newRow("flight with boarding time")
            << jsonLdValue(
                   QStringLiteral("{'@type': 'FlightReservation', 'reservationFor': {'@type': 'Flight', "
                                  "'boardingTime': '2024-03-10T09:30:00+01:00', 'arrivalTime': '2024-03-10T12:00:00-04:00', "
                                  "'departureAirport': {'@type': 'Airport', 'iataCode': 'FRA'}}}"))
            << plusOne(10, 9, 30) << QDateTime(QDate(2024, 3, 10), QTime(12, 0), Qt::OffsetFromUTC, -4 * 3600);
        QTest::newRow("bus trip") << jsonLdValue(
            QStringLiteral("{'@type': 'BusTrip', 'departureTime': '2024-03-10T09:00:00+01:00', "
                           "'arrivalTime': '2024-03-10T11:00:00+01:00'}"))
                                  << plusOne(10, 9) << plusOne(10, 11);
        QTest::newRow("boat trip") << jsonLdValue(
            QStringLiteral("{'@type': 'BoatTrip', 'departureTime': '2024-03-10T09:00:00+01:00', "
                           "'arrivalTime': '2024-03-10T11:00:00+01:00'}"))
                                   << plusOne(10, 9) << plusOne(10, 11);
        // Without a departure or arrival time, both results are invalid.
        QTest::newRow("bus trip on a day") << jsonLdValue(QStringLiteral("{'@type': 'BusTrip', 'busNumber': 'N 1'}"))
                                           << QDateTime() << QDateTime();
        QTest::newRow("event") << jsonLdValue(QStringLiteral("{'@type': 'Event', 'startDate': '2024-03-10T20:00:00+01:00', "
                                                             "'endDate': '2024-03-10T23:00:00+01:00'}"))
                               << plusOne(10, 20) << plusOne(10, 23);
        // A visit starts with the arrival and ends with the departure, the reverse of a trip.
        QTest::newRow("visit") << jsonLdValue(
            QStringLiteral("{'@type': 'TouristAttractionVisit', 'arrivalTime': '2024-03-10T10:00:00+01:00', "
                           "'departureTime': '2024-03-10T12:00:00+01:00'}"))
                               << plusOne(10, 10) << plusOne(10, 12);
        QTest::newRow("event booking without event")
            << jsonLdValue(QStringLiteral("{'@type': 'EventReservation', 'reservationNumber': 'E1'}")) << QDateTime()
            << QDateTime();
        QTest::newRow("person") << jsonLdValue(QStringLiteral("{'@type': 'Person', 'name': 'Jan Holm'}")) << QDateTime()
                                << QDateTime();
        QTest::newRow("null") << QVariant() << QDateTime() << QDateTime();
    }
    void testStartAndEnd()
    {
        QFETCH(QVariant, element);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        // Start and end are checked separately, so a row can expect one to be valid and the other
        // not.
        compareExactly(SortUtil::startDateTime(element), start);
        compareExactly(SortUtil::endDateTime(element), end);
    }

    // The last two columns hold the answers for the pair as given and for the pair swapped. False
    // in both means that neither element has to come first.
    void testIsBefore_data()
    {
        QTest::addColumn<QVariant>("lhs");
        QTest::addColumn<QVariant>("rhs");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");

        const auto evening = jsonLdValue(QStringLiteral("{'@type': 'FlightReservation', 'reservationFor': {'@type': 'Flight', "
                                                        "'departureTime': '2024-03-10T20:00:00+01:00'}}"));
        // The evening flight at 20:00 comes first although check-in is already at 15:00, because
        // the stay counts from 23:59:59.
        QTest::newRow("flight before the stay of its day") << evening << hotelStay("Adler", 12) << true << false;
        // Both stays have the same start, so the earlier end decides: 11 March before 12 March.
        QTest::newRow("shorter stay first") << hotelStay("Adler", 11) << hotelStay("Post", 12) << true << false;
        // Different hotel names do not break the tie.
        QTest::newRow("stays of equal length") << hotelStay("Adler", 12) << hotelStay("Post", 12) << false << false;
        QTest::newRow("travellers by name") << trainBookingOf("Eva Berg", "Flexpreis") << trainBookingOf("Jan Holm", "Flexpreis")
                                            << true << false;
        // Trip and traveller are equal here, which leaves the ticket names to decide: "Fahrkarte"
        // before "Reservierung".
        QTest::newRow("one traveller's tickets by name")
            << trainBookingOf("Jan Holm", "Fahrkarte") << trainBookingOf("Jan Holm", "Reservierung") << true << false;
        // Upper-case letters have lower code units than lower-case ones, so "Jan" precedes "jan".
        // A comparison that ignored case would find the two equal.
        QTest::newRow("names by code unit") << trainBookingOf("jan Holm", "A") << trainBookingOf("Jan Holm", "A") << false
                                            << true;
        // By name Eva Berg would come before Jan Holm, but travellers are not compared between a
        // train and a bus booking.
        QTest::newRow("same start, other types")
            << trainBookingOf("Jan Holm", "A")
            << jsonLdValue(
                   QStringLiteral("{'@type': 'BusReservation', 'underName': {'@type': 'Person', 'name': 'Eva Berg'}, "
                                  "'reservationFor': {'@type': 'BusTrip', 'departureTime': '2024-03-10T10:00:00+01:00'}}"))
            << false << false;
        // The names are not used here either, since the two bookings are for different trains that
        // merely leave at the same time.
        QTest::newRow("same start, other trips")
            << trainBookingOf("Jan Holm", "A")
            << jsonLdValue(QStringLiteral("{'@type': 'TrainReservation', 'underName': {'@type': 'Person', 'name': 'Eva Berg'}, "
                                          "'reservationFor': {'@type': 'TrainTrip', 'trainNumber': 'RE 1', "
                                          "'departureTime': '2024-03-10T10:00:00+01:00'}}"))
            << false << false;
        // Times of every kind are ordered by their instants; local times are in the zone of the test.
        QTest::newRow("named zone further east first")
            << flightAt(inZone("Asia/Tokyo", 10, 10)) << flightAt(floating(10, 9)) << true << false;
        // 10:00 in Berlin is 09:00 UTC on this date, so neither flight comes first despite the
        // different clock times.
        QTest::newRow("one instant in two zones")
            << flightAt(inZone("Europe/Berlin", 10, 10)) << flightAt(QDateTime(QDate(2024, 3, 10), QTime(9, 0), Qt::UTC)) << false
            << false;
        // 10:00 at +01:00 is 09:00 UTC and precedes 09:30 in London, which is on UTC in early
        // March. Comparing the clock times would reverse the two.
        QTest::newRow("offset before named zone")
            << flightAt(plusOne(10, 10)) << flightAt(inZone("Europe/London", 10, 9, 30)) << true << false;
        QTest::newRow("floating times") << flightAt(floating(10, 9)) << flightAt(floating(10, 10)) << true << false;
        // An element without a start time sorts ahead of one that has a time.
        QTest::newRow("no time first") << flightAt(QDateTime()) << flightAt(floating(10, 9)) << true << false;
        // Two missing times must tie. If each came before the other, the comparison could not be
        // used for sorting.
        QTest::newRow("neither has a time") << flightAt(QDateTime()) << flightAt(QDateTime()) << false << false;
        // The trip known only by its day counts as 23:59:59 and so follows the train at 10:00.
        QTest::newRow("train trip on a day after the train")
            << trainBookingOf("Jan Holm", "A")
            << jsonLdValue(QStringLiteral("{'@type': 'TrainTrip', 'departureDay': '2024-03-10'}")) << true << false;
    }
    // Asking in both directions also catches a comparison that puts each of two elements before
    // the other.
    void testIsBefore()
    {
        QFETCH(QVariant, lhs);
        QFETCH(QVariant, rhs);
        QFETCH(bool, before);
        QFETCH(bool, after);
        QCOMPARE(SortUtil::isBefore(lhs, rhs), before);
        QCOMPARE(SortUtil::isBefore(rhs, lhs), after);
    }

    // Sorts the same ten elements from twenty shuffled arrangements. A stable sort leaves ties in
    // their shuffled order, so the check relies on each element having one definite place.
    void testStableSort()
    {
        // Listed in the expected order. The three train bookings share their start and are told
        // apart by traveller and ticket, the two stays by their checkout day. New entries must go
        // where they sort and must not tie with another one.
        const QVector<QVariant> ordered {
            jsonLdValue(QStringLiteral("{'@type': 'FlightReservation', 'reservationFor': {'@type': 'Flight', "
                                       "'departureTime': '2024-03-10T08:00:00+01:00'}}")),
            trainBookingOf("Eva Berg", "Flexpreis"),
            trainBookingOf("Jan Holm", "Fahrkarte"),
            trainBookingOf("Jan Holm", "Reservierung"),
            jsonLdValue(QStringLiteral("{'@type': 'FoodEstablishmentReservation', 'startTime': '2024-03-10T19:00:00+01:00'}")),
            jsonLdValue(QStringLiteral("{'@type': 'EventReservation', 'reservationFor': {'@type': 'Event', "
                                       "'startDate': '2024-03-10T20:30:00+01:00'}}")),
            hotelStay("Adler", 11),
            hotelStay("Post", 12),
            jsonLdValue(QStringLiteral("{'@type': 'TaxiReservation', 'pickupTime': '2024-03-11T07:00:00+01:00'}")),
            jsonLdValue(QStringLiteral("{'@type': 'TrainTrip', 'departureDay': '2024-03-11'}")),
        };
        // Indices are sorted instead of the elements themselves, so the result can be compared
        // with the plain sequence 0 to 9.
        QVector<int> order(ordered.size());
        std::iota(order.begin(), order.end(), 0);
        const QVector<int> expected = order;
        // The fixed seed gives the same random sequence on each run, which makes a failure
        // repeatable with the same standard library.
        std::mt19937 random(20240310);
        for (int round = 0; round < 20; ++round) {
            // Later rounds shuffle the sorted result of the round before. A mismatch ends the
            // test, so a new round starts from the expected order.
            std::shuffle(order.begin(), order.end(), random);
            // The lambda maps the indices back to their elements; the list is captured by
            // reference and is not changed during the sort.
            std::stable_sort(order.begin(), order.end(),
                [&ordered](int lhs, int rhs) { return SortUtil::isBefore(ordered[lhs], ordered[rhs]); });
            QCOMPARE(order, expected);
        }
    }
};

QTEST_GUILESS_MAIN(SortUtilTest)

#include "sortutiltest.moc"
