/*
 * Works out when a travel element begins and ends, and orders elements by their beginning. Both
 * time functions test the element's type from the special to the general: reservations that carry
 * their own times answer directly, other reservations recurse into what they are for, and trips,
 * visits and events are read last. Where only a day is known, a time is made up so that the
 * element still finds its place within the day. The order compares the start times and looks at
 * check-out, traveller and ticket only to break ties between reservations of one type.
 */
#include "sortutil.h"
#include "sortutil_p.h"

#include "mergeutil.h"

#include "datatypes/boattrip.h"
#include "datatypes/bustrip.h"
#include "datatypes/event.h"
#include "datatypes/flight.h"
#include "datatypes/person.h"
#include "datatypes/reservation.h"
#include "datatypes/ticket.h"
#include "datatypes/touristattractionvisit.h"
#include "datatypes/traintrip.h"
#include "knowledgedb/airportdb.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVariant>

namespace Trivaro {

using JsonLd::canConvert;
using JsonLd::convert;
using JsonLd::isA;

namespace {

// Elements known only by their day sort after the day's timed elements.
QTime lateDayTime()
{
    return QTime(23, 59, 59);
}

// The day of @p reference at @p time: in the reference's zone when it names one, else floating.
QDateTime sameDayAt(const QDateTime &reference, const QTime &time)
{
    // A missing reference stays missing: without a valid date the result is an invalid date-time,
    // not a made-up one.
    if (!reference.date().isValid()) {
        return {};
    }
    // A reference in UTC or with a fixed offset also becomes floating; its calendar day is kept
    // and its offset dropped.
    if (reference.timeSpec() == Qt::TimeZone) {
        return QDateTime(reference.date(), time, reference.timeZone());
    }
    return QDateTime(reference.date(), time, Qt::LocalTime);
}

QDateTime floatingDayAt(const QDate &day, const QTime &time)
{
    return day.isValid() ? QDateTime(day, time, Qt::LocalTime) : QDateTime();
}

// An airport unknown to the knowledge base gives an invalid zone, and so an invalid date-time.
QDateTime lateDayAtAirport(const QDate &day, const Airport &airport)
{
    if (!day.isValid()) {
        return {};
    }
    return QDateTime(day, lateDayTime(), KnowledgeDb::timezoneForAirport(KnowledgeDb::IataCode(airport.iataCode())));
}

}

QDateTime SortUtil::startDateTime(const QVariant &element)
{
    if (isA<FoodEstablishmentReservation>(element)) {
        return element.value<FoodEstablishmentReservation>().startTime();
    }
    if (isA<LodgingReservation>(element)) {
        // The hour of the check-in is ignored on purpose of the order: with check-in at 15:00 the
        // stay begins at 23:59:59, so a train leaving at 18:00 that day sorts before the hotel.
        return sameDayAt(element.value<LodgingReservation>().checkinTime(), lateDayTime());
    }
    if (isA<RentalCarReservation>(element)) {
        return element.value<RentalCarReservation>().pickupTime();
    }
    if (isA<TaxiReservation>(element)) {
        return element.value<TaxiReservation>().pickupTime();
    }
    // This has to come after the reservation types above, since it accepts them too and would look
    // for their times in reservationFor() instead of in the reservation itself.
    if (canConvert<Reservation>(element)) {
        return startDateTime(convert<Reservation>(element).reservationFor());
    }
    if (isA<TouristAttractionVisit>(element)) {
        return element.value<TouristAttractionVisit>().arrivalTime();
    }
    if (isA<Flight>(element)) {
        const auto flight = element.value<Flight>();
        // The times are tried from the most to the least exact; boarding stands in for a missing
        // departure because it is still a real time on the day.
        if (flight.departureTime().isValid()) {
            return flight.departureTime();
        }
        if (flight.boardingTime().isValid()) {
            return flight.boardingTime();
        }
        return lateDayAtAirport(flight.departureDay(), flight.departureAirport());
    }
    if (isA<TrainTrip>(element)) {
        const auto trip = element.value<TrainTrip>();
        return trip.departureTime().isValid() ? trip.departureTime() : floatingDayAt(trip.departureDay(), lateDayTime());
    }
    if (isA<BusTrip>(element)) {
        return element.value<BusTrip>().departureTime();
    }
    if (isA<BoatTrip>(element)) {
        return element.value<BoatTrip>().departureTime();
    }
    if (isA<Event>(element)) {
        return element.value<Event>().startDate();
    }
    return {};
}

QDateTime SortUtil::endDateTime(const QVariant &element)
{
    if (isA<FoodEstablishmentReservation>(element)) {
        const auto reservation = element.value<FoodEstablishmentReservation>();
        if (reservation.endTime().isValid()) {
            return reservation.endTime();
        }
        // Without an end the meal is taken to last until the end of the day it starts on. With no
        // start either, the date is invalid and so is the result.
        return floatingDayAt(reservation.startTime().date(), lateDayTime());
    }
    if (isA<RentalCarReservation>(element)) {
        return element.value<RentalCarReservation>().dropoffTime();
    }
    if (isA<LodgingReservation>(element)) {
        // The counterpart of the late check-in: a check-out at 11:00 counts as 00:00, so the stay
        // has ended before a flight at 09:00 that morning begins.
        return sameDayAt(element.value<LodgingReservation>().checkoutTime(), QTime(0, 0));
    }
    if (canConvert<Reservation>(element)) {
        return endDateTime(convert<Reservation>(element).reservationFor());
    }
    if (isA<TouristAttractionVisit>(element)) {
        return element.value<TouristAttractionVisit>().departureTime();
    }
    if (isA<Event>(element)) {
        return element.value<Event>().endDate();
    }
    if (isA<Flight>(element)) {
        const auto flight = element.value<Flight>();
        if (flight.arrivalTime().isValid()) {
            return flight.arrivalTime();
        }
        // The element gives no arrival day here, so the departure day is used, but in the zone of
        // the arrival airport.
        return lateDayAtAirport(flight.departureDay(), flight.arrivalAirport());
    }
    if (isA<TrainTrip>(element)) {
        const auto trip = element.value<TrainTrip>();
        return trip.arrivalTime().isValid() ? trip.arrivalTime() : floatingDayAt(trip.departureDay(), lateDayTime());
    }
    if (isA<BusTrip>(element)) {
        return element.value<BusTrip>().arrivalTime();
    }
    if (isA<BoatTrip>(element)) {
        return element.value<BoatTrip>().arrivalTime();
    }
    return {};
}

bool SortUtil::isBefore(const QVariant &lhs, const QVariant &rhs)
{
    return isBefore(lhs, ComparableDateTime(startDateTime(lhs)), rhs, ComparableDateTime(startDateTime(rhs)));
}

bool SortUtil::isBefore(
    const QVariant &lhs, const ComparableDateTime &lhsStart, const QVariant &rhs, const ComparableDateTime &rhsStart)
{
    // Comparing the types of both sides means that testing lhs for a reservation covers rhs as
    // well.
    if (lhsStart.isSameInstant(rhsStart) && lhs.userType() == rhs.userType() && canConvert<Reservation>(lhs)) {
        if (isA<LodgingReservation>(lhs)) {
            const auto lhsEnd = endDateTime(lhs);
            const auto rhsEnd = endDateTime(rhs);
            // Both check-outs are set to 00:00, so in one zone only different days count: of two
            // stays from 1 May, the one until 3 May comes before the one until 5 May. Equal or
            // missing check-outs go on to the names.
            if (lhsEnd.isValid() && rhsEnd.isValid() && lhsEnd != rhsEnd) {
                return lhsEnd < rhsEnd;
            }
        }
        // Several travellers on one trip, or one traveller with several tickets for it.
        const auto lhsReservation = convert<Reservation>(lhs);
        const auto rhsReservation = convert<Reservation>(rhs);
        // Names decide only when both travellers are known and both reservations are for the same
        // thing; otherwise the start times below have the last word.
        if (!lhsReservation.underName().isNull() && !rhsReservation.underName().isNull()
            && MergeUtil::isSame(lhsReservation.reservationFor(), rhsReservation.reservationFor())) {
            const auto lhsName = convert<Person>(lhsReservation.underName()).name();
            const auto rhsName = convert<Person>(rhsReservation.underName()).name();
            // One traveller with two tickets for the trip would tie on the name, so the ticket
            // names order them.
            if (lhsName == rhsName) {
                return convert<Ticket>(lhsReservation.reservedTicket()).name()
                    < convert<Ticket>(rhsReservation.reservedTicket()).name();
            }
            return lhsName < rhsName;
        }
    }
    return lhsStart < rhsStart;
}

}
