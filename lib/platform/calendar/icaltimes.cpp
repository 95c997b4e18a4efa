/*
 * Converts times between libical and Qt in both directions. The reading side resolves a TZID to a
 * Qt zone where it can, else to the calendar's own VTIMEZONE if that is small enough to expand,
 * and caches the outcome; times it cannot place become floating. The writing side notes the
 * definition of a zone whenever it converts a time in it, so addTimeZones has to follow the last
 * call of time. The reader borrows the calendar component, which must outlive it.
 */
#include "icaltimes_p.h"

#include "util/logging_p.h"

#include <cstdlib>

using namespace Trivaro;
using namespace Trivaro::ICalSupport;

namespace {

// Offsets beyond this are not a zone on this planet; Qt would take them all the same.
constexpr int MaximumUtcOffset = 18 * 3600;
// libical expands a zone definition from its first onset up to the year asked for.
constexpr int EarliestDefinitionYear = 1600;
constexpr int LatestDefinitionYear = 2200;
// Limits for a single VTIMEZONE: its STANDARD and DAYLIGHT parts, and the RDATE properties in each
// part.
constexpr std::size_t MaximumDefinitionParts = 16;
constexpr int MaximumDefinitionDates = 64;

// Counts the entries in use of a BY... array of a rule. The end marker follows the last entry, so
// an unused array gives 0; a full array has no marker, and the bound N ends the count.
template<std::size_t N> int ruleEntries(const short (&array)[N])
{
    std::size_t count = 0;
    while (count < N && array[count] != ICAL_RECURRENCE_ARRAY_MAX) {
        ++count;
    }
    return static_cast<int>(count);
}

// Real zone definitions change twice a year at most; anything that recurs more often would
// make libical expand one change per occurrence over centuries.
bool isYearlyChange(const icalrecurrencetype &rule)
{
    // "FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU" passes. Up to seven month days are allowed for rules that
    // spell the second Sunday as BYDAY=SU with BYMONTHDAY=8,9,10,11,12,13,14.
    return rule.freq == ICAL_YEARLY_RECURRENCE && rule.interval >= 1 && ruleEntries(rule.by_second) == 0
        && ruleEntries(rule.by_minute) == 0 && ruleEntries(rule.by_hour) == 0 && ruleEntries(rule.by_year_day) == 0
        && ruleEntries(rule.by_week_no) == 0 && ruleEntries(rule.by_month) <= 1 && ruleEntries(rule.by_day) <= 1
        && ruleEntries(rule.by_month_day) <= 7 && ruleEntries(rule.by_set_pos) <= 1;
}

bool isBoundedDefinition(icalcomponent *vtimezone)
{
    const auto parts = childComponents(vtimezone, ICAL_ANY_COMPONENT);
    if (parts.size() > MaximumDefinitionParts) {
        return false;
    }
    for (icalcomponent *part : parts) {
        icalproperty *start = icalcomponent_get_first_property(part, ICAL_DTSTART_PROPERTY);
        // A part without DTSTART gets the year 0 and so fails the range test below.
        const int startYear = start ? icalproperty_get_dtstart(start).year : 0;
        if (startYear < EarliestDefinitionYear || startYear > LatestDefinitionYear) {
            return false;
        }
        if (icalcomponent_count_properties(part, ICAL_RRULE_PROPERTY) > 1
            || icalcomponent_count_properties(part, ICAL_RDATE_PROPERTY) > MaximumDefinitionDates) {
            return false;
        }
        icalproperty *rule = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY);
        if (rule && !isYearlyChange(icalproperty_get_rrule(rule))) {
            return false;
        }
    }
    return true;
}

QTimeZone availableZone(const QByteArray &ianaId)
{
    return QTimeZone::isTimeZoneIdAvailable(ianaId) ? QTimeZone(ianaId) : QTimeZone();
}

// iCalendar dates have exactly four year digits, while QDate also takes negative years and years
// above 9999.
bool isWritableYear(int year)
{
    return year >= 1 && year <= 9999;
}

}

ICalTimeReader::ICalTimeReader(icalcomponent *calendar)
    : m_calendar(calendar)
{ }

ICalTimeReader::~ICalTimeReader() = default;

