/*
 * Checks which events a Calendar returns for a day or a range of days, and how it shares and
 * removes them. One fixed set of events is added to a new calendar for each data row, and the uids
 * of the result are compared as an ordered list, so both the selection and the order count. The
 * set covers the borders that matter: midnight, all-day events, missing times, time zones and
 * recurrence. The last test uses a single event to check that the calendar hands out the same
 * object it was given.
 */
#include "platform/calendar/calendar.h"

#include <QTest>

using namespace Trivaro;

// Zone of every calendar in these tests. In May 2024 it is two hours ahead of UTC, which the
// expected days rely on.
static const QTimeZone berlin("Europe/Berlin");

// Leaving out the end passes an invalid QDateTime, which stands for an event without an end.
static CalendarEvent::Ptr timedEvent(const QString &uid, const QDateTime &start, const QDateTime &end = {})
{
    auto event = CalendarEvent::Ptr::create();
    event->setUid(uid);
    event->setStart(start);
    event->setEnd(end);
    return event;
}

// The last day is inclusive: its end is stored as 00:00 of that day, and the event still counts
// for it. A timed event that ends at 00:00 does not count for the day that begins there.
static CalendarEvent::Ptr allDayEvent(const QString &uid, const QDate &first, const QDate &last)
{
    auto event = timedEvent(uid, QDateTime(first, { 0, 0 }), QDateTime(last, { 0, 0 }));
    event->setAllDay(true);
    return event;
}

// Keeps the order of the events, so comparing the lists also checks the order.
static QStringList uids(const QVector<CalendarEvent::Ptr> &events)
{
    QStringList result;
    for (const auto &event : events) {
        result.push_back(event->uid());
    }
    return result;
}

// Added out of date order: queries keep the calendar's order.
static void fill(Calendar &calendar)
{
    // Touches two days, 2 and 3 May, and must be found on both.
    calendar.addEvent(timedEvent(QStringLiteral("overnight"), QDateTime({ 2024, 5, 2 }, { 22, 0 }, berlin),
        QDateTime({ 2024, 5, 3 }, { 6, 0 }, berlin)));
    calendar.addEvent(timedEvent(QStringLiteral("morning"), QDateTime({ 2024, 5, 1 }, { 9, 0 }, berlin),
        QDateTime({ 2024, 5, 1 }, { 10, 0 }, berlin)));
    // Ends exactly when 5 May begins, to test that a timed end is exclusive.
    calendar.addEvent(timedEvent(QStringLiteral("until midnight"), QDateTime({ 2024, 5, 4 }, { 20, 0 }, berlin),
        QDateTime({ 2024, 5, 5 }, { 0, 0 }, berlin)));
    calendar.addEvent(allDayEvent(QStringLiteral("stay"), { 2024, 5, 1 }, { 2024, 5, 3 }));
    calendar.addEvent(timedEvent(QStringLiteral("no end"), QDateTime({ 2024, 5, 6 }, { 12, 0 }, berlin)));
    // 23:30 UTC is already the next day in Berlin.
    calendar.addEvent(timedEvent(QStringLiteral("late utc"), QDateTime({ 2024, 5, 6 }, { 23, 30 }, Qt::UTC),
        QDateTime({ 2024, 5, 6 }, { 23, 45 }, Qt::UTC)));
    // Has no zone of its own, so it stays at 23:30 on 8 May in whatever zone is asked for.
    // Converted from Berlin to Tokyo it would move to 9 May.
    calendar.addEvent(timedEvent(QStringLiteral("floating"), QDateTime({ 2024, 5, 8 }, { 23, 30 })));
    // Starts on a Wednesday a week before 1 May, so a calendar that expanded the rule would also
    // report it on that day.
    auto recurring = timedEvent(QStringLiteral("weekly"), QDateTime({ 2024, 4, 24 }, { 18, 0 }, berlin));
    recurring->setRecurrenceRules({ QStringLiteral("FREQ=WEEKLY") });
    calendar.addEvent(recurring);
    // Without a start the event belongs to no day, and no row expects it.
    calendar.addEvent(timedEvent(QStringLiteral("no start"), {}));
}

class CalendarTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testEventsOfDay_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QStringList>("expected");

        // The weekly event would recur on this day, but only its first occurrence counts, so it is
        // not expected.
        QTest::newRow("first day") << QDate(2024, 5, 1) << QByteArray() << QStringList { QStringLiteral("morning"), QStringLiteral("stay") };
        QTest::newRow("overnight, first day") << QDate(2024, 5, 2) << QByteArray()
                                              << QStringList { QStringLiteral("overnight"), QStringLiteral("stay") };
        QTest::newRow("overnight, last day and inclusive all-day end") << QDate(2024, 5, 3) << QByteArray()
                                                                       << QStringList { QStringLiteral("overnight"), QStringLiteral("stay") };
        QTest::newRow("end at midnight") << QDate(2024, 5, 5) << QByteArray() << QStringList();
        QTest::newRow("without end") << QDate(2024, 5, 6) << QByteArray() << QStringList { QStringLiteral("no end") };
        // 23:30 UTC on 6 May is 01:30 on 7 May in Berlin, so without a given zone the event
        // belongs to the 7th. The next row asks in UTC and finds it on the 6th.
        QTest::newRow("in the calendar's zone") << QDate(2024, 5, 7) << QByteArray() << QStringList { QStringLiteral("late utc") };
        QTest::newRow("in a zone given") << QDate(2024, 5, 6) << QByteArray("UTC")
                                         << QStringList { QStringLiteral("no end"), QStringLiteral("late utc") };
        QTest::newRow("floating time") << QDate(2024, 5, 8) << QByteArray("Asia/Tokyo") << QStringList { QStringLiteral("floating") };
        // 09:00 in Berlin is 16:00 in Tokyo on the same day, so the morning event stays, and the
        // all-day event does not shift with the zone.
        QTest::newRow("first occurrence only") << QDate(2024, 5, 1) << QByteArray("Asia/Tokyo")
                                               << QStringList { QStringLiteral("morning"), QStringLiteral("stay") };
        QTest::newRow("recurring event on its start") << QDate(2024, 4, 24) << QByteArray() << QStringList { QStringLiteral("weekly") };
        // Must not match the event without a start, although both dates are invalid.
        QTest::newRow("invalid date") << QDate() << QByteArray() << QStringList();
    }

    void testEventsOfDay()
    {
        QFETCH(QDate, date);
        QFETCH(QByteArray, zone);
        QFETCH(QStringList, expected);

        Calendar calendar(berlin);
        fill(calendar);
        // An invalid QTimeZone makes the calendar use its own zone, so an empty name in the data
        // means Berlin.
        QCOMPARE(uids(calendar.events(date, zone.isEmpty() ? QTimeZone() : QTimeZone(zone))), expected);
    }

    void testEventsOfRange_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("inclusive");
        QTest::addColumn<QStringList>("expected");

        // Both range days are included. Without the inclusive flag one shared day is enough: two
        // of the events began before 3 May and end on it.
        QTest::newRow("overlap") << QDate(2024, 5, 3) << QDate(2024, 5, 4) << false
                                 << QStringList { QStringLiteral("overnight"), QStringLiteral("until midnight"), QStringLiteral("stay") };
        // With the flag set, events that began before 3 May drop out. An end at 00:00 on 5 May
        // still counts as within 4 May.
        QTest::newRow("wholly within") << QDate(2024, 5, 3) << QDate(2024, 5, 4) << true << QStringList { QStringLiteral("until midnight") };
        QTest::newRow("wholly within, wider") << QDate(2024, 5, 1) << QDate(2024, 5, 3) << true
                                              << QStringList { QStringLiteral("overnight"), QStringLiteral("morning"), QStringLiteral("stay") };
        QTest::newRow("after everything") << QDate(2024, 6, 1) << QDate(2024, 12, 31) << false << QStringList();
        // A reversed range gives nothing; the dates are not swapped.
        QTest::newRow("end before start") << QDate(2024, 5, 4) << QDate(2024, 5, 1) << false << QStringList();
    }

    void testEventsOfRange()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(bool, inclusive);
        QFETCH(QStringList, expected);

        Calendar calendar(berlin);
        fill(calendar);
        QCOMPARE(uids(calendar.events(start, end, {}, inclusive)), expected);
    }

    void testSharedEvents()
    {
        Calendar calendar(berlin);
        auto event = timedEvent(QStringLiteral("one"), QDateTime({ 2024, 5, 1 }, { 9, 0 }, berlin));
        calendar.addEvent(event);
        // Adding the same pointer again and adding a null pointer both leave the calendar
        // unchanged, so one event remains.
        calendar.addEvent(event);
        calendar.addEvent({});
        QCOMPARE(calendar.events().size(), 1);
        // The query returns the shared event and not a copy, so a change made through the result
        // shows in the caller's pointer.
        calendar.events(QDate(2024, 5, 1)).constFirst()->setSummary(QStringLiteral("changed"));
        QCOMPARE(event->summary(), QStringLiteral("changed"));
        QVERIFY(calendar.deleteEvent(event));
        // The second call finds nothing to remove and reports false.
        QVERIFY(!calendar.deleteEvent(event));
        QVERIFY(calendar.events().isEmpty());
    }
};

// Only needs a QCoreApplication. The moc output is included below because the test class is
// defined in this source file.
QTEST_GUILESS_MAIN(CalendarTest)

#include "calendartest.moc"
