#pragma once

#include "ssbticketbase.h"

#include <QDate>
#include <QDateTime>

namespace Trivaro {

/// ERA SSB ticket, version 2.
class TRIVARO_EXPORT SSBv2Ticket : public SSBTicketBase
{
    Q_GADGET
    TRIVARO_SSB_NUM_PROPERTY(version, 0, 4)
    TRIVARO_SSB_NUM_PROPERTY(issuerCode, 4, 14)
    TRIVARO_SSB_NUM_PROPERTY(publicKeyVersion, 18, 4)
    TRIVARO_SSB_NUM_PROPERTY(rct2TypeIndicator, 22, 1)
    TRIVARO_SSB_NUM_PROPERTY(numberOfTickets, 23, 6)
    TRIVARO_SSB_NUM_PROPERTY(numberOfAdultPassengers, 29, 7)
    TRIVARO_SSB_NUM_PROPERTY(numberOfChildPassengers, 36, 7)
    TRIVARO_SSB_NUM_PROPERTY(firstDayOfValidityDay, 43, 9)
    TRIVARO_SSB_NUM_PROPERTY(lastDayOfValidityDay, 52, 9)
    TRIVARO_SSB_NUM_PROPERTY(customerNumberType, 61, 1)
    TRIVARO_SSB_NUM64_PROPERTY(customerNumber, 62, 47)
    TRIVARO_SSB_NUM_PROPERTY(departureStationType, 109, 1)
    TRIVARO_SSB_NUM_PROPERTY(departureStationNum, 110, 30)
    TRIVARO_SSB_STR_PROPERTY(departureStationAlpha, 110, 5)
    TRIVARO_SSB_NUM_PROPERTY(arrivalStationType, 140, 1)
    TRIVARO_SSB_NUM_PROPERTY(arrivalStationNum, 141, 30)
    TRIVARO_SSB_STR_PROPERTY(arrivalStationAlpha, 141, 5)
    TRIVARO_SSB_NUM_PROPERTY(departureTime, 171, 6)
    TRIVARO_SSB_NUM_PROPERTY(trainNumber, 177, 25)
    TRIVARO_SSB_NUM64_PROPERTY(reservationReference, 202, 40)
    TRIVARO_SSB_NUM_PROPERTY(classOfTransport, 242, 6)
    TRIVARO_SSB_NUM_PROPERTY(coachNumber, 248, 10)
    TRIVARO_SSB_NUM_PROPERTY(seatNumber, 258, 7)
    TRIVARO_SSB_STR_PROPERTY(berthNumber, 265, 1)
    TRIVARO_SSB_NUM_PROPERTY(overbookingIndicator, 271, 1)
    TRIVARO_SSB_STR_PROPERTY(issuerPNRNumber, 272, 7)
    TRIVARO_SSB_NUM_PROPERTY(ticketType, 314, 4)
    TRIVARO_SSB_NUM_PROPERTY(specimen, 318, 1)
    TRIVARO_SSB_STR_PROPERTY(viaStations, 319, 5)
    TRIVARO_SSB_NUM_PROPERTY(railwayCarrierCode, 349, 14)
    TRIVARO_SSB_STR_PROPERTY(reference, 363, 8)
    Q_PROPERTY(QByteArray rawData READ rawData)

public:
    /// An invalid ticket.
    SSBv2Ticket();
    /// Keeps @p data when maybeSSB() accepts it and neither passenger count exceeds 99; warns otherwise.
    explicit SSBv2Ticket(const QByteArray &data);

    bool isValid() const;
    QByteArray rawData() const;

    /// 67 to 114 bytes with version 2 in the high nibble of the first byte.
    static bool maybeSSB(const QByteArray &data);

    /// The first day of validity on or after the context's date; null for a day above 366.
    Q_INVOKABLE QDate firstDayOfValidity(const QDateTime &contextDate) const;
    Q_INVOKABLE QDate firstDayOfValidity() const;
    /// The last day of validity, on or after both the context's date and the first day of validity.
    Q_INVOKABLE QDate lastDayOfValidity(const QDateTime &contextDate) const;
    Q_INVOKABLE QDate lastDayOfValidity() const;
};

}

Q_DECLARE_METATYPE(Trivaro::SSBv2Ticket)
