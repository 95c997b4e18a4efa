#include "mergeutil.h"
#include "mergeutil_p.h"

#include "sortutil.h"
#include "tickettokencomparator.h"
#include "tripends_p.h"

#include "datatypes/boattrip.h"
#include "datatypes/bustrip.h"
#include "datatypes/event.h"
#include "datatypes/flight.h"
#include "datatypes/person.h"
#include "datatypes/programmembership.h"
#include "datatypes/rentalcar.h"
#include "datatypes/reservation.h"
#include "datatypes/taxi.h"
#include "datatypes/ticket.h"
#include "datatypes/touristattractionvisit.h"
#include "datatypes/traintrip.h"
#include "jsonld/jsonlddocument_p.h"
#include "util/locationutil.h"
#include "util/logging_p.h"
#include "util/textutil_p.h"

#include <QDateTime>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace Trivaro {

using JsonLd::canConvert;
using JsonLd::convert;
using JsonLd::isA;
using LocationUtil::isSameLocation;

namespace {

struct ComparatorEntry
{
    int metaTypeId;
    std::function<bool(const QVariant &, const QVariant &)> comparator;
};

// Sorted by meta-type id, at most one entry per id. Created empty when the library is loaded;
// only applications add to it.
std::vector<ComparatorEntry> comparatorRegistry;

std::vector<ComparatorEntry>::iterator comparatorPosition(int metaTypeId)
{
    return std::lower_bound(comparatorRegistry.begin(), comparatorRegistry.end(), metaTypeId,
        [](const ComparatorEntry &entry, int id) { return entry.metaTypeId < id; });
}

// Types without a rule of their own: the same type, and whatever a registered comparator says.
bool isSameByComparator(const QVariant &lhs, const QVariant &rhs)
{
    if (lhs.userType() != rhs.userType()) {
        return false;
    }
    const auto it = comparatorPosition(lhs.userType());
    if (it != comparatorRegistry.end() && it->metaTypeId == lhs.userType()) {
        return it->comparator(lhs, rhs);
    }
    return true;
}

// Two texts conflict when both are given and differ; a missing one conflicts with nothing.
bool conflictingText(const QString &lhs, const QString &rhs)
{
    return !lhs.isEmpty() && !rhs.isEmpty() && lhs != rhs;
}

bool conflictingPerson(const Person &lhs, const Person &rhs)
{
    return !lhs.name().isEmpty() && !rhs.name().isEmpty() && !MergeUtil::isSamePerson(lhs, rhs);
}

Person underNameOf(const Reservation &reservation)
{
    return convert<Person>(reservation.underName());
}

Ticket reservedTicketOf(const Reservation &reservation)
{
    return convert<Ticket>(reservation.reservedTicket());
}

// Two reservations can only be one booking when traveller, number and seat do not disagree;
// seat numbers come in either case ("12a" and "12A").
bool isCompatibleReservation(const Reservation &lhs, const Reservation &rhs)
{
    if (conflictingPerson(underNameOf(lhs), underNameOf(rhs))
        || conflictingText(lhs.reservationNumber(), rhs.reservationNumber())) {
        return false;
    }
    const auto lhsSeat = reservedTicketOf(lhs).ticketedSeat().seatNumber();
    const auto rhsSeat = reservedTicketOf(rhs).ticketedSeat().seatNumber();
    return lhsSeat.isEmpty() || rhsSeat.isEmpty() || lhsSeat.compare(rhsSeat, Qt::CaseInsensitive) == 0;
}

// A cancellation names the booking it cancels by number and carries nothing else; it must
// have been issued before the booked trip or stay begins. @p reservation is @p booking read as one.
bool isCancellationFor(const QVariant &booking, const Reservation &reservation, const Reservation &cancellation)
{
    if (cancellation.reservationStatus() != Reservation::ReservationCancelled || reservation.reservationNumber().isEmpty()
        || reservation.reservationNumber() != cancellation.reservationNumber() || !cancellation.modifiedTime().isValid()
        || !cancellation.reservationFor().isNull()) {
        return false;
    }
    const auto start = SortUtil::startDateTime(booking);
    return start.isValid() && cancellation.modifiedTime() < start;
}

bool isSameReservationFor(const Reservation &lhs, const Reservation &rhs)
{
    return MergeUtil::isSame(lhs.reservationFor(), rhs.reservationFor());
}

bool isSameFlightReservation(const FlightReservation &lhs, const FlightReservation &rhs)
{
    if (conflictingText(lhs.reservationNumber(), rhs.reservationNumber())
        || conflictingText(lhs.passengerSequenceNumber(), rhs.passengerSequenceNumber())) {
        return false;
    }
    return isSameReservationFor(lhs, rhs);
}

bool isSameFlight(const Flight &lhs, const Flight &rhs)
{
    if (conflictingText(lhs.departureAirport().iataCode(), rhs.departureAirport().iataCode())
        || conflictingText(lhs.arrivalAirport().iataCode(), rhs.arrivalAirport().iataCode())) {
        return false;
    }
    // Without a day a flight number is no identity: the same flight leaves every day.
    const QDate day = lhs.departureDay();
    if (!day.isValid() || day != rhs.departureDay()) {
        return false;
    }
    if (!lhs.flightNumber().isEmpty() && lhs.flightNumber() == rhs.flightNumber() && !lhs.airline().iataCode().isEmpty()
        && lhs.airline().iataCode() == rhs.airline().iataCode()) {
        return true;
    }
    return !MergeUtil::conflictingTimes(lhs.departureTime(), rhs.departureTime());
}

bool isSameTrainReservation(const TrainReservation &lhs, const TrainReservation &rhs)
{
    return !conflictingText(lhs.reservationNumber(), rhs.reservationNumber()) && isSameReservationFor(lhs, rhs);
}

// Bus, boat and event bookings: two missing numbers are equal.
bool isSameNumberAndReservationFor(const Reservation &lhs, const Reservation &rhs)
{
    return lhs.reservationNumber() == rhs.reservationNumber() && isSameReservationFor(lhs, rhs);
}

bool isSameBusTrip(const BusTrip &lhs, const BusTrip &rhs)
{
    if (!lhs.departureTime().isValid() || !MergeUtil::isSameDateTime(lhs.departureTime(), rhs.departureTime())) {
        return false;
    }
    if (conflictingText(lhs.busNumber(), rhs.busNumber()) || MergeUtil::conflictingTimes(lhs.arrivalTime(), rhs.arrivalTime())) {
        return false;
    }
    if (!lhs.busNumber().isEmpty() && lhs.busNumber() == rhs.busNumber()) {
        return true;
    }
    return isSameLocation(lhs.departureBusStop(), rhs.departureBusStop(), LocationUtil::SamePlace)
        && isSameLocation(lhs.arrivalBusStop(), rhs.arrivalBusStop(), LocationUtil::SamePlace);
}

bool isSameBoatTrip(const BoatTrip &lhs, const BoatTrip &rhs)
{
    return MergeUtil::isSameInstant(lhs.departureTime(), rhs.departureTime())
        && isSameLocation(lhs.departureBoatTerminal(), rhs.departureBoatTerminal(), LocationUtil::SamePlace)
        && isSameLocation(lhs.arrivalBoatTerminal(), rhs.arrivalBoatTerminal(), LocationUtil::SamePlace);
}

bool isSameLodgingReservation(const LodgingReservation &lhs, const LodgingReservation &rhs)
{
    return isSameReservationFor(lhs, rhs) && lhs.checkinTime().date() == rhs.checkinTime().date();
}

// Rental cars and taxis.
template <typename PickupReservation>
bool isSamePickup(const PickupReservation &lhs, const PickupReservation &rhs)
{
    return isSameNumberAndReservationFor(lhs, rhs) && lhs.pickupTime().date() == rhs.pickupTime().date();
}

template <typename Vehicle>
bool isSameVehicle(const Vehicle &lhs, const Vehicle &rhs)
{
    return lhs.name() == rhs.name();
}

// Both start days are compared: a table booked for 22:00 until 00:30 ends on the next day.
// The end stands in for a start that is missing on the right.
bool isSameFoodEstablishmentReservation(const FoodEstablishmentReservation &lhs, const FoodEstablishmentReservation &rhs)
{
    const auto rhsDay = rhs.startTime().isValid() ? rhs.startTime().date() : rhs.endTime().date();
    return isSameNumberAndReservationFor(lhs, rhs) && lhs.startTime().date() == rhsDay;
}

bool isSameLocalBusiness(const QVariant &lhs, const QVariant &rhs)
{
    const auto lhsName = convert<LocalBusiness>(lhs).name();
    const auto rhsName = convert<LocalBusiness>(rhs).name();
    return !lhsName.isEmpty() && !rhsName.isEmpty() && isSameLocation(lhs, rhs, LocationUtil::SamePlace) && lhsName == rhsName;
}

bool isSameEventReservation(const EventReservation &lhs, const EventReservation &rhs)
{
    if (lhs.reservationNumber() != rhs.reservationNumber()) {
        return false;
    }
    if (isSameReservationFor(lhs, rhs)) {
        return true;
    }
    // A booking confirmation that names the event, and a ticket that does not.
    return lhs.reservationFor().isNull() != rhs.reservationFor().isNull() && !lhs.reservationNumber().isEmpty();
}

bool isSameEvent(const Event &lhs, const Event &rhs)
{
    if (!lhs.startDate().isValid() || !MergeUtil::isSameDateTime(lhs.startDate(), rhs.startDate())) {
        return false;
    }
    const float ratio = TextUtil::commonPrefixRatio(lhs.name(), rhs.name());
    if (ratio == 1.0f) {
        return true;
    }
    return ratio > 0.65f && isSameLocation(lhs.location(), rhs.location(), LocationUtil::SamePlace);
}

bool isSameTouristAttractionVisit(const TouristAttractionVisit &lhs, const TouristAttractionVisit &rhs)
{
    return MergeUtil::isSameInstant(lhs.arrivalTime(), rhs.arrivalTime())
        && lhs.touristAttraction().name() == rhs.touristAttraction().name();
}

bool isSameTicket(const Ticket &lhs, const Ticket &rhs)
{
    return !conflictingPerson(lhs.underName(), rhs.underName()) && !conflictingText(lhs.ticketNumber(), rhs.ticketNumber())
        && !conflictingText(lhs.name(), rhs.name()) && !MergeUtil::conflictingTimes(lhs.validFrom(), rhs.validFrom())
        && TicketTokenComparator::isSame(lhs.ticketTokenData(), rhs.ticketTokenData());
}

bool isSameProgramMembership(const ProgramMembership &lhs, const ProgramMembership &rhs)
{
    return !conflictingPerson(lhs.member(), rhs.member()) && !conflictingText(lhs.programName(), rhs.programName())
        && !conflictingText(lhs.membershipNumber(), rhs.membershipNumber())
        && !MergeUtil::conflictingTimes(lhs.validFrom(), rhs.validFrom())
        && !MergeUtil::conflictingTimes(lhs.validUntil(), rhs.validUntil())
        && TicketTokenComparator::isSame(lhs.tokenData(), rhs.tokenData());
}

using Rule = bool (*)(const QVariant &lhs, const QVariant &rhs);

// @p Compare applied to both values read as a T; a value of a base type of T reads as an empty T.
template <typename T, bool (*Compare)(const T &, const T &)>
bool rule(const QVariant &lhs, const QVariant &rhs)
{
    return Compare(convert<T>(lhs), convert<T>(rhs));
}

// Tickets and memberships that do not disagree are left to a registered comparator.
template <typename T, bool (*Compare)(const T &, const T &)>
bool ruleThenComparator(const QVariant &lhs, const QVariant &rhs)
{
    return rule<T, Compare>(lhs, rhs) && isSameByComparator(lhs, rhs);
}

struct TypeRule
{
    int metaTypeId;
    Rule rule;
};

// The rules of the types that have one, chosen by the exact type of the left value.
const std::vector<TypeRule> &typeRules()
{
    static const std::vector<TypeRule> rules {
        { qMetaTypeId<FlightReservation>(), rule<FlightReservation, isSameFlightReservation> },
        { qMetaTypeId<Flight>(), rule<Flight, isSameFlight> },
        { qMetaTypeId<TrainReservation>(), rule<TrainReservation, isSameTrainReservation> },
        { qMetaTypeId<TrainTrip>(), rule<TrainTrip, MergeUtil::isSameTrainTrip> },
        { qMetaTypeId<BusReservation>(), rule<Reservation, isSameNumberAndReservationFor> },
        { qMetaTypeId<BusTrip>(), rule<BusTrip, isSameBusTrip> },
        { qMetaTypeId<BoatReservation>(), rule<Reservation, isSameNumberAndReservationFor> },
        { qMetaTypeId<BoatTrip>(), rule<BoatTrip, isSameBoatTrip> },
        { qMetaTypeId<LodgingReservation>(), rule<LodgingReservation, isSameLodgingReservation> },
        { qMetaTypeId<RentalCarReservation>(), rule<RentalCarReservation, isSamePickup<RentalCarReservation>> },
        { qMetaTypeId<RentalCar>(), rule<RentalCar, isSameVehicle<RentalCar>> },
        { qMetaTypeId<TaxiReservation>(), rule<TaxiReservation, isSamePickup<TaxiReservation>> },
        { qMetaTypeId<Taxi>(), rule<Taxi, isSameVehicle<Taxi>> },
        { qMetaTypeId<FoodEstablishmentReservation>(), rule<FoodEstablishmentReservation, isSameFoodEstablishmentReservation> },
        { qMetaTypeId<EventReservation>(), rule<EventReservation, isSameEventReservation> },
        { qMetaTypeId<Event>(), rule<Event, isSameEvent> },
        { qMetaTypeId<TouristAttractionVisit>(), rule<TouristAttractionVisit, isSameTouristAttractionVisit> },
        { qMetaTypeId<Ticket>(), ruleThenComparator<Ticket, isSameTicket> },
        { qMetaTypeId<ProgramMembership>(), ruleThenComparator<ProgramMembership, isSameProgramMembership> },
    };
    return rules;
}

bool isSameByType(const QVariant &lhs, const QVariant &rhs)
{
    const auto &rules = typeRules();
    const auto it
        = std::find_if(rules.begin(), rules.end(), [&lhs](const TypeRule &entry) { return entry.metaTypeId == lhs.userType(); });
    if (it != rules.end()) {
        return it->rule(lhs, rhs);
    }
    // Businesses are the place they are at, whichever kind each side names.
    if (canConvert<LocalBusiness>(lhs)) {
        return isSameLocalBusiness(lhs, rhs);
    }
    return isSameByComparator(lhs, rhs);
}

// How to read one end of a trip: for isSameDeparture() and isSameArrival().
struct TripEndReader
{
    QDateTime (*dateTime)(const QVariant &element);
    QVariant (*location)(const QVariant &reservation);
    QDateTime (TrainTrip::*trainTripTime)() const;
    QDateTime (Flight::*flightTime)() const;
};

const TripEndReader departureReader { SortUtil::startDateTime, LocationUtil::departureLocation, &TrainTrip::departureTime,
    &Flight::departureTime };
const TripEndReader arrivalReader { SortUtil::endDateTime, LocationUtil::arrivalLocation, &TrainTrip::arrivalTime,
    &Flight::arrivalTime };

// A time of the day, not only a day with a late-day time put in for sorting.
bool hasExactTime(const QVariant &element, const TripEndReader &reader)
{
    if (canConvert<Reservation>(element)) {
        return hasExactTime(convert<Reservation>(element).reservationFor(), reader);
    }
    if (isA<TrainTrip>(element)) {
        return (element.value<TrainTrip>().*reader.trainTripTime)().isValid();
    }
    if (isA<Flight>(element)) {
        return (element.value<Flight>().*reader.flightTime)().isValid();
    }
    return reader.dateTime(element).isValid();
}

// What isSameDeparture() or isSameArrival() compares of one end of @p element's trip.
MergeUtil::TripEnds::End readTripEnd(const QVariant &element, const TripEndReader &reader)
{
    MergeUtil::TripEnds::End end;
    end.hasExactTime = hasExactTime(element, reader);
    end.dateTime = ComparableDateTime(reader.dateTime(element));
    end.date = end.dateTime.dateTime().date();
    end.location = reader.location(element);
    return end;
}

// Trains and buses are interchangeable legs of one journey; flights only go with flights.
MergeUtil::TripEnds::TransportMode transportMode(const QVariant &element)
{
    using Mode = MergeUtil::TripEnds::TransportMode;
    if (isA<TrainReservation>(element) || isA<BusReservation>(element)) {
        return Mode::Ground;
    }
    return isA<FlightReservation>(element) ? Mode::Air : Mode::None;
}

}

