#pragma once

#include "trivaro_export.h"

#include "platform/calendar/calendarevent.h"

#include <QDate>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QTimeZone>
#include <QVector>

#include <memory>

namespace Trivaro {

class CalendarPrivate;

/// An in-memory calendar: a list of events in the order they were added, with the time zone in
/// which its date queries are answered. Events are shared, so an event found by a query is the
/// calendar's own and changes to it show in the calendar.
class TRIVARO_EXPORT Calendar
{
public:
    using Ptr = QSharedPointer<Calendar>;

    explicit Calendar(const QTimeZone &timeZone);
    ~Calendar();
    Calendar(const Calendar &) = delete;
    Calendar &operator=(const Calendar &) = delete;

    QTimeZone timeZone() const;
    void setTimeZone(const QTimeZone &timeZone);
    /// The iCalendar PRODID of the software that made the calendar.
    QString productId() const;
    void setProductId(const QString &productId);

    /// Every event, in the order of adding.
    QVector<CalendarEvent::Ptr> events() const;
    /// Adds @p event unless it is null or already in the calendar.
    void addEvent(const CalendarEvent::Ptr &event);
    /// False when @p event is not in the calendar.
    bool deleteEvent(const CalendarEvent::Ptr &event);

    /// The events that take place at some time of @p date, in adding order. Recurring events
    /// count with their first occurrence only. Dates are taken in @p timeZone, by default the
    /// calendar's; times without a zone count as times there.
    QVector<CalendarEvent::Ptr> events(const QDate &date, const QTimeZone &timeZone = {}) const;
    /// The events that overlap the days from @p start to @p end, both included, or with
    /// @p inclusive only those that lie wholly within them; otherwise as above.
    QVector<CalendarEvent::Ptr> events(const QDate &start, const QDate &end, const QTimeZone &timeZone = {}, bool inclusive = false) const;

private:
    std::unique_ptr<CalendarPrivate> d;
};

}

Q_DECLARE_METATYPE(Trivaro::Calendar::Ptr)
