/*
 * Keeps events in a list, in adding order, beside a set of their addresses, and answers date
 * queries by scanning the list. Each event is reduced to the first and last day it touches in the
 * query's zone, and those two dates are compared with the requested range. Adding and deleting
 * change the list and the set together; a change to only one of them would break the duplicate
 * check.
 */
#include "calendar.h"

#include <QSet>

#include <algorithm>

using namespace Trivaro;

namespace Trivaro {
class CalendarPrivate
{
public:
    QTimeZone timeZone;
    QString productId;
    // These shared pointers keep the events alive to which the raw pointers in the set below
    // refer.
    QVector<CalendarEvent::Ptr> events;
    // For the membership test of adding: a calendar file may hold hundreds of thousands of events.
    QSet<const CalendarEvent *> members;
};
}

namespace {

// Both days are included, and daysOf() never gives a last day before the first.
struct DayRange {
    QDate first;
    QDate last;
};

// Floating times mean the same wall-clock time wherever the calendar is read.
QDateTime inZone(const QDateTime &dateTime, const QTimeZone &timeZone)
{
    if (dateTime.timeSpec() == Qt::LocalTime || !timeZone.isValid()
        || (dateTime.timeSpec() == Qt::TimeZone && dateTime.timeZone() == timeZone)) {
        return dateTime;
    }
    return dateTime.toTimeZone(timeZone);
}

// The days an event touches; an end at midnight does not touch the day it begins. Only dates
// are compared: comparing zoned date-times costs a zone lookup each.
DayRange daysOf(const CalendarEvent &event, const QTimeZone &timeZone)
{
    if (event.allDay()) {
        // All-day dates are taken without zone conversion, which could move them to a neighbouring
        // day.
        const QDate first = event.start().date();
        const QDate last = event.end().isValid() ? event.end().date() : first;
        return { first, std::max(first, last) };
    }
    const QDate first = inZone(event.start(), timeZone).date();
    if (!event.end().isValid()) {
        return { first, first };
    }
    const QDateTime end = inZone(event.end(), timeZone);
    QDate last = end.date();
    // From 22:00 on 3 May to 00:00 on 4 May counts as 3 May only. An event that starts and ends at
    // the same midnight keeps its day, because last is not after first.
    if (last > first && end.time() == QTime(0, 0)) {
        last = last.addDays(-1);
    }
    return { first, std::max(first, last) };
}

}

Calendar::Calendar(const QTimeZone &timeZone)
    : d(std::make_unique<CalendarPrivate>())
{
    d->timeZone = timeZone;
}

Calendar::~Calendar() = default;

QTimeZone Calendar::timeZone() const
{
    return d->timeZone;
}

void Calendar::setTimeZone(const QTimeZone &timeZone)
{
    d->timeZone = timeZone;
}

QString Calendar::productId() const
{
    return d->productId;
}

void Calendar::setProductId(const QString &productId)
{
    d->productId = productId;
}

QVector<CalendarEvent::Ptr> Calendar::events() const
{
    return d->events;
}

void Calendar::addEvent(const CalendarEvent::Ptr &event)
{
    // Membership goes by address, so a separate copy with equal fields counts as another event.
    if (event && !d->members.contains(event.data())) {
        d->members.insert(event.data());
        d->events.push_back(event);
    }
}

bool Calendar::deleteEvent(const CalendarEvent::Ptr &event)
{
    if (!event || !d->members.remove(event.data())) {
        return false;
    }
    return d->events.removeOne(event);
}

QVector<CalendarEvent::Ptr> Calendar::events(const QDate &date, const QTimeZone &timeZone) const
{
    return events(date, date, timeZone, false);
}

QVector<CalendarEvent::Ptr> Calendar::events(const QDate &start, const QDate &end, const QTimeZone &timeZone, bool inclusive) const
{
    QVector<CalendarEvent::Ptr> result;
    if (!start.isValid() || !end.isValid()) {
        return result;
    }
    // If both zones are invalid, inZone() leaves each time in its own zone.
    const QTimeZone zone = timeZone.isValid() ? timeZone : d->timeZone;
    std::copy_if(d->events.begin(), d->events.end(), std::back_inserter(result), [&](const CalendarEvent::Ptr &event) {
        if (!event->start().isValid()) {
            return false;
        }
        const auto days = daysOf(*event, zone);
        // An event from 3 to 5 May overlaps a query from 4 to 6 May (3 <= 6 and 5 >= 4), but is
        // left out with inclusive, as it begins before the 4th.
        return inclusive ? (days.first >= start && days.last <= end) : (days.first <= end && days.last >= start);
    });
    return result;
}
