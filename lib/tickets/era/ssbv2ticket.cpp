/*
 * Keeps the bytes of an accepted ticket and turns its day-of-year fields into calendar dates.
 * Rejected bytes leave m_data empty, which isValid() reports. The day fields carry no year, so a
 * context date supplies it, by default the current time.
 */
#include "ssbv2ticket.h"

#include "tickets/dayofyear_p.h"

namespace Trivaro {

SSBv2Ticket::SSBv2Ticket() = default;

SSBv2Ticket::SSBv2Ticket(const QByteArray &data)
{
    if (!maybeSSB(data)) {
        clearData();
        return;
    }
    m_data = data;
    // The counts are read from m_data, so it is set before this test. Seven bits reach 127, hence
    // 100 to 127 are rejected.
    if (numberOfAdultPassengers() > 99 || numberOfChildPassengers() > 99) {
        clearData();
    }
}

bool SSBv2Ticket::isValid() const
{
    return !m_data.isEmpty();
}

QByteArray SSBv2Ticket::rawData() const
{
    return m_data;
}

bool SSBv2Ticket::maybeSSB(const QByteArray &data)
{
    return data.size() >= 67 && data.size() <= 114 && (static_cast<quint8>(data.at(0)) >> 4) == 2;
}

QDate SSBv2Ticket::firstDayOfValidity(const QDateTime &contextDate) const
{
    if (!isValid() || firstDayOfValidityDay() > 366) {
        return {};
    }
    return DayOfYear::notBefore(firstDayOfValidityDay(), contextDate);
}

QDate SSBv2Ticket::firstDayOfValidity() const
{
    return firstDayOfValidity(QDateTime::currentDateTime());
}

QDate SSBv2Ticket::lastDayOfValidity(const QDateTime &contextDate) const
{
    const auto day = lastDayOfValidityDay();
    if (!isValid() || !contextDate.isValid() || day > 366) {
        return {};
    }
    const auto contextYear = contextDate.date().year();
    const auto candidate = DayOfYear::date(contextYear, day);
    const auto firstDay = firstDayOfValidity(contextDate);
    // With context 1 June 2024, first day 100 and last day 300, validity starts in April 2025, so
    // October 2024 is too early and day 300 of 2025 is returned.
    if (candidate < contextDate.date() || (firstDay.isValid() && candidate < firstDay)) {
        return DayOfYear::date(contextYear + 1, day);
    }
    return candidate;
}

QDate SSBv2Ticket::lastDayOfValidity() const
{
    return lastDayOfValidity(QDateTime::currentDateTime());
}

}
