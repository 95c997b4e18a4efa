#pragma once

#include <libical/ical.h>

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace Trivaro::ICalSupport {

/// Marks a disabled alarm ("FALSE"); iCalendar has no such state of its own.
constexpr char alarmEnabledProperty[] = "X-NORVEL-TRIVARO-ENABLED";

struct ComponentFree
{
    void operator()(icalcomponent *component) const
    {
        if (component) {
            icalcomponent_free(component);
        }
    }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

/// The children of @p parent of @p kind, in order. A component has one built-in iterator, which
/// a nested walk over the same component would reset; this one is external.
inline std::vector<icalcomponent *> childComponents(icalcomponent *parent, icalcomponent_kind kind)
{
    std::vector<icalcomponent *> children;
    for (icalcompiter it = icalcomponent_begin_component(parent, kind); icalcompiter_deref(&it); icalcompiter_next(&it)) {
        children.push_back(icalcompiter_deref(&it));
    }
    return children;
}

/// Text that libical returns, null for a null pointer.
inline QString toQString(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

/// The TZID parameter of a property; null when it has none.
inline QByteArray tzidParameter(icalproperty *property)
{
    icalparameter *parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    const char *tzid = parameter ? icalparameter_get_tzid(parameter) : nullptr;
    return tzid ? QByteArray(tzid) : QByteArray();
}

/// Whether a zone name may be handed to libical's built-in zone lookup, which opens the file
/// of that name below the zone directory: path segments of name characters, none of them "." or "..".
bool isConfinedZoneName(const QByteArray &name);

}
