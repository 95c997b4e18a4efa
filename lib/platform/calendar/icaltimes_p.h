#pragma once

#include "platform/calendar/icalsupport_p.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QTimeZone>

#include <map>
#include <memory>

namespace Trivaro {

/// Turns the times of one VCALENDAR into date-times, with the zones their TZIDs name.
///
/// A TZID resolves, in this order, as one of libical's built-in zones (also under libical's own
/// TZID prefix), as an IANA id, as a Windows zone name, or by the calendar's VTIMEZONE of that
/// TZID, which gives a fixed UTC offset per time; anything else is a floating time.
class ICalTimeReader
{
public:
    /// A calendar naming more zones than this has the times of the others read as floating:
    /// real ones name a handful, and each costs lookups in several zone tables.
    static constexpr int MaximumZones = 256;
    /// Of the VTIMEZONE definitions of a calendar, this many are used at most.
    static constexpr int MaximumZoneDefinitions = 64;

    explicit ICalTimeReader(icalcomponent *calendar);
    ~ICalTimeReader();
    ICalTimeReader(const ICalTimeReader &) = delete;
    ICalTimeReader &operator=(const ICalTimeReader &) = delete;

    /// A date value gives a date-time at the start of that day; an invalid time, an invalid date-time.
    QDateTime dateTime(const icaltimetype &time, const QByteArray &tzid);

private:
    struct ZoneFree
    {
        void operator()(icaltimezone *zone) const { icaltimezone_free(zone, 1); }
    };
    struct Zone
    {
        QTimeZone timeZone;
        std::shared_ptr<icaltimezone> definition;
    };

    Zone resolve(const QByteArray &tzid);
    std::shared_ptr<icaltimezone> definition(const QByteArray &tzid);

    icalcomponent *m_calendar;
    QHash<QByteArray, Zone> m_zones;
    // The calendar's VTIMEZONE components by TZID, the first of each; filled on first use.
    QHash<QByteArray, icalcomponent *> m_definitionComponents;
    bool m_definitionsIndexed = false;
    int m_definitionCount = 0;
};

/// Turns date-times into iCalendar times and collects the VTIMEZONE definitions they need.
///
/// Times in a zone that libical knows are written under the zone's IANA id with a definition
/// taken from libical; other zoned times are written in UTC, and local times float.
class ICalTimeWriter
{
public:
    struct Time
    {
        icaltimetype time = icaltime_null_time();
        QByteArray tzid;
    };

    ICalTimeWriter();
    ~ICalTimeWriter();
    ICalTimeWriter(const ICalTimeWriter &) = delete;
    ICalTimeWriter &operator=(const ICalTimeWriter &) = delete;

    /// A null time for a date-time that is invalid or outside the years 1 to 9999.
    Time time(const QDateTime &dateTime, bool dateOnly);
    /// Adds the definitions of the zones used so far to @p calendar, each once.
    void addTimeZones(icalcomponent *calendar) const;

private:
    const ICalSupport::ComponentPtr &definition(const QByteArray &ianaId);

    // By IANA id; null for a zone that libical does not know.
    std::map<QByteArray, ICalSupport::ComponentPtr> m_definitions;
};

/// @p property with a TZID parameter added when @p tzid is not empty.
icalproperty *withTzid(icalproperty *property, const QByteArray &tzid);

}
