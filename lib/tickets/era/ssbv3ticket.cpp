/*
 * Keeps a ticket accepted by size and version, and derives its dates in a chain: the context date
 * gives the year of issue, the year and issuing day give the issue date, and the type-specific
 * dates are day offsets from that. A failed step yields a null date, which passes through the
 * later ones.
 */
#include "ssbv3ticket.h"

#include "tickets/dayofyear_p.h"

namespace Trivaro {

SSBv3Ticket::SSBv3Ticket() = default;

SSBv3Ticket::SSBv3Ticket(const QByteArray &data)
{
    setData(data, maybeSSB(data));
}

bool SSBv3Ticket::isValid() const
{
    return !m_data.isEmpty();
}

QByteArray SSBv3Ticket::rawData() const
{
    return m_data;
}

bool SSBv3Ticket::maybeSSB(const QByteArray &data)
{
    return data.size() >= 114 && data.size() <= 122 && (static_cast<quint8>(data.at(0)) >> 4) == 3;
}

QString SSBv3Ticket::readString(int start, int count) const
{
    return readText(start, count, Alphabet::Ascii);
}

QDate SSBv3Ticket::issueDate(const QDateTime &contextDate) const
{
    if (!isValid() || !contextDate.isValid() || ticketTypeCode() >= 5) {
        return {};
    }
    // Tickets are issued before they are used: a year digit ahead of the context's lies in the past decade.
    const auto year = DayOfYear::yearWithLastDigit(yearOfIssue(), contextDate.date().year());
    // With context year 2024, a year digit of 4 gives 2024 and a 9 gives 2019.
    return DayOfYear::date(year, issuingDay());
}

QDate SSBv3Ticket::issueDate() const
{
    return issueDate(QDateTime::currentDateTime());
}

QDate SSBv3Ticket::type1DepartureDay(const QDateTime &contextDate) const
{
    // Type 2 tickets keep station data in the bits read here, so the type must be checked before
    // the offset is used.
    if (!isValid() || ticketTypeCode() != IRT_RES_BOA) {
        return {};
    }
    // Adding days crosses the year's end by itself: issued 30 December with offset 3 gives 2
    // January. A null issue date stays null.
    return issueDate(contextDate).addDays(type1DepartureDate());
}

QDate SSBv3Ticket::type1DepartureDay() const
{
    return type1DepartureDay(QDateTime::currentDateTime());
}

QDate SSBv3Ticket::type2ValidFrom(const QDateTime &contextDate) const
{
    if (!isValid() || ticketTypeCode() != NRT) {
        return {};
    }
    return issueDate(contextDate).addDays(type2FirstDayOfValidity());
}

QDate SSBv3Ticket::type2ValidFrom() const
{
    return type2ValidFrom(QDateTime::currentDateTime());
}

QDate SSBv3Ticket::type2ValidUntil(const QDateTime &contextDate) const
{
    if (!isValid() || ticketTypeCode() != NRT) {
        return {};
    }
    // Counted from the issue date, not from type2ValidFrom(): issued 1 March with offsets 2 and
    // 10, the ticket runs from 3 to 11 March.
    return issueDate(contextDate).addDays(type2LastDayOfValidity());
}

QDate SSBv3Ticket::type2ValidUntil() const
{
    return type2ValidUntil(QDateTime::currentDateTime());
}

}
