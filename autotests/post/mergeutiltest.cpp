/*
 * Checks the rules by which MergeUtil decides that two travel values mean the same thing, along
 * with self-merging and the comparator registry. Most slots feed on rows made from JSON-LD
 * templates: a template plus a fragment of extra keys becomes a value, row() stores two values
 * with the expected answers, and compareRows() asks isSame() in both argument orders. The
 * incidence and departure/arrival slots have columns of their own but also swap the arguments. The
 * last slot changes process-wide registry state, so it has to stay behind the slots that rely on
 * the built-in rules.
 */
#include "support/jsonfixture.h"
#include "support/jsonldfixture.h"
#include "support/samplevalues.h"

#include "datatypes/bustrip.h"
#include "datatypes/flight.h"
#include "datatypes/geocoordinates.h"
#include "datatypes/person.h"
#include "datatypes/place.h"
#include "datatypes/reservation.h"
#include "jsonld/jsonlddocument.h"
#include "post/mergeutil.h"
#include "post/mergeutil_p.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Trivaro;
using Test::jsonLdValue;

namespace {

// Names and types must match the QFETCH calls in compareRows(), and the order must match the order
// in which row() streams its values.
void addColumns()
{
    QTest::addColumn<QVariant>("lhs");
    QTest::addColumn<QVariant>("rhs");
    QTest::addColumn<bool>("same");
    QTest::addColumn<bool>("reversed");
}

// isSame(lhs, rhs) gives @p same, isSame(rhs, lhs) gives @p reversed.
void row(const char *name, const QVariant &lhs, const QVariant &rhs, bool same, bool reversed)
{
    // QTest::newRow() needs existing columns, so a data function calls addColumns() before its
    // first row.
    QTest::newRow(name) << lhs << rhs << same << reversed;
}
// For rules that don't depend on argument order. A rule that treats its two sides differently
// needs the overload with five arguments.
void row(const char *name, const QVariant &lhs, const QVariant &rhs, bool same)
{
    row(name, lhs, rhs, same, same);
}

// "%1" in @p pattern replaced by @p extra, which adds keys.
QVariant with(const char *pattern, const char *extra)
{
    // The fragment lands directly behind an existing member, so it starts with a comma; an empty
    // fragment leaves the template valid as it is. It should add keys the template lacks, since
    // changing an existing key is the job of overriding().
    return jsonLdValue(QString::fromUtf8(pattern).arg(QString::fromUtf8(extra)));
}

// The placeholder sits behind the closing brace of the trip, so extra keys go to the reservation
// and two bookings built from this share the same trip. The single quotes are not strict JSON, so
// these texts have to pass through the Test helpers.
const char *trainBooking = "{'@type': 'TrainReservation', 'reservationFor': {'@type': 'TrainTrip', 'trainNumber': 'ICE 123', "
                           "'departureTime': '2024-03-10T10:00:00+01:00', "
                           "'departureStation': {'@type': 'TrainStation', 'name': 'Berlin Hbf'}, "
                           "'arrivalStation': {'@type': 'TrainStation', 'name': 'Hamburg Hbf'}} %1}";
// The departure at 10:00 on 10 March 2024 is the moment against which the cancellation rows place
// their modification times.
const char *flightBooking = "{'@type': 'FlightReservation', 'reservationFor': {'@type': 'Flight', 'flightNumber': '400', "
                            "'airline': {'@type': 'Airline', 'iataCode': 'LH'}, 'departureTime': '2024-03-10T10:00:00+01:00', "
                            "'departureAirport': {'@type': 'Airport', 'iataCode': 'FRA'}, "
                            "'arrivalAirport': {'@type': 'Airport', 'iataCode': 'JFK'}} %1}";
// Carries no flight, so a match with a booking can rest on the reservation number, the status and
// the modification time, but not on the trip.
const char *cancellation = "{'@type': 'FlightReservation', 'reservationStatus': 'http://schema.org/ReservationCancelled' %1}";

// Builds a bare flight, not a booking: the extra keys go into the flight itself. The airports are
// always present as objects, though a code may be empty, which one row uses to stand for an
// unknown airport. The three arguments are filled in by one arg() call, so a percent sign in one
// of them is not expanded again.
QVariant flight(const char *departure, const char *arrival, const char *extra)
{
    return jsonLdValue(QStringLiteral("{'@type': 'Flight', 'departureAirport': {'@type': 'Airport', 'iataCode': '%1'}, "
                                      "'arrivalAirport': {'@type': 'Airport', 'iataCode': '%2'} %3}")
                           .arg(QLatin1String(departure), QLatin1String(arrival), QString::fromUtf8(extra)));
}

// Has stops but neither time nor number; rows add those, since the presence of a departure time is
// itself under test.
const char *busTrip = "{'@type': 'BusTrip', 'departureBusStop': {'@type': 'BusStation', 'name': 'Berlin ZOB'}, "
                      "'arrivalBusStop': {'@type': 'BusStation', 'name': 'Hamburg ZOB'} %1}";
// Here the trip is fixed and the extra keys belong to the reservation, so the rows vary the
// booking number alone.
const char *busBooking = "{'@type': 'BusReservation', 'reservationFor': {'@type': 'BusTrip', 'busNumber': 'N 1', "
                         "'departureTime': '2024-03-10T10:00:00+01:00'} %1}";
// The departure terminal is left out so that rows can supply different ones; time and arrival stay
// equal.
const char *boatTrip = "{'@type': 'BoatTrip', 'departureTime': '2024-03-10T10:00:00+01:00', "
                       "'arrivalBoatTerminal': {'@type': 'BoatTerminal', 'name': 'Kiel'} %1}";
const char *boatBooking = "{'@type': 'BoatReservation', 'reservationFor': {'@type': 'BoatTrip', "
                          "'departureTime': '2024-03-10T10:00:00+01:00', "
                          "'departureBoatTerminal': {'@type': 'BoatTerminal', 'name': 'Oslo'}, "
                          "'arrivalBoatTerminal': {'@type': 'BoatTerminal', 'name': 'Kiel'}} %1}";
// Check-out is fixed while hotel and check-in come from the row, so a mismatch can't stem from the
// check-out.
const char *hotelStay = "{'@type': 'LodgingReservation', 'checkoutTime': '2024-03-12T11:00:00+01:00' %1}";
const char *carRental = "{'@type': 'RentalCarReservation' %1}";
// The reservation number is part of the template, so the rows differ in the pick-up time alone.
const char *taxiRide
    = "{'@type': 'TaxiReservation', 'reservationNumber': 'T1', 'reservationFor': {'@type': 'Taxi', 'name': 'Taxi'} %1}";
const char *dinner = "{'@type': 'FoodEstablishmentReservation', 'reservationNumber': 'R1', "
                     "'reservationFor': {'@type': 'FoodEstablishment', 'name': 'Zum Adler'} %1}";
// Unlike in the neighbouring templates, the placeholder is the type name and not a fragment, so
// this one is filled with arg() directly and not through with().
const char *business
    = "{'@type': '%1', 'name': 'Zum Adler', 'geo': {'@type': 'GeoCoordinates', 'latitude': 52.5, 'longitude': 13.4}}";
const char *concert = "{'@type': 'Event', 'startDate': '2024-03-10T20:00:00+01:00' %1}";
const char *concertBooking = "{'@type': 'EventReservation' %1}";
const char *visit = "{'@type': 'TouristAttractionVisit', 'arrivalTime': '2024-03-10T10:00:00+01:00' %1}";
// Complete, without a placeholder: each ticket row replaces one key through overriding(), so the
// expected result can be traced to that single field.
const char *ticket = "{'@type': 'Ticket', 'name': 'Flexpreis', 'ticketNumber': '1234', 'ticketToken': 'qrcode:ABC', "
                     "'underName': {'@type': 'Person', 'name': 'Jan Holm'}, 'validFrom': '2024-03-10T00:00:00+01:00'}";
// Used like the ticket template, with one key replaced per row. Both ends of the validity are set
// because each is compared on its own.
const char *card = "{'@type': 'ProgramMembership', 'programName': 'BahnCard 25', 'membershipNumber': '7081', "
                   "'member': {'@type': 'Person', 'name': 'Jan Holm'}, 'token': 'aztecbin:AAEC', "
                   "'validFrom': '2024-01-01T00:00:00+01:00', 'validUntil': '2024-12-31T00:00:00+01:00'}";

// @p fixture with the key @p key set to the JSON value @p value; unchanged for a null key.
QVariant overriding(const char *fixture, const char *key, const char *value)
{
    QJsonObject object = Test::jsonObject(fixture);
    // A null key makes the untouched fixture available through the same call, and value is then
    // not read, so it may be null too.
    if (key) {
        // A JSON document needs an array or object at its top level, so a bare value such as
        // '1235' is wrapped as ['1235'] and taken out again at index 0. insert() replaces an
        // existing key, so the result never holds the key twice.
        object.insert(QLatin1String(key), Test::json((QByteArray("[") + value + "]").constData()).toArray().at(0));
    }
    return JsonLdDocument::fromJsonSingular(object);
}

// Shared body of the slots whose data uses addColumns(). Asking in both orders catches a
// comparator that reads one side differently from the other.
void compareRows()
{
    QFETCH(QVariant, lhs);
    QFETCH(QVariant, rhs);
    QFETCH(bool, same);
    QFETCH(bool, reversed);
    QCOMPARE(MergeUtil::isSame(lhs, rhs), same);
    QCOMPARE(MergeUtil::isSame(rhs, lhs), reversed);
}

}

