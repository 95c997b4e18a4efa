#pragma once

#include "trivaro_export.h"

#include "tickets/vdv/vdvticket.h"

#include <QByteArray>

namespace Trivaro {

/// Reads a VDV ticket barcode: signature, signature remainder, the certificate of the issuer's
/// key and the reference of the CA that signed it. The issuer's key is opened through the CA
/// chain and the ticket data recovered from the signature. Nothing is authenticated: the
/// recovered data is read, not verified.
class TRIVARO_EXPORT VdvTicketParser
{
public:
    VdvTicketParser();
    ~VdvTicketParser();

    /// False when any element of the barcode, the key chain or the ticket data is malformed.
    bool parse(const QByteArray &data);
    VdvTicket ticket() const;

    /// A quick test of the barcode's outer structure.
    static bool maybeVdvTicket(const QByteArray &data);

private:
    VdvTicket m_ticket;
};

}
