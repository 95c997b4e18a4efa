/*
 * Turns a UIC 918.3 barcode into a node holding the parsed container, a date context and the
 * node's results. The parser stored by nodeFromData is the link between the steps: expand and
 * addOwnResults each read it back from the node. Results are collected by a TicketResults object
 * that lives for one call, first from the RCT2 layout, then from the FCB records, with its member
 * ticket, seat and reservation serving as templates. The plain ticket is a fallback, so results()
 * has to be asked last.
 */
#include "uic9183documentprocessor_p.h"

#include "datatypes/programmembership.h"
#include "datatypes/reservation.h"
#include "datatypes/seat.h"
#include "datatypes/ticket.h"
#include "datatypes/traintrip.h"
#include "engine/processorregistrar_p.h"
#include "tickets/era/fcb/fcbticket.h"
#include "tickets/era/fcb/fcbutil.h"
#include "tickets/uic9183/rct2ticket.h"
#include "tickets/uic9183/uic9183head.h"
#include "tickets/uic9183/uic9183parser.h"
#include "util/extractorvalidator.h"
#include "util/translation_p.h"

#include <QStringList>

using namespace Trivaro;

static const Internal::ProcessorRegistrar<Uic9183DocumentProcessor> registration(QStringLiteral("internal/uic9183"));

bool Uic9183DocumentProcessor::canHandle(const QByteArray &data, QStringView fileName) const
{
    Q_UNUSED(fileName)
    return Uic9183Parser::maybeUic9183(data);
}

ExtractorDocumentNode Uic9183DocumentProcessor::nodeFromData(const QByteArray &data) const
{
    Uic9183Parser parser;
    parser.parse(data);
    ExtractorDocumentNode node;
    if (parser.isValid()) {
        node.setContent(QVariant::fromValue(parser));
    }
    return node;
}

// Yields a default-constructed record when the block's value is of another type or empty, so
// callers test isValid() before they read from it.
static Fcb::UicRailTicketData fcbData(const Uic9183Parser &parser)
{
    return parser.block(QStringLiteral("U_FLEX")).value<Fcb::UicRailTicketData>();
}

void Uic9183DocumentProcessor::expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const
{
    Q_UNUSED(engine)
    if (node.contextDateTime().isValid()) {
        return;
    }
    const auto parser = node.content().value<Uic9183Parser>();
    const auto fcb = fcbData(parser);
    if (fcb.isValid()) {
        node.setContextDateTime(fcb.issuingDetail().issueingDateTime());
        return;
    }
    // The head's issuing time counts only without a valid FCB record, since a valid one has
    // already returned above.
    const Uic9183Head head(parser.findBlock(Uic9183Head::RecordId));
    if (head.isValid()) {
        node.setContextDateTime(head.issuingDateTime());
    }
}

namespace {

// A journey date from the layout, or the first day of validity when the layout prints none.
void setJourneyTimes(TrainTrip &trip, const QDateTime &departure, const QDateTime &arrival, const QDate &firstDayOfValidity)
{
    trip.setDepartureDay(departure.isValid() ? departure.date() : firstDayOfValidity);
    // Layouts print the same text in both cells when they give no times.
    if (departure != arrival) {
        // With equal values only the day remains: the same midnight in both cells gives a trip on
        // that day without times.
        trip.setDepartureTime(departure);
        trip.setArrivalTime(arrival);
    }
}

TrainStation fcbStation(const QString &name, const QString &identifier)
{
    TrainStation station;
    station.setName(name);
    station.setIdentifier(identifier);
    FcbUtil::applyGermanStationRule(station);
    return station;
}

// The number wins when both forms are present: 123 with code "X5" gives "123". The code is used
// only when no number is set.
QString trainOf(bool numberIsSet, qint64 number, const QByteArray &code)
{
    return numberIsSet ? QString::number(number) : QString::fromLatin1(code);
}

// The reduction card of the first tariff that names one.
ProgramMembership membershipOf(const QList<Fcb::TariffType> &tariffs)
{
    // Only the first card of that tariff is used, and its numeric id goes before the text id; a
    // card with neither gets a name but no number. Without any card the result is an empty
    // membership, which callers still store.
    ProgramMembership membership;
    for (const auto &tariff : tariffs) {
        const auto cards = tariff.reductionCard();
        if (cards.isEmpty()) {
            continue;
        }
        const auto &card = cards.first();
        membership.setProgramName(card.cardName());
        if (card.cardIdNumIsSet()) {
            membership.setMembershipNumber(QString::number(card.cardIdNum()));
        } else if (card.cardIdIA5IsSet()) {
            membership.setMembershipNumber(QString::fromUtf8(card.cardIdIA5()));
        }
        break;
    }
    return membership;
}

Seat seatOfClass(Fcb::TravelClassType classCode)
{
    Seat seat;
    seat.setSeatingType(FcbUtil::classCodeToString(classCode));
    return seat;
}

Seat seatOf(const Fcb::ReservationData &reservation)
{
    auto seat = seatOfClass(reservation.classCode());
    if (reservation.placesIsSet()) {
        const auto places = reservation.places();
        seat.setSeatSection(QString::fromLatin1(places.coach()));
        QStringList numbers;
        // Text places come before numeric ones: "12A" with 14 and 15 becomes "12A, 14, 15".
        for (const auto &place : places.placeIA5()) {
            numbers.push_back(QString::fromLatin1(place));
        }
        for (const auto place : places.placeNum()) {
            numbers.push_back(QString::number(place));
        }
        seat.setSeatNumber(numbers.join(QLatin1String(", ")));
    }
    return seat;
}

// Works on its own copy, so the shared m_ticket keeps its seat and the next FCB record starts from
// the same template.
Ticket ticketWithSeat(Ticket ticket, const Seat &seat)
{
    ticket.setTicketedSeat(seat);
    return ticket;
}

// The results of one ticket, built in the order of its records.
class TicketResults
{
public:
    explicit TicketResults(const Uic9183Parser &parser)
        : m_parser(parser)
        , m_issuer(parser.issuer())
    {
        m_ticket.setName(parser.name());
        // The raw barcode is binary, so it is carried as Base64 text behind the prefix.
        m_ticket.setTicketToken(QLatin1String("aztecbin:") + QString::fromLatin1(parser.rawData().toBase64()));
        const auto seatingType = parser.seatingType();
        if (!seatingType.isEmpty()) {
            m_seat.setSeatingType(seatingType);
        }
        m_reservation.setReservationNumber(parser.pnr());
        m_reservation.setUnderName(QVariant::fromValue(parser.person()));
        m_validator.setAcceptedTypes({&TrainTrip::staticMetaObject});
    }

