/*
 * Converts between iCalendar text and a Calendar by way of libical's component tree. Reading
 * checks the structure of the text, parses it and adds the events of each VCALENDAR found to the
 * caller's calendar; writing has ICalWriter build the tree and then prints it.
 */
#include "icalendarformat.h"

#include "platform/calendar/calendar.h"
#include "platform/calendar/icalreader_p.h"
#include "platform/calendar/icalwriter_p.h"
#include "util/logging_p.h"

#include <vector>

using namespace Trivaro;
using namespace Trivaro::ICalSupport;

namespace {

// A file may hold several calendars, which libical gathers below an XROOT component.
std::vector<icalcomponent *> calendarsIn(icalcomponent *root)
{
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) {
        return { root };
    }
    if (icalcomponent_isa(root) == ICAL_XROOT_COMPONENT) {
        // The components still belong to the tree, so root must outlive their use.
        return childComponents(root, ICAL_VCALENDAR_COMPONENT);
    }
    return {};
}

}

bool ICalendarFormat::fromData(Calendar &calendar, const QByteArray &data)
{
    // Cleared before anything can fail, so that a failed load does not report the identifier of an
    // earlier one.
    m_loadedProductId.clear();
    // Must come before parsing, which builds the whole tree.
    if (!ICalReader::hasBoundedStructure(data)) {
        qCDebug(generalLogCategory) << "iCalendar components nested deeper than" << ICalReader::MaximumNesting << "or more than"
                                    << ICalReader::MaximumTimeZoneComponents << "time zone definitions";
        return false;
    }
    // QByteArray keeps a terminating NUL; libical reads up to the first one.
    const ComponentPtr root(icalparser_parse_string(data.constData()));
    if (!root) {
        return false;
    }
    const auto calendars = calendarsIn(root.get());
    if (calendars.empty()) {
        return false;
    }
    for (icalcomponent *vcalendar : calendars) {
        // The first calendar with a non-empty identifier decides; later ones are ignored.
        if (m_loadedProductId.isEmpty()) {
            if (icalproperty *productId = icalcomponent_get_first_property(vcalendar, ICAL_PRODID_PROPERTY)) {
                m_loadedProductId = toQString(icalproperty_get_prodid(productId));
            }
        }
        ICalReader reader(vcalendar);
        for (const auto &event : reader.events()) {
            calendar.addEvent(event);
        }
    }
    // Also reached when the calendars hold no events.
    return true;
}

QString ICalendarFormat::loadedProductId() const
{
    return m_loadedProductId;
}

QByteArray ICalendarFormat::toData(const Calendar &calendar) const
{
    const ComponentPtr vcalendar = ICalWriter().write(calendar);
    // The "_r" variant gives the caller a buffer to free, hence the copy into the result before
    // its release.
    char *text = icalcomponent_as_ical_string_r(vcalendar.get());
    const QByteArray result(text);
    icalmemory_free_buffer(text);
    return result;
}