MergeUtil::TripEnds::TripEnds(const QVariant &element)
    : m_mode(transportMode(element))
{
    // Other elements are never the same at either end: their ends are not read.
    if (m_mode != TransportMode::None) {
        m_reservation = convert<Reservation>(element);
        m_departure = readTripEnd(element, departureReader);
        m_arrival = readTripEnd(element, arrivalReader);
    }
}

bool MergeUtil::TripEnds::isSameDeparture(const TripEnds &other) const
{
    return isSameEnd(m_departure, other.m_departure, other);
}

bool MergeUtil::TripEnds::isSameArrival(const TripEnds &other) const
{
    return isSameEnd(m_arrival, other.m_arrival, other);
}

// The times are compared first: they tell most pairs apart and cost least.
bool MergeUtil::TripEnds::isSameEnd(const End &lhs, const End &rhs, const TripEnds &other) const
{
    if (m_mode == TransportMode::None || m_mode != other.m_mode) {
        return false;
    }
    if (lhs.hasExactTime && rhs.hasExactTime) {
        return lhs.dateTime.isSameInstant(rhs.dateTime) && isCompatibleReservation(m_reservation, other.m_reservation)
            && isSameLocation(lhs.location, rhs.location, LocationUtil::SamePlace);
    }
    if (lhs.hasExactTime || rhs.hasExactTime) {
        return lhs.date == rhs.date && isCompatibleReservation(m_reservation, other.m_reservation)
            && isSameLocation(lhs.location, rhs.location, LocationUtil::SameCity);
    }
    return false;
}

