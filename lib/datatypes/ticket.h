#pragma once

#include "datatypes/datatypes.h"
#include "datatypes/organization.h"
#include "datatypes/person.h"
#include "datatypes/seat.h"
#include "datatypes/token.h"

#include <QDateTime>
#include <QVariantList>

namespace Trivaro {

#define TRIVARO_TICKET_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QString, name, setName) \
    STORED(C, Trivaro::Organization, issuedBy, setIssuedBy) \
    STORED(C, QString, ticketNumber, setTicketNumber) \
    STORED(C, Trivaro::Seat, ticketedSeat, setTicketedSeat) \
    STORED(C, QString, ticketToken, setTicketToken) \
    COMPUTED(C, Trivaro::Token::TokenType, ticketTokenType) \
    COMPUTED(C, QVariant, ticketTokenData) \
    STORED(C, Trivaro::Person, underName, setUnderName) \
    STORED(C, QVariantList, subjectOf, setSubjectOf) \
    STORED(C, QDateTime, validFrom, setValidFrom) \
    STORED(C, QDateTime, validUntil, setValidUntil)

class TicketPrivate;

/// The travel document of a reservation; ticketToken holds what its barcode encodes.
class TRIVARO_EXPORT Ticket
{
public:
    // Reflected, but no property uses it: the kind of a ticket's token is a Token::TokenType.
    enum TicketTokenType {
        Unknown,
        Url,
        QRCode,
        AztecCode,
        Code128,
        DataMatrix,
        PDF417,
    };
    Q_ENUM(TicketTokenType)

    TRIVARO_GADGET(Ticket, TRIVARO_TICKET_PROPERTIES)
};

}

Q_DECLARE_METATYPE(Trivaro::Ticket)