    // Adds at most two reservations, outbound first and then the return; a barcode without a valid
    // layout adds none and leaves the templates untouched.
    void addRct2Journeys()
    {
        const auto rct2 = m_parser.rct2Ticket();
        if (!rct2.isValid()) {
            return;
        }
        const auto type = rct2.type();
        TrainTrip outbound = newTrip();
        // Train and place are read for these two types only. m_seat is filled here, before it is
        // copied into m_ticket further down.
        if (type == Rct2Ticket::TransportReservation || type == Rct2Ticket::Reservation) {
            outbound.setTrainNumber(rct2.trainNumber());
            m_seat.setSeatSection(rct2.coachNumber());
            m_seat.setSeatNumber(rct2.seatNumber());
        }
        if (type != Rct2Ticket::RailPass && type != Rct2Ticket::Unknown) {
            outbound.setDepartureStation(m_parser.outboundDepartureStation());
            outbound.setArrivalStation(m_parser.outboundArrivalStation());
            setJourneyTimes(outbound, rct2.outboundDepartureTime(), rct2.outboundArrivalTime(), rct2.firstDayOfValidity());
        }

        TrainTrip returnTrip;
        // Only the Transport type is asked for a return; an empty station name means that there is
        // none.
        const auto returnDeparture = type == Rct2Ticket::Transport ? m_parser.returnDepartureStation() : TrainStation();
        const bool hasReturn = !returnDeparture.name().isEmpty();
        if (hasReturn) {
            returnTrip = newTrip();
            returnTrip.setDepartureStation(returnDeparture);
            returnTrip.setArrivalStation(m_parser.returnArrivalStation());
            setJourneyTimes(returnTrip, rct2.returnDepartureTime(), rct2.returnArrivalTime(), rct2.firstDayOfValidity());
        }

        // These names replace the parser's one in the shared m_ticket, so FCB records and the
        // plain ticket see them as well.
        if (type == Rct2Ticket::Upgrade) {
            m_ticket.setName(Translation::text("Upgrade"));
        } else if (type == Rct2Ticket::Reservation) {
            m_ticket.setName(Translation::text("Reservation"));
        }
        // Must follow the seat changes above and precede addIfValid, which stores a copy of the
        // ticket.
        m_ticket.setTicketedSeat(m_seat);

        addIfValid(outbound, m_ticket);
        if (hasReturn) {
            addIfValid(returnTrip, m_ticket);
        }
    }

    void addFcbJourneys()
    {
        const auto fcb = fcbData(m_parser);
        if (!fcb.isValid()) {
            return;
        }
        // Handed to each record as the reference for working out its own dates.
        const auto issued = fcb.issuingDetail().issueingDateTime();
        for (const auto &document : fcb.transportDocument()) {
            const auto ticket = document.ticket();
            if (ticket.userType() == qMetaTypeId<Fcb::ReservationData>()) {
                addReservation(ticket.value<Fcb::ReservationData>(), issued);
            } else if (ticket.userType() == qMetaTypeId<Fcb::OpenTicketData>()) {
                addOpenTicket(ticket.value<Fcb::OpenTicketData>(), issued);
            }
        }
    }

