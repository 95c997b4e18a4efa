#pragma once

#include "trivaro_export.h"

#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>

namespace Trivaro {

class CalendarAlarmPrivate;

/// A reminder of a calendar event, due at an offset from the event's start.
class TRIVARO_EXPORT CalendarAlarm
{
    Q_GADGET
    Q_PROPERTY(Trivaro::CalendarAlarm::Type type READ type WRITE setType)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(int startOffset READ startOffset WRITE setStartOffset)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
public:
    /// What the alarm does when it is due (the iCalendar ACTION).
    enum Type {
        Invalid,
        Display,
        Audio,
        Email,
        Procedure,
    };
    Q_ENUM(Type)

    /// An enabled alarm of type Invalid, due at the event's start.
    CalendarAlarm();
    CalendarAlarm(const CalendarAlarm &other);
    CalendarAlarm(CalendarAlarm &&other) noexcept;
    ~CalendarAlarm();
    CalendarAlarm &operator=(const CalendarAlarm &other);
    CalendarAlarm &operator=(CalendarAlarm &&other) noexcept;

    Type type() const;
    void setType(Type type);
    /// The text shown by a display alarm.
    QString text() const;
    void setText(const QString &text);
    /// Seconds from the event's start to the alarm; negative before the start.
    int startOffset() const;
    void setStartOffset(int seconds);
    bool isEnabled() const;
    void setEnabled(bool enabled);

    bool operator==(const CalendarAlarm &other) const;
    bool operator!=(const CalendarAlarm &other) const { return !(*this == other); }

private:
    QSharedDataPointer<CalendarAlarmPrivate> d;
};

}

Q_DECLARE_METATYPE(Trivaro::CalendarAlarm)
