/*
 * Times the basic operations of the shared value types: default construction, copying, setting a
 * field and comparing. Values that are only input to an operation are built before the loop, so
 * that the loop holds little besides the operation itself.
 */
#include "datatypes/flight.h"
#include "datatypes/reservation.h"

#include <benchmark/benchmark.h>

using namespace Trivaro;

// After the first time, default construction only takes a reference on the shared empty data.
static void defaultConstruction(benchmark::State &state)
{
    for (auto _ : state) {
        FlightReservation reservation;
        benchmark::DoNotOptimize(reservation);
    }
}
BENCHMARK(defaultConstruction);

static void copy(benchmark::State &state)
{
    FlightReservation reservation;
    reservation.setReservationNumber(QStringLiteral("XYZ123"));
    for (auto _ : state) {
        FlightReservation copy = reservation;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(copy);

// Setting the stored value again neither allocates nor detaches a shared value.
static void setEqualValue(benchmark::State &state)
{
    Flight flight;
    flight.setFlightNumber(QStringLiteral("LH 400"));
    // This second reference keeps the data shared throughout the loop, so a setter that detached
    // without need would show up in the time.
    const Flight shared = flight;
    const QString number = QStringLiteral("LH 400");
    for (auto _ : state) {
        flight.setFlightNumber(number);
        benchmark::DoNotOptimize(flight);
    }
}
BENCHMARK(setEqualValue);

static void setChangedValueOnSharedData(benchmark::State &state)
{
    Flight flight;
    flight.setFlightNumber(QStringLiteral("LH 400"));
    const QString number = QStringLiteral("LH 401");
    for (auto _ : state) {
        // A fresh copy in each iteration makes the data shared again, so each set has to detach;
        // the time includes the copy.
        Flight copy = flight;
        copy.setFlightNumber(number);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(setChangedValueOnSharedData);

static void compareBuiltApart(benchmark::State &state)
{
    const auto build = [] {
        FlightReservation reservation;
        reservation.setReservationNumber(QStringLiteral("XYZ123"));
        Flight flight;
        flight.setFlightNumber(QStringLiteral("LH 400"));
        reservation.setReservationFor(flight);
        return reservation;
    };
    // Two separate calls, so neither value is a copy of the other and the comparison cannot stop
    // at a common data pointer.
    const FlightReservation a = build();
    const FlightReservation b = build();
    for (auto _ : state) {
        benchmark::DoNotOptimize(a == b);
    }
}
BENCHMARK(compareBuiltApart);

BENCHMARK_MAIN();
