/*
 * Builds the libical component tree for a Calendar. All events are converted before anything but
 * the header is attached, because converting their times is what tells m_times which zones are in
 * use; the zone definitions are then added, and the events after them. Empty texts and null times
 * are left out instead of being written as empty properties. Each component or property passes to
 * its parent when added, so the returned root owns the whole tree.
 */
#include "icalwriter_p.h"

#include "platform/calendar/calendar.h"

#include <vector>

using namespace Trivaro;
using namespace Trivaro::ICalSupport;

namespace {

const char defaultProductId[] = "-//Trivaro//NONSGML Trivaro//EN";

icalproperty_action alarmAction(CalendarAlarm::Type type)
{
    switch (type) {
    case CalendarAlarm::Display:
        return ICAL_ACTION_DISPLAY;
    case CalendarAlarm::Audio:
        return ICAL_ACTION_AUDIO;
    case CalendarAlarm::Email:
        return ICAL_ACTION_EMAIL;
    case CalendarAlarm::Procedure:
        return ICAL_ACTION_PROCEDURE;
    case CalendarAlarm::Invalid:
        break;
    }
    return ICAL_ACTION_NONE;
}

// Takes the libical constructor for the property as make. The UTF-8 buffer is a temporary that
// lasts until the end of the statement, which is enough because libical copies the string.
void addText(icalcomponent *component, icalproperty *(*make)(const char *), const QString &text)
{
    if (!text.isEmpty()) {
        icalcomponent_add_property(component, make(text.toUtf8().constData()));
    }
}

icalcomponent *alarmComponent(const CalendarAlarm &alarm)
{
    icalcomponent *valarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
    // Invalid maps to ICAL_ACTION_NONE, and the alarm is then written without an ACTION.
    const icalproperty_action action = alarmAction(alarm.type());
    if (action != ICAL_ACTION_NONE) {
        icalcomponent_add_property(valarm, icalproperty_new_action(action));
    }
    icaltriggertype trigger;
    // The null time marks the trigger as a duration. It counts from the start of the event, so an
    // offset of -900 is written as -PT15M.
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_from_int(alarm.startOffset());
    icalcomponent_add_property(valarm, icalproperty_new_trigger(trigger));
    addText(valarm, icalproperty_new_description, alarm.text());
    // Enabled alarms carry no marker; ICalReader::readAlarms looks for this property and its value
    // FALSE.
    if (!alarm.isEnabled()) {
        icalproperty *disabled = icalproperty_new_x("FALSE");
        icalproperty_set_x_name(disabled, alarmEnabledProperty);
        icalcomponent_add_property(valarm, disabled);
    }
    return valarm;
}

}

ComponentPtr ICalWriter::write(const Calendar &calendar)
{
    ComponentPtr vcalendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(vcalendar.get(), icalproperty_new_version("2.0"));
    const QString productId = calendar.productId();
    icalcomponent_add_property(vcalendar.get(),
        icalproperty_new_prodid(productId.isEmpty() ? defaultProductId : productId.toUtf8().constData()));

    // The definitions go first, for readers that resolve a TZID as soon as they meet it.
    std::vector<icalcomponent *> vevents;
    const auto events = calendar.events();
    vevents.reserve(events.size());
    for (const auto &event : events) {
        // The new components have no owner until the loop below attaches them to the calendar.
        vevents.push_back(writeEvent(*event));
    }
    m_times.addTimeZones(vcalendar.get());
    for (icalcomponent *vevent : vevents) {
        icalcomponent_add_component(vcalendar.get(), vevent);
    }
    return vcalendar;
}

// Returns a component that the caller must attach to a parent or free. Its times go through
// m_times, which collects their zones on the way.
icalcomponent *ICalWriter::writeEvent(const CalendarEvent &event)
{
    icalcomponent *vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    addText(vevent, icalproperty_new_uid, event.uid());
    // DTSTAMP is the moment of writing, so writing an unchanged calendar again gives different
    // text.
    icalcomponent_add_property(vevent, icalproperty_new_dtstamp(icaltime_current_time_with_zone(icaltimezone_get_utc_timezone())));
    addText(vevent, icalproperty_new_summary, event.summary());
    addText(vevent, icalproperty_new_description, event.description());
    addText(vevent, icalproperty_new_location, event.location());
    if (event.hasGeo()) {
        icalgeotype geo;
        geo.lat = event.geoLatitude();
        geo.lon = event.geoLongitude();
        icalcomponent_add_property(vevent, icalproperty_new_geo(geo));
    }

    const bool allDay = event.allDay();
    // For an all-day event the start, end, recurrence dates and recurrence id are all written as
    // plain dates, which have no TZID.
    const auto start = m_times.time(event.start(), allDay);
    if (!icaltime_is_null_time(start.time)) {
        icalcomponent_add_property(vevent, withTzid(icalproperty_new_dtstart(start.time), start.tzid));
    }
    // iCalendar ends all-day events on the day after their last day.
    const auto end = m_times.time(allDay && event.end().isValid() ? event.end().addDays(1) : event.end(), allDay);
    // A last day of 10 May is written as 11 May, and ICalReader::readEvent takes the day off
    // again. An event without a valid end gets no DTEND.
    if (!icaltime_is_null_time(end.time)) {
        icalcomponent_add_property(vevent, withTzid(icalproperty_new_dtend(end.time), end.tzid));
    }
    icalcomponent_add_property(vevent,
        icalproperty_new_transp(event.transparency() == CalendarEvent::Transparent ? ICAL_TRANSP_TRANSPARENT : ICAL_TRANSP_OPAQUE));
    if (event.url().isValid()) {
        icalcomponent_add_property(vevent, icalproperty_new_url(event.url().toEncoded().constData()));
    }

    for (const QString &text : event.recurrenceRules()) {
        const icalrecurrencetype rule = icalrecurrencetype_from_string(text.toUtf8().constData());
        // Rules are stored as text and parsed again here; a text that libical cannot parse comes
        // back without a frequency and is skipped.
        if (rule.freq != ICAL_NO_RECURRENCE) {
            icalcomponent_add_property(vevent, icalproperty_new_rrule(rule));
        }
    }
    for (const QDateTime &dateTime : event.recurrenceDates()) {
        const auto time = m_times.time(dateTime, allDay);
        if (!icaltime_is_null_time(time.time)) {
            icaldatetimeperiodtype date;
            date.time = time.time;
            // An RDATE value can be a time or a period; the null period makes it a time.
            date.period = icalperiodtype_null_period();
            icalcomponent_add_property(vevent, withTzid(icalproperty_new_rdate(date), time.tzid));
        }
    }
    const auto recurrenceId = m_times.time(event.recurrenceId(), allDay);
    if (!icaltime_is_null_time(recurrenceId.time)) {
        icalcomponent_add_property(vevent, withTzid(icalproperty_new_recurrenceid(recurrenceId.time), recurrenceId.tzid));
    }

    const auto customProperties = event.customProperties();
    // The keys of the map are complete property names, and its sorted order gives the same
    // sequence on each write.
    for (auto it = customProperties.begin(); it != customProperties.end(); ++it) {
        // Written as raw X values, which libical escapes only where iCalendar text must be.
        icalproperty *property = icalproperty_new_x(it.value().toUtf8().constData());
        icalproperty_set_x_name(property, it.key().toUtf8().constData());
        icalcomponent_add_property(vevent, property);
    }

    for (const auto &alarm : event.alarms()) {
        icalcomponent_add_component(vevent, alarmComponent(alarm));
    }
    return vevent;
}
