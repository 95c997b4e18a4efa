#pragma once

#include "trivaro_export.h"

#include "datatypes/person.h"
#include "tickets/asn1/berelement.h"
#include "tickets/vdv/vdvticketcontent.h"

#include <QByteArray>
#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QMetaType>

namespace Trivaro {

class VdvTicketPrivate;

/// A ticket in the VDV barcode format: the ticket data recovered from the barcode's signature,
/// and the barcode bytes. Fields are read on access. Recovering the data does not authenticate
/// the ticket.
class TRIVARO_EXPORT VdvTicket
{
    Q_GADGET
    Q_PROPERTY(QDateTime beginDateTime READ beginDateTime)
    Q_PROPERTY(QDateTime endDateTime READ endDateTime)
    Q_PROPERTY(int issuerId READ issuerId)
    Q_PROPERTY(int operatorId READ operatorId)
    Q_PROPERTY(ServiceClass serviceClass READ serviceClass)
    Q_PROPERTY(Trivaro::Person person READ person)
    Q_PROPERTY(QString ticketNumber READ ticketNumber)
    Q_PROPERTY(QByteArray rawData READ rawData)
public:
    enum ServiceClass {
        UnknownClass = 0,
        FirstClass = 1,
        SecondClass = 2,
        FirstClassUpgrade = 3,
    };
    Q_ENUM(ServiceClass)

    VdvTicket();
    /// Keeps both byte arrays when the ticket data has the layout of a VDV ticket; empty otherwise.
    VdvTicket(const QByteArray &ticketData, const QByteArray &rawData);
    VdvTicket(const VdvTicket &other);
    VdvTicket &operator=(const VdvTicket &other);
    ~VdvTicket();

    /// Views of the fixed blocks; null views for an empty ticket.
    VdvTicketHeader header() const;
    VdvTicketCommonTransactionData commonTransactionData() const;
    VdvTicketIssueData issueData() const;
    VdvTicketTrailer trailer() const;
    /// The product data element (0x85), or an invalid element.
    BER::Element productData() const;
    /// The product-specific transaction data element (0x8A), or an invalid element.
    BER::Element productSpecificTransactionData() const;

    QDateTime beginDateTime() const;
    QDateTime endDateTime() const;
    int issuerId() const;
    int operatorId() const;
    ServiceClass serviceClass() const;
    /// The traveller named in the ticket; an empty person when it names none.
    Person person() const;
    QString ticketNumber() const;
    /// The barcode bytes as received.
    QByteArray rawData() const;

private:
    QExplicitlySharedDataPointer<VdvTicketPrivate> d;
};

}

Q_DECLARE_METATYPE(Trivaro::VdvTicket)
