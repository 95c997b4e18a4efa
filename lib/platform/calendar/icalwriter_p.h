#pragma once

#include "platform/calendar/icaltimes_p.h"

namespace Trivaro {

class Calendar;
class CalendarEvent;

/// Builds the VCALENDAR component of a calendar, with the VTIMEZONE definitions its times need.
class ICalWriter
{
public:
    ICalSupport::ComponentPtr write(const Calendar &calendar);

private:
    icalcomponent *writeEvent(const CalendarEvent &event);

    ICalTimeWriter m_times;
};

}
