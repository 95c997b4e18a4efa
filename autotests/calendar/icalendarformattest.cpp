/*
 * Checks iCalendar reading and writing by feeding in text and comparing the events that come out,
 * or by writing events and searching the text. Most tests go through parse(), which returns null
 * when the reader refuses the data; roundTrip() puts a writing step in front of it. A slot whose
 * name ends in _data fills a table, and Qt Test runs the slot of the same name without that ending
 * once per row, so column names and types must agree between the two. Input comes from fixture
 * files or is built by wrapEvent() and nested(). The tests share no state, so their order does not
 * matter.
 */
#include "platform/calendar/calendar.h"
#include "platform/calendar/icalendarformat.h"

#include <QFile>
#include <QTest>

#include <cmath>

using namespace Trivaro;

// The directory macro has to expand to a string literal, because it is joined to the path at
// compile time. A file that cannot be opened ends the whole program through qFatal; returning
// empty data instead would look like a refused calendar in the tests.
static QByteArray readFixture(const char *name)
{
    QFile file(QStringLiteral(TRIVARO_TEST_DATA_DIR "/calendar/") + QLatin1String(name));
    if (!file.open(QFile::ReadOnly)) {
        qFatal("missing fixture %s", name);
    }
    return file.readAll();
}

// Returns null when the reader refuses the data, so callers have to check the pointer before they
// look at events.
static Calendar::Ptr parse(const QByteArray &data)
{
    auto calendar = Calendar::Ptr::create(QTimeZone("Europe/Berlin"));
    ICalendarFormat format;
    if (!format.fromData(*calendar, data)) {
        return {};
    }
    // The loaded product id is held by the local format object and would be gone after the return.
    // Storing it in the calendar lets testAlarms() and testSeveralCalendars() compare it.
    calendar->setProductId(format.loadedProductId());
    return calendar;
}

// Searches in calendar order and returns the first match, or null when no event has the uid.
// testTimeZones() uses it to pick one event out of a shared fixture.
static CalendarEvent::Ptr eventWithUid(const Calendar &calendar, const QString &uid)
{
    for (const auto &event : calendar.events()) {
        if (event->uid() == uid) {
            return event;
        }
    }
    return {};
}

// @p event written into a calendar of its own and read back.
static CalendarEvent::Ptr roundTrip(const CalendarEvent::Ptr &event)
{
    // The same zone as in parse(), so writer and reader work with the same calendar zone.
    Calendar calendar(QTimeZone("Europe/Berlin"));
    calendar.addEvent(event);
    const auto reread = parse(ICalendarFormat().toData(calendar));
    // Null stands for a refused calendar as well as for a wrong number of events, so one check in
    // the caller covers both. It also keeps constFirst() from being called on an empty list.
    if (!reread || reread->events().size() != 1) {
        return {};
    }
    return reread->events().constFirst();
}

// The lines must be empty or complete, with \r\n after the last one, because END:VEVENT is
// appended directly. The uid is the same for each event built here.
static QByteArray wrapEvent(const QByteArray &lines)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example Corp.//Test//EN\r\nBEGIN:VEVENT\r\nUID:one\r\n" + lines
        + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// The depth counts the calendar itself, which is why both loops start at 1: nested(16) is one
// VCALENDAR around 15 X-PART components, nested(17) has 16 of them. The parts contain nothing but
// each other.
static QByteArray nested(int depth)
{
    QByteArray data = "BEGIN:VCALENDAR\r\n";
    for (int i = 1; i < depth; ++i) {
        data += "BEGIN:X-PART\r\n";
    }
    for (int i = 1; i < depth; ++i) {
        data += "END:X-PART\r\n";
    }
    return data + "END:VCALENDAR\r\n";
}

class ICalendarFormatTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testRoundTrip_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<bool>("allDay");

        const QTimeZone berlin("Europe/Berlin");
        QTest::newRow("zoned") << QDateTime({ 2024, 5, 1 }, { 10, 30 }, berlin) << QDateTime({ 2024, 5, 1 }, { 12, 0 }, berlin) << false;
        // Start and end need a zone definition each. 10:30 in Berlin is 08:30 UTC and 14:00 in New
        // York is 18:00 UTC, so the end still follows the start.
        QTest::newRow("two zones") << QDateTime({ 2024, 5, 1 }, { 10, 30 }, berlin)
                                   << QDateTime({ 2024, 5, 1 }, { 14, 0 }, QTimeZone("America/New_York")) << false;
        QTest::newRow("utc") << QDateTime({ 2024, 5, 1 }, { 8, 30 }, Qt::UTC) << QDateTime({ 2024, 5, 1 }, { 9, 0 }, Qt::UTC) << false;
        // Without a zone argument these are local times, which have to come back as local times
        // and not as times of the calendar's Berlin zone.
        QTest::newRow("floating") << QDateTime({ 2024, 5, 1 }, { 10, 30 }) << QDateTime({ 2024, 5, 1 }, { 11, 0 }) << false;
        // The end is the last day of the event, 3 May, not the day after it. Writing adds a day
        // and reading takes it off again, so the date has to survive both.
        QTest::newRow("all day") << QDateTime({ 2024, 5, 1 }, { 0, 0 }) << QDateTime({ 2024, 5, 3 }, { 0, 0 }) << true;
        // A default QDateTime is invalid and stands for an event that has no end.
        QTest::newRow("without end") << QDateTime({ 2024, 5, 1 }, { 10, 30 }, berlin) << QDateTime() << false;
    }

    // Sets nearly everything an event can carry here, so that a property lost or altered in
    // writing or reading shows up. The rows vary only the kind of start and end time.
    void testRoundTrip()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(bool, allDay);

        auto event = CalendarEvent::Ptr::create();
        event->setUid(QStringLiteral("uid-1@example.com"));
        // Commas, semicolons, backslashes and line breaks have a meaning of their own in iCalendar
        // text and must be escaped when written. The three texts contain all four, plus an umlaut
        // for the UTF-8 encoding.
        event->setSummary(QStringLiteral("Flight LH 123, Berlin; Munich"));
        event->setDescription(QStringLiteral("First line\nSecond line with a \\ backslash\nÜmlaut"));
        event->setLocation(QStringLiteral("Berlin Brandenburg, Terminal 1"));
        event->setGeoLatitude(52.3667f);
        event->setGeoLongitude(13.5033f);
        event->setStart(start);
        event->setEnd(end);
        event->setAllDay(allDay);
        event->setTransparency(CalendarEvent::Transparent);
        // The ampersand and the percent-encoded letter have to come back as they are, neither
        // decoded nor escaped a second time.
        event->setUrl(QUrl(QStringLiteral("https://example.com/booking?id=1&x=%C3%BC")));
        event->setRecurrenceRules({ QStringLiteral("FREQ=WEEKLY;COUNT=4") });
        // Each row starts on 1 May, so the extra date is 31 May and the recurrence id below is 8
        // May.
        event->setRecurrenceDates({ start.addDays(30) });
        event->setRecurrenceId(start.addDays(7));
        CalendarAlarm alarm;
        alarm.setType(CalendarAlarm::Display);
        alarm.setText(QStringLiteral("Boarding, gate A1"));
        // Offsets are seconds relative to the start: -1800 is half an hour before it, and the 300
        // of the second alarm is five minutes after it.
        alarm.setStartOffset(-1800);
        event->addAlarm(alarm);
        CalendarAlarm disabled;
        disabled.setType(CalendarAlarm::Audio);
        disabled.setStartOffset(300);
        disabled.setEnabled(false);
        event->addAlarm(disabled);
        // Application and key together form the property name X-NORVEL-TRIVARO-RESERVATION. The
        // next call takes a complete name from outside that family.
        event->setCustomProperty(QStringLiteral("TRIVARO"), QStringLiteral("RESERVATION"), QStringLiteral("[{\"a\":1}]"));
        event->setNonNorvelCustomProperty(QStringLiteral("X-OTHER"), QStringLiteral("other value"));

        const auto reread = roundTrip(event);
        QVERIFY(reread);
        QCOMPARE(reread->uid(), event->uid());
        QCOMPARE(reread->summary(), event->summary());
        QCOMPARE(reread->description(), event->description());
        QCOMPARE(reread->location(), event->location());
        QVERIFY(reread->hasGeo());
        QCOMPARE(reread->geoLatitude(), event->geoLatitude());
        QCOMPARE(reread->geoLongitude(), event->geoLongitude());
        QCOMPARE(reread->allDay(), allDay);
        // An all-day event is written with dates and no times, so just the dates can be compared.
        if (allDay) {
            QCOMPARE(reread->start().date(), start.date());
            QCOMPARE(reread->end().date(), end.date());
        } else {
            QCOMPARE(reread->start(), start);
            // Two QDateTime values are equal when they name the same instant: 10:30 in Berlin
            // equals 08:30 UTC. Time spec and zone therefore need checks of their own, or a start
            // converted to UTC would pass.
            QCOMPARE(reread->start().timeSpec(), start.timeSpec());
            QCOMPARE(reread->start().timeZone(), start.timeZone());
            // In the row without an end this holds only if the end read back is invalid too.
            QCOMPARE(reread->end(), end);
        }
        QCOMPARE(reread->transparency(), CalendarEvent::Transparent);
        QCOMPARE(reread->url(), event->url());
        QVERIFY(reread->recurs());
        QCOMPARE(reread->recurrenceRules(), event->recurrenceRules());
        QCOMPARE(reread->recurrenceDates().size(), 1);
        // Compares dates only, here and for the recurrence id, so one check fits both the timed
        // rows and the all-day row.
        QCOMPARE(reread->recurrenceDates().constFirst().date(), start.addDays(30).date());
        QVERIFY(reread->hasRecurrenceId());
        QCOMPARE(reread->recurrenceId().date(), start.addDays(7).date());
        QCOMPARE(reread->alarms(), event->alarms());
        QCOMPARE(reread->customProperties(), event->customProperties());
    }

    // Nothing is set on the event, not even a uid, and it must still be written and read.
    // Properties that were absent have to come back as absent, not as zero coordinates or a
    // made-up date.
    void testEmptyEventRoundTrip()
    {
        const auto reread = roundTrip(CalendarEvent::Ptr::create());
        QVERIFY(reread);
        QVERIFY(reread->summary().isEmpty());
        QVERIFY(!reread->start().isValid());
        QVERIFY(!reread->end().isValid());
        QVERIFY(!reread->hasGeo());
        QVERIFY(!reread->recurs());
        QVERIFY(!reread->hasRecurrenceId());
        // Opaque is what an event reads as when its transparency was left alone; testRoundTrip()
        // covers the other value.
        QCOMPARE(reread->transparency(), CalendarEvent::Opaque);
        QVERIFY(reread->alarms().isEmpty());
        QVERIFY(reread->customProperties().isEmpty());
    }

    void testCustomPropertyBytes_data()
    {
        QTest::addColumn<QString>("value");

        QTest::newRow("commas and semicolons") << QStringLiteral("a,b;c:d,,e");
        // In the C++ literal \\n is a backslash followed by the letter n, two characters that must
        // not turn into a line break on reading. The value also ends in a backslash, with nothing
        // after it to escape.
        QTest::newRow("backslashes") << QStringLiteral("\\ \\\\ \\n \\, \\; \\N trailing\\");
        // An empty line in the middle and a line break at the very end are easily lost, and both
        // have to stay.
        QTest::newRow("newlines") << QStringLiteral("one\ntwo\n\nthree\n");
        QTest::newRow("non-ASCII") << QStringLiteral("Zürich → München 東京 🚆");
        QString longLine;
        // Each piece takes 2 + 2 + 3 + 1 = 8 bytes in UTF-8, so the value has 1600 bytes, far more
        // than the 75 octets iCalendar recommends per line. Writing has to fold it, and a fold can
        // fall between the bytes of one character.
        for (int i = 0; i < 200; ++i) {
            longLine += QStringLiteral("äö€x");
        }
        QTest::newRow("long line") << longLine;
        // The JSON brings its own backslashes, quotes and commas. Escaping for iCalendar comes on
        // top of them and must be undone exactly, or the JSON would no longer parse to the same
        // data.
        QTest::newRow("JSON-LD") << QStringLiteral(
            "[{\"@context\":\"http://schema.org\",\"@type\":\"FlightReservation\",\"reservationNumber\":\"X,Y\\\\Z\",\"text\":\"line\\nnext\"}]");
    }

    void testCustomPropertyBytes()
    {
        QFETCH(QString, value);
        auto event = CalendarEvent::Ptr::create();
        event->setCustomProperty(QStringLiteral("TRIVARO"), QStringLiteral("RESERVATION"), value);
        // The same value is stored under a name from outside the family as well, because the two
        // kinds have separate setters and getters and both must preserve it.
        event->setNonNorvelCustomProperty(QStringLiteral("X-APPLE-STRUCTURED-DATA"), value);

        const auto reread = roundTrip(event);
        QVERIFY(reread);
        QCOMPARE(reread->customProperty(QStringLiteral("TRIVARO"), QStringLiteral("RESERVATION")).toUtf8(), value.toUtf8());
        QCOMPARE(reread->nonNorvelCustomProperty(QStringLiteral("X-APPLE-STRUCTURED-DATA")).toUtf8(), value.toUtf8());
    }

    void testCustomPropertyNames()
    {
        const auto calendar = parse(wrapEvent("X-NORVEL-TRIVARO-RESERVATION:[]\r\n"
                                              "X-OTHER;X-PARAM=1:first of the name\r\n"
                                              "X-TYPED;VALUE=TEXT:a\\,b\r\n"
                                              "X-BINARY;VALUE=BINARY;ENCODING=BASE64:eyJhIjoxfQ==\r\n"
                                              "X-OTHER:second of the name\r\n"));
        QVERIFY(calendar);
        const auto event = calendar->events().constFirst();
        QCOMPARE(event->customProperty(QStringLiteral("TRIVARO"), QStringLiteral("RESERVATION")), QStringLiteral("[]"));
        // Looking up application and key ignores case.
        QCOMPARE(event->customProperty(QStringLiteral("trivaro"), QStringLiteral("reservation")), QStringLiteral("[]"));
        // The maker's own family is not among the others.
        QVERIFY(event->nonNorvelCustomProperty(QStringLiteral("X-NORVEL-TRIVARO-RESERVATION")).isEmpty());
        // When a name occurs twice the first value wins, even with other properties in between.
        // The parameter on the first line does not become part of name or value.
        QCOMPARE(event->nonNorvelCustomProperty(QStringLiteral("X-OTHER")), QStringLiteral("first of the name"));
        // The declared text type means the value is unescaped: a\,b in the file is read as a,b.
        QCOMPARE(event->nonNorvelCustomProperty(QStringLiteral("X-TYPED")), QStringLiteral("a,b"));
        // A binary value is handed out as the encoded text from the file, not decoded.
        QCOMPARE(event->nonNorvelCustomProperty(QStringLiteral("X-BINARY")), QStringLiteral("eyJhIjoxfQ=="));

        // Names that would break the property line are refused.
        CalendarEvent blank;
        blank.setCustomProperty(QStringLiteral("MY APP"), QStringLiteral("KEY"), QStringLiteral("x"));
        // A colon ends the name in a property line, so the rest of this name would be read as
        // value. The space in the application name above is not allowed in a name either.
        blank.setNonNorvelCustomProperty(QStringLiteral("X-A:B"), QStringLiteral("x"));
        // This name is well formed, but it belongs to the family that setCustomProperty() writes,
        // so the setter for other names does not take it.
        blank.setNonNorvelCustomProperty(QStringLiteral("X-NORVEL-TRIVARO-RESERVATION"), QStringLiteral("x"));
        QVERIFY(blank.customProperties().isEmpty());
        // An empty value removes.
        blank.setCustomProperty(QStringLiteral("TRIVARO"), QStringLiteral("KEY"), QStringLiteral("x"));
        blank.setCustomProperty(QStringLiteral("TRIVARO"), QStringLiteral("KEY"), QString());
        QVERIFY(blank.customProperties().isEmpty());
    }

    // However the fixture states a trigger, the alarm read from it holds seconds relative to the
    // start of the event. Triggers that refer to the end or to a fixed time must be converted,
    // which needs the event's own times.
    void testAlarms()
    {
        const auto calendar = parse(readFixture("alarms.ics"));
        QVERIFY(calendar);
        QCOMPARE(calendar->productId(), QStringLiteral("-//Example Corp.//Alarm Fixture//EN"));
        const auto alarms = calendar->events().constFirst()->alarms();
        QCOMPARE(alarms.size(), 4);
        QCOMPARE(alarms[0].type(), CalendarAlarm::Display);
        QCOMPARE(alarms[0].text(), QStringLiteral("Leave now"));
        QCOMPARE(alarms[0].startOffset(), -900);
        QVERIFY(alarms[0].isEnabled());
        // Ten minutes before a two-hour event ends.
        QCOMPARE(alarms[1].startOffset(), 7200 - 600);
        // 07:00 UTC is an hour before the start at 10:00 in Berlin summer time.
        QCOMPARE(alarms[2].type(), CalendarAlarm::Audio);
        QCOMPARE(alarms[2].startOffset(), -3600);
        // The last alarm goes off at the start itself. Being disabled does not remove it from the
        // list; it still counts among the four.
        QCOMPARE(alarms[3].startOffset(), 0);
        QVERIFY(!alarms[3].isEnabled());
    }

    // The columns encode the expected kind of time. A zone id means a real time zone, no id with
    // an offset means a fixed offset, and neither means UTC or floating, which testTimeZones()
    // tells apart by the uid.
    void testTimeZones_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<int>("offset");

        // New York is four hours behind UTC during daylight saving time, hence -14400 seconds.
        QTest::newRow("IANA id") << "iana" << QByteArray("America/New_York") << -4 * 3600;
        QTest::newRow("libical prefix") << "prefixed" << QByteArray("Europe/Berlin") << 2 * 3600;
        QTest::newRow("libical prefix with Tzfile") << "prefixed-tzfile" << QByteArray("Asia/Tokyo") << 9 * 3600;
        QTest::newRow("Windows name") << "windows" << QByteArray("Europe/Berlin") << 2 * 3600;
        // These two events take their offset from a zone definition, which is not matched to a
        // known zone. The expected result is a fixed offset, two hours in summer and one in
        // winter.
        QTest::newRow("definition, summer") << "definition-summer" << QByteArray() << 2 * 3600;
        QTest::newRow("definition, winter") << "definition-winter" << QByteArray() << 3600;
        // A definition that recurs every second is not expanded to find an offset; its time is
        // expected to float, as for an unknown zone.
        QTest::newRow("definition recurring every second") << "unbounded-definition" << QByteArray() << 0;
        QTest::newRow("unknown") << "unknown" << QByteArray() << 0;
        QTest::newRow("path outside the zone directory") << "path" << QByteArray() << 0;
        QTest::newRow("UTC") << "utc" << QByteArray() << 0;
        QTest::newRow("floating") << "floating" << QByteArray() << 0;
    }

    void testTimeZones()
    {
        QFETCH(QString, uid);
        QFETCH(QByteArray, zone);
        QFETCH(int, offset);

        const auto calendar = parse(readFixture("timezones.ics"));
        QVERIFY(calendar);
        const auto event = eventWithUid(*calendar, uid);
        QVERIFY(event);
        const QDateTime start = event->start();
        // The wall-clock time is 10:00 in all rows. Failing to resolve a zone may change what the
        // time refers to, but not the hour shown.
        QCOMPARE(start.time(), QTime(10, 0));
        if (!zone.isEmpty()) {
            QCOMPARE(start.timeSpec(), Qt::TimeZone);
            QCOMPARE(start.timeZone().id(), zone);
            QCOMPARE(start.offsetFromUtc(), offset);
        } else if (offset != 0) {
            QCOMPARE(start.timeSpec(), Qt::OffsetFromUTC);
            QCOMPARE(start.offsetFromUtc(), offset);
        } else if (uid == QLatin1String("utc")) {
            QCOMPARE(start.timeSpec(), Qt::UTC);
        } else {
            // Times of zones that cannot be resolved float.
            QCOMPARE(start.timeSpec(), Qt::LocalTime);
        }
    }

    // DTEND names the first day after an all-day event, while end() gives its last day. The rows
    // cover this step back by one day and the cases where it has to be left out.
    void testAllDayEnds_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QDate>("end");

        QTest::newRow("exclusive end") << QByteArray("DTSTART;VALUE=DATE:20240501\r\nDTEND;VALUE=DATE:20240503\r\n") << QDate(2024, 5, 2);
        QTest::newRow("one day") << QByteArray("DTSTART;VALUE=DATE:20240501\r\nDTEND;VALUE=DATE:20240502\r\n") << QDate(2024, 5, 1);
        // Taking a day off here would give 30 April, before the start. The end stays on the start
        // instead, and the event lasts one day.
        QTest::newRow("end on the start") << QByteArray("DTSTART;VALUE=DATE:20240501\r\nDTEND;VALUE=DATE:20240501\r\n") << QDate(2024, 5, 1);
        QTest::newRow("no end") << QByteArray("DTSTART;VALUE=DATE:20240501\r\n") << QDate(2024, 5, 1);
        // Three days from 1 May reach the exclusive end 4 May, so the last day is 3 May.
        QTest::newRow("duration") << QByteArray("DTSTART;VALUE=DATE:20240501\r\nDURATION:P3D\r\n") << QDate(2024, 5, 3);
    }

    void testAllDayEnds()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QDate, end);

        const auto calendar = parse(wrapEvent(lines));
        QVERIFY(calendar);
        const auto event = calendar->events().constFirst();
        QVERIFY(event->allDay());
        QCOMPARE(event->start().date(), QDate(2024, 5, 1));
        QCOMPARE(event->end().date(), end);
    }

    // The counterpart of testAllDayEnds(): the last day 2 May is written as the exclusive end 3
    // May. The line break in the searched text makes sure that no time follows the date.
    void testWrittenAllDayEnd()
    {
        auto event = CalendarEvent::Ptr::create();
        event->setAllDay(true);
        event->setStart(QDateTime({ 2024, 5, 1 }, { 0, 0 }));
        event->setEnd(QDateTime({ 2024, 5, 2 }, { 0, 0 }));
        Calendar calendar(QTimeZone::utc());
        calendar.addEvent(event);
        const QByteArray text = ICalendarFormat().toData(calendar);
        QVERIFY(text.contains("DTSTART;VALUE=DATE:20240501\r\n"));
        QVERIFY(text.contains("DTEND;VALUE=DATE:20240503\r\n"));
    }

    void testWrittenZones()
    {
        auto event = CalendarEvent::Ptr::create();
        event->setStart(QDateTime({ 2024, 5, 1 }, { 10, 0 }, QTimeZone("Europe/Berlin")));
        // A fixed offset has no definition: it is written in UTC.
        event->setEnd(QDateTime({ 2024, 5, 1 }, { 12, 0 }, Qt::OffsetFromUTC, 3600));
        Calendar calendar(QTimeZone::utc());
        calendar.addEvent(event);
        const QByteArray text = ICalendarFormat().toData(calendar);
        QVERIFY(text.contains("DTSTART;TZID=Europe/Berlin:20240501T100000\r\n"));
        // 12:00 at one hour ahead of UTC is 11:00 UTC, which the trailing Z marks.
        QVERIFY(text.contains("DTEND:20240501T110000Z\r\n"));
        QVERIFY(text.contains("BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"));
        // One definition for Berlin and none for the fixed offset of the end.
        QCOMPARE(text.count("BEGIN:VTIMEZONE"), 1);
        // indexOf() gives -1 for missing text, which would satisfy this comparison, so it relies
        // on the checks above that the definition is there.
        QVERIFY(text.indexOf("BEGIN:VTIMEZONE") < text.indexOf("BEGIN:VEVENT"));
    }

    // A rule or a list of extra dates makes an event recur. A recurrence id does not: it marks a
    // single changed occurrence of some other event.
    void testRecurrence()
    {
        const auto calendar = parse(wrapEvent("DTSTART:20240501T100000Z\r\nRRULE:FREQ=WEEKLY;BYDAY=WE\r\n"));
        QVERIFY(calendar);
        QVERIFY(calendar->events().constFirst()->recurs());
        QVERIFY(!calendar->events().constFirst()->hasRecurrenceId());

        // The occurrence planned for 10:00 was moved to 11:00. The recurrence id keeps the
        // original time, which identifies the occurrence.
        const auto exception = parse(wrapEvent("DTSTART:20240508T110000Z\r\nRECURRENCE-ID:20240508T100000Z\r\n"));
        QVERIFY(exception);
        QVERIFY(!exception->events().constFirst()->recurs());
        QVERIFY(exception->events().constFirst()->hasRecurrenceId());
        QCOMPARE(exception->events().constFirst()->recurrenceId(), QDateTime({ 2024, 5, 8 }, { 10, 0 }, Qt::UTC));

        const auto dates = parse(wrapEvent("DTSTART:20240501T100000Z\r\nRDATE:20240601T100000Z\r\n"));
        QVERIFY(dates);
        QVERIFY(dates->events().constFirst()->recurs());
    }

    // Two calendars one after the other in the same data are read into one, with the events in
    // file order. Both events have the same uid, and neither replaces the other.
    void testSeveralCalendars()
    {
        const QByteArray one = wrapEvent("SUMMARY:first\r\n");
        QByteArray two = wrapEvent("SUMMARY:second\r\n");
        // Different product ids show which calendar supplies the loaded one: the first.
        two.replace("-//Example Corp.//Test//EN", "-//Other//Test//EN");
        const auto calendar = parse(one + two);
        QVERIFY(calendar);
        QCOMPARE(calendar->events().size(), 2);
        QCOMPARE(calendar->events().at(0)->summary(), QStringLiteral("first"));
        QCOMPARE(calendar->events().at(1)->summary(), QStringLiteral("second"));
        QCOMPARE(calendar->productId(), QStringLiteral("-//Example Corp.//Test//EN"));
    }

    void testRefused_data()
    {
        QTest::addColumn<QByteArray>("data");

        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("not a calendar at all");
        QTest::newRow("event without calendar") << QByteArray("BEGIN:VEVENT\r\nUID:x\r\nEND:VEVENT\r\n");
        // One level more than testNestingLimit() expects to be accepted.
        QTest::newRow("nested too deep") << nested(17);
        QByteArray folded = nested(17);
        // A line break followed by a space continues the line, so this still reads BEGIN:X-PART.
        // The limit has to hold for the unfolded lines, not just for BEGIN as it stands in the raw
        // bytes.
        folded.replace("BEGIN:X-PART", "BEG\r\n IN:X-PART");
        QTest::newRow("nested too deep, folded") << folded;
        QByteArray carriageReturns = nested(17);
        // With single carriage returns as line ends, the nesting must be noticed although the data
        // contains no line feed.
        carriageReturns.replace("\r\n", "\r");
        QTest::newRow("nested too deep, CR line ends") << carriageReturns;
        QByteArray zones = "BEGIN:VCALENDAR\r\n";
        // The loop includes 1000, which makes 1001 definitions, named Zone0 to Zone1000.
        for (int i = 0; i <= 1000; ++i) {
            zones += "BEGIN:VTIMEZONE\r\nTZID:Zone" + QByteArray::number(i) + "\r\nEND:VTIMEZONE\r\n";
        }
        // The explicit QByteArray gives the value exactly the type of the column, which Qt Test
        // insists on, whatever type the concatenation has.
        QTest::newRow("too many time zone definitions") << QByteArray(zones + "END:VCALENDAR\r\n");
    }

    // A refusal must leave nothing behind: no events in the calendar passed in, and no product id
    // in the format object.
    void testRefused()
    {
        QFETCH(QByteArray, data);
        Calendar calendar(QTimeZone::utc());
        ICalendarFormat format;
        QVERIFY(!format.fromData(calendar, data));
        QVERIFY(calendar.events().isEmpty());
        QVERIFY(format.loadedProductId().isEmpty());
    }

    // The deepest nesting expected to be accepted. Together with the 17 levels in
    // testRefused_data() it fixes the limit from both sides.
    void testNestingLimit()
    {
        Calendar calendar(QTimeZone::utc());
        QVERIFY(ICalendarFormat().fromData(calendar, nested(16)));
    }
};

QTEST_GUILESS_MAIN(ICalendarFormatTest)

#include "icalendarformattest.moc"
