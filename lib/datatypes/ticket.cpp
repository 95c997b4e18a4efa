/*
 * Defines the shared data and accessors of Ticket; the two computed token properties are derived
 * from ticketToken at each call.
 */
#include "ticket.h"

#include "datatypes_p.h"

namespace Trivaro {

class TicketPrivate : public QSharedData
{
public:
    TRIVARO_PRIVATE_MEMBERS(Ticket, TRIVARO_TICKET_PROPERTIES)
};

TRIVARO_DEFINE_GADGET(Ticket, TRIVARO_TICKET_PROPERTIES)

Token::TokenType Ticket::ticketTokenType() const
{
    return Token::tokenType(d->ticketToken);
}

// A token that starts with "http" comes back whole, as no data prefix matches it.
QVariant Ticket::ticketTokenData() const
{
    return Token::tokenData(d->ticketToken);
}

}

#include "moc_ticket.cpp"
