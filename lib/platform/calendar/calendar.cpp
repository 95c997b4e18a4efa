#include "calendar.h"

#include <algorithm>

using namespace Trivaro;

namespace Trivaro {
class CalendarPrivate
{
public:
    QTimeZone timeZone;
    QString productId;
    QVector<CalendarEvent::Ptr> events;
};
}

namespace {

struct DayRange {
    QDate first;
    QDate last;
};

QDate dateIn(const QDateTime &dateTime, const QTimeZone &timeZone)
{
    // Floating times mean the same wall-clock time wherever the calendar is read.
    if (dateTime.timeSpec() == Qt::LocalTime || !timeZone.isValid()) {
        return dateTime.date();
    }
    return dateTime.toTimeZone(timeZone).date();
}

// The days an event touches; an end at midnight does not touch the day it begins.
DayRange daysOf(const CalendarEvent &event, const QTimeZone &timeZone)
{
    const QDateTime start = event.start();
    const QDateTime end = event.end().isValid() && event.end() >= start ? event.end() : start;
    if (event.allDay()) {
        return { start.date(), end.date() };
    }
    DayRange range { dateIn(start, timeZone), dateIn(end, timeZone) };
    const QDateTime localEnd = end.timeSpec() == Qt::LocalTime || !timeZone.isValid() ? end : end.toTimeZone(timeZone);
    if (end > start && localEnd.time() == QTime(0, 0) && range.last > range.first) {
        range.last = range.last.addDays(-1);
    }
    return range;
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
    if (event && !d->events.contains(event)) {
        d->events.push_back(event);
    }
}

bool Calendar::deleteEvent(const CalendarEvent::Ptr &event)
{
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
    const QTimeZone zone = timeZone.isValid() ? timeZone : d->timeZone;
    std::copy_if(d->events.begin(), d->events.end(), std::back_inserter(result), [&](const CalendarEvent::Ptr &event) {
        if (!event->start().isValid()) {
            return false;
        }
        const auto days = daysOf(*event, zone);
        return inclusive ? (days.first >= start && days.last <= end) : (days.first <= end && days.last >= start);
    });
    return result;
}