QDateTime ICalTimeReader::dateTime(const icaltimetype &time, const QByteArray &tzid)
{
    if (icaltime_is_null_time(time)) {
        return {};
    }
    const QDate date(time.year, time.month, time.day);
    if (!date.isValid()) {
        return {};
    }
    // Dates are days without a zone, so the TZID is ignored here.
    if (time.is_date) {
        return QDateTime(date, QTime(0, 0));
    }
    // A leap second is the last second of its minute for Qt.
    const QTime clock(time.hour, time.minute, std::min(time.second, 59));
    if (!clock.isValid()) {
        return {};
    }
    // A time marked as UTC stays UTC even when the property carries a TZID as well.
    if (icaltime_is_utc(time)) {
        return QDateTime(date, clock, Qt::UTC);
    }
    if (tzid.isEmpty()) {
        return QDateTime(date, clock);
    }
    const Zone zone = resolve(tzid);
    if (zone.timeZone.isValid()) {
        return QDateTime(date, clock, zone.timeZone);
    }
    // The year is checked again although isBoundedDefinition has checked the onsets: the time
    // asked for decides how far libical expands the definition.
    if (zone.definition && time.year >= EarliestDefinitionYear && time.year <= LatestDefinitionYear) {
        icaltimetype local = time;
        int isDaylight = 0;
        const int offset = icaltimezone_get_utc_offset(zone.definition.get(), &local, &isDaylight);
        // An offset of -18000 (five hours west) is used; 72000 (20 hours) exceeds 64800, and the
        // time is read as floating instead.
        if (std::abs(offset) <= MaximumUtcOffset) {
            return QDateTime(date, clock, Qt::OffsetFromUTC, offset);
        }
    }
    return QDateTime(date, clock);
}

ICalTimeReader::Zone ICalTimeReader::resolve(const QByteArray &tzid)
{
    const auto known = m_zones.constFind(tzid);
    if (known != m_zones.constEnd()) {
        return known.value();
    }
    Zone zone;
    // A full cache still answers for the zones in it; a new TZID gets an empty Zone, which
    // dateTime reads as floating.
    if (m_zones.size() >= MaximumZones) {
        return zone;
    }
    if (isConfinedZoneName(tzid)) {
        if (icaltimezone *builtIn = icaltimezone_get_builtin_timezone_from_tzid(tzid.constData())) {
            if (const char *location = icaltimezone_get_location(builtIn)) {
                zone.timeZone = availableZone(location);
            }
        }
    }
    if (!zone.timeZone.isValid()) {
        zone.timeZone = availableZone(tzid);
    }
    if (!zone.timeZone.isValid()) {
        // "W. Europe Standard Time", for example, becomes "Europe/Berlin".
        const QByteArray ianaId = QTimeZone::windowsIdToDefaultIanaId(tzid);
        if (!ianaId.isEmpty()) {
            zone.timeZone = availableZone(ianaId);
        }
    }
    if (!zone.timeZone.isValid()) {
        // The calendar's own definition comes last because it yields bare offsets, whereas a
        // QTimeZone keeps the zone's identity for later date arithmetic and writing.
        zone.definition = definition(tzid);
        if (!zone.definition) {
            qCDebug(generalLogCategory) << "unknown time zone, reading floating times:" << tzid;
        }
    }
    // Failures are cached too, so an unknown TZID is searched for and logged once, however many
    // times use it.
    m_zones.insert(tzid, zone);
    return zone;
}

std::shared_ptr<icaltimezone> ICalTimeReader::definition(const QByteArray &tzid)
{
    if (!m_definitionsIndexed) {
        m_definitionsIndexed = true;
        for (icalcomponent *vtimezone : childComponents(m_calendar, ICAL_VTIMEZONE_COMPONENT)) {
            icalproperty *id = icalcomponent_get_first_property(vtimezone, ICAL_TZID_PROPERTY);
            const char *text = id ? icalproperty_get_tzid(id) : nullptr;
            if (text && !m_definitionComponents.contains(text)) {
                m_definitionComponents.insert(text, vtimezone);
            }
        }
    }
    icalcomponent *vtimezone = m_definitionComponents.value(tzid);
    if (!vtimezone || m_definitionCount >= MaximumZoneDefinitions || !isBoundedDefinition(vtimezone)) {
        return {};
    }
    ++m_definitionCount;
    icaltimezone *zone = icaltimezone_new();
    // The zone takes ownership of the component it is given, so it gets a clone; the original
    // still belongs to the calendar. If set_component fails, ownership has not passed and both
    // objects are freed here.
    icalcomponent *copy = icalcomponent_new_clone(vtimezone);
    if (!zone || !copy || !icaltimezone_set_component(zone, copy)) {
        if (copy) {
            icalcomponent_free(copy);
        }
        if (zone) {
            icaltimezone_free(zone, 1);
        }
        return {};
    }
    return std::shared_ptr<icaltimezone>(zone, ZoneFree());
}

