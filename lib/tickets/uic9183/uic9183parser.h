#pragma once

#include "datatypes/organization.h"
#include "datatypes/person.h"
#include "datatypes/place.h"
#include "trivaro_export.h"

#include <QByteArray>
#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace Trivaro {

class Rct2Ticket;
class Uic9183Block;
class Uic9183Header;
class Uic9183ParserPrivate;
class Uic9183TicketLayout;

/// A UIC 918.3 container: its raw bytes, the inflated payload of records, and the ticket facts
/// derived from whichever records are present. Each fact takes the first of its fixed sources
/// that yields a value; a fact that no record gives is null, invalid or empty.
/// Copies share their data explicitly: parsing on one copy changes what every copy sees.
class TRIVARO_EXPORT Uic9183Parser
{
    Q_GADGET
    Q_PROPERTY(QString pnr READ pnr)
    Q_PROPERTY(QString name READ name)
    Q_PROPERTY(QString carrierId READ carrierId)
    Q_PROPERTY(Trivaro::Organization issuer READ issuer)
    Q_PROPERTY(QDateTime validFrom READ validFrom)
    Q_PROPERTY(QDateTime validUntil READ validUntil)
    Q_PROPERTY(Trivaro::Person person READ person)
    Q_PROPERTY(Trivaro::TrainStation outboundDepartureStation READ outboundDepartureStation)
    Q_PROPERTY(Trivaro::TrainStation outboundArrivalStation READ outboundArrivalStation)
    Q_PROPERTY(Trivaro::TrainStation returnDepartureStation READ returnDepartureStation)
    Q_PROPERTY(Trivaro::TrainStation returnArrivalStation READ returnArrivalStation)
    Q_PROPERTY(QString seatingType READ seatingType)
    // Variants, so that scripts see null where the record is missing or not valid.
    Q_PROPERTY(QVariant ticketLayout READ ticketLayoutVariant)
    Q_PROPERTY(QVariant rct2Ticket READ rct2TicketVariant)
    Q_PROPERTY(QByteArray rawData READ rawData)
public:
    Uic9183Parser();
    Uic9183Parser(const Uic9183Parser &other);
    ~Uic9183Parser();
    Uic9183Parser &operator=(const Uic9183Parser &other);

    /// Reads the header and inflates the records; an invalid container leaves the parser invalid.
    void parse(const QByteArray &data);
    /// Ignored: the RCT2 layout takes its context date from the U_HEAD record.
    void setContextDate(const QDateTime &contextDateTime);

    bool isValid() const;
    /// The bytes given to the last parse, when their header was valid.
    QByteArray rawData() const;
    Uic9183Header header() const;

    Uic9183Block firstBlock() const;
    /// The first record whose id is @p id, or a null block.
    Uic9183Block findBlock(const char *id) const;

    /// The typed view of the record named @p name (six characters) for scripts: U_HEAD, U_TLAY,
    /// U_FLEX, 0080BL, 0080VU and 1154UT as their views (null when the view is not valid), any
    /// other name as the plain record, a null one included. A null variant for other lengths.
    Q_INVOKABLE QVariant block(const QString &name) const;

    /// Booking reference.
    QString pnr() const;
    /// Product name.
    QString name() const;
    /// Issuing company code.
    QString carrierId() const;
    /// The issuing company, identified as "uic:" and the carrier code.
    Organization issuer() const;
    QDateTime validFrom() const;
    QDateTime validUntil() const;
    /// The traveller; empty when no record names one.
    Person person() const;
    TrainStation outboundDepartureStation() const;
    TrainStation outboundArrivalStation() const;
    TrainStation returnDepartureStation() const;
    TrainStation returnArrivalStation() const;
    /// Travel class: "1", "2" or the text a record prints.
    QString seatingType() const;

    /// The U_TLAY record, possibly not valid.
    Uic9183TicketLayout ticketLayout() const;
    /// The layout read as RCT2, dated from the U_HEAD record's issuing time.
    Rct2Ticket rct2Ticket() const;

    /// Quick recognition: @p data starts with a valid container header.
    static bool maybeUic9183(const QByteArray &data);

private:
    QVariant ticketLayoutVariant() const;
    QVariant rct2TicketVariant() const;

    QExplicitlySharedDataPointer<Uic9183ParserPrivate> d;
};

}

Q_DECLARE_METATYPE(Trivaro::Uic9183Parser)
