/*
 * Measures MergeUtil::isSame on all ordered pairs of a set of reservations, and MergeUtil::merge
 * on each reservation with itself. Both benchmarks take their input from reservations(), whose
 * builders derive each field from the index with small moduli, so that values recur and many
 * elements agree in some fields and differ in others.
 */
#include "datatypes/flight.h"
#include "datatypes/person.h"
#include "datatypes/reservation.h"
#include "datatypes/ticket.h"
#include "datatypes/traintrip.h"
#include "post/mergeutil.h"

#include <QDateTime>
#include <QVector>

#include <benchmark/benchmark.h>

using namespace Trivaro;

namespace {

// The moduli 7, 3, 5 and 4 repeat together only after 420 indexes, so among 100 elements no two
// trains agree in every field. Booking number and spelling of the name go together: i = 1 gives
// ABC1 and Jan Holm, i = 3 gives ABC3 and MR JAN HOLM.
QVariant trainReservation(int i)
{
    TrainStation from;
    from.setName(QStringLiteral("Berlin Hbf"));
    TrainStation to;
    to.setName(QStringLiteral("Hamburg Hbf"));
    TrainTrip trip;
    trip.setTrainNumber(QStringLiteral("ICE %1").arg(100 + i % 7));
    trip.setDepartureTime(QDateTime(QDate(2024, 3, 10 + i % 3), QTime(10, 0), Qt::OffsetFromUTC, 3600));
    trip.setDepartureStation(from);
    trip.setArrivalStation(to);
    Person traveller;
    // Train bookings have odd numbers: every other one spells the name its own way.
    traveller.setName(i % 4 == 1 ? QStringLiteral("Jan Holm") : QStringLiteral("MR JAN HOLM"));
    Ticket ticket;
    ticket.setTicketToken(QStringLiteral("qrcode:TICKET%1").arg(i % 5));
    TrainReservation reservation;
    reservation.setReservationNumber(QStringLiteral("ABC%1").arg(i % 4));
    reservation.setUnderName(traveller);
    reservation.setReservedTicket(ticket);
    reservation.setReservationFor(trip);
    return reservation;
}

// For the even indexes passed in here, only i % 3 makes a difference: 0 gives flight 400 and Alex,
// 2 gives 402 and Alexander, 4 gives 401 and Alexander, and 6 equals 0 again. Exact duplicates are
// thus frequent.
QVariant flightReservation(int i)
{
    Airport from;
    from.setIataCode(QStringLiteral("FRA"));
    Airport to;
    to.setIataCode(i % 2 ? QStringLiteral("JFK") : QStringLiteral("EWR"));
    Airline airline;
    airline.setIataCode(QStringLiteral("LH"));
    Flight flight;
    flight.setFlightNumber(QString::number(400 + i % 3));
    flight.setAirline(airline);
    flight.setDepartureAirport(from);
    flight.setArrivalAirport(to);
    flight.setDepartureTime(QDateTime(QDate(2024, 3, 10), QTime(10 + i % 2, 0), Qt::OffsetFromUTC, 3600));
    Person traveller;
    traveller.setGivenName(i % 3 ? QStringLiteral("Alexander") : QStringLiteral("Alex"));
    traveller.setFamilyName(QStringLiteral("Meier"));
    FlightReservation reservation;
    reservation.setReservationNumber(QStringLiteral("XYZ%1").arg(i % 2));
    reservation.setUnderName(traveller);
    reservation.setReservationFor(flight);
    return reservation;
}

// What the post-processor sees: bookings of a few trips, several times over, in mixed kinds.
QVector<QVariant> reservations(int count)
{
    QVector<QVariant> result;
    for (int i = 0; i < count; ++i) {
        result.push_back(i % 2 ? trainReservation(i) : flightReservation(i));
    }
    return result;
}

}

// Every pair, as the post-processor compares each newcomer with what it has collected.
static void isSameOnPairs(benchmark::State &state)
{
    const auto elements = reservations(int(state.range(0)));
    for (auto _ : state) {
        int same = 0;
        for (const auto &lhs : elements) {
            for (const auto &rhs : elements) {
                // Covers both orders of a pair and each element against itself, so 10 elements
                // make 100 calls and 100 make 10,000. The items processed below count these calls.
                same += MergeUtil::isSame(lhs, rhs) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(same);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(isSameOnPairs)->Arg(10)->Arg(100);

// Each booking merged with the same booking from another document, as the post-processor merges
// the duplicates it finds.
static void mergeDuplicates(benchmark::State &state)
{
    const auto elements = reservations(int(state.range(0)));
    for (auto _ : state) {
        for (const auto &element : elements) {
            // Both arguments are the same object, so the two sides never disagree on a value.
            benchmark::DoNotOptimize(MergeUtil::merge(element, element));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(mergeDuplicates)->Arg(100);

BENCHMARK_MAIN();
