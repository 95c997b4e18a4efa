/*
 * Picks the ticket class by the high nibble of the first byte and returns the ticket only if that
 * class accepts the data.
 */
#include "ssbticketreader.h"

#include "ssbv1ticket.h"
#include "ssbv2ticket.h"
#include "ssbv3ticket.h"

#include <QVariant>

namespace Trivaro::SSBTicketReader {

template <typename Ticket>
static QVariant validTicket(const QByteArray &data)
{
    const Ticket ticket(data);
    return ticket.isValid() ? QVariant::fromValue(ticket) : QVariant();
}

QVariant read(const QByteArray &data)
{
    if (data.isEmpty()) {
        return {};
    }
    // Unsigned first, since a signed char holding 0x80 or more would shift to a negative number.
    switch (static_cast<quint8>(data.at(0)) >> 4) {
    case 3:
        return validTicket<SSBv3Ticket>(data);
    case 2:
        return validTicket<SSBv2Ticket>(data);
    case 1:
        return validTicket<SSBv1Ticket>(data);
    }
    return {};
}

}
