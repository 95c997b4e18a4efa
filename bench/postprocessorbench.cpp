#include "datatypes/flight.h"
#include "datatypes/person.h"
#include "datatypes/reservation.h"
#include "datatypes/traintrip.h"
#include "post/extractorpostprocessor.h"

#include <QDateTime>
#include <QTimeZone>

#include <benchmark/benchmark.h>

using namespace Trivaro;

namespace {

Airport airport(const char *code, const char *name)
{
    Airport result;
    result.setIataCode(QLatin1String(code));
    result.setName(QLatin1String(name));
    return result;
}

TrainStation station(const char *identifier, const char *name)
{
    TrainStation result;
    result.setIdentifier(QLatin1String(identifier));
    result.setName(QLatin1String(name));
    return result;
}

// Booking @p index of a traveller's year: flights and trains on days of their own, the airports
// of every fourth flight known by name only, times without a zone as documents give them.
QVariant booking(int index)
{
    const QDate day = QDate(2027, 1, 1).addDays(index);
    Person traveller;
    traveller.setName(QStringLiteral("Jan Holm"));
    if (index % 2 == 0) {
        Flight flight;
        flight.setFlightNumber(QString::number(400 + index));
        Airline airline;
        airline.setIataCode(QStringLiteral("LH"));
        flight.setAirline(airline);
        const bool byName = index % 4 == 0;
        flight.setDepartureAirport(byName ? airport("", "Frankfurt (Terminal 1)") : airport("FRA", "Frankfurt"));
        flight.setArrivalAirport(byName ? airport("", "New York") : airport("JFK", "New York JFK"));
        flight.setDepartureTime(QDateTime(day, QTime(10, 0)));
        flight.setArrivalTime(QDateTime(day, QTime(12, 55)));
        FlightReservation reservation;
        reservation.setReservationNumber(QStringLiteral("ZT4K9Q"));
        reservation.setUnderName(traveller);
        reservation.setReservationFor(flight);
        return reservation;
    }
    TrainTrip trip;
    trip.setTrainNumber(QStringLiteral("ICE %1").arg(500 + index));
    trip.setDepartureStation(station("ibnr:8011160", "Berlin Hbf"));
    trip.setArrivalStation(station("ibnr:8000261", "München Hbf"));
    trip.setDepartureTime(QDateTime(day, QTime(9, 29)));
    trip.setArrivalTime(QDateTime(day, QTime(13, 32)));
    TrainReservation reservation;
    reservation.setReservationNumber(QStringLiteral("4KZ7QX"));
    reservation.setUnderName(traveller);
    reservation.setReservationFor(trip);
    return reservation;
}

QVector<QVariant> bookings(int count, int copies)
{
    QVector<QVariant> result;
    for (int copy = 0; copy < copies; ++copy) {
        for (int i = 0; i < count; ++i) {
            result.push_back(booking(i));
        }
    }
    return result;
}

}

// The number of distinct bookings and how often each is given: a document seldom has more than
// a few dozen elements; 1000 is the most one post-processor takes in.
static void postprocess(benchmark::State &state)
{
    const auto elements = bookings(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        ExtractorPostprocessor postprocessor;
        postprocessor.process(elements);
        benchmark::DoNotOptimize(postprocessor.result());
    }
    state.SetItemsProcessed(state.iterations() * elements.size());
}
BENCHMARK(postprocess)->Args({ 100, 1 })->Args({ 50, 2 })->Args({ 1000, 1 })->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
