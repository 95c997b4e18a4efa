#pragma once

#include "ssbticketbase.h"

#include <QDate>
#include <QDateTime>

namespace Trivaro {

/// ERA SSB ticket, version 3. The fields from bit 145 on depend on the ticket type and overlap,
/// as do the numeric and alphanumeric forms of the station codes.
class TRIVARO_EXPORT SSBv3Ticket : public SSBTicketBase
{
    Q_GADGET
    TRIVARO_SSB_NUM_PROPERTY(version, 0, 4)
    TRIVARO_SSB_NUM_PROPERTY(issuerCode, 4, 14)
    TRIVARO_SSB_NUM_PROPERTY(id, 18, 4)
    TRIVARO_SSB_NUM_PROPERTY(ticketTypeCode, 22, 5)
    TRIVARO_SSB_NUM_PROPERTY(numberOfAdultPassengers, 27, 7)
    TRIVARO_SSB_NUM_PROPERTY(numberOfChildPassengers, 34, 7)
    TRIVARO_SSB_NUM_PROPERTY(specimen, 41, 1)
    TRIVARO_SSB_NUM_PROPERTY(classOfTravel, 42, 6)
    TRIVARO_SSB_STR_PROPERTY(tcn, 48, 14)
    TRIVARO_SSB_NUM_PROPERTY(yearOfIssue, 132, 4)
    TRIVARO_SSB_NUM_PROPERTY(issuingDay, 136, 9)

    // type 1: IRT, RES, BOA
    TRIVARO_SSB_NUM_PROPERTY(type1SubTicketType, 145, 2)
    TRIVARO_SSB_NUM_PROPERTY(type1StationCodeNumericOrAlpha, 147, 1)
    TRIVARO_SSB_NUM_PROPERTY(type1StationCodeListType, 148, 4)
    TRIVARO_SSB_NUM_PROPERTY(type1DepartureStationNum, 152, 28)
    TRIVARO_SSB_STR_PROPERTY(type1DepartureStationAlpha, 148, 5)
    TRIVARO_SSB_NUM_PROPERTY(type1ArrivalStationNum, 180, 28)
    TRIVARO_SSB_STR_PROPERTY(type1ArrivalStationAlpha, 178, 5)
    TRIVARO_SSB_NUM_PROPERTY(type1DepartureDate, 208, 9)
    TRIVARO_SSB_NUM_PROPERTY(type1DepartureTime, 217, 11)
    TRIVARO_SSB_STR_PROPERTY(type1TrainNumber, 228, 5)
    TRIVARO_SSB_NUM_PROPERTY(type1CoachNumber, 258, 10)
    TRIVARO_SSB_STR_PROPERTY(type1SeatNumber, 268, 3)
    TRIVARO_SSB_NUM_PROPERTY(type1OverbookingIndicator, 286, 1)
    TRIVARO_SSB_NUM_PROPERTY(type1InformationMessages, 287, 14)
    TRIVARO_SSB_STR_PROPERTY(type1OpenText, 301, 27)

    // type 2: NRT
    TRIVARO_SSB_NUM_PROPERTY(type2ReturnJourneyFlag, 145, 1)
    TRIVARO_SSB_NUM_PROPERTY(type2FirstDayOfValidity, 146, 9)
    TRIVARO_SSB_NUM_PROPERTY(type2LastDayOfValidity, 155, 9)
    TRIVARO_SSB_NUM_PROPERTY(type2StationCodeNumericOrAlpha, 164, 1)
    TRIVARO_SSB_NUM_PROPERTY(type2StationCodeListType, 165, 4)
    TRIVARO_SSB_NUM_PROPERTY(type2DepartureStationNum, 169, 28)
    TRIVARO_SSB_STR_PROPERTY(type2DepartureStationAlpha, 165, 5)
    TRIVARO_SSB_NUM_PROPERTY(type2ArrivalStationNum, 197, 28)
    TRIVARO_SSB_STR_PROPERTY(type2ArrivalStationAlpha, 195, 5)
    TRIVARO_SSB_NUM_PROPERTY(type2InformationMessages, 225, 14)
    TRIVARO_SSB_STR_PROPERTY(type2OpenText, 239, 37)

