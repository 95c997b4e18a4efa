/*
 * Times heuristics that work on loose text: scanning for dates and times, finding the best
 * spelling of a passenger name, and splitting the terminal off an airport name. Two benchmarks
 * share a generated boarding pass page, built before the timed loop so that its cost is not
 * counted. The scanning benchmarks keep one scanner for all turns.
 */
#include "post/extractorutil_p.h"
#include "text/personnamerefiner_p.h"
#include "text/timeexpressionscanner_p.h"

#include <QString>

#include <benchmark/benchmark.h>

using namespace Trivaro;

// The text layer of a typical one-page boarding pass: labels, codes, times and small print.
static QString boardingPassPage()
{
    QString page = QStringLiteral("BOARDING PASS\n"
                                  "Name of passenger MÜLLER/JÜRGEN MR    Jürgen Müller\n"
                                  "From FRANKFURT Terminal 1    To LONDON HEATHROW T5\n"
                                  "Flight LH 0900  Date 12.05.2024  Class Y  Seat 14A  Sequence 042\n"
                                  "Boarding time 09:15    Departure 09:45    Arrival 10:20\n"
                                  "Gate B44 closes 20 minutes before departure.\n"
                                  "Booking reference XYZ123  Ticket number 220 1234567890\n");
    // Conditions of carriage fill the rest of the page.
    const QString smallPrint = QStringLiteral(
        "Passengers must present a valid travel document at the gate. Hand baggage is limited to one piece of 8 kg "
        "with a size of 55 x 40 x 23 cm. Liquids in containers of up to 100 ml are allowed in a transparent bag.\n");
    // Twenty copies make up most of the page. Their digits are no times (8 kg, 55 x 40 x 23 cm,
    // 100 ml), so the scan has plenty to pass over.
    for (int i = 0; i < 20; ++i) {
        page += smallPrint;
    }
    return page;
}

static void scanTimeExpressions(benchmark::State &state)
{
    const QString page = boardingPassPage();
    TimeExpressionScanner scanner;
    for (auto _ : state) {
        scanner.scan(page);
        benchmark::DoNotOptimize(scanner.hits().size());
    }
    // size() counts UTF-16 units; times sizeof(QChar), which is 2, it gives bytes in memory, not
    // UTF-8 bytes.
    state.SetBytesProcessed(state.iterations() * page.size() * sizeof(QChar));
}
BENCHMARK(scanTimeExpressions);

// A timetable of many dated departures: the time per line must not grow with the line count.
static void scanTimetable(benchmark::State &state)
{
    QString timetable;
    for (int i = 0; i < state.range(0); ++i) {
        timetable += QStringLiteral("12.05.2024 09:15 dep. Frankfurt 10:20 arr. London\n");
    }
    TimeExpressionScanner scanner;
    for (auto _ : state) {
        scanner.scan(timetable);
        benchmark::DoNotOptimize(scanner.hits().size());
    }
    // One item is one line, so both sizes compare directly: quadratic time would cut the rate at
    // 1000 lines to about a tenth.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(scanTimetable)->Arg(100)->Arg(1000);

static void refinePersonName(benchmark::State &state)
{
    const QString page = boardingPassPage();
    // Matches neither MÜLLER nor Müller on the page letter for letter, as the umlaut is missing.
    const QString name = QStringLiteral("MULLER");
    for (auto _ : state) {
        benchmark::DoNotOptimize(PersonNameRefiner::bestSpelling(page, name));
    }
    state.SetBytesProcessed(state.iterations() * page.size() * sizeof(QChar));
}
BENCHMARK(refinePersonName);

static void splitTerminal(benchmark::State &state)
{
    const QString name = QStringLiteral("Paris Charles de Gaulle - Terminal 2E");
    for (auto _ : state) {
        benchmark::DoNotOptimize(ExtractorUtil::splitTerminal(name));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(splitTerminal);

BENCHMARK_MAIN();
