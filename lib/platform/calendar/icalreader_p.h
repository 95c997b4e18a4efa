#pragma once

#include "platform/calendar/calendarevent.h"
#include "platform/calendar/icaltimes_p.h"

#include <QByteArray>

namespace Trivaro {

/// Reads the events of one VCALENDAR component.
class ICalReader
{
public:
    /// Components nested deeper than this are refused before libical sees them: its writer and
    /// parts of its parser recurse once per level.
    static constexpr int MaximumNesting = 16;

    explicit ICalReader(icalcomponent *calendar);

    /// Every VEVENT of the calendar, in file order.
    QVector<CalendarEvent::Ptr> events();

    /// Whether the BEGIN and END lines of @p data nest no deeper than MaximumNesting. Errs on
    /// the deep side: an END only closes a component of its own name.
    static bool hasBoundedNesting(const QByteArray &data);

private:
    CalendarEvent::Ptr readEvent(icalcomponent *vevent);
    QDateTime readTime(icalproperty *property, const icaltimetype &time);
    void readAlarms(icalcomponent *vevent, CalendarEvent &event);

    icalcomponent *m_calendar;
    ICalTimeReader m_times;
};

}