    // type 3: GRT; the journey fields sit where type 2 has them
    TRIVARO_SSB_NUM_PROPERTY(type3ReturnJourneyFlag, 145, 1)
    TRIVARO_SSB_NUM_PROPERTY(type3FirstDayOfValidity, 146, 9)
    TRIVARO_SSB_NUM_PROPERTY(type3LastDayOfValidity, 155, 9)
    TRIVARO_SSB_NUM_PROPERTY(type3StationCodeNumericOrAlpha, 164, 1)
    TRIVARO_SSB_NUM_PROPERTY(type3StationCodeListType, 165, 4)
    TRIVARO_SSB_NUM_PROPERTY(type3DepartureStationNum, 169, 28)
    TRIVARO_SSB_STR_PROPERTY(type3DepartureStationAlpha, 165, 5)
    TRIVARO_SSB_NUM_PROPERTY(type3ArrivalStationNum, 197, 28)
    TRIVARO_SSB_STR_PROPERTY(type3ArrivalStationAlpha, 195, 5)
    TRIVARO_SSB_STR_PROPERTY(type3NameOfGroupLeader, 225, 12)
    TRIVARO_SSB_NUM_PROPERTY(type3CountermarkNumber, 297, 8)
    TRIVARO_SSB_NUM_PROPERTY(type3InformationMessages, 305, 14)
    TRIVARO_SSB_STR_PROPERTY(type3OpenText, 319, 24)

    // type 4: RPT
    TRIVARO_SSB_NUM_PROPERTY(type4RPTSubTicketType, 145, 2)
    TRIVARO_SSB_NUM_PROPERTY(type4FirstDayOfValidity, 147, 9)
    TRIVARO_SSB_NUM_PROPERTY(type4LastDayOfValidity, 156, 9)
    TRIVARO_SSB_NUM_PROPERTY(type4NumberOfDaysOfTravelAllowed, 165, 7)
    TRIVARO_SSB_NUM_PROPERTY(type4CountryCode1, 172, 7)
    TRIVARO_SSB_NUM_PROPERTY(type4CountryCode2, 179, 7)
    TRIVARO_SSB_NUM_PROPERTY(type4CountryCode3, 186, 7)
    TRIVARO_SSB_NUM_PROPERTY(type4CountryCode4, 193, 7)
    TRIVARO_SSB_NUM_PROPERTY(type4SecondPage, 200, 1)
    TRIVARO_SSB_NUM_PROPERTY(type4InformationMessages, 201, 14)
    TRIVARO_SSB_STR_PROPERTY(type4OpenText, 215, 40)

    Q_PROPERTY(QByteArray rawData READ rawData)

public:
    /// The values of ticketTypeCode.
    enum TicketType {
        IRT_RES_BOA = 1,
        NRT = 2,
        GRT = 3,
        RPT = 4,
    };
    Q_ENUM(TicketType)

    /// An invalid ticket.
    SSBv3Ticket();
    /// Keeps @p data when maybeSSB() accepts it; warns otherwise.
    explicit SSBv3Ticket(const QByteArray &data);

    bool isValid() const;
    QByteArray rawData() const;

    /// 114 to 122 bytes with version 3 in the high nibble of the first byte.
    static bool maybeSSB(const QByteArray &data);

    /// @p count six-bit characters from bit @p start, each value plus 32 as ASCII, untrimmed.
    Q_INVOKABLE QString readString(int start, int count) const;

    /// The issuing day in the latest year at or before the context's year that ends in yearOfIssue.
    Q_INVOKABLE QDate issueDate(const QDateTime &contextDate) const;
    Q_INVOKABLE QDate issueDate() const;
    /// Type 1 tickets: the issue date plus type1DepartureDate days.
    Q_INVOKABLE QDate type1DepartureDay(const QDateTime &contextDate) const;
    Q_INVOKABLE QDate type1DepartureDay() const;
    /// Type 2 tickets: the issue date plus type2FirstDayOfValidity days.
    Q_INVOKABLE QDate type2ValidFrom(const QDateTime &contextDate) const;
    Q_INVOKABLE QDate type2ValidFrom() const;
    /// Type 2 tickets: the issue date plus type2LastDayOfValidity days.
    Q_INVOKABLE QDate type2ValidUntil(const QDateTime &contextDate) const;
    Q_INVOKABLE QDate type2ValidUntil() const;
};

}

Q_DECLARE_METATYPE(Trivaro::SSBv3Ticket)
