#pragma once

#include "trivaro_export.h"

#include <QByteArray>
#include <QString>

namespace Trivaro {

class Calendar;

/// Reads and writes calendars as iCalendar text (RFC 5545).
///
/// Of each event it keeps what CalendarEvent holds, alarms and X- properties included; other
/// properties (attendees, categories, ...) and components other than events are not kept.
class TRIVARO_EXPORT ICalendarFormat
{
public:
    /// Adds the events of every VCALENDAR in @p data to @p calendar, in file order. False, with
    /// nothing added, for data without a VCALENDAR, nested unreasonably deep or with an
    /// unreasonable number of time zone definitions.
    bool fromData(Calendar &calendar, const QByteArray &data);
    /// The PRODID of the calendar read last; empty when it had none or nothing was read.
    QString loadedProductId() const;

    /// @p calendar as iCalendar text, with the definitions of the time zones it uses.
    QByteArray toData(const Calendar &calendar) const;

private:
    QString m_loadedProductId;
};

}
