/*
 * Times reading, writing and querying calendars, with iCalendar text generated in memory.
 * thousandEvents() supplies the realistic input for three of the benchmarks, while parseTinyEvents
 * builds its own minimal events to show how the cost grows with their number. Writing and the
 * lookup by day parse their calendar once before timing starts.
 */
#include "platform/calendar/calendar.h"
#include "platform/calendar/icalendarformat.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

using namespace Trivaro;

// A calendar of 1000 events over three years, as an export of travel bookings looks: zoned
// times with the zone's definition, a text of a few lines, an alarm and stored JSON-LD.
static QByteArray thousandEvents()
{
    QByteArray data = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example Corp.//Bench//EN\r\n"
                      "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
                      "BEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\n"
                      "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
                      "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
                      "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
    for (int i = 0; i < 1000; ++i) {
        // Every event gets a day of its own, from 20240101 for i = 0 to 20260926 for i = 999.
        // eventsOfDay relies on this span.
        const QByteArray day = QDate(2024, 1, 1).addDays(i).toString(QStringLiteral("yyyyMMdd")).toLatin1();
        const QByteArray number = QByteArray::number(i);
        // The doubled backslashes put a literal \n into the text, which is how iCalendar writes a
        // line break inside a value. The JSON-LD is folded: its second line starts with a space,
        // which marks it as a continuation and is dropped with the line break on reading.
        data += "BEGIN:VEVENT\r\nUID:TRI-bench-" + number + "\r\nDTSTAMP:20240101T000000Z\r\n"
            + "DTSTART;TZID=Europe/Berlin:" + day + "T0810" + "00\r\nDTEND;TZID=Europe/Berlin:" + day + "T1025" + "00\r\n"
            + "SUMMARY:Train ICE " + number + " from Berlin Hbf to München Hbf\r\n"
            + "LOCATION:Berlin Hbf\r\nGEO:52.525;13.369\r\nTRANSP:OPAQUE\r\n"
            + "DESCRIPTION:Departure platform: 7\\nCoach: 12\\nSeat: 45\\nBooking reference: ABC" + number + "\r\n"
            + "X-NORVEL-TRIVARO-RESERVATION:[{\"@context\":\"http://schema.org\",\"@type\":\"TrainReservation\",\r\n"
            + " \"reservationNumber\":\"ABC" + number + "\",\"reservationFor\":{\"@type\":\"TrainTrip\",\"trainNumber\":\"ICE "
            + number + "\"}}]\r\n"
            + "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Departure soon\r\nTRIGGER:-PT30M\r\nEND:VALARM\r\n"
            + "END:VEVENT\r\n";
    }
    return data + "END:VCALENDAR\r\n";
}

static void parseThousandEvents(benchmark::State &state)
{
    const QByteArray data = thousandEvents();
    for (auto _ : state) {
        // A fresh calendar per iteration keeps events from piling up, and the count checked below
        // depends on that.
        Calendar calendar(QTimeZone("Europe/Berlin"));
        ICalendarFormat format;
        benchmark::DoNotOptimize(format.fromData(calendar, data));
        if (calendar.events().size() != 1000) {
            state.SkipWithError("events missing");
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}
BENCHMARK(parseThousandEvents)->Unit(benchmark::kMillisecond);

// The most events that fit into the engine's input limit are tiny ones; reading them must stay
// linear in their number.
static void parseTinyEvents(benchmark::State &state)
{
    QByteArray data = "BEGIN:VCALENDAR\r\n";
    for (int i = 0; i < state.range(0); ++i) {
        // Each event takes 26 bytes, so the run with 100,000 events reads about 2.6 MB.
        data += "BEGIN:VEVENT\r\nEND:VEVENT\r\n";
    }
    data += "END:VCALENDAR\r\n";
    for (auto _ : state) {
        Calendar calendar(QTimeZone::utc());
        benchmark::DoNotOptimize(ICalendarFormat().fromData(calendar, data));
    }
    // Hands the event count to Complexity(), which fits the measured times of both sizes to a
    // growth curve.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(parseTinyEvents)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();

static void writeThousandEvents(benchmark::State &state)
{
    Calendar calendar(QTimeZone("Europe/Berlin"));
    // Parsing happens once, outside the loop, so that only toData() is timed.
    ICalendarFormat().fromData(calendar, thousandEvents());
    for (auto _ : state) {
        benchmark::DoNotOptimize(ICalendarFormat().toData(calendar));
    }
}
BENCHMARK(writeThousandEvents)->Unit(benchmark::kMillisecond);

static void eventsOfDay(benchmark::State &state)
{
    Calendar calendar(QTimeZone("Europe/Berlin"));
    ICalendarFormat().fromData(calendar, thousandEvents());
    int day = 0;
    for (auto _ : state) {
        // The day moves on with each iteration and returns to the first after 1000, so the lookups
        // spread over the whole calendar and stay within the days that have events.
        benchmark::DoNotOptimize(calendar.events(QDate(2024, 1, 1).addDays(day++ % 1000)));
    }
}
BENCHMARK(eventsOfDay)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
