#pragma once

#include "trivaro_export.h"

#include <QDate>
#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QMetaType>
#include <QString>

namespace Trivaro {

class Rct2TicketPrivate;
class Uic9183TicketLayout;

/// Interpretation of a U_TLAY layout in the RCT2 standard, read from fixed cells of its grid.
/// Copies share their data explicitly: setting the context date on one changes every copy.
class TRIVARO_EXPORT Rct2Ticket
{
    Q_GADGET
    Q_PROPERTY(QDate firstDayOfValidity READ firstDayOfValidity)
    Q_PROPERTY(Type type READ type)
    Q_PROPERTY(QString title READ title)
    Q_PROPERTY(QString passengerName READ passengerName)
    Q_PROPERTY(QDateTime outboundDepartureTime READ outboundDepartureTime)
    Q_PROPERTY(QDateTime outboundArrivalTime READ outboundArrivalTime)
    Q_PROPERTY(QString outboundDepartureStation READ outboundDepartureStation)
    Q_PROPERTY(QString outboundArrivalStation READ outboundArrivalStation)
    Q_PROPERTY(QString outboundClass READ outboundClass)
    Q_PROPERTY(QDateTime returnDepartureTime READ returnDepartureTime)
    Q_PROPERTY(QDateTime returnArrivalTime READ returnArrivalTime)
    Q_PROPERTY(QString returnDepartureStation READ returnDepartureStation)
    Q_PROPERTY(QString returnArrivalStation READ returnArrivalStation)
    Q_PROPERTY(QString returnClass READ returnClass)
    Q_PROPERTY(QString trainNumber READ trainNumber)
    Q_PROPERTY(QString coachNumber READ coachNumber)
    Q_PROPERTY(QString seatNumber READ seatNumber)
public:
    enum Type {
        Transport = 0,
        TransportReservation = 1,
        Reservation = 2,
        Upgrade = 3,
        RailPass = 4,
        Unknown = 5,
    };
    Q_ENUM(Type)

    Rct2Ticket();
    explicit Rct2Ticket(const Uic9183TicketLayout &layout);
    Rct2Ticket(const Rct2Ticket &other);
    ~Rct2Ticket();
    Rct2Ticket &operator=(const Rct2Ticket &other);

    /// The layout is valid and of the type "RCT2".
    bool isValid() const;
    /// The date from which day-and-month journey dates take their year when the layout has none.
    void setContextDate(const QDateTime &contextDateTime);

    QDate firstDayOfValidity() const;
    Type type() const;
    QString title() const;
    /// Null when the cell holds digits (a passenger count rather than a name).
    QString passengerName() const;

    QDateTime outboundDepartureTime() const;
    QDateTime outboundArrivalTime() const;
    QString outboundDepartureStation() const;
    QString outboundArrivalStation() const;
    QString outboundClass() const;

    QDateTime returnDepartureTime() const;
    QDateTime returnArrivalTime() const;
    QString returnDepartureStation() const;
    QString returnArrivalStation() const;
    QString returnClass() const;

    /// Only for tickets with a reservation or upgrade.
    QString trainNumber() const;
    /// Only for tickets with a reservation.
    QString coachNumber() const;
    QString seatNumber() const;

private:
    // The parser dates its layouts from U_HEAD without reading it up front.
    friend class Uic9183ParserPrivate;
    QExplicitlySharedDataPointer<Rct2TicketPrivate> d;
};

}

Q_DECLARE_METATYPE(Trivaro::Rct2Ticket)
