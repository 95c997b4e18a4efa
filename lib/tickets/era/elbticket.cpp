/*
 * Validates the ticket bytes once in parse() and afterwards reads fields from them on demand. The
 * segments get the whole byte array plus a start column, not a slice, because their dates need the
 * header's emission day. Dates are stored as day-of-year numbers: dateAfterEmission() finds the
 * emission year from a single digit and a context date, and its callers add a year whenever a day
 * number runs backwards.
 */
#include "elbticket.h"
#include "elbfields_p.h"

#include "tickets/dayofyear_p.h"

#include <algorithm>

namespace Trivaro {

// The minimum is the 49-column header plus one 36-column segment, which is also where segment 2
// starts.
enum : int {
    MinimumSize = 85,
    Segment1Start = 49,
    Segment2Start = 85,
};

ELBTicket::ELBTicket() = default;

ELBTicket::ELBTicket(const QByteArray &data)
    : m_data(data)
{
}

bool ELBTicket::maybeELBTicket(const QByteArray &data)
{
    return data.size() >= MinimumSize && data.at(0) == 'e';
}

static bool isPrintableAscii(char c)
{
    return c >= 32 && c <= 126;
}

static bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::optional<ELBTicket> ELBTicket::parse(const QByteArray &data)
{
    // The length test must come first, since the fixed columns below are accessed without further
    // bounds checks.
    if (!maybeELBTicket(data) || !std::all_of(data.begin(), data.end(), isPrintableAscii)) {
        return {};
    }
    const ELBTicket ticket(data);
    // Compared as a character because readNumber() turns a non-digit into 0, which would pass for
    // a valid value.
    if (data.at(19) != '0' && data.at(19) != '1') {
        return {};
    }
    if (ticket.barcodeVersion() != 2) {
        return {};
    }
    // A ticket is one of a set of sequenceNumberTotal tickets, numbered from 1.
    const auto current = ticket.sequenceNumberCurrent();
    // Columns "13" (ticket 1 of 3) pass; "31" is refused, and so is a non-numeric total, which
    // reads as 0.
    if (current < 1 || current > ticket.sequenceNumberTotal()) {
        return {};
    }
    // Passenger counts, year digit and the three days.
    if (!std::all_of(data.begin() + 35, data.begin() + 49, isDigit)) {
        return {};
    }
    if (!ticket.segment1().isValid()) {
        return {};
    }
    return ticket;
}

ELBTicketSegment ELBTicket::segment1() const
{
    return ELBTicketSegment(m_data, Segment1Start);
}

ELBTicketSegment ELBTicket::segment2() const
{
    const ELBTicketSegment segment(m_data, Segment2Start);
    return segment.isValid() ? segment : ELBTicketSegment();
}

QString ELBTicket::rawData() const
{
    const auto end = m_data.indexOf('\0');
    return QString::fromUtf8(end < 0 ? m_data : m_data.left(end));
}

// Year digit 9 with a context in 2031 gives emission year 2029; with yearsAfterEmission 1 the day
// falls in 2030.
QDate ELBTicket::dateAfterEmission(int yearsAfterEmission, int day, const QDateTime &contextDate) const
{
    if (m_data.isEmpty() || !contextDate.isValid()) {
        return {};
    }
    // Validity and travel may run into the following years; only the emission year is folded
    // against the context, so a December ticket valid in January stays in the right decade.
    const auto emissionYear = DayOfYear::yearWithLastDigit(year(), contextDate.date().year());
    return DayOfYear::date(emissionYear + yearsAfterEmission, day);
}

QDate ELBTicket::emissionDate(const QDateTime &contextDate) const
{
    return dateAfterEmission(0, emissionDay(), contextDate);
}

QDate ELBTicket::emissionDate() const
{
    return emissionDate(QDateTime::currentDateTime());
}

QDate ELBTicket::validFromDate(const QDateTime &contextDate) const
{
    const int rollOver = beginValidityDay() < emissionDay() ? 1 : 0;
    return dateAfterEmission(rollOver, beginValidityDay(), contextDate);
}

QDate ELBTicket::validFromDate() const
{
    return validFromDate(QDateTime::currentDateTime());
}

QDate ELBTicket::validUntilDate(const QDateTime &contextDate) const
{
    // Emission 350, begin 360, end 20 adds one year; emission 350, begin 5, end 3 adds two. Equal
    // days add none.
    const int rollOver = (beginValidityDay() < emissionDay() ? 1 : 0) + (endValidityDay() < beginValidityDay() ? 1 : 0);
    return dateAfterEmission(rollOver, endValidityDay(), contextDate);
}

QDate ELBTicket::validUntilDate() const
{
    return validUntilDate(QDateTime::currentDateTime());
}

QString ELBTicket::readString(int column, int width) const
{
    return ElbFields::readString(m_data, column, width);
}

int ELBTicket::readNumber(int column, int width) const
{
    return ElbFields::readNumber(m_data, column, width);
}

}
