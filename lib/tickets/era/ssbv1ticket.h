#pragma once

#include "ssbticketbase.h"

#include <QDate>
#include <QDateTime>

namespace Trivaro {

/// ERA SSB ticket, version 1.
class TRIVARO_EXPORT SSBv1Ticket : public SSBTicketBase
{
    Q_GADGET
    TRIVARO_SSB_NUM_PROPERTY(version, 0, 4)
    TRIVARO_SSB_NUM_PROPERTY(issuerCode, 4, 14)
    TRIVARO_SSB_NUM_PROPERTY(rct2TypeIndicator, 18, 1)
    TRIVARO_SSB_NUM_PROPERTY(numberOfTickets, 19, 6)
    TRIVARO_SSB_NUM_PROPERTY(numberOfAdultPassengers, 25, 7)
    TRIVARO_SSB_NUM_PROPERTY(numberOfChildPassengers, 32, 7)
    TRIVARO_SSB_NUM_PROPERTY(firstDayOfValidityDay, 39, 9)
    TRIVARO_SSB_NUM_PROPERTY(lastDayOfValidityDay, 48, 9)
    TRIVARO_SSB_NUM_PROPERTY(customerNumberType, 57, 1)
    TRIVARO_SSB_NUM64_PROPERTY(customerNumber, 58, 47)
    TRIVARO_SSB_NUM_PROPERTY(departureStationType, 105, 1)
    TRIVARO_SSB_NUM_PROPERTY(departureStationNum, 106, 30)
    TRIVARO_SSB_STR_PROPERTY(departureStationAlpha, 106, 5)
    TRIVARO_SSB_NUM_PROPERTY(arrivalStationType, 136, 1)
    TRIVARO_SSB_NUM_PROPERTY(arrivalStationNum, 137, 30)
    TRIVARO_SSB_STR_PROPERTY(arrivalStationAlpha, 137, 5)
    TRIVARO_SSB_NUM_PROPERTY(departureTimeSlot, 167, 6)
    TRIVARO_SSB_NUM_PROPERTY(trainNumber, 173, 17)
    TRIVARO_SSB_NUM64_PROPERTY(reservationReference, 190, 40)
    TRIVARO_SSB_NUM_PROPERTY(classOfTransport, 230, 6)
    TRIVARO_SSB_NUM_PROPERTY(coachNumber, 236, 10)
    TRIVARO_SSB_NUM_PROPERTY(seatNumber, 246, 7)
    TRIVARO_SSB_STR_PROPERTY(berthNumber, 253, 1)
    TRIVARO_SSB_NUM_PROPERTY(overbookingIndicator, 259, 1)
    TRIVARO_SSB_STR_PROPERTY(issuerPNRNumber, 260, 7)
    TRIVARO_SSB_NUM_PROPERTY(ticketType, 302, 4)
    TRIVARO_SSB_NUM_PROPERTY(specimen, 306, 1)
    TRIVARO_SSB_STR_PROPERTY(viaStations, 307, 5)
    Q_PROPERTY(QByteArray rawData READ rawData)

public:
    /// An invalid ticket.
    SSBv1Ticket();
    /// Keeps @p data when maybeSSB() accepts it; warns otherwise.
    explicit SSBv1Ticket(const QByteArray &data);

    bool isValid() const;
    QByteArray rawData() const;

    /// 107 to 111 bytes with version 1 in the high nibble of the first byte.
    static bool maybeSSB(const QByteArray &data);

    /// The first day of validity in the context's year; null when the day is not 1 to 366.
    Q_INVOKABLE QDate firstDayOfValidity(const QDateTime &contextDate) const;
    Q_INVOKABLE QDate firstDayOfValidity() const;
    /// The start of the departure time slot (half hours from midnight) on the first day of validity.
    Q_INVOKABLE QDateTime departureTime(const QDateTime &contextDate) const;
    Q_INVOKABLE QDateTime departureTime() const;
};

}

Q_DECLARE_METATYPE(Trivaro::SSBv1Ticket)