bool MergeUtil::inheritsMetaType(const QVariant &value, const QVariant &base)
{
    // Of one type, they are related when it is a reflected value class: one look-up, not two.
    if (value.userType() == base.userType()) {
        return QMetaType::typeFlags(value.userType()).testFlag(QMetaType::IsGadget);
    }
    const QMetaObject *valueMetaObject = Internal::gadgetMetaObject(value.userType());
    const QMetaObject *baseMetaObject = Internal::gadgetMetaObject(base.userType());
    return valueMetaObject && baseMetaObject && valueMetaObject->inherits(baseMetaObject);
}

bool MergeUtil::isSameInstant(const QDateTime &lhs, const QDateTime &rhs)
{
    // Said here rather than left to Qt's operator: an invalid date-time is the same only as
    // another invalid one.
    if (!lhs.isValid() || !rhs.isValid()) {
        return lhs.isValid() == rhs.isValid();
    }
    return lhs == rhs;
}

bool MergeUtil::isSameDateTime(const QDateTime &lhs, const QDateTime &rhs)
{
    if (isSameInstant(lhs, rhs)) {
        return true;
    }
    if (!lhs.isValid() || !rhs.isValid()) {
        return false;
    }
    // A floating time is the wall-clock time of a place whose zone is not known yet.
    const bool lhsFloating = lhs.timeSpec() == Qt::LocalTime;
    const bool rhsFloating = rhs.timeSpec() == Qt::LocalTime;
    if (lhsFloating == rhsFloating) {
        return false;
    }
    return lhs.date() == rhs.date() && lhs.time() == rhs.time();
}

