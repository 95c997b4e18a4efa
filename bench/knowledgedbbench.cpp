/*
 * Measures lookups in the airport, time zone and station data by IATA code, coordinate, printed
 * name and station number. Each benchmark prepares its inputs before the timed loop and mostly
 * steps through them with a wrapping counter, so that one iteration is one lookup;
 * iataCodesFromPageWords instead handles a whole page per iteration. Shuffled and random inputs
 * come from generators with fixed seeds, which keeps runs comparable.
 */
#include "knowledgedb/airportdb.h"
#include "knowledgedb/airportdb_p.h"
#include "knowledgedb/airportnamesearch.h"
#include "knowledgedb/stationdb.h"
#include "knowledgedb/timezonedb.h"
#include "knowledgedb/wordtokenizer.h"
#include "platform/localedata/timezone_p.h"

#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace Trivaro;

// Codes of every airport, and as many that are no airport, in a fixed shuffled order.
static std::vector<KnowledgeDb::IataCode> airportCodes()
{
    std::vector<KnowledgeDb::IataCode> codes;
    for (int row = 0; row < KnowledgeDb::Internal::airportCount(); ++row) {
        const auto code = KnowledgeDb::Internal::airportAt(row).iataCode;
        codes.push_back(code);
        codes.push_back(KnowledgeDb::IataCode(code.value() ^ 1));
    }
    // Without the shuffle the lookups would follow the table row by row, which caches and branch
    // prediction would make look faster than scattered requests.
    std::shuffle(codes.begin(), codes.end(), std::mt19937(42));
    return codes;
}

static void coordinateForAirport(benchmark::State &state)
{
    const auto codes = airportCodes();
    std::size_t i = 0;
    for (auto _ : state) {
        // The modulo starts over at the first code once all have been used, as the library picks
        // the iteration count independently of the number of codes.
        benchmark::DoNotOptimize(KnowledgeDb::coordinateForAirport(codes[i++ % codes.size()]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(coordinateForAirport);

static void timezoneForAirport(benchmark::State &state)
{
    // The same codes in the same order as in coordinateForAirport, so the two results can be
    // compared.
    const auto codes = airportCodes();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(KnowledgeDb::timezoneForAirport(codes[i++ % codes.size()]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(timezoneForAirport);

// Zone at uniformly spread points (mostly sea and large uniform tiles) and at airports (mostly
// near coasts and borders, the deep parts of the map).
static void zoneAtCoordinate(benchmark::State &state)
{
    std::vector<std::pair<float, float>> points;
    // The argument set at registration: 0 takes random points, anything else the airports.
    if (state.range(0) == 0) {
        std::mt19937 random(7);
        // Uniform in degrees, not in area, so polar regions get more points than their share of
        // the globe.
        std::uniform_real_distribution<float> latitude(-90, 90);
        std::uniform_real_distribution<float> longitude(-180, 180);
        for (int i = 0; i < 10000; ++i) {
            points.emplace_back(latitude(random), longitude(random));
        }
    } else {
        for (int row = 0; row < KnowledgeDb::Internal::airportCount(); ++row) {
            const auto c = KnowledgeDb::Internal::airportAt(row).coordinate;
            points.emplace_back(c.latitude, c.longitude);
        }
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto &p = points[i++ % points.size()];
        benchmark::DoNotOptimize(LocaleData::TimeZone::fromLocation(p.first, p.second));
    }
    state.SetItemsProcessed(state.iterations());
}
// Registers two runs, shown as airports:0 and airports:1.
BENCHMARK(zoneAtCoordinate)->Arg(0)->Arg(1)->ArgNames({ "airports" });

// The text of a boarding-pass page as the PDF layer gives it.
static const QString boardingPassPage
    = QStringLiteral("BOARDING PASS\n"
                     "Name of passenger MUSTERMANN/ERIKA MRS\n"
                     "From FRANKFURT INTL Terminal 1\n"
                     "To LONDON HEATHROW Terminal 2\n"
                     "Flight LH 902 Date 12MAR Departure 07:25 Arrival 08:05\n"
                     "Boarding time 06:40 Gate B22 Seat 23C Zone 3 Class Economy\n"
                     "Sequence 042 Booking reference XK7Q2P Ticket 220 1234567890\n"
                     "Gate closes 20 minutes before departure. Please have your passport ready.\n");

// Whole printed names, as flight normalisation asks.
static void iataCodesFromName(benchmark::State &state)
{
    const QString names[] = {
        QStringLiteral("Frankfurt Intl"),
        QStringLiteral("London Heathrow Terminal 5"),
        QStringLiteral("MUNCHEN FRANZ JOSEF STRAUSS"),
        QStringLiteral("Paris Charles de Gaulle"),
        QStringLiteral("NEW YORK JFK"),
        QStringLiteral("Unknown Place Regional"),
    };
    std::size_t i = 0;
    for (auto _ : state) {
        // The six names take turns, so the reported time is an average over all of them and not
        // the cost of any single one.
        benchmark::DoNotOptimize(KnowledgeDb::iataCodesFromName(names[i++ % std::size(names)]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(iataCodesFromName);

// Every word of a boarding-pass page, as the generic boarding-pass extractor asks.
static void iataCodesFromPageWords(benchmark::State &state)
{
    for (auto _ : state) {
        // A tokenizer is used up by one walk, so each iteration needs a new one, and splitting the
        // page into words is part of the measured time.
        WordTokenizer tokenizer(boardingPassPage);
        while (tokenizer.hasNext()) {
            benchmark::DoNotOptimize(KnowledgeDb::iataCodesFromName(tokenizer.next()));
        }
    }
    // An item here is one page, not one word.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(iataCodesFromPageWords);

static void stationForIbnr(benchmark::State &state)
{
    std::mt19937 random(3);
    // Both bounds are included, which makes 100,000 possible numbers. The 10,000 drawn may repeat,
    // and are taken without regard to whether a station has them.
    std::uniform_int_distribution<uint32_t> number(8000000, 8099999);
    std::vector<KnowledgeDb::IBNR> codes;
    for (int i = 0; i < 10000; ++i) {
        codes.emplace_back(number(random));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(KnowledgeDb::stationForIbnr(codes[i++ % codes.size()]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(stationForIbnr);

BENCHMARK_MAIN();
