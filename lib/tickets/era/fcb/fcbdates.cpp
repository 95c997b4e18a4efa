/*
 * Turns the relative day counts, minutes and quarter-hour offsets of the ticket structures into
 * QDateTime values. The issuing date is the base: departures and starts of validity count days
 * from it, while arrivals and ends of validity count from the date of their own start. The
 * calendar date of the issuing time is used as passed in, so handing over a copy converted to
 * another time zone can shift results by a day.
 */
#include "fcbticket.h"

using namespace Trivaro;
using namespace Trivaro::Fcb;

namespace {

// Minutes after midnight; 1440 wraps to 00:00 of the same day.
QTime timeOfDay(int minutes)
{
    return QTime(0, 0).addSecs(minutes * 60);
}

// FCB offsets count quarter hours of UTC minus local time: -4 is UTC+01:00.
int offsetSeconds(int quarterHours)
{
    return quarterHours * -900;
}

// An invalid time gives midnight of the date.
QDateTime dateTime(const QDate &date, const QTime &time, bool hasOffset, int quarterHours)
{
    return hasOffset ? QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds(quarterHours)) : QDateTime(date, time, Qt::LocalTime);
}

// Without an offset of its own, an end takes the fixed offset of its start, if that has one
// (UTC being offset zero).
QDateTime dateTime(const QDate &date, const QTime &time, bool hasOffset, int quarterHours, const QDateTime &start)
{
    // Qt reports an offset of zero as Qt::UTC, so without the second test an end after a UTC start
    // would fall back to local time.
    if (!hasOffset && (start.timeSpec() == Qt::OffsetFromUTC || start.timeSpec() == Qt::UTC)) {
        return QDateTime(date, time, Qt::OffsetFromUTC, start.offsetFromUtc());
    }
    return dateTime(date, time, hasOffset, quarterHours);
}

// Open tickets and passes have the same validity fields.
template <typename T>
QDateTime validFromOf(const T &ticket, const QDateTime &issueingDateTime)
{
    const auto time = ticket.validFromTimeIsSet() ? timeOfDay(ticket.validFromTime()) : QTime();
    return dateTime(issueingDateTime.date().addDays(ticket.validFromDay()), time, ticket.validFromUTCOffsetIsSet(), ticket.validFromUTCOffset());
}

// Issued on 10 March with validFromDay 2 and validUntilDay 3, a ticket runs from 12 to 15 March.
// Without times it covers whole days, from midnight to 23:59:59.
template <typename T>
QDateTime validUntilOf(const T &ticket, const QDateTime &issueingDateTime)
{
    const auto from = validFromOf(ticket, issueingDateTime);
    const auto time = ticket.validUntilTimeIsSet() ? timeOfDay(ticket.validUntilTime()) : QTime(23, 59, 59);
    return dateTime(from.date().addDays(ticket.validUntilDay()), time, ticket.validUntilUTCOffsetIsSet(), ticket.validUntilUTCOffset(), from);
}

}

QDateTime IssuingData::issueingDateTime() const
{
    // Day 1 is 1 January, hence the minus one: day 60 of 2023 gives 1 March.
    const auto date = QDate(m_issuingYear, 1, 1).addDays(m_issuingDay - 1);
    if (issuingTimeIsSet()) {
        return QDateTime(date, timeOfDay(m_issuingTime), Qt::UTC);
    }
    return QDateTime(date, QTime(), Qt::LocalTime);
}

QDateTime TrainLinkType::departureDateTime(const QDateTime &issueingDateTime) const
{
    return dateTime(issueingDateTime.date().addDays(m_travelDate), timeOfDay(m_departureTime), departureUTCOffsetIsSet(), m_departureUTCOffset);
}

QDateTime ReservationData::departureDateTime(const QDateTime &issueingDateTime) const
{
    return dateTime(issueingDateTime.date().addDays(m_departureDate), timeOfDay(m_departureTime), departureUTCOffsetIsSet(), m_departureUTCOffset);
}

QDateTime ReservationData::arrivalDateTime(const QDateTime &issueingDateTime) const
{
    if (!arrivalTimeIsSet()) {
        return {};
    }
    const auto departure = departureDateTime(issueingDateTime);
    // After a departure on 5 May, arrivalDate 1 and arrival time 375 give 6 May at 06:15. An
    // arrival without an offset uses the departure's fixed one, if there is one.
    return dateTime(departure.date().addDays(m_arrivalDate), timeOfDay(m_arrivalTime), arrivalUTCOffsetIsSet(), m_arrivalUTCOffset, departure);
}

QDateTime OpenTicketData::validFrom(const QDateTime &issueingDateTime) const
{
    return validFromOf(*this, issueingDateTime);
}

QDateTime OpenTicketData::validUntil(const QDateTime &issueingDateTime) const
{
    return validUntilOf(*this, issueingDateTime);
}

QDateTime PassData::validFrom(const QDateTime &issueingDateTime) const
{
    return validFromOf(*this, issueingDateTime);
}

QDateTime PassData::validUntil(const QDateTime &issueingDateTime) const
{
    return validUntilOf(*this, issueingDateTime);
}
