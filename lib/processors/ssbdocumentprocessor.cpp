/*
 * Recognises ERA SSB ticket barcodes and turns version 3 tickets into train reservations.
 * nodeFromData stores whichever ticket type the reader returns, and addOwnResults checks that type
 * before it goes on. It fills seat, ticket and trip separately, depending on the kind of ticket,
 * and joins them into one reservation at the end.
 */
#include "ssbdocumentprocessor_p.h"

#include "datatypes/place.h"
#include "datatypes/reservation.h"
#include "datatypes/seat.h"
#include "datatypes/ticket.h"
#include "datatypes/traintrip.h"
#include "engine/processorregistrar_p.h"
#include "tickets/era/ssbticketreader.h"
#include "tickets/era/ssbv1ticket.h"
#include "tickets/era/ssbv2ticket.h"
#include "tickets/era/ssbv3ticket.h"
#include "util/logging_p.h"

#include <algorithm>

using namespace Trivaro;

static const Internal::ProcessorRegistrar<SsbDocumentProcessor> registration(QStringLiteral("internal/era-ssb"));

bool SsbDocumentProcessor::canHandle(const QByteArray &data, QStringView) const
{
    return SSBv3Ticket::maybeSSB(data) || SSBv2Ticket::maybeSSB(data) || SSBv1Ticket::maybeSSB(data);
}

ExtractorDocumentNode SsbDocumentProcessor::nodeFromData(const QByteArray &data) const
{
    ExtractorDocumentNode node;
    node.setContent(SSBTicketReader::read(data));
    return node;
}

// Seven-digit UIC station numbers (country and station code), without the all-zero and
// all-nine ends of the range.
constexpr int MinimumStationNumber = 1'000'001;
constexpr int MaximumStationNumber = 9'999'998;

// Requires exactly five capital letters from A to Z, so "FRPAR" passes while a shorter code padded
// with a space does not.
static bool isAlphaStationCode(const QString &code)
{
    return code.size() == 5 && std::all_of(code.begin(), code.end(), [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); });
}

// The ticket's flag selects which of the two codes counts: 0 for the number, 1 for the letters.
// 8000105 gives the identifier "uic:8000105" and the name "8000105", whereas 0 is out of range and
// gives an empty station, as does any other flag.
static TrainStation station(int numericOrAlpha, const QString &alphaCode, int number)
{
    TrainStation station;
    if (numericOrAlpha == 0 && number >= MinimumStationNumber && number <= MaximumStationNumber) {
        station.setIdentifier(QLatin1String("uic:") + QString::number(number));
        station.setName(QString::number(number));
    } else if (numericOrAlpha == 1 && isAlphaStationCode(alphaCode)) {
        station.setName(alphaCode);
    }
    return station;
}

void SsbDocumentProcessor::addOwnResults(ExtractorDocumentNode &node, const ExtractorEngine *) const
{
    const auto content = node.content();
    // Stops for version 1 and 2 tickets and for empty content, since the accessors used below
    // belong to the version 3 type.
    if (content.userType() != qMetaTypeId<SSBv3Ticket>()) {
        return;
    }
    const auto ssb = content.value<SSBv3Ticket>();
    // Only the last digit of the year is stored; without a context the ticket's own default,
    // the current date, places it.
    const auto contextDate = node.contextDateTime().isValid() ? node.contextDateTime() : QDateTime::currentDateTime();

    Seat seat;
    seat.setSeatingType(QString::number(ssb.classOfTravel()));

    Ticket ticket;
    // The raw ticket is binary and the token is text, so the bytes are stored as Base64, from
    // which they can be restored exactly.
    ticket.setTicketToken(QLatin1String("aztecbin:") + QString::fromLatin1(ssb.rawData().toBase64()));
    ticket.setTicketNumber(ssb.tcn());

    Organization issuer;
    issuer.setIdentifier(QLatin1String("uic:") + QString::number(ssb.issuerCode()));
    TrainTrip trip;
    trip.setProvider(issuer);

    TrainReservation reservation;
    reservation.setReservationNumber(ssb.tcn());

    switch (ssb.ticketTypeCode()) {
    case SSBv3Ticket::IRT_RES_BOA:
        trip.setDepartureDay(ssb.type1DepartureDay(contextDate));
        trip.setTrainNumber(ssb.type1TrainNumber());
        seat.setSeatSection(QString::number(ssb.type1CoachNumber()));
        seat.setSeatNumber(ssb.type1SeatNumber());
        trip.setDepartureStation(station(ssb.type1StationCodeNumericOrAlpha(), ssb.type1DepartureStationAlpha(), ssb.type1DepartureStationNum()));
        trip.setArrivalStation(station(ssb.type1StationCodeNumericOrAlpha(), ssb.type1ArrivalStationAlpha(), ssb.type1ArrivalStationNum()));
        break;
    case SSBv3Ticket::NRT: {
        // An open ticket is not tied to a train, so neither train number, coach nor seat number is
        // set, and the first day of validity serves as the departure day.
        trip.setDepartureStation(station(ssb.type2StationCodeNumericOrAlpha(), ssb.type2DepartureStationAlpha(), ssb.type2DepartureStationNum()));
        trip.setArrivalStation(station(ssb.type2StationCodeNumericOrAlpha(), ssb.type2ArrivalStationAlpha(), ssb.type2ArrivalStationNum()));
        const auto validFrom = ssb.type2ValidFrom(contextDate);
        ticket.setValidFrom(validFrom.startOfDay(Qt::LocalTime));
        const auto validUntil = ssb.type2ValidUntil(contextDate);
        // The last day counts in full, so validity ends at 23:59:59 local time on it rather than
        // at its start. An invalid day gives an invalid end.
        ticket.setValidUntil(validUntil.isValid() ? QDateTime(validUntil, QTime(23, 59, 59), Qt::LocalTime) : QDateTime());
        trip.setDepartureDay(validFrom);
        break;
    }
    case SSBv3Ticket::GRT:
    case SSBv3Ticket::RPT:
        qCWarning(generalLogCategory) << "Unsupported SSB v3 ticket type:" << ssb.ticketTypeCode();
        // Returns before addResult, so these types give no result at all, not even a partial one.
        return;
    default:
        // Other ticket types still give a reservation, with just the class, ticket number, issuer
        // and token set above.
        break;
    }

    // Seat, trip and ticket are passed on by value, so they are joined only now that the switch
    // has filled them. The seat has to go into the ticket before the ticket goes into the
    // reservation, or it would be missing there.
    ticket.setTicketedSeat(seat);
    reservation.setReservationFor(QVariant::fromValue(trip));
    reservation.setReservedTicket(QVariant::fromValue(ticket));
    node.addResult(QVector<QVariant>{QVariant::fromValue(reservation)});
}
