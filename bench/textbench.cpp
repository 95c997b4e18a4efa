/*
 * Times two text steps on their own: folding a string of station names for comparison, and
 * normalising a JSON-LD reservation. Each benchmark builds its input before the timed loop and
 * passes the same value in every turn.
 */
#include "jsonld/jsonldpreprocessor_p.h"
#include "util/textutil_p.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <benchmark/benchmark.h>

using namespace Trivaro;

static void foldForComparison(benchmark::State &state)
{
    const auto text = QStringLiteral("Zürich HB, Gare de Genève-Cornavin, Kraków Główny, Dübendorf \uFB01nal");
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextUtil::foldForComparison(text));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(foldForComparison);

static void normalizeReservation(benchmark::State &state)
{
    QJsonArray flights;
    for (int i = 0; i < state.range(0); ++i) {
        flights.push_back(QJsonObject{
            {QStringLiteral("@type"), QStringLiteral("Flight")},
            {QStringLiteral("flightNumber"), QString::number(i)},
            {QStringLiteral("provider"), QJsonObject{{QStringLiteral("@type"), QStringLiteral("Airline")}, {QStringLiteral("iataCode"), QStringLiteral("LH")}}},
        });
    }
    const QJsonObject reservation{
        {QStringLiteral("@type"), QStringLiteral("http://schema.org/FlightReservation")},
        {QStringLiteral("reservationId"), QStringLiteral("XYZ123")},
        {QStringLiteral("checkinUrl"), QStringLiteral("https://example.org/checkin")},
        {QStringLiteral("reservationFor"), flights},
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(JsonLdPreprocessor::normalize(reservation));
    }
    // Counts flights, not calls: a rate that falls from 1 to 100 flights shows a cost growing
    // faster than their number.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(normalizeReservation)->Arg(1)->Arg(100);

BENCHMARK_MAIN();
