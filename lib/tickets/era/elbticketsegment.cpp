/*
 * Reads one segment's fields by adding its start column to each relative column of the full ticket
 * data, where a negative start marks a segment without data.
 */
#include "elbticketsegment.h"
#include "elbfields_p.h"
#include "elbticket.h"

namespace Trivaro {

enum : int {
    SegmentSize = 36,
};

ELBTicketSegment::ELBTicketSegment() = default;

ELBTicketSegment::ELBTicketSegment(const QByteArray &data, int start)
    : m_data(data)
    , m_start(start)
{
}

bool ELBTicketSegment::isValid() const
{
    if (m_start < 0 || qint64(m_data.size()) < qint64(m_start) + SegmentSize) {
        return false;
    }
    const auto travelClass = classOfTransport();
    return departureDay() > 0 && (travelClass == QLatin1String("1") || travelClass == QLatin1String("2"));
}

QDate ELBTicketSegment::departureDate(const QDateTime &contextDate) const
{
    if (m_start < 0) {
        return {};
    }
    // The emission day and year are in the header, so m_data must stay the whole ticket. Departure
    // day 3 after emission day 360 falls in the next year.
    const ELBTicket ticket(m_data);
    const int rollOver = departureDay() < ticket.emissionDay() ? 1 : 0;
    return ticket.dateAfterEmission(rollOver, departureDay(), contextDate);
}

QDate ELBTicketSegment::departureDate() const
{
    return departureDate(QDateTime::currentDateTime());
}

QString ELBTicketSegment::readString(int column, int width) const
{
    // Without this, column 1 of width 0 would map to offset 0 and count as a field inside empty
    // data.
    if (m_start < 0) {
        return {};
    }
    return ElbFields::readString(m_data, qint64(m_start) + column, width);
}

int ELBTicketSegment::readNumber(int column, int width) const
{
    if (m_start < 0) {
        return -1;
    }
    return ElbFields::readNumber(m_data, qint64(m_start) + column, width);
}

}