ICalTimeWriter::ICalTimeWriter() = default;
ICalTimeWriter::~ICalTimeWriter() = default;

ICalTimeWriter::Time ICalTimeWriter::time(const QDateTime &dateTime, bool dateOnly)
{
    Time result;
    if (!dateTime.isValid()) {
        return result;
    }
    if (dateOnly) {
        const QDate date = dateTime.date();
        if (isWritableYear(date.year())) {
            result.time = icaltime_null_date();
            result.time.year = date.year();
            result.time.month = date.month();
            result.time.day = date.day();
        }
        return result;
    }

    QDateTime value = dateTime;
    bool utc = false;
    if (dateTime.timeSpec() == Qt::TimeZone) {
        const QByteArray ianaId = dateTime.timeZone().id();
        // The wall-clock time is kept when libical can define the zone; the call also records that
        // definition for addTimeZones. Plain UTC needs no definition and takes the other branch.
        if (ianaId != "UTC" && definition(ianaId)) {
            result.tzid = ianaId;
        } else {
            value = dateTime.toUTC();
            utc = true;
        }
    } else if (dateTime.timeSpec() != Qt::LocalTime) {
        // UTC and fixed offsets arrive here: 10:00 at +02:00 is written as 08:00 UTC.
        value = dateTime.toUTC();
        utc = true;
    }

    const QDate date = value.date();
    // Checked after the conversion, which can change the year: 31 December 9999, 23:00 at -05:00,
    // is already in the year 10000 in UTC and gives a null time.
    if (!isWritableYear(date.year())) {
        return {};
    }
    result.time.year = date.year();
    result.time.month = date.month();
    result.time.day = date.day();
    result.time.hour = value.time().hour();
    result.time.minute = value.time().minute();
    result.time.second = value.time().second();
    result.time.is_date = 0;
    if (utc) {
        result.time.zone = icaltimezone_get_utc_timezone();
    }
    return result;
}

void ICalTimeWriter::addTimeZones(icalcomponent *calendar) const
{
    for (const auto &entry : m_definitions) {
        if (entry.second) {
            icalcomponent_add_component(calendar, icalcomponent_new_clone(entry.second.get()));
        }
    }
}

// The outcome is stored even when it is null, so a zone is looked up once. The returned reference
// stays valid while others are added, since std::map does not move its entries.
const ComponentPtr &ICalTimeWriter::definition(const QByteArray &ianaId)
{
    auto it = m_definitions.find(ianaId);
    if (it != m_definitions.end()) {
        return it->second;
    }
    ComponentPtr definition;
    if (isConfinedZoneName(ianaId)) {
        icaltimezone *builtIn = icaltimezone_get_builtin_timezone(ianaId.constData());
        icalcomponent *component = builtIn ? icaltimezone_get_component(builtIn) : nullptr;
        if (component) {
            // The component belongs to libical's shared zone table, so the TZID is changed on a
            // clone.
            definition.reset(icalcomponent_new_clone(component));
            // Written under the IANA id, which readers know without the definition too.
            if (icalproperty *id = icalcomponent_get_first_property(definition.get(), ICAL_TZID_PROPERTY)) {
                icalproperty_set_tzid(id, ianaId.constData());
            }
        }
    }
    return m_definitions.emplace(ianaId, std::move(definition)).first->second;
}

icalproperty *Trivaro::withTzid(icalproperty *property, const QByteArray &tzid)
{
    if (property && !tzid.isEmpty()) {
        icalproperty_add_parameter(property, icalparameter_new_tzid(tzid.constData()));
    }
    return property;
}