    // Call after both add methods: the plain ticket is returned only when they collected nothing.
    // Issuer, number, holder and validity are put on the ticket only in that case; in a
    // reservation, the trip carries the issuer and the reservation the number and holder.
    QVector<QVariant> results()
    {
        if (!m_results.isEmpty()) {
            return m_results;
        }
        // Needed again because without a valid layout m_ticket has not been given the seat yet.
        m_ticket.setTicketedSeat(m_seat);
        m_ticket.setIssuedBy(m_issuer);
        m_ticket.setTicketNumber(m_parser.pnr());
        m_ticket.setUnderName(m_parser.person());
        m_ticket.setValidFrom(m_parser.validFrom());
        m_ticket.setValidUntil(m_parser.validUntil());
        return {QVariant::fromValue(m_ticket)};
    }

private:
    TrainTrip newTrip() const
    {
        TrainTrip trip;
        trip.setProvider(m_issuer);
        return trip;
    }

    // Wraps trip and ticket in a copy of the m_reservation template, so what is set for one
    // journey does not leak into another. Returns false, with nothing added, when the validator
    // rejects the trip.
    bool addIfValid(const TrainTrip &trip, const Ticket &ticket)
    {
        if (!m_validator.isValidElement(QVariant::fromValue(trip))) {
            return false;
        }
        auto reservation = m_reservation;
        reservation.setReservationFor(QVariant::fromValue(trip));
        reservation.setReservedTicket(QVariant::fromValue(ticket));
        m_results.push_back(QVariant::fromValue(reservation));
        return true;
    }

    void addReservation(const Fcb::ReservationData &reservation, const QDateTime &issued)
    {
        auto trip = newTrip();
        trip.setDepartureStation(fcbStation(reservation.fromStationNameUTF8(), FcbUtil::fromStationIdentifier(reservation)));
        trip.setArrivalStation(fcbStation(reservation.toStationNameUTF8(), FcbUtil::toStationIdentifier(reservation)));
        trip.setDepartureTime(reservation.departureDateTime(issued));
        trip.setArrivalTime(reservation.arrivalDateTime(issued));
        const auto brand = reservation.serviceBrandAbrUTF8();
        const auto train = trainOf(reservation.trainNumIsSet(), reservation.trainNum(), reservation.trainIA5());
        // Brand "ICE" and number 123 give "ICE 123"; without a brand it is "123".
        trip.setTrainNumber(brand.isEmpty() ? train : brand + QLatin1Char(' ') + train);

        const auto ticket = ticketWithSeat(m_ticket, seatOf(reservation));
        // Written to the shared template before addIfValid copies it. It is set for each record,
        // even to an empty membership, so a card from the previous document does not carry over.
        m_reservation.setProgramMembershipUsed(membershipOf(reservation.tariffs()));
        addIfValid(trip, ticket);
    }

    // Yields one reservation per train link that validates, all sharing ticket and class, or tries
    // a single trip on the ticket's route when none does.
    void addOpenTicket(const Fcb::OpenTicketData &openTicket, const QDateTime &issued)
    {
        const auto ticket = ticketWithSeat(m_ticket, seatOfClass(openTicket.classCode()));
        m_reservation.setProgramMembershipUsed(membershipOf(openTicket.tariffs()));

        bool added = false;
        for (const auto &region : openTicket.validRegion()) {
            const auto value = region.value();
            if (value.userType() != qMetaTypeId<Fcb::TrainLinkType>()) {
                continue;
            }
            const auto link = value.value<Fcb::TrainLinkType>();
            auto trip = newTrip();
            trip.setDepartureStation(fcbStation(link.fromStationNameUTF8(), {}));
            trip.setArrivalStation(fcbStation(link.toStationNameUTF8(), {}));
            trip.setDepartureTime(link.departureDateTime(issued));
            trip.setTrainNumber(trainOf(link.trainNumIsSet(), link.trainNum(), link.trainIA5()));
            // addIfValid stands on the left so that it runs for each link; with "added" first, the
            // short circuit would drop the links after the first success.
            added = addIfValid(trip, ticket) || added;
        }
        if (added) {
            return;
        }
        // Not bound to a train: the ticket's route on its first day.
        auto trip = newTrip();
        trip.setDepartureStation(m_parser.outboundDepartureStation());
        trip.setArrivalStation(m_parser.outboundArrivalStation());
        trip.setDepartureDay(openTicket.validFrom(issued).date());
        addIfValid(trip, ticket);
    }

    // Held by reference: the parser has to outlive this object, as the local one in addOwnResults
    // does.
    const Uic9183Parser &m_parser;
    const Organization m_issuer;
    Ticket m_ticket;
    Seat m_seat;
    TrainReservation m_reservation;
    ExtractorValidator m_validator;
    QVector<QVariant> m_results;
};

}

void Uic9183DocumentProcessor::addOwnResults(ExtractorDocumentNode &node, const ExtractorEngine *engine) const
{
    Q_UNUSED(engine)
    const auto parser = node.content().value<Uic9183Parser>();
    TicketResults results(parser);
    results.addRct2Journeys();
    results.addFcbJourneys();
    node.addResult(ExtractorResult(results.results()));
}
