// iCalendar files: our calendar layer over every event with its fields, alarms and custom
// properties, the day and range queries around each event, the calendar written back and read
// again, then the calendar processors with everything below them through the extraction engine.
#include "fuzzsetup.h"

#include "engine/extractorengine.h"
#include "platform/calendar/calendar.h"
#include "platform/calendar/icalendarformat.h"

#include <QJsonDocument>

#include <cstdint>

using namespace Trivaro;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    Fuzz::useFuzzScripts();
    return 0;
}

// Each query walks the whole calendar: asked around every event, large inputs would take
// quadratic time in the target itself.
constexpr int QueriedEvents = 32;

static void readEvents(const Calendar &calendar)
{
    int queried = 0;
    for (const auto &event : calendar.events()) {
        Fuzz::readProperties(*event);
        for (const auto &alarm : event->alarms()) {
            Fuzz::readProperties(alarm);
        }
        (void)event->recurrenceDates();
        (void)event->customProperty(QStringLiteral("TRIVARO"), QStringLiteral("RESERVATION"));
        (void)event->nonNorvelCustomProperty(QStringLiteral("X-APPLE-STRUCTURED-DATA"));
        if (++queried > QueriedEvents) {
            continue;
        }
        const QDate day = event->start().date();
        (void)calendar.events(day);
        (void)calendar.events(day, QTimeZone("Asia/Tokyo"));
        (void)calendar.events(day.addDays(-1), day.addDays(180));
        (void)calendar.events(day, event->end().date(), {}, true);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    Calendar calendar(QTimeZone("Europe/Berlin"));
    ICalendarFormat format;
    if (format.fromData(calendar, input)) {
        (void)format.loadedProductId();
        readEvents(calendar);
        Calendar reread(QTimeZone::utc());
        (void)ICalendarFormat().fromData(reread, ICalendarFormat().toData(calendar));
        readEvents(reread);
    }

    ExtractorEngine engine;
    engine.setHints(ExtractorEngine::KeepPlainCalendarEvents);
    engine.setData(input, {}, u"text/calendar");
    (void)QJsonDocument(engine.extract()).toJson(QJsonDocument::Compact);
    return 0;
}