bool MergeUtil::conflictingTimes(const QDateTime &lhs, const QDateTime &rhs)
{
    return lhs.isValid() && rhs.isValid() && !isSameDateTime(lhs, rhs);
}

bool MergeUtil::isSame(const QVariant &lhs, const QVariant &rhs)
{
    if (lhs.isNull() || rhs.isNull()) {
        return false;
    }
    if (!inheritsMetaType(lhs, rhs) && !inheritsMetaType(rhs, lhs)) {
        return false;
    }
    if (canConvert<Reservation>(lhs)) {
        const auto lhsReservation = convert<Reservation>(lhs);
        const auto rhsReservation = convert<Reservation>(rhs);
        if (!isCompatibleReservation(lhsReservation, rhsReservation)) {
            return false;
        }
        // Every traveller of a train or bus booking has a barcode of their own; boarding passes
        // of one flight booking are told apart by the passenger sequence number instead.
        if (!isA<FlightReservation>(lhs)
            && !TicketTokenComparator::isSame(
                reservedTicketOf(lhsReservation).ticketTokenData(), reservedTicketOf(rhsReservation).ticketTokenData())) {
            return false;
        }
        if (isCancellationFor(lhs, lhsReservation, rhsReservation) || isCancellationFor(rhs, rhsReservation, lhsReservation)) {
            return true;
        }
    }
    return isSameByType(lhs, rhs);
}

