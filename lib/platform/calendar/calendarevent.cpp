/*
 * Holds an event's fields in a copy-on-write block that copies share until one is changed. Plain
 * accessors pass single fields through unchecked; the rules lie in the custom properties, where
 * two families of X- names share one map. One family is reached by application and key, from which
 * norvelName() builds the full name, the other by full name, with the first family's prefix turned
 * away. Names are checked before they are stored, and empty values are not stored at all.
 */
#include "calendarevent.h"

#include "util/logging_p.h"

#include <cmath>
#include <limits>

using namespace Trivaro;

namespace Trivaro {
class CalendarEventPrivate : public QSharedData
{
public:
    QString uid;
    QString summary;
    QString description;
    QString location;
    // NaN marks a coordinate as unset, since 0 is a valid latitude and longitude.
    float geoLatitude = std::numeric_limits<float>::quiet_NaN();
    float geoLongitude = std::numeric_limits<float>::quiet_NaN();
    QDateTime start;
    QDateTime end;
    bool allDay = false;
    CalendarEvent::Transparency transparency = CalendarEvent::Opaque;
    QUrl url;
    QStringList recurrenceRules;
    QVector<QDateTime> recurrenceDates;
    // Invalid until set; hasRecurrenceId() relies on that instead of a separate flag.
    QDateTime recurrenceId;
    QVector<CalendarAlarm> alarms;
    // Keyed by the upper-case name: iCalendar names are case-insensitive.
    QMap<QString, QString> customProperties;
};
}

static const QLatin1String norvelPrefix("X-NORVEL-");

// Letters, digits and "-" only: anything else would break the property line it is written into.
static bool isNameText(QStringView text)
{
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        const auto u = c.unicode();
        // Explicit ASCII ranges, because QChar's own letter and digit tests would also accept
        // characters such as "é".
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-')) {
            return false;
        }
    }
    return true;
}

static bool isXName(QStringView name)
{
    // Something must follow the prefix: "x-foo" passes, while "X-" and "X-A:B" do not.
    return name.size() > 2 && name.startsWith(QLatin1String("X-"), Qt::CaseInsensitive) && isNameText(name.mid(2));
}

static QString norvelName(const QString &application, const QString &key)
{
    if (!isNameText(application) || !isNameText(key)) {
        return {};
    }
    // "app" and "key" give "X-NORVEL-APP-KEY". As "-" is allowed in both parts, "A-B" with "C" and
    // "A" with "B-C" name the same property.
    return QString(norvelPrefix + application + QLatin1Char('-') + key).toUpper();
}

CalendarEvent::CalendarEvent()
    : d(new CalendarEventPrivate)
{ }

CalendarEvent::CalendarEvent(const CalendarEvent &other) = default;
// Leaves the source without a data block, so it may only be assigned to or destroyed afterwards.
CalendarEvent::CalendarEvent(CalendarEvent &&other) noexcept = default;
CalendarEvent::~CalendarEvent() = default;
CalendarEvent &CalendarEvent::operator=(const CalendarEvent &other) = default;
CalendarEvent &CalendarEvent::operator=(CalendarEvent &&other) noexcept = default;

QString CalendarEvent::uid() const
{
    return d->uid;
}

void CalendarEvent::setUid(const QString &uid)
{
    d->uid = uid;
}

QString CalendarEvent::summary() const
{
    return d->summary;
}

void CalendarEvent::setSummary(const QString &summary)
{
    d->summary = summary;
}

QString CalendarEvent::description() const
{
    return d->description;
}

void CalendarEvent::setDescription(const QString &description)
{
    d->description = description;
}

QString CalendarEvent::location() const
{
    return d->location;
}

void CalendarEvent::setLocation(const QString &location)
{
    d->location = location;
}

bool CalendarEvent::hasGeo() const
{
    return !std::isnan(d->geoLatitude) && !std::isnan(d->geoLongitude);
}

float CalendarEvent::geoLatitude() const
{
    return d->geoLatitude;
}

void CalendarEvent::setGeoLatitude(float latitude)
{
    d->geoLatitude = latitude;
}

float CalendarEvent::geoLongitude() const
{
    return d->geoLongitude;
}

void CalendarEvent::setGeoLongitude(float longitude)
{
    d->geoLongitude = longitude;
}

QDateTime CalendarEvent::start() const
{
    return d->start;
}

void CalendarEvent::setStart(const QDateTime &start)
{
    d->start = start;
}

QDateTime CalendarEvent::end() const
{
    return d->end;
}

void CalendarEvent::setEnd(const QDateTime &end)
{
    d->end = end;
}

bool CalendarEvent::allDay() const
{
    return d->allDay;
}

