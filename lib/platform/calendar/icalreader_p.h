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
    /// So are calendars with more VTIMEZONE components than this: libical takes time quadratic
    /// in their number to free them. Real calendars define one per zone they use.
    static constexpr int MaximumTimeZoneComponents = 1000;

    explicit ICalReader(icalcomponent *calendar);

    /// Every VEVENT of the calendar, in file order.
    QVector<CalendarEvent::Ptr> events();

    /// Whether the BEGIN and END lines of @p data nest no deeper than MaximumNesting and open no
    /// more than MaximumTimeZoneComponents VTIMEZONEs. Errs on the large side: an END only
    /// closes a component of its own name.
    static bool hasBoundedStructure(const QByteArray &data);

private:
    CalendarEvent::Ptr readEvent(icalcomponent *vevent);
    QDateTime readTime(icalproperty *property, const icaltimetype &time);
    void readAlarms(icalcomponent *vevent, CalendarEvent &event);

    icalcomponent *m_calendar;
    ICalTimeReader m_times;
};

}
