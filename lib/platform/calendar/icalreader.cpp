/*
 * Turns the VEVENTs of a parsed VCALENDAR into CalendarEvent objects, and checks raw calendar text
 * for excessive nesting before it is parsed. An event is read in one pass over its properties; its
 * end waits until that pass is over, because it depends on the start and the all-day flag, and the
 * alarms come last, because their offsets depend on both start and end. One ICalTimeReader serves
 * all events, so a resolved TZID is reused from event to event. The component tree is borrowed and
 * must outlive the reader.
 */
#include "icalreader_p.h"

#include <algorithm>
#include <limits>
#include <vector>

using namespace Trivaro;
using namespace Trivaro::ICalSupport;

namespace {

// Diagnostics that libical's parser adds to what it read; they are not part of the data.
const QByteArray parserErrorName = "X-LIC-ERROR";
// Component names are short: a BEGIN or END line is compared by this much of its text.
constexpr int MaximumComparedLineLength = 128;

// The text of an X- property: libical reads values without a VALUE parameter as raw X values,
// unescaped; other value types come back typed.
QString customValue(icalproperty *property)
{
    icalvalue *value = icalproperty_get_value(property);
    if (!value) {
        return {};
    }
    switch (icalvalue_isa(value)) {
    case ICAL_X_VALUE:
        return toQString(icalvalue_get_x(value));
    case ICAL_TEXT_VALUE:
        return toQString(icalvalue_get_text(value));
    default:
        return toQString(icalvalue_as_ical_string(value));
    }
}

CalendarAlarm::Type alarmType(icalproperty_action action)
{
    switch (action) {
    case ICAL_ACTION_DISPLAY:
        return CalendarAlarm::Display;
    case ICAL_ACTION_AUDIO:
        return CalendarAlarm::Audio;
    case ICAL_ACTION_EMAIL:
        return CalendarAlarm::Email;
    case ICAL_ACTION_PROCEDURE:
        return CalendarAlarm::Procedure;
    default:
        return CalendarAlarm::Invalid;
    }
}

// Stops at the limit instead of wrapping around: an int holds about 68 years of seconds, so a
// trigger 100 years before the start, about -3.15 billion, becomes -2147483648.
int clampedSeconds(qint64 seconds)
{
    return static_cast<int>(std::clamp<qint64>(seconds, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The logical lines of iCalendar text, unfolded, each cut at MaximumComparedLineLength. Lines
// end at CR, LF or CR LF, as libical reads them.
class LineReader
{
public:
    explicit LineReader(const QByteArray &data)
        : m_data(data)
    { }

    // Puts the next logical line into line, replacing its content; false at the end of the data.
    // "BEGIN:VEV", CR LF, " ENT" comes back as "BEGIN:VEVENT". An empty line gives an empty text
    // and true, so callers must not take emptiness for the end.
    bool next(QByteArray &line)
    {
        if (m_pos >= m_data.size()) {
            return false;
        }
        line.clear();
        appendPhysicalLine(line);
        while (m_pos < m_data.size() && isBlank(m_data.at(m_pos))) {
            // The leading blank of a continuation line is not part of the text.
            ++m_pos;
            appendPhysicalLine(line);
        }
        return true;
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t'; }

    // Consumes a whole physical line with its line end, even when little or none of it is copied,
    // so that m_pos stands at the start of a line afterwards. next() relies on this to recognise a
    // continuation by its first character.
    void appendPhysicalLine(QByteArray &line)
    {
        int end = m_pos;
        while (end < m_data.size() && m_data.at(end) != '\r' && m_data.at(end) != '\n') {
            ++end;
        }
        // With 100 bytes collected, 28 more are taken from a continuation and the rest is skipped,
        // which keeps the buffer small for long folded values.
        const int room = MaximumComparedLineLength - line.size();
        if (room > 0) {
            line.append(m_data.constData() + m_pos, std::min(room, end - m_pos));
        }
        m_pos = end;
        if (m_pos < m_data.size() && m_data.at(m_pos) == '\r') {
            ++m_pos;
        }
        if (m_pos < m_data.size() && m_data.at(m_pos) == '\n') {
            ++m_pos;
        }
    }

    const QByteArray &m_data;
    int m_pos = 0;
};

}

ICalReader::ICalReader(icalcomponent *calendar)
    : m_calendar(calendar)
    , m_times(calendar)
{ }

// Keeps a stack of the open component names. An END that does not match the top leaves the stack
// as it is, and components still open at the end of the data are no reason to refuse it; empty
// data passes.
bool ICalReader::hasBoundedStructure(const QByteArray &data)
{
    std::vector<QByteArray> open;
    int timeZoneComponents = 0;
    LineReader reader(data);
    QByteArray line;
    while (reader.next(line)) {
        const int separator = line.indexOf(':');
        if (separator < 0) {
            continue;
        }
        const QByteArray name = line.left(separator);
        const QByteArray value = line.mid(separator + 1);
        // A generous reading of BEGIN and a strict one of END can only overestimate the depth.
        const int parameters = name.indexOf(';');
        if ((parameters < 0 ? name : name.left(parameters)).trimmed().compare("BEGIN", Qt::CaseInsensitive) == 0) {
            open.push_back(value.trimmed());
            // Tested after the push: sixteen open components pass, the seventeenth is refused.
            if (open.size() > static_cast<std::size_t>(MaximumNesting)) {
                return false;
            }
            // Counts the VTIMEZONEs of the whole text, closed ones included, so the 1001st fails
            // even when they stand side by side.
            if (open.back().compare("VTIMEZONE", Qt::CaseInsensitive) == 0 && ++timeZoneComponents > MaximumTimeZoneComponents) {
                return false;
            }
        } else if (name.compare("END", Qt::CaseInsensitive) == 0 && !open.empty()
                   && value.trimmed().compare(open.back(), Qt::CaseInsensitive) == 0) {
            open.pop_back();
        }
    }
    return true;
}

QVector<CalendarEvent::Ptr> ICalReader::events()
{
    QVector<CalendarEvent::Ptr> result;
    for (icalcomponent *vevent : childComponents(m_calendar, ICAL_VEVENT_COMPONENT)) {
        result.push_back(readEvent(vevent));
    }
    return result;
}

QDateTime ICalReader::readTime(icalproperty *property, const icaltimetype &time)
{
    return m_times.dateTime(time, tzidParameter(property));
}

// Only the plain property getters are used: libical's component-level time getters resolve
// TZIDs themselves, opening zone files named by the input.
CalendarEvent::Ptr ICalReader::readEvent(icalcomponent *vevent)
{
    auto event = CalendarEvent::Ptr::create();
    QMap<QString, QString> customProperties;
    // DTEND and DURATION may stand before DTSTART, so they are remembered here and evaluated after
    // the loop.
    icalproperty *endProperty = nullptr;
    icalproperty *durationProperty = nullptr;
    QStringList rules;
    QVector<QDateTime> dates;

    // This uses the component's built-in property iterator: code in the loop must not start
    // another property walk over vevent.
    for (icalproperty *property = icalcomponent_get_first_property(vevent, ICAL_ANY_PROPERTY); property;
         property = icalcomponent_get_next_property(vevent, ICAL_ANY_PROPERTY)) {
        switch (icalproperty_isa(property)) {
        case ICAL_UID_PROPERTY:
            event->setUid(toQString(icalproperty_get_uid(property)));
            break;
        case ICAL_SUMMARY_PROPERTY:
            event->setSummary(toQString(icalproperty_get_summary(property)));
            break;
        case ICAL_DESCRIPTION_PROPERTY:
            event->setDescription(toQString(icalproperty_get_description(property)));
            break;
        case ICAL_LOCATION_PROPERTY:
            event->setLocation(toQString(icalproperty_get_location(property)));
            break;
        case ICAL_GEO_PROPERTY: {
            const icalgeotype geo = icalproperty_get_geo(property);
            event->setGeoLatitude(static_cast<float>(geo.lat));
            event->setGeoLongitude(static_cast<float>(geo.lon));
            break;
        }
        case ICAL_DTSTART_PROPERTY: {
            const icaltimetype start = icalproperty_get_dtstart(property);
            event->setAllDay(start.is_date);
            event->setStart(readTime(property, start));
            break;
        }
        case ICAL_DTEND_PROPERTY:
            endProperty = property;
            break;
        case ICAL_DURATION_PROPERTY:
            durationProperty = property;
            break;
        case ICAL_TRANSP_PROPERTY: {
            const auto transparency = icalproperty_get_transp(property);
            event->setTransparency(transparency == ICAL_TRANSP_TRANSPARENT || transparency == ICAL_TRANSP_TRANSPARENTNOCONFLICT
                    ? CalendarEvent::Transparent
                    : CalendarEvent::Opaque);
            break;
        }
        case ICAL_URL_PROPERTY:
            event->setUrl(QUrl(toQString(icalproperty_get_url(property))));
            break;
        case ICAL_RRULE_PROPERTY: {
            const icalrecurrencetype rule = icalproperty_get_rrule(property);
            // A rule without a frequency is dropped; the others are stored as libical spells them,
            // which can differ from the input.
            if (rule.freq != ICAL_NO_RECURRENCE) {
                rules.push_back(toQString(icalrecurrencetype_as_string(const_cast<icalrecurrencetype *>(&rule))));
            }
            break;
        }
        case ICAL_RDATE_PROPERTY: {
            // An RDATE holds a date-time or a period, and a null time tells that it is a period.
            // Of 20240105T090000Z/PT2H just the start, 09:00 UTC, is kept.
            const icaldatetimeperiodtype date = icalproperty_get_rdate(property);
            const QDateTime dateTime = readTime(property, icaltime_is_null_time(date.time) ? date.period.start : date.time);
            if (dateTime.isValid()) {
                dates.push_back(dateTime);
            }
            break;
        }
        case ICAL_RECURRENCEID_PROPERTY:
            event->setRecurrenceId(readTime(property, icalproperty_get_recurrenceid(property)));
            break;
        case ICAL_X_PROPERTY: {
            const char *name = icalproperty_get_x_name(property);
            const QString value = customValue(property);
            if (name && parserErrorName.compare(name, Qt::CaseInsensitive) != 0 && !value.isEmpty()) {
                const QString key = QString::fromUtf8(name).toUpper();
                // The first of several properties of one name wins, as for the standard ones.
                if (!customProperties.contains(key)) {
                    customProperties.insert(key, value);
                }
            }
            break;
        }
        default:
            break;
        }
    }

    event->setRecurrenceRules(rules);
    event->setRecurrenceDates(dates);
    event->setCustomProperties(customProperties);

    const QDateTime start = event->start();
    if (endProperty) {
        QDateTime end = readTime(endProperty, icalproperty_get_dtend(endProperty));
        // iCalendar ends all-day events on the day after their last day.
        if (event->allDay() && end.isValid()) {
            // With a start on 10 May, a DTEND of 12 May gives 11 May as the last day; a DTEND of
            // 10 May or earlier gives the start day.
            end = end.date() > start.date() ? end.addDays(-1) : start;
        }
        event->setEnd(end);
    } else if (durationProperty && start.isValid()) {
        const icaldurationtype duration = icalproperty_get_duration(durationProperty);
        if (!icaldurationtype_is_bad_duration(duration)) {
            const qint64 seconds = icaldurationtype_as_int(duration);
            // An all-day P3D is 259200 seconds, so 3 days, minus 1: a start on 10 May ends on 12
            // May. Durations under two days add nothing and leave the start day itself.
            event->setEnd(event->allDay() ? start.addDays(std::max<qint64>(seconds / 86400 - 1, 0)) : start.addSecs(seconds));
        }
    } else if (event->allDay()) {
        event->setEnd(start);
    }

    readAlarms(vevent, *event);
    return event;
}

// Stores a trigger as seconds from the start of the event, negative before it. The event's start,
// end and all-day flag must be set already.
void ICalReader::readAlarms(icalcomponent *vevent, CalendarEvent &event)
{
    for (icalcomponent *valarm : childComponents(vevent, ICAL_VALARM_COMPONENT)) {
        CalendarAlarm alarm;
        if (icalproperty *action = icalcomponent_get_first_property(valarm, ICAL_ACTION_PROPERTY)) {
            alarm.setType(alarmType(icalproperty_get_action(action)));
        }
        if (icalproperty *description = icalcomponent_get_first_property(valarm, ICAL_DESCRIPTION_PROPERTY)) {
            alarm.setText(toQString(icalproperty_get_description(description)));
        }
        if (icalproperty *trigger = icalcomponent_get_first_property(valarm, ICAL_TRIGGER_PROPERTY)) {
            const icaltriggertype value = icalproperty_get_trigger(trigger);
            if (!icaltime_is_null_time(value.time)) {
                // An alarm at a fixed time keeps its distance to the start.
                const QDateTime time = readTime(trigger, value.time);
                // A start at 09:00 and a trigger at 08:45 give -900. Without a valid start there
                // is no distance to take, and the alarm keeps its default offset.
                if (time.isValid() && event.start().isValid()) {
                    alarm.setStartOffset(clampedSeconds(event.start().secsTo(time)));
                }
            } else {
                qint64 offset = icaldurationtype_as_int(value.duration);
                icalparameter *related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
                // A trigger relative to the end is moved by the length of the event: for 09:00 to
                // 10:00, -PT15M gives -900 + 3600 = 2700, which is 09:45. When the event has no
                // valid end, the offset counts from the start.
                if (related && icalparameter_get_related(related) == ICAL_RELATED_END && event.end().isValid()) {
                    // The stored end of an all-day event is its last day, so the day taken off in
                    // readEvent is added back.
                    const QDateTime end = event.allDay() ? event.end().addDays(1) : event.end();
                    offset += event.start().secsTo(end);
                }
                alarm.setStartOffset(clampedSeconds(offset));
            }
        }
        for (icalproperty *property = icalcomponent_get_first_property(valarm, ICAL_X_PROPERTY); property;
             property = icalcomponent_get_next_property(valarm, ICAL_X_PROPERTY)) {
            const char *name = icalproperty_get_x_name(property);
            if (name && qstricmp(name, alarmEnabledProperty) == 0) {
                // Any value but FALSE enables the alarm; without this property it keeps its
                // default state.
                alarm.setEnabled(customValue(property).compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0);
            }
        }
        event.addAlarm(alarm);
    }
}