// Qt Test runs the private slots in the order of their declaration and pairs each slot with the
// one of the same name ending in _data. New slots that depend on the built-in comparison rules
// belong before testRegistry().
class MergeUtilTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Covers what is checked on the reservation around the trip: numbers, seats, travellers,
    // tokens and cancellations. The trip is identical in both values, or absent in the cancelling
    // one, so the extra keys decide the result.
    void testReservationPrechecks_data()
    {
        addColumns();
        const auto train = [](const char *extra) { return with(trainBooking, extra); };
        row("same booking", train(", 'reservationNumber': 'ABC123'"), train(", 'reservationNumber': 'ABC123'"), true);
        // Two numbers that are both present and differ are a conflict, even though the trip is the
        // same.
        row("numbers conflict", train(", 'reservationNumber': 'ABC123'"), train(", 'reservationNumber': 'ABC124'"), false);
        const char *seat = ", 'reservedTicket': {'@type': 'Ticket', 'ticketedSeat': {'@type': 'Seat', 'seatNumber': '%1'}}";
        const auto seated = [seat](const char *number) {
            // Two placeholders are filled in turn: the seat number goes into the fragment first,
            // then the fragment goes into the template. The temporary byte array lives until the
            // end of the full expression, so the pointer stays valid during the call to with().
            return with(trainBooking, QString::fromUtf8(seat).arg(QLatin1String(number)).toUtf8().constData());
        };
        // Seat numbers compare without regard to case; flight booking numbers, tested further
        // down, do not.
        row("seats differing in case", seated("12A"), seated("12a"), true);
        row("other seats", seated("12A"), seated("14C"), false);
        // A missing seat is no conflict. Conflicts need a value on both sides, which lets a sparse
        // booking match a more detailed one.
        row("seat on one side", seated("12A"), train(""), true);
        const char *traveller = ", 'underName': {'@type': 'Person', 'name': '%1'}";
        const auto named = [traveller](const char *name) {
            return with(trainBooking, QString::fromUtf8(traveller).arg(QLatin1String(name)).toUtf8().constData());
        };
        // One differing letter is enough to separate two travellers: Jan and Jon are not taken for
        // spelling variants.
        row("other travellers", named("Jan Holm"), named("Jon Holm"), false);
        // Neither the title nor the upper case counts, so "MR JAN HOLM" and "Jan Holm" are one
        // traveller.
        row("traveller with honorific", named("MR JAN HOLM"), named("Jan Holm"), true);
        row("traveller on one side", named("Jan Holm"), train(""), true);

        // Two travellers' barcodes keep their train bookings apart, not their flight bookings.
        const char *token = ", 'reservedTicket': {'@type': 'Ticket', 'ticketToken': '%1'}";
        const auto train_token = [token](const char *value) {
            return with(trainBooking, QString::fromUtf8(token).arg(QLatin1String(value)).toUtf8().constData());
        };
        const auto flight_token = [token](const char *value) {
            return with(flightBooking, QString::fromUtf8(token).arg(QLatin1String(value)).toUtf8().constData());
        };
        // Neither token is the beginning of the other, so the bookings are kept apart although
        // trip and number data agree.
        row("train tickets, other tokens", train_token("qrcode:AAA"), train_token("qrcode:BBB"), false);
        // "qrcode:AAA" is the beginning of "qrcode:AAAB", which is accepted as the same token, as
        // if one had been cut short.
        row("train tickets, token prefix", train_token("qrcode:AAA"), train_token("qrcode:AAAB"), true);
        // The same two tokens as in the train row, but with the opposite result: for flights a
        // token mismatch does not separate bookings.
        row("flight tickets, other tokens", flight_token("qrcode:AAA"), flight_token("qrcode:BBB"), true);

        const auto booked = with(flightBooking, ", 'reservationNumber': 'X1'");
        // The cancellation matches without naming a flight: the numbers agree and it was modified
        // on 1 March, nine days before the departure on 10 March.
        row("cancellation before the departure", booked,
            with(cancellation, ", 'reservationNumber': 'X1', 'modifiedTime': '2024-03-01T09:00:00+01:00'"), true);
        // Number and status are unchanged, but 11 March lies after the departure, so the message
        // can't be about this flight.
        row("cancellation after the departure", booked,
            with(cancellation, ", 'reservationNumber': 'X1', 'modifiedTime': '2024-03-11T09:00:00+01:00'"), false);
        // Without a modification time the order of cancellation and departure is unknown, and that
        // counts as no match.
        row("cancellation without modification time", booked, with(cancellation, ", 'reservationNumber': 'X1'"), false);
        row("cancellation of another booking", booked,
            with(cancellation, ", 'reservationNumber': 'X2', 'modifiedTime': '2024-03-01T09:00:00+01:00'"), false);
        // Two absent numbers don't count as equal here, since nothing else would tie the
        // cancellation to the flight.
        row("cancellation without number", with(flightBooking, ""),
            with(cancellation, ", 'modifiedTime': '2024-03-01T09:00:00+01:00'"), false);
        // Same number and a modification time before the departure, but no cancelled status. A
        // reservation without a flight therefore matches because of its status, and an equal
        // number is not enough.
        row("status confirmed", booked,
            jsonLdValue(QStringLiteral(
                "{'@type': 'FlightReservation', 'reservationNumber': 'X1', 'modifiedTime': '2024-03-01T09:00:00+01:00'}")),
            false);
    }
    void testReservationPrechecks() { compareRows(); }

    // The order of the rows follows the rule: with equal days and airports, an equal number and
    // airline settle the match; otherwise the departure times may still rule it out.
    void testFlights_data()
    {
        addColumns();
        const char *lh400
            = ", 'departureDay': '2024-03-10', 'flightNumber': '400', 'airline': {'@type': 'Airline', 'iataCode': 'LH'}";
        row("same number and airline", flight("FRA", "JFK", lh400), flight("FRA", "JFK", lh400), true);
        // An hour between the departures doesn't matter once number and airline agree. No
        // departureDay is given, so the day here can only come from the departure times; the row
        // without either of them is expected to fail.
        row("same number, other times",
            flight("FRA", "JFK",
                ", 'flightNumber': '400', 'airline': {'@type': 'Airline', 'iataCode': 'LH'}, 'departureTime': "
                "'2024-03-10T10:00:00+01:00'"),
            flight("FRA", "JFK",
                ", 'flightNumber': '400', 'airline': {'@type': 'Airline', 'iataCode': 'LH'}, 'departureTime': "
                "'2024-03-10T11:00:00+01:00'"),
            true);
        // Different numbers alone do not separate flights: with the same day and airports and no
        // times to compare, 400 and 402 match.
        row("other numbers, no times", flight("FRA", "JFK", ", 'departureDay': '2024-03-10', 'flightNumber': '400'"),
            flight("FRA", "JFK", ", 'departureDay': '2024-03-10', 'flightNumber': '402'"), true);
        // Now both departure times are known, 10:00 and 11:00, and with unequal numbers that
        // difference is decisive.
        row("other numbers, other times",
            flight("FRA", "JFK", ", 'flightNumber': '400', 'departureTime': '2024-03-10T10:00:00+01:00'"),
            flight("FRA", "JFK", ", 'flightNumber': '402', 'departureTime': '2024-03-10T11:00:00+01:00'"), false);
        // One known time can't contradict anything, so the result is the same as with no times at
        // all.
        row("other numbers, one time",
            flight("FRA", "JFK", ", 'flightNumber': '400', 'departureTime': '2024-03-10T10:00:00+01:00'"),
            flight("FRA", "JFK", ", 'departureDay': '2024-03-10', 'flightNumber': '402'"), true);
        // The two values are identical and still not the same, because a flight without a day
        // can't be placed in time. testReflexivity() relies on this exception too.
        row("no departure days",
            flight("FRA", "JFK", ", 'flightNumber': '400', 'airline': {'@type': 'Airline', 'iataCode': 'LH'}"),
            flight("FRA", "JFK", ", 'flightNumber': '400', 'airline': {'@type': 'Airline', 'iataCode': 'LH'}"), false);
        row("departure day on one side", flight("FRA", "JFK", lh400),
            flight("FRA", "JFK", ", 'flightNumber': '400', 'airline': {'@type': 'Airline', 'iataCode': 'LH'}"), false);
        row("other departure days", flight("FRA", "JFK", lh400),
            flight("FRA", "JFK",
                ", 'departureDay': '2024-03-11', 'flightNumber': '400', 'airline': {'@type': 'Airline', 'iataCode': 'LH'}"),
            false);
        row("other departure airports", flight("FRA", "JFK", lh400), flight("MUC", "JFK", lh400), false);
        row("other arrival airports", flight("FRA", "JFK", lh400), flight("FRA", "EWR", lh400), false);
        // An empty airport code is unknown rather than different, so it doesn't prevent the match;
        // compare the EWR row, where both codes are known.
        row("arrival airport code missing", flight("FRA", "JFK", lh400), flight("FRA", "", lh400), true);

        const auto booking = [](const char *extra) { return with(flightBooking, extra); };
        // Flight booking numbers compare exactly: a change of case makes them different, in
        // contrast to seat numbers.
        row("booking numbers differing in case", booking(", 'reservationNumber': 'ABC123'"),
            booking(", 'reservationNumber': 'abc123'"), false);
        // An empty number behaves like a missing one and matches any partner, here ABC123.
        row("booking number on one side", booking(", 'reservationNumber': 'ABC123'"), booking(", 'reservationNumber': ''"), true);
        row("other passenger sequence numbers", booking(", 'passengerSequenceNumber': '001'"),
            booking(", 'passengerSequenceNumber': '002'"), false);
    }
    void testFlights() { compareRows(); }

    // Bus trips are stricter than flights: both need a departure time, and a difference in time,
    // number or arrival separates them. The stops matter when there are no numbers.
    void testBuses_data()
    {
        addColumns();
        const auto trip = [](const char *extra) { return with(busTrip, extra); };
        const char *at10 = ", 'departureTime': '2024-03-10T10:00:00+01:00'";
        row("same departure and number", trip(", 'departureTime': '2024-03-10T10:00:00+01:00', 'busNumber': 'N 1'"),
            trip(", 'departureTime': '2024-03-10T10:00:00+01:00', 'busNumber': 'N 1'"), true);
        // Equal numbers and stops don't help: two missing departure times are not treated as
        // equal.
        row("no departure times", trip(", 'busNumber': 'N 1'"), trip(", 'busNumber': 'N 1'"), false);
        row("departure time on one side", trip(at10), trip(""), false);
        // A time without UTC offset matches the same clock reading with an offset, so 10:00 and
        // 10:00+01:00 agree.
        row("floating and offset departure", trip(", 'departureTime': '2024-03-10T10:00:00'"), trip(at10), true);
        row("other departures", trip(at10), trip(", 'departureTime': '2024-03-10T11:00:00+01:00'"), false);
        row("other bus numbers", trip(", 'departureTime': '2024-03-10T10:00:00+01:00', 'busNumber': 'N 1'"),
            trip(", 'departureTime': '2024-03-10T10:00:00+01:00', 'busNumber': 'N 2'"), false);
        // The departures agree, and half an hour between the arrivals is enough to separate the
        // trips. Rows that leave the arrivals out still match.
        row("other arrivals", trip(", 'departureTime': '2024-03-10T10:00:00+01:00', 'arrivalTime': '2024-03-10T13:00:00+01:00'"),
            trip(", 'departureTime': '2024-03-10T10:00:00+01:00', 'arrivalTime': '2024-03-10T13:30:00+01:00'"), false);
        row("no numbers, same stops", trip(at10), trip(at10), true);
        // Written out in full because the template fixes the stop names. Without bus numbers the
        // different departure stop decides.
        row("no numbers, other stops", trip(at10),
            jsonLdValue(QStringLiteral("{'@type': 'BusTrip', 'departureTime': '2024-03-10T10:00:00+01:00', "
                                       "'departureBusStop': {'@type': 'BusStation', 'name': 'Berlin Südkreuz'}, "
                                       "'arrivalBusStop': {'@type': 'BusStation', 'name': 'Hamburg ZOB'}}")),
            false);

        // Unlike train bookings, bus bookings need equal numbers.
        const auto booking = [](const char *extra) { return with(busBooking, extra); };
        // The trips are identical, so the false result comes from the number alone: B1 against
        // nothing is a mismatch here, while a flight booking accepts it.
        row("booking number on one side", booking(", 'reservationNumber': 'B1'"), booking(""), false);
        // Two missing numbers do count as equal, so the number is compared but not required.
        row("no booking numbers", booking(""), booking(""), true);
        row("same booking numbers", booking(", 'reservationNumber': 'B1'"), booking(", 'reservationNumber': 'B1'"), true);
    }
    void testBuses() { compareRows(); }

    // Boat trips are told apart by exact departure time and terminals; their bookings need equal
    // numbers, as bus bookings do.
    void testBoats_data()
    {
        addColumns();
        const auto trip = [](const char *extra) { return with(boatTrip, extra); };
        const char *oslo = ", 'departureBoatTerminal': {'@type': 'BoatTerminal', 'name': 'Oslo'}";
        row("same trip", trip(oslo), trip(oslo), true);
        row("other departure terminal", trip(oslo),
            trip(", 'departureBoatTerminal': {'@type': 'BoatTerminal', 'name': 'Larvik'}"), false);
        // The time is part of the template, so changing it from 10:00 to 11:00 takes a complete
        // object. Both terminals stay the same to isolate the time.
        row("other departure time", trip(oslo),
            jsonLdValue(QStringLiteral("{'@type': 'BoatTrip', 'departureTime': '2024-03-10T11:00:00+01:00', "
                                       "'departureBoatTerminal': {'@type': 'BoatTerminal', 'name': 'Oslo'}, "
                                       "'arrivalBoatTerminal': {'@type': 'BoatTerminal', 'name': 'Kiel'}}")),
            false);

        const auto booking = [](const char *extra) { return with(boatBooking, extra); };
        row("same booking", booking(", 'reservationNumber': 'F1'"), booking(", 'reservationNumber': 'F1'"), true);
        row("booking number on one side", booking(", 'reservationNumber': 'F1'"), booking(""), false);
    }
    void testBoats() { compareRows(); }

    // Stays, rental cars and taxis compare their times by calendar day and not by hour, because
    // check-in or pick-up times for one booking vary between sources. Each group has a row with
    // another hour on the same day and one with another day.
    void testStaysAndRentals_data()
    {
        addColumns();
        const char *adler = ", 'reservationFor': {'@type': 'LodgingBusiness', 'name': 'Hotel Adler'}";
        // The hotel is captured as a ready-made fragment, so the check-in is the sole variable.
        // The concatenated byte array lives until with() has returned.
        const auto stay = [adler](const char *checkin) {
            return with(hotelStay, (QByteArray(adler) + ", 'checkinTime': '" + checkin + "'").constData());
        };
        // 15:00 and 18:00 fall on 10 March, so the three hours between them are ignored.
        row("same hotel and check-in day", stay("2024-03-10T15:00:00+01:00"), stay("2024-03-10T18:00:00+01:00"), true);
        row("other check-in day", stay("2024-03-10T15:00:00+01:00"), stay("2024-03-11T15:00:00+01:00"), false);
        row("other hotel", stay("2024-03-10T15:00:00+01:00"),
            with(hotelStay,
                ", 'reservationFor': {'@type': 'LodgingBusiness', 'name': 'Hotel Post'}, 'checkinTime': "
                "'2024-03-10T15:00:00+01:00'"),
            false);

        // The number may be empty, which leaves the key in place with an empty string; a row below
        // uses that for a rental without number.
        const auto rental = [](const char *number, const char *car, const char *pickup) {
            return with(carRental,
                QStringLiteral(", 'reservationNumber': '%1', 'reservationFor': {'@type': 'RentalCar', 'name': '%2'}, "
                               "'pickupTime': '%3'")
                    .arg(QLatin1String(number), QLatin1String(car), QLatin1String(pickup))
                    .toUtf8()
                    .constData());
        };
        row("same rental", rental("C1", "Compact", "2024-03-10T09:00:00+01:00"),
            rental("C1", "Compact", "2024-03-10T12:00:00+01:00"), true);
        row("other pick-up day", rental("C1", "Compact", "2024-03-10T09:00:00+01:00"),
            rental("C1", "Compact", "2024-03-11T09:00:00+01:00"), false);
        row("other car", rental("C1", "Compact", "2024-03-10T09:00:00+01:00"),
            rental("C1", "Estate", "2024-03-10T09:00:00+01:00"), false);
        // The number C1 against an empty one separates rentals although car and pick-up are equal.
        // A missing number is not skipped here as it is for flight bookings.
        row("other rental numbers", rental("C1", "Compact", "2024-03-10T09:00:00+01:00"),
            rental("", "Compact", "2024-03-10T09:00:00+01:00"), false);

        const auto taxi = [](const char *extra) { return with(taxiRide, extra); };
        // Half an hour apart on the same day still counts as the same ride.
        row("same taxi ride", taxi(", 'pickupTime': '2024-03-10T09:00:00+01:00'"),
            taxi(", 'pickupTime': '2024-03-10T09:30:00+01:00'"), true);
        row("other taxi day", taxi(", 'pickupTime': '2024-03-10T09:00:00+01:00'"),
            taxi(", 'pickupTime': '2024-03-11T09:00:00+01:00'"), false);
        row("taxis by name", jsonLdValue(QStringLiteral("{'@type': 'Taxi', 'name': 'A'}")),
            jsonLdValue(QStringLiteral("{'@type': 'Taxi', 'name': 'B'}")), false);
        // The differing model is ignored: for rental cars the equal name is enough.
        row("cars by name", jsonLdValue(QStringLiteral("{'@type': 'RentalCar', 'name': 'A', 'model': 'X'}")),
            jsonLdValue(QStringLiteral("{'@type': 'RentalCar', 'name': 'A', 'model': 'Y'}")), true);
    }
    void testStaysAndRentals() { compareRows(); }

    // Restaurant bookings compare by restaurant and day. One row differs by direction: with a
    // start on 11 March on the left and just an end at 00:30 on 11 March on the right, the right
    // side's end supplies the day and both agree. Swapped, the left side has no start and gets no
    // such substitute, so the result is false.
    void testRestaurants_data()
    {
        addColumns();
        const auto table = [](const char *extra) { return with(dinner, extra); };
        // Starts on 10 March and ends on 11 March. Since a present start takes precedence over the
        // end, the booking still equals itself; using the end day for the right side would break
        // that.
        const auto lateDinner = table(", 'startTime': '2024-03-10T22:00:00+01:00', 'endTime': '2024-03-11T00:30:00+01:00'");
        row("dinner past midnight", lateDinner, lateDinner, true);
        // 22:00 and 19:00 lie on the same day, and the missing end on the right side doesn't
        // matter.
        row("same day, other times", lateDinner, table(", 'startTime': '2024-03-10T19:00:00+01:00'"), true);
        row("other days", lateDinner, table(", 'startTime': '2024-03-11T22:00:00+01:00'"), false);
        // Only a right side without start falls back to its end.
        row("end on the right only", table(", 'startTime': '2024-03-11T00:00:00+01:00'"),
            table(", 'endTime': '2024-03-11T00:30:00+01:00'"), true, false);
        row("other restaurant", lateDinner,
            jsonLdValue(QStringLiteral("{'@type': 'FoodEstablishmentReservation', 'reservationNumber': 'R1', "
                                       "'reservationFor': {'@type': 'FoodEstablishment', 'name': 'Zur Post'}, "
                                       "'startTime': '2024-03-10T22:00:00+01:00'}")),
            false);
    }
    void testRestaurants() { compareRows(); }

    // Businesses need equal, non-empty names and nearby coordinates. The concrete kind may differ
    // within the family of local businesses, an exception to the rule that values of unequal types
    // don't match.
    void testBusinesses_data()
    {
        addColumns();
        const auto kind = [](const char *type) { return jsonLdValue(QString::fromUtf8(business).arg(QLatin1String(type))); };
        // Different types, same name and position: the general kind of business is accepted for
        // the special one.
        row("local and lodging business", kind("LocalBusiness"), kind("LodgingBusiness"), true);
        row("two restaurants", kind("FoodEstablishment"), kind("FoodEstablishment"), true);
        row("other names", kind("LodgingBusiness"),
            jsonLdValue(QStringLiteral(
                "{'@type': 'LodgingBusiness', 'name': 'Zur Post', 'geo': {'@type': 'GeoCoordinates', 'latitude': 52.5, "
                "'longitude': 13.4}}")),
            false);
        // The names agree, but the positions lie roughly 500 km apart, more than four degrees of
        // latitude, so these are two places with one name.
        row("far apart", kind("LodgingBusiness"),
            jsonLdValue(QStringLiteral(
                "{'@type': 'LodgingBusiness', 'name': 'Zum Adler', 'geo': {'@type': 'GeoCoordinates', 'latitude': 48.1, "
                "'longitude': 11.6}}")),
            false);
        // Compared with itself below: the position is identical, yet without a name there is no
        // match.
        const auto unnamed
            = jsonLdValue(QStringLiteral("{'@type': 'LodgingBusiness', 'geo': {'@type': 'GeoCoordinates', 'latitude': 52.5, "
                                         "'longitude': 13.4}}"));
        row("no names", unnamed, unnamed, false);
        // An organization is outside that family, so equal name and position don't make up for the
        // type.
        row("organization and business", kind("Organization"), kind("LocalBusiness"), false);
    }
    void testBusinesses() { compareRows(); }

    // Events need a start on both sides, and the starts must agree. After that an equal name is
    // enough, whereas a merely similar name also needs the same place.
    void testEvents_data()
    {
        addColumns();
        const auto event = [](const char *extra) { return with(concert, extra); };
        const char *hall = "{'@type': 'Place', 'name': 'Stadthalle'}";
        // The place is inserted as raw JSON, so its placeholder has no quotes around it; a null
        // place stands for the default hall.
        const auto at = [event, hall](const char *name, const char *place = nullptr) {
            return event(QStringLiteral(", 'name': '%1', 'location': %2")
                             .arg(QLatin1String(name), QLatin1String(place ? place : hall))
                             .toUtf8()
                             .constData());
        };
        const char *arena = "{'@type': 'Place', 'name': 'Arena'}";
        // "Concert" is the beginning of "Concert Hall Show" but covers just 7 of its 17
        // characters, about 41 percent, which is too little to count as similar, even at the same
        // place.
        row("prefix ratio below limit", at("Concert"), at("Concert Hall Show"), false);
        // Identical names outweigh different places, so the place is a tie-breaker for similar
        // names and no condition in itself.
        row("same name, other places", at("Concert", hall), at("Concert", arena), true);
        // 10 of 11 characters agree, about 91 percent, and the shared hall confirms the match. The
        // next row takes the hall away and the match fails.
        row("similar names, same place", at("Jazz Night"), at("Jazz Nights"), true);
        row("similar names, other places", at("Jazz Night"), at("Jazz Nights", arena), false);
        // Equal names without any start don't match, even though the two values are identical.
        row("no start", jsonLdValue(QStringLiteral("{'@type': 'Event', 'name': 'Concert'}")),
            jsonLdValue(QStringLiteral("{'@type': 'Event', 'name': 'Concert'}")), false);
        row("other starts", at("Concert"),
            jsonLdValue(QStringLiteral("{'@type': 'Event', 'name': 'Concert', 'startDate': '2024-03-10T21:00:00+01:00'}")),
            false);
        // The start without offset agrees with the same clock reading at +01:00, and the location
        // missing on the right side is no conflict for equal names.
        row("floating and offset start", at("Concert"),
            jsonLdValue(QStringLiteral("{'@type': 'Event', 'name': 'Concert', 'startDate': '2024-03-10T20:00:00'}")), true);

        const auto booking = [](const char *extra) { return with(concertBooking, extra); };
        const char *show = "'reservationFor': {'@type': 'Event', 'name': 'Concert', 'startDate': '2024-03-10T20:00:00+01:00'}";
        // Builds a booking with or without its event. An empty number stays in the JSON as an
        // empty string and counts as missing.
        const auto numbered = [booking, show](const char *number, bool withEvent = true) {
            return booking(QStringLiteral(", 'reservationNumber': '%1' %2")
                               .arg(QLatin1String(number), withEvent ? QStringLiteral(", ") + QLatin1String(show) : QString())
                               .toUtf8()
                               .constData());
        };
        row("same event booking", numbered("E1"), numbered("E1"), true);
        row("other booking numbers", numbered("E1"), numbered("E2"), false);
        // An equal booking number carries the match when one side doesn't know the event.
        row("event on one side", numbered("E1"), numbered("E1", false), true);
        // With neither a number nor a second event nothing links the two bookings, so they are not
        // the same.
        row("event on one side, no number", numbered(""), numbered("", false), false);
    }
    void testEvents() { compareRows(); }

    // A visit is identified by its attraction and its exact arrival time; an hour's difference on
    // the same day already separates two visits, unlike for stays and rentals.
    void testVisits_data()
    {
        addColumns();
        const auto place = [](const char *name) {
            return with(visit,
                QStringLiteral(", 'touristAttraction': {'@type': 'TouristAttraction', 'name': '%1'}")
                    .arg(QLatin1String(name))
                    .toUtf8()
                    .constData());
        };
        row("same visit", place("Zoo"), place("Zoo"), true);
        row("other attraction", place("Zoo"), place("Museum"), false);
        row("other arrival", place("Zoo"),
            jsonLdValue(QStringLiteral("{'@type': 'TouristAttractionVisit', 'arrivalTime': '2024-03-10T11:00:00+01:00', "
                                       "'touristAttraction': {'@type': 'TouristAttraction', 'name': 'Zoo'}}")),
            false);
    }
    void testVisits() { compareRows(); }

    // Each row compares the complete fixture with a copy in which one key has been replaced. A
    // field that a comparator stopped checking would therefore show up as one failing row.
    void testTicketsAndCards_data()
    {
        addColumns();
        // The value is parsed as JSON, so strings need their own inner quotes.
        const auto t = [](const char *key, const char *value) { return overriding(ticket, key, value); };
        row("same ticket", t(nullptr, nullptr), t(nullptr, nullptr), true);
        row("other travellers", t(nullptr, nullptr), t("underName", "{'@type': 'Person', 'name': 'Jon Holm'}"), false);
        // Names of travellers ignore case here as they do for reservations.
        row("same traveller spelled otherwise", t(nullptr, nullptr), t("underName", "{'@type': 'Person', 'name': 'JAN HOLM'}"),
            true);
        row("other ticket numbers", t(nullptr, nullptr), t("ticketNumber", "'1235'"), false);
        row("other names", t(nullptr, nullptr), t("name", "'Sparpreis'"), false);
        row("other validity start", t(nullptr, nullptr), t("validFrom", "'2024-03-11T00:00:00+01:00'"), false);
        // Same length, different last character, so neither token is the beginning of the other.
        row("other tokens", t(nullptr, nullptr), t("ticketToken", "'qrcode:ABD'"), false);
        // "qrcode:ABC" begins "qrcode:ABCDEF", and such a prefix passes for the same token, as
        // with train tickets.
        row("token prefix", t(nullptr, nullptr), t("ticketToken", "'qrcode:ABCDEF'"), true);

        const auto c = [](const char *key, const char *value) { return overriding(card, key, value); };
        row("same card", c(nullptr, nullptr), c(nullptr, nullptr), true);
        row("other members", c(nullptr, nullptr), c("member", "{'@type': 'Person', 'name': 'Jon Holm'}"), false);
        row("other programs", c(nullptr, nullptr), c("programName", "'BahnCard 50'"), false);
        row("other membership numbers", c(nullptr, nullptr), c("membershipNumber", "'7082'"), false);
        row("other validity start of card", c(nullptr, nullptr), c("validFrom", "'2024-02-01T00:00:00+01:00'"), false);
        row("other validity end", c(nullptr, nullptr), c("validUntil", "'2025-01-31T00:00:00+01:00'"), false);
        // The card tokens differ in their last character, which separates the cards although all
        // other fields agree.
        row("other card tokens", c(nullptr, nullptr), c("token", "'aztecbin:AAED'"), false);
    }
    void testTicketsAndCards() { compareRows(); }

    // Types without a rule of their own are the same as soon as their types are equal; the
    // contents are not looked at. Unequal types, null and variants holding something other than a
    // value class are never the same.
    void testGenericRule_data()
    {
        addColumns();
        // Surprising but intended by the rows: persons A and B match, because no comparator exists
        // to tell them apart. Code that needs to distinguish persons can't use this result.
        row("persons", jsonLdValue(QStringLiteral("{'@type': 'Person', 'name': 'A'}")),
            jsonLdValue(QStringLiteral("{'@type': 'Person', 'name': 'B'}")), true);
        row("places", jsonLdValue(QStringLiteral("{'@type': 'Place', 'name': 'A'}")),
            jsonLdValue(QStringLiteral("{'@type': 'Place', 'name': 'B'}")), true);
        // An airport is a kind of place, but the types must be equal, not merely related.
        row("place and airport", jsonLdValue(QStringLiteral("{'@type': 'Place', 'name': 'A'}")),
            jsonLdValue(QStringLiteral("{'@type': 'Airport', 'name': 'A'}")), false);
        row("flight and train trip", flight("FRA", "JFK", ", 'departureDay': '2024-03-10'"),
            jsonLdValue(QStringLiteral("{'@type': 'TrainTrip', 'departureDay': '2024-03-10'}")), false);
        row("person and place", jsonLdValue(QStringLiteral("{'@type': 'Person', 'name': 'A'}")),
            jsonLdValue(QStringLiteral("{'@type': 'Place', 'name': 'A'}")), false);
        row("null", QVariant(), jsonLdValue(QStringLiteral("{'@type': 'Person', 'name': 'A'}")), false);
        // Two equal strings still give false, since a plain string is no type this comparison
        // handles.
        row("not a value class", QVariant(QStringLiteral("A")), QVariant(QStringLiteral("A")), false);
    }
    void testGenericRule() { compareRows(); }

    void testReflexivity_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("same");
        // Takes the types from the registry of type names, so a newly registered type is covered
        // without a change here. Its filled value must then contain whatever its comparator
        // requires, such as a departure day, or the row fails.
        for (const auto &name : Test::registeredTypeNames()) {
            // QMetaType looks types up by their full name, so the namespace has to be put in front
            // of the bare class name.
            const int metaTypeId = QMetaType::type(QByteArray("Trivaro::" + name.toLatin1()).constData());
            QTest::newRow(qPrintable(name)) << Test::filledValue(metaTypeId) << true;
        }
        // The two exceptions: values that lack the date their rule depends on don't even equal
        // themselves.
        QTest::newRow("flight without departure day") << flight("FRA", "JFK", ", 'flightNumber': '400'") << false;
        QTest::newRow("bus trip without departure time") << with(busTrip, ", 'busNumber': 'N 1'") << false;
    }
    void testReflexivity()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, same);
        // Both arguments are one and the same value here, which a comparison could answer by a
        // shortcut; the copy made from JSON below forces it to look at the fields.
        QCOMPARE(MergeUtil::isSame(value, value), same);
        // A copy that shares nothing.
        const QVariant copy = JsonLdDocument::fromJsonSingular(JsonLdDocument::toJson(value));
        // A value that can't be read back from its own JSON gives an invalid variant, which would
        // be a false mismatch, so the second check is left out for it.
        if (copy.isValid()) {
            QCOMPARE(MergeUtil::isSame(value, copy), same);
        }
    }

    // Published reservation markup: every element merges into itself, and is the same as itself
    // unless it is a booking of something unknown (a "Car", a "TaxiService"), which reads as none.
    void testRealWorldMarkup_data()
    {
        QTest::addColumn<QVariant>("value");
        bool found = false;
        // The two collections keep their entries under different keys, so each file name travels
        // with its own key.
        for (const auto &[fileName, listKey] :
            { std::pair { "gmail-markup-examples.json", "cases" }, std::pair { "schemaorg-examples.json", "examples" } }) {
            QFile file(QStringLiteral(TRIVARO_CORPORA_DIR "/markup/") + QLatin1String(fileName));
            if (!file.open(QIODevice::ReadOnly)) {
                // One missing file is tolerated and the other still supplies rows; the test is
                // skipped only if neither can be opened.
                continue;
            }
            found = true;
            const auto examples = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String(listKey)).toArray();
            for (int i = 0; i < examples.size(); ++i) {
                // An entry holds either a single object or an array of them; both forms are turned
                // into a list of values, and each value gets its own row.
                const auto markup = examples.at(i).toObject().value(QLatin1String("jsonld"));
                const auto values
                    = markup.isArray() ? JsonLdDocument::fromJson(markup.toArray()) : JsonLdDocument::fromJson(markup.toObject());
                for (int j = 0; j < values.size(); ++j) {
                    // The row name gives the file, the index of the entry and the index of the
                    // value within it, enough to find the markup behind a failure.
                    QTest::addRow("%s %d.%d", fileName, i, j) << values.at(j);
                }
            }
        }
        if (!found) {
            QSKIP("markup examples not available");
        }
    }
    void testRealWorldMarkup()
    {
        QFETCH(QVariant, value);
        // The type is checked first, so the conversion runs just for reservations. A null
        // reservationFor means that the booked thing was not understood, and such a booking does
        // not equal itself.
        const bool bookingOfNothing
            = JsonLd::canConvert<Reservation>(value) && JsonLd::convert<Reservation>(value).reservationFor().isNull();
        QCOMPARE(MergeUtil::isSame(value, value), !bookingOfNothing);
        // Compared as compact JSON text, so what counts is that merging a value into itself
        // neither drops nor changes anything that is written out.
        QCOMPARE(Test::compactJson(JsonLdDocument::toJson(MergeUtil::merge(value, value))),
            Test::compactJson(JsonLdDocument::toJson(value)));
    }

    // Incidence asks whether two reservations concern the same event in time and place, whoever
    // booked it. Numbers and travellers may therefore differ where isSame() would say no.
    void testIsSameIncidence_data()
    {
        QTest::addColumn<QVariant>("lhs");
        QTest::addColumn<QVariant>("rhs");
        QTest::addColumn<bool>("same");
        const auto stay = [](const char *hotel, const char *number, const char *checkin) {
            return jsonLdValue(QStringLiteral(
                "{'@type': 'LodgingReservation', 'reservationNumber': '%1', 'reservationFor': {'@type': "
                "'LodgingBusiness', 'name': '%2'}, 'checkinTime': '%3', 'checkoutTime': '2024-03-12T11:00:00+01:00'}")
                                   .arg(QLatin1String(number), QLatin1String(hotel), QLatin1String(checkin)));
        };
        QTest::newRow("same stay") << stay("Adler", "H1", "2024-03-10T15:00:00+01:00")
                                   << stay("Adler", "H1", "2024-03-10T15:00:00+01:00") << true;
        // The numbers H1 and H2 differ, and check-in is at 15:00 and 18:00, but hotel and days
        // agree, so it is the same stay.
        QTest::newRow("two bookings, same dates")
            << stay("Adler", "H1", "2024-03-10T15:00:00+01:00") << stay("Adler", "H2", "2024-03-10T18:00:00+01:00") << true;
        QTest::newRow("other hotels, same dates")
            << stay("Adler", "H1", "2024-03-10T15:00:00+01:00") << stay("Post", "H2", "2024-03-10T15:00:00+01:00") << false;
        QTest::newRow("same hotel, other dates")
            << stay("Adler", "H1", "2024-03-10T15:00:00+01:00") << stay("Adler", "H2", "2024-03-11T15:00:00+01:00") << false;
        // testReservationPrechecks() expects false for different travellers on one train; here the
        // shared train is what counts.
        QTest::newRow("two travellers on one train")
            << with(trainBooking, ", 'underName': {'@type': 'Person', 'name': 'Jan Holm'}")
            << with(trainBooking, ", 'underName': {'@type': 'Person', 'name': 'Eva Berg'}") << true;
        // Both trips leave at the same moment, but reservations of different types are never the
        // same incidence.
        QTest::newRow("different types") << with(trainBooking, "") << with(busBooking, "") << false;
        // The flights are equal, but they are bare trips and not reservations.
        QTest::newRow("no reservations") << flight("FRA", "JFK", ", 'departureDay': '2024-03-10'")
                                         << flight("FRA", "JFK", ", 'departureDay': '2024-03-10'") << false;
    }
    void testIsSameIncidence()
    {
        QFETCH(QVariant, lhs);
        QFETCH(QVariant, rhs);
        QFETCH(bool, same);
        QCOMPARE(MergeUtil::isSameIncidence(lhs, rhs), same);
        QCOMPARE(MergeUtil::isSameIncidence(rhs, lhs), same);
    }

    // Departure and arrival are compared separately and for reservations of different kinds, so
    // the two expected columns can differ within a row.
    void testSameDepartureAndArrival_data()
    {
        QTest::addColumn<QVariant>("lhs");
        QTest::addColumn<QVariant>("rhs");
        QTest::addColumn<bool>("departure");
        QTest::addColumn<bool>("arrival");
        // The time keys go into the trip, not the reservation, and the arrival station is fixed.
        // The rows use different train numbers to show that the number plays no part.
        const auto train = [](const char *number, const char *times, const char *from = "Berlin Hbf") {
            return jsonLdValue(
                QStringLiteral("{'@type': 'TrainReservation', 'reservationFor': {'@type': 'TrainTrip', 'trainNumber': '%1' %2, "
                               "'departureStation': {'@type': 'TrainStation', 'name': '%3'}, "
                               "'arrivalStation': {'@type': 'TrainStation', 'name': 'Hamburg Hbf'}}}")
                    .arg(QLatin1String(number), QLatin1String(times), QLatin1String(from)));
        };
        const char *timed = ", 'departureTime': '2024-03-10T10:00:00+01:00', 'arrivalTime': '2024-03-10T12:00:00+01:00'";
        const char *dayOnly = ", 'departureDay': '2024-03-10'";
        QTest::newRow("connecting trains") << train("ICE 1", timed) << train("RE 1", timed) << true << true;
        // Exact times on one side suffice: the other side has just the day, and it agrees with 10
        // March.
        QTest::newRow("one exact time") << train("ICE 1", timed) << train("RE 1", dayOnly) << true << true;
        // Same day and stations, but without any exact time two trains on one day can't be taken
        // for simultaneous.
        QTest::newRow("no exact times") << train("ICE 1", dayOnly) << train("RE 1", dayOnly) << false << false;
        QTest::newRow("other departure station")
            << train("ICE 1", timed) << train("RE 1", timed, "Berlin Südkreuz") << false << true;
        const auto bus = jsonLdValue(
            QStringLiteral("{'@type': 'BusReservation', 'reservationFor': {'@type': 'BusTrip', "
                           "'departureTime': '2024-03-10T10:00:00+01:00', 'arrivalTime': '2024-03-10T13:00:00+01:00', "
                           "'departureBusStop': {'@type': 'BusStation', 'name': 'Berlin Hbf'}, "
                           "'arrivalBusStop': {'@type': 'BusStation', 'name': 'Hamburg ZOB'}}}"));
        // Station and bus stop are of different types but share the name "Berlin Hbf" and the time
        // 10:00, so the departures match. The arrivals differ in place and in time, 12:00 against
        // 13:00.
        QTest::newRow("train and bus") << train("ICE 1", timed) << bus << true << false;
        // The departure times are equal, so it is the places that keep these two apart.
        QTest::newRow("train and flight") << train("ICE 1", timed) << with(flightBooking, "") << false << false;
        const auto traveller
            = jsonLdValue(QStringLiteral("{'@type': 'TrainReservation', 'underName': {'@type': 'Person', 'name': 'Eva Berg'}, "
                                         "'reservationFor': {'@type': 'TrainTrip', 'trainNumber': 'RE 1', "
                                         "'departureTime': '2024-03-10T10:00:00+01:00', "
                                         "'departureStation': {'@type': 'TrainStation', 'name': 'Berlin Hbf'}}}"));
        const auto otherTraveller
            = jsonLdValue(QStringLiteral("{'@type': 'TrainReservation', 'underName': {'@type': 'Person', 'name': 'Jan Holm'}, "
                                         "'reservationFor': {'@type': 'TrainTrip', 'trainNumber': 'ICE 1', "
                                         "'departureTime': '2024-03-10T10:00:00+01:00', "
                                         "'departureStation': {'@type': 'TrainStation', 'name': 'Berlin Hbf'}}}"));
        // Time and station of the departure are identical, so the different travellers alone cause
        // the mismatch.
        QTest::newRow("other travellers") << traveller << otherTraveller << false << false;
    }
    void testSameDepartureAndArrival()
    {
        QFETCH(QVariant, lhs);
        QFETCH(QVariant, rhs);
        QFETCH(bool, departure);
        QFETCH(bool, arrival);
        QCOMPARE(MergeUtil::isSameDeparture(lhs, rhs), departure);
        QCOMPARE(MergeUtil::isSameDeparture(rhs, lhs), departure);
        QCOMPARE(MergeUtil::isSameArrival(lhs, rhs), arrival);
        QCOMPARE(MergeUtil::isSameArrival(rhs, lhs), arrival);
    }

    // Last: the registry keeps what is registered until the process ends.
    void testRegistry()
    {
        const auto place = jsonLdValue(QStringLiteral("{'@type': 'Place', 'name': 'A'}"));
        const auto person = jsonLdValue(QStringLiteral("{'@type': 'Person', 'name': 'A'}"));
        // Shows the state before registration: places match by the generic rule, which makes the
        // later changes attributable to the comparators.
        QVERIFY(MergeUtil::isSame(place, place));

        int calls = 0;
        // The lambda keeps a reference to the local counter, so this entry must not be called
        // after the function returns. The later registration for the same type takes its place.
        MergeUtil::registerComparator(qMetaTypeId<Place>(), [&calls](const QVariant &, const QVariant &) {
            ++calls;
            return false;
        });
        QVERIFY(!MergeUtil::isSame(place, place));
        // One comparison leads to exactly one call, so the comparator isn't tried a second time
        // with swapped arguments.
        QCOMPARE(calls, 1);
        QVERIFY(MergeUtil::isSame(person, person));
        // Derived types have no entry of their own, and unequal types never reach a comparator.
        const auto airport = jsonLdValue(QStringLiteral("{'@type': 'Airport', 'name': 'A'}"));
        QVERIFY(MergeUtil::isSame(airport, airport));
        QVERIFY(!MergeUtil::isSame(airport, place));
        // The count is unchanged: neither comparison involving the airport went through the
        // comparator for places.
        QCOMPARE(calls, 1);

        // Ids before and after the first entry keep the vector sorted.
        MergeUtil::registerComparator(qMetaTypeId<Person>(), [](const QVariant &, const QVariant &) { return false; });
        MergeUtil::registerComparator(qMetaTypeId<GeoCoordinates>(), [](const QVariant &, const QVariant &) { return false; });
        // Each type must still find its own entry after the insertions; a vector out of order
        // could make a lookup miss one, and these would then fall back to the generic rule and
        // return true.
        QVERIFY(!MergeUtil::isSame(person, person));
        QVERIFY(!MergeUtil::isSame(place, place));
        QVERIFY(!MergeUtil::isSame(QVariant::fromValue(GeoCoordinates()), QVariant::fromValue(GeoCoordinates())));
        // Increased by the place comparison alone, which proves that the first entry was still
        // reached.
        QCOMPARE(calls, 2);

        // Registering a type again replaces its comparator: the result turns to true and the
        // counter of the old one stays at 2.
        MergeUtil::registerComparator(qMetaTypeId<Place>(), [](const QVariant &, const QVariant &) { return true; });
        QVERIFY(MergeUtil::isSame(place, place));
        QCOMPARE(calls, 2);

        // Has to come before the call that prints the warning. The text must match exactly, and Qt
        // Test fails the slot if the message doesn't appear.
        QTest::ignoreMessage(QtWarningMsg, "refusing an empty comparator for type Trivaro::Place");
        MergeUtil::registerComparator(qMetaTypeId<Place>(), {});
        QVERIFY(MergeUtil::isSame(place, place));
    }
};

// Runs with a QCoreApplication, so no display is needed. The class with Q_OBJECT is declared in a
// source file, which is why the generated moc file is included at the end.
QTEST_GUILESS_MAIN(MergeUtilTest)

#include "mergeutiltest.moc"
