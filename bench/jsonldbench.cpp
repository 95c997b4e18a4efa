/*
 * Measures converting reservation objects to JSON-LD and back, and reading and validating a large
 * array of them. The builder functions take an index and return a QVariant whose names, numbers
 * and dates vary with it; reservations() mixes two kinds for the small benchmarks, manyElements()
 * four kinds for the large one. Fixtures are built before the timed loops, so only conversion and
 * validation count. readAndValidate also changes the process's TZ variable and has to put it back
 * before it returns.
 */
#include "datatypes/flight.h"
#include "datatypes/person.h"
#include "datatypes/reservation.h"
#include "datatypes/ticket.h"
#include "datatypes/traintrip.h"
#include "datatypes/event.h"
#include "jsonld/jsonlddocument.h"
#include "util/extractorvalidator.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <ctime>

#include <benchmark/benchmark.h>

using namespace Trivaro;

static Person passenger(int i)
{
    Person person;
    person.setName(QStringLiteral("Passenger %1").arg(i));
    person.setFamilyName(QStringLiteral("Family %1").arg(i));
    person.setGivenName(QStringLiteral("Given"));
    return person;
}

static QVariant flightReservation(int i)
{
    const QTimeZone zone("Europe/Berlin");
    Airport from;
    from.setIataCode(QStringLiteral("FRA"));
    from.setName(QStringLiteral("Frankfurt"));
    from.setGeo(GeoCoordinates(50.03f, 8.56f));
    Airport to;
    to.setIataCode(QStringLiteral("TXL"));
    Airline airline;
    airline.setIataCode(QStringLiteral("LH"));
    airline.setName(QStringLiteral("Airline"));
    Flight flight;
    flight.setFlightNumber(QString::number(400 + i));
    flight.setAirline(airline);
    flight.setDepartureAirport(from);
    flight.setArrivalAirport(to);
    // The modulo keeps the day within 1 to 28: i = 99 gives 1 + 15, the 16th. All these days lie
    // before Berlin's switch to summer time on 31 March 2024, so departure and arrival share one
    // offset.
    flight.setDepartureTime(QDateTime({ 2024, 3, 1 + i % 28 }, { 10, 5 }, zone));
    flight.setArrivalTime(QDateTime({ 2024, 3, 1 + i % 28 }, { 11, 15 }, zone));
    Ticket ticket;
    ticket.setTicketToken(QStringLiteral("aztecCode:M1PASSENGER/GIVEN   EXYZ%1 FRATXLLH 0400 061Y012A0001 100").arg(i));
    FlightReservation reservation;
    reservation.setReservationNumber(QStringLiteral("XYZ%1").arg(i));
    reservation.setReservationFor(flight);
    reservation.setUnderName(passenger(i));
    reservation.setReservedTicket(ticket);
    reservation.setAirplaneSeat(QStringLiteral("12A"));
    // In UTC, so that one flight element holds both zone-bound and UTC times.
    reservation.setModifiedTime(QDateTime({ 2024, 2, 1 }, { 8, 0 }, Qt::UTC));
    return reservation;
}

static QVariant trainReservation(int i)
{
    TrainStation from;
    from.setName(QStringLiteral("Berlin Hbf"));
    from.setIdentifier(QStringLiteral("uic:8011160"));
    TrainStation to;
    to.setName(QStringLiteral("Hamburg Hbf"));
    to.setIdentifier(QStringLiteral("uic:8002549"));
    TrainTrip trip;
    trip.setTrainNumber(QStringLiteral("ICE %1").arg(i));
    trip.setDepartureStation(from);
    trip.setArrivalStation(to);
    // A fixed offset of 3600 seconds, +01:00, with no named zone, unlike the flight's times.
    trip.setDepartureTime(QDateTime({ 2024, 3, 1 + i % 28 }, { 7, 30 }, Qt::OffsetFromUTC, 3600));
    trip.setArrivalTime(QDateTime({ 2024, 3, 1 + i % 28 }, { 9, 12 }, Qt::OffsetFromUTC, 3600));
    trip.setDeparturePlatform(QStringLiteral("7"));
    Seat seat;
    seat.setSeatNumber(QString::number(i));
    seat.setSeatingType(QStringLiteral("2"));
    Ticket ticket;
    ticket.setTicketedSeat(seat);
    ticket.setTicketToken(QStringLiteral("qrcode:%1").arg(i));
    TrainReservation reservation;
    reservation.setReservationNumber(QStringLiteral("ABC%1").arg(i));
    reservation.setReservationFor(trip);
    reservation.setUnderName(passenger(i));
    reservation.setReservedTicket(ticket);
    reservation.setSubjectOf({ QStringLiteral("document-%1").arg(i) });
    return reservation;
}

static QVector<QVariant> reservations()
{
    QVector<QVariant> values;
    for (int i = 0; i < 100; ++i) {
        // Odd indexes become flights and even ones trains, 50 of each.
        values.push_back(i % 2 ? flightReservation(i) : trainReservation(i));
    }
    return values;
}

