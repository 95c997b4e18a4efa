/*
 * Holds an alarm's fields in a copy-on-write block: copies share it until a setter runs on one of
 * them, which then gets a block of its own. The setters store what they are given, without checks.
 */
#include "calendaralarm.h"

using namespace Trivaro;

namespace Trivaro {
class CalendarAlarmPrivate : public QSharedData
{
public:
    CalendarAlarm::Type type = CalendarAlarm::Invalid;
    QString text;
    int startOffset = 0;
    bool enabled = true;
};
}

CalendarAlarm::CalendarAlarm()
    : d(new CalendarAlarmPrivate)
{ }

CalendarAlarm::CalendarAlarm(const CalendarAlarm &other) = default;
// Moving takes the block and leaves the source without one, so a moved-from alarm may only be
// assigned to or destroyed.
CalendarAlarm::CalendarAlarm(CalendarAlarm &&other) noexcept = default;
CalendarAlarm::~CalendarAlarm() = default;
CalendarAlarm &CalendarAlarm::operator=(const CalendarAlarm &other) = default;
CalendarAlarm &CalendarAlarm::operator=(CalendarAlarm &&other) noexcept = default;

CalendarAlarm::Type CalendarAlarm::type() const
{
    return d->type;
}

void CalendarAlarm::setType(Type type)
{
    d->type = type;
}

QString CalendarAlarm::text() const
{
    return d->text;
}

void CalendarAlarm::setText(const QString &text)
{
    d->text = text;
}

int CalendarAlarm::startOffset() const
{
    return d->startOffset;
}

void CalendarAlarm::setStartOffset(int seconds)
{
    d->startOffset = seconds;
}

bool CalendarAlarm::isEnabled() const
{
    return d->enabled;
}

void CalendarAlarm::setEnabled(bool enabled)
{
    d->enabled = enabled;
}

bool CalendarAlarm::operator==(const CalendarAlarm &other) const
{
    // Comparing the pointers only tells whether the block is shared; alarms built separately need
    // the comparison by field.
    return d == other.d
        || (d->type == other.d->type && d->text == other.d->text && d->startOffset == other.d->startOffset
            && d->enabled == other.d->enabled);
}