bool MergeUtil::isSameIncidence(const QVariant &lhs, const QVariant &rhs)
{
    if (lhs.userType() != rhs.userType() || !canConvert<Reservation>(lhs)) {
        return false;
    }
    if (isA<LodgingReservation>(lhs)) {
        if (isSame(lhs, rhs)) {
            return true;
        }
        const auto lhsStay = lhs.value<LodgingReservation>();
        const auto rhsStay = rhs.value<LodgingReservation>();
        if (lhsStay.checkinTime().date() != rhsStay.checkinTime().date()
            || lhsStay.checkoutTime().date() != rhsStay.checkoutTime().date()) {
            return false;
        }
    }
    return isSame(convert<Reservation>(lhs).reservationFor(), convert<Reservation>(rhs).reservationFor());
}

bool MergeUtil::isSameDeparture(const QVariant &lhs, const QVariant &rhs)
{
    return TripEnds(lhs).isSameDeparture(TripEnds(rhs));
}

bool MergeUtil::isSameArrival(const QVariant &lhs, const QVariant &rhs)
{
    return TripEnds(lhs).isSameArrival(TripEnds(rhs));
}

void MergeUtil::registerComparator(int metaTypeId, std::function<bool(const QVariant &, const QVariant &)> &&comparator)
{
    // Calling an empty function would throw out of isSame().
    if (!comparator) {
        qCWarning(comparatorLogCategory) << "refusing an empty comparator for type" << QMetaType::typeName(metaTypeId);
        return;
    }
    const auto it = comparatorPosition(metaTypeId);
    if (it != comparatorRegistry.end() && it->metaTypeId == metaTypeId) {
        it->comparator = std::move(comparator);
        return;
    }
    comparatorRegistry.insert(it, ComparatorEntry { metaTypeId, std::move(comparator) });
}

}
