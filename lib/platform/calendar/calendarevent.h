#pragma once

#include "trivaro_export.h"

#include "platform/calendar/calendaralarm.h"

#include <QDateTime>
#include <QMap>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVector>

namespace Trivaro {

class CalendarEventPrivate;

/// One event of a calendar (an iCalendar VEVENT), reflected as a gadget so that extractor
/// filters and scripts can read its fields.
///
/// All-day events keep only the dates of start and end; the end is the last day of the event
/// (inclusive), unlike iCalendar text, where it is the day after.
class TRIVARO_EXPORT CalendarEvent
{
    Q_GADGET
    Q_PROPERTY(QString uid READ uid WRITE setUid)
    Q_PROPERTY(QString summary READ summary WRITE setSummary)
    Q_PROPERTY(QString description READ description WRITE setDescription)
    Q_PROPERTY(QString location READ location WRITE setLocation)
    Q_PROPERTY(bool hasGeo READ hasGeo)
    Q_PROPERTY(float geoLatitude READ geoLatitude WRITE setGeoLatitude)
    Q_PROPERTY(float geoLongitude READ geoLongitude WRITE setGeoLongitude)
    Q_PROPERTY(QDateTime start READ start WRITE setStart)
    Q_PROPERTY(QDateTime end READ end WRITE setEnd)
    Q_PROPERTY(bool allDay READ allDay WRITE setAllDay)
    Q_PROPERTY(Trivaro::CalendarEvent::Transparency transparency READ transparency WRITE setTransparency)
    Q_PROPERTY(QUrl url READ url WRITE setUrl)
    Q_PROPERTY(bool recurs READ recurs)
    Q_PROPERTY(QStringList recurrenceRules READ recurrenceRules WRITE setRecurrenceRules)
    Q_PROPERTY(bool hasRecurrenceId READ hasRecurrenceId)
    Q_PROPERTY(QDateTime recurrenceId READ recurrenceId WRITE setRecurrenceId)
public:
    using Ptr = QSharedPointer<CalendarEvent>;

    /// Whether the event blocks time in free/busy searches (the iCalendar TRANSP).
    enum Transparency {
        Opaque,
        Transparent,
    };
    Q_ENUM(Transparency)

    CalendarEvent();
    CalendarEvent(const CalendarEvent &other);
    CalendarEvent(CalendarEvent &&other) noexcept;
    ~CalendarEvent();
    CalendarEvent &operator=(const CalendarEvent &other);
    CalendarEvent &operator=(CalendarEvent &&other) noexcept;

    QString uid() const;
    void setUid(const QString &uid);
    QString summary() const;
    void setSummary(const QString &summary);
    QString description() const;
    void setDescription(const QString &description);
    /// The location as free text.
    QString location() const;
    void setLocation(const QString &location);

    /// True when both coordinates are set (not NaN).
    bool hasGeo() const;
    float geoLatitude() const;
    void setGeoLatitude(float latitude);
    float geoLongitude() const;
    void setGeoLongitude(float longitude);

    QDateTime start() const;
    void setStart(const QDateTime &start);
    /// Invalid when the event has no end of its own.
    QDateTime end() const;
    void setEnd(const QDateTime &end);
    bool allDay() const;
    void setAllDay(bool allDay);
    Transparency transparency() const;
    void setTransparency(Transparency transparency);
    QUrl url() const;
    void setUrl(const QUrl &url);

    /// True when the event repeats, by a rule or by further dates; occurrences are not expanded.
    bool recurs() const;
    /// The recurrence rules in their iCalendar form ("FREQ=WEEKLY;COUNT=4").
    QStringList recurrenceRules() const;
    void setRecurrenceRules(const QStringList &rules);
    /// Further start times beyond the event's own (iCalendar RDATE).
    QVector<QDateTime> recurrenceDates() const;
    void setRecurrenceDates(const QVector<QDateTime> &dates);
    /// An event with a recurrence id replaces one occurrence of a recurring event.
    bool hasRecurrenceId() const;
    QDateTime recurrenceId() const;
    void setRecurrenceId(const QDateTime &recurrenceId);

    QVector<CalendarAlarm> alarms() const;
    void addAlarm(const CalendarAlarm &alarm);
    void clearAlarms();

    /// The custom property "X-NORVEL-" + @p application + "-" + @p key; empty when absent.
    Q_INVOKABLE QString customProperty(const QString &application, const QString &key) const;
    /// An empty @p value removes the property. Application and key are letters, digits and "-".
    void setCustomProperty(const QString &application, const QString &key, const QString &value);
    void removeCustomProperty(const QString &application, const QString &key);
    /// An X- property outside the "X-NORVEL-" family, by its full name ("X-FOO"); empty when absent.
    Q_INVOKABLE QString nonNorvelCustomProperty(const QString &name) const;
    /// An empty @p value removes the property. Names in the "X-NORVEL-" family are refused.
    void setNonNorvelCustomProperty(const QString &name, const QString &value);
    /// Every X- property, both families, by its full upper-case name.
    QMap<QString, QString> customProperties() const;
    /// Replaces all X- properties; entries with names that are not X- names are left out.
    void setCustomProperties(const QMap<QString, QString> &properties);

private:
    QSharedDataPointer<CalendarEventPrivate> d;
};

}

Q_DECLARE_METATYPE(Trivaro::CalendarEvent)
Q_DECLARE_METATYPE(Trivaro::CalendarEvent::Ptr)