static void writeReservations(benchmark::State &state)
{
    const QVector<QVariant> values = reservations();
    for (auto _ : state) {
        QJsonArray array = JsonLdDocument::toJson(values);
        benchmark::DoNotOptimize(array);
    }
}
BENCHMARK(writeReservations);

static void readReservations(benchmark::State &state)
{
    // Converted ahead of the loop, so that only the reading is timed.
    const QJsonArray array = JsonLdDocument::toJson(reservations());
    for (auto _ : state) {
        QVector<QVariant> values = JsonLdDocument::fromJson(array);
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(readReservations);

// A hotel stay and a concert as booking mails mark them up: clock times without an offset,
// which read as local times.
static QVariant lodgingReservation(int i)
{
    LodgingBusiness hotel;
    hotel.setName(QStringLiteral("Hotel %1").arg(i));
    LodgingReservation reservation;
    reservation.setReservationNumber(QStringLiteral("H%1").arg(i));
    reservation.setReservationFor(hotel);
    reservation.setUnderName(passenger(i));
    // The day wraps after 27 rather than 28, because check-out falls on the following day: i = 3
    // stays from 4 to 5 March, i = 26 from 27 to 28 March.
    reservation.setCheckinTime(QDateTime({ 2024, 3, 1 + i % 27 }, { 15, 0 }));
    reservation.setCheckoutTime(QDateTime({ 2024, 3, 2 + i % 27 }, { 11, 0 }));
    return reservation;
}

static QVariant eventReservation(int i)
{
    Event event;
    event.setName(QStringLiteral("Concert %1").arg(i));
    // April has 30 days, so 1 + i % 30 always gives a valid date: i = 4 is 5 April.
    event.setStartDate(QDateTime({ 2024, 4, 1 + i % 30 }, { 20, 0 }));
    event.setEndDate(QDateTime({ 2024, 4, 1 + i % 30 }, { 22, 30 }));
    EventReservation reservation;
    reservation.setReservationNumber(QStringLiteral("E%1").arg(i));
    reservation.setReservationFor(event);
    reservation.setUnderName(passenger(i));
    return reservation;
}

// 200,000 elements of four kinds: zone-bound, offset and local times. Written once per kind
// and copied with their own booking codes, which keeps the fixture cheap to build. The brief
// run under the test suite (sanitizers, one pass) reads 2,000.
static QJsonArray manyElements()
{
    // Only the presence of the variable counts; an empty value also selects the brief run.
    const int count = qEnvironmentVariableIsSet("TRIVARO_BENCH_BRIEF") ? 2'000 : 200'000;
    const QJsonArray kinds = JsonLdDocument::toJson(QVector<QVariant> { flightReservation(1), trainReservation(2), lodgingReservation(3), eventReservation(4) });
    QJsonArray elements;
    for (int i = 0; i < count; ++i) {
        // Takes the kinds in turn: 0 is a flight, 1 a train, 2 a hotel, 3 an event, 4 a flight
        // again. The object is a copy, so replacing its reservation number leaves the template in
        // kinds as it was.
        QJsonObject element = kinds.at(i % kinds.size()).toObject();
        element.insert(QLatin1String("reservationNumber"), QStringLiteral("R%1").arg(i));
        elements.push_back(element);
    }
    return elements;
}

// Reads the elements back and validates each, with the process's TZ set to @p zone, or unset
// for a null @p zone: desktops usually leave it unset and follow /etc/localtime.
static void readAndValidate(benchmark::State &state, const char *zone)
{
    const QByteArray previous = qgetenv("TZ");
    // Needed beside the saved value, since qgetenv gives an empty array both for an unset and for
    // an empty variable.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    if (zone) {
        qputenv("TZ", zone);
    } else {
        qunsetenv("TZ");
    }
    // Makes the C library take up the changed variable before any local time is computed.
    tzset();
    // Built once for both zone settings.
    static const QJsonArray array = manyElements();
    int valid = 0;
    for (auto _ : state) {
        ExtractorValidator validator;
        // Starts again on each pass; a running total would exceed the array size after the second
        // pass and fail the check after the loop. That check therefore sees the last pass alone.
        valid = 0;
        const QVector<QVariant> values = JsonLdDocument::fromJson(array);
        for (const auto &value : values) {
            valid += validator.isValidElement(value);
        }
    }
    if (valid != array.size()) {
        state.SkipWithError("elements were rejected");
    }
    state.SetItemsProcessed(state.iterations() * array.size());
    // Runs after a failed check too, since SkipWithError does not leave the function. A variable
    // that was unset is removed again rather than set empty, because the two can select different
    // zones.
    if (hadZone) {
        qputenv("TZ", previous);
    } else {
        qunsetenv("TZ");
    }
    tzset();
}
// The last argument is handed on as zone; the middle one only labels the run in the results.
BENCHMARK_CAPTURE(readAndValidate, zoneUnset, nullptr)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readAndValidate, zoneSet, "Europe/Berlin")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