void CalendarEvent::setAllDay(bool allDay)
{
    // Only the flag changes. Start and end keep their time parts, which Calendar's date queries
    // ignore for all-day events.
    d->allDay = allDay;
}

CalendarEvent::Transparency CalendarEvent::transparency() const
{
    return d->transparency;
}

void CalendarEvent::setTransparency(Transparency transparency)
{
    d->transparency = transparency;
}

QUrl CalendarEvent::url() const
{
    return d->url;
}

void CalendarEvent::setUrl(const QUrl &url)
{
    d->url = url;
}

bool CalendarEvent::recurs() const
{
    // A recurrence id does not count: an event that replaces one occurrence does not itself
    // repeat.
    return !d->recurrenceRules.isEmpty() || !d->recurrenceDates.isEmpty();
}

QStringList CalendarEvent::recurrenceRules() const
{
    return d->recurrenceRules;
}

void CalendarEvent::setRecurrenceRules(const QStringList &rules)
{
    d->recurrenceRules = rules;
}

QVector<QDateTime> CalendarEvent::recurrenceDates() const
{
    return d->recurrenceDates;
}

void CalendarEvent::setRecurrenceDates(const QVector<QDateTime> &dates)
{
    d->recurrenceDates = dates;
}

bool CalendarEvent::hasRecurrenceId() const
{
    return d->recurrenceId.isValid();
}

QDateTime CalendarEvent::recurrenceId() const
{
    return d->recurrenceId;
}

void CalendarEvent::setRecurrenceId(const QDateTime &recurrenceId)
{
    d->recurrenceId = recurrenceId;
}

QVector<CalendarAlarm> CalendarEvent::alarms() const
{
    // The list is returned by value, so changing an alarm in it does not reach the event; use
    // clearAlarms() and addAlarm() to replace alarms.
    return d->alarms;
}

void CalendarEvent::addAlarm(const CalendarAlarm &alarm)
{
    d->alarms.push_back(alarm);
}

void CalendarEvent::clearAlarms()
{
    d->alarms.clear();
}

QString CalendarEvent::customProperty(const QString &application, const QString &key) const
{
    const QString name = norvelName(application, key);
    // An invalid name reads like an absent property, without the log message that setting it
    // gives.
    return name.isEmpty() ? QString() : d->customProperties.value(name);
}

void CalendarEvent::setCustomProperty(const QString &application, const QString &key, const QString &value)
{
    const QString name = norvelName(application, key);
    if (name.isEmpty()) {
        qCDebug(generalLogCategory) << "invalid custom property name:" << application << key;
        return;
    }
    if (value.isEmpty()) {
        // Reading gives an empty string for an absent property anyway, so storing an empty value
        // would only add an entry to customProperties().
        d->customProperties.remove(name);
    } else {
        d->customProperties.insert(name, value);
    }
}

void CalendarEvent::removeCustomProperty(const QString &application, const QString &key)
{
    const QString name = norvelName(application, key);
    if (!name.isEmpty()) {
        d->customProperties.remove(name);
    }
}

QString CalendarEvent::nonNorvelCustomProperty(const QString &name) const
{
    // Keeps the two families apart: a name with this prefix, in upper or lower case, gives nothing
    // here even when the property is stored.
    if (name.startsWith(norvelPrefix, Qt::CaseInsensitive)) {
        return {};
    }
    // The name needs no further check, as the setters let only X- names into the map and others
    // are simply not found.
    return d->customProperties.value(name.toUpper());
}

void CalendarEvent::setNonNorvelCustomProperty(const QString &name, const QString &value)
{
    // "X-FOO" is accepted; "FOO" fails the first test and "x-norvel-app-key" the second. A refused
    // name leaves the map as it was.
    if (!isXName(name) || name.startsWith(norvelPrefix, Qt::CaseInsensitive)) {
        qCDebug(generalLogCategory) << "invalid custom property name:" << name;
        return;
    }
    if (value.isEmpty()) {
        d->customProperties.remove(name.toUpper());
    } else {
        d->customProperties.insert(name.toUpper(), value);
    }
}

QMap<QString, QString> CalendarEvent::customProperties() const
{
    return d->customProperties;
}

void CalendarEvent::setCustomProperties(const QMap<QString, QString> &properties)
{
    // The old properties go first, even if none of the new entries is accepted.
    d->customProperties.clear();
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        // Both families are accepted here, so a map from customProperties() can be put back
        // unchanged.
        if (isXName(it.key()) && !it.value().isEmpty()) {
            // Names that differ only in case fall together and the last one wins. QMap iterates in
            // key order, with capitals first, so the value of "X-foo" replaces that of "X-FOO".
            d->customProperties.insert(it.key().toUpper(), it.value());
        }
    }
}
