/*
 * Accepts version 1 data by size and version nibble, and works out dates from a day number and a
 * half-hour slot, taking the year from a context date.
 */
#include "ssbv1ticket.h"

#include "tickets/dayofyear_p.h"

namespace Trivaro {

SSBv1Ticket::SSBv1Ticket() = default;

SSBv1Ticket::SSBv1Ticket(const QByteArray &data)
{
    setData(data, maybeSSB(data));
}

bool SSBv1Ticket::isValid() const
{
    return !m_data.isEmpty();
}

QByteArray SSBv1Ticket::rawData() const
{
    return m_data;
}

bool SSBv1Ticket::maybeSSB(const QByteArray &data)
{
    // The size test comes first, so at(0) is not reached for empty data.
    return data.size() >= 107 && data.size() <= 111 && (static_cast<quint8>(data.at(0)) >> 4) == 1;
}

QDate SSBv1Ticket::firstDayOfValidity(const QDateTime &contextDate) const
{
    if (!isValid() || !contextDate.isValid()) {
        return {};
    }
    const auto day = firstDayOfValidityDay();
    if (day < 1 || day > 366) {
        return {};
    }
    // The context's year is used as it is: day 2 with a context in December 2024 gives 2 January
    // 2024.
    return DayOfYear::date(contextDate.date().year(), day);
}

QDate SSBv1Ticket::firstDayOfValidity() const
{
    return firstDayOfValidity(QDateTime::currentDateTime());
}

QDateTime SSBv1Ticket::departureTime(const QDateTime &contextDate) const
{
    if (!isValid()) {
        return {};
    }
    const auto slot = departureTimeSlot();
    const auto day = firstDayOfValidity(contextDate);
    // Slot 1 is 00:00 and slot 48 is 23:30. An invalid context shows up here as an invalid day.
    if (slot < 1 || slot > 48 || !day.isValid()) {
        return {};
    }
    // The slot is a wall-clock half hour, also on days with a daylight-saving change.
    return QDateTime(day, QTime(0, 0).addSecs((slot - 1) * 1800));
}

QDateTime SSBv1Ticket::departureTime() const
{
    return departureTime(QDateTime::currentDateTime());
}

}
