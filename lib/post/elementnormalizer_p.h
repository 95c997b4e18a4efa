#pragma once

#include "datatypes/boattrip.h"
#include "datatypes/bustrip.h"
#include "datatypes/event.h"
#include "datatypes/organization.h"
#include "datatypes/person.h"
#include "datatypes/place.h"
#include "datatypes/programmembership.h"
#include "datatypes/rentalcar.h"
#include "datatypes/reservation.h"
#include "datatypes/seat.h"
#include "datatypes/ticket.h"
#include "datatypes/touristattractionvisit.h"
#include "datatypes/traintrip.h"
#include "trivaro_export.h"

#include <QVariantList>

namespace Trivaro {

/// The clean-up of extracted elements before they are merged: texts without stray whitespace
/// and entities, names without honorifics, ISO country codes and separate postal codes in
/// addresses, places resolved and times in the zone of their place, no duplicate actions.
/// Each normaliser returns its value of the same class; a value absent before stays absent.
namespace ElementNormalizer {

namespace Detail {
TRIVARO_AUTOTEST_EXPORT void normalizeReservationData(Reservation &reservation);
TRIVARO_AUTOTEST_EXPORT void normalizePlaceData(Place &place);
TRIVARO_AUTOTEST_EXPORT void normalizeBusinessData(Organization &business);
}

/// What every kind of reservation shares; the reservation keeps its kind. Its under-name always
/// becomes a person, an empty one when it had none.
template <typename T> T normalizeReservation(T reservation)
{
    Detail::normalizeReservationData(reservation);
    return reservation;
}
/// Name, address and telephone of a place of any kind.
template <typename T> T normalizePlace(T place)
{
    Detail::normalizePlaceData(place);
    return place;
}
/// Name, address and telephone of a hotel, restaurant or other business.
template <typename T> T normalizeBusiness(T business)
{
    Detail::normalizeBusinessData(business);
    return business;
}

TRIVARO_AUTOTEST_EXPORT TrainReservation normalizeTrainReservation(TrainReservation reservation);
TRIVARO_AUTOTEST_EXPORT BusReservation normalizeBusReservation(BusReservation reservation);
TRIVARO_AUTOTEST_EXPORT BoatReservation normalizeBoatReservation(BoatReservation reservation);
TRIVARO_AUTOTEST_EXPORT EventReservation normalizeEventReservation(EventReservation reservation);
TRIVARO_AUTOTEST_EXPORT LodgingReservation normalizeLodgingReservation(LodgingReservation reservation);
TRIVARO_AUTOTEST_EXPORT FoodEstablishmentReservation normalizeFoodEstablishmentReservation(
    FoodEstablishmentReservation reservation);
TRIVARO_AUTOTEST_EXPORT RentalCarReservation normalizeRentalCarReservation(RentalCarReservation reservation);
TRIVARO_AUTOTEST_EXPORT TaxiReservation normalizeTaxiReservation(TaxiReservation reservation);
TRIVARO_AUTOTEST_EXPORT TouristAttractionVisit normalizeTouristAttractionVisit(TouristAttractionVisit visit);

/// Stations resolved, undated times on the departure day, and an arrival that lies less than
/// a day before the departure moved to the next day.
TRIVARO_AUTOTEST_EXPORT TrainTrip normalizeTrainTrip(TrainTrip trip);
/// As train trips, but a bus never arrives on the next day by this rule.
TRIVARO_AUTOTEST_EXPORT BusTrip normalizeBusTrip(BusTrip trip);
TRIVARO_AUTOTEST_EXPORT BoatTrip normalizeBoatTrip(BoatTrip trip);
TRIVARO_AUTOTEST_EXPORT RentalCar normalizeRentalCar(RentalCar car);

/// A venue given only as an address becomes a place; the times follow the venue's zone.
TRIVARO_AUTOTEST_EXPORT Event normalizeEvent(Event event);
TRIVARO_AUTOTEST_EXPORT Ticket normalizeTicket(Ticket ticket);
TRIVARO_AUTOTEST_EXPORT Seat normalizeSeat(Seat seat);
/// A program name without any letter is no name.
TRIVARO_AUTOTEST_EXPORT ProgramMembership normalizeProgramMembership(ProgramMembership membership);
/// Honorifics stripped from every name part; the full name built from given and family name
/// where it is missing or repeats one of them.
TRIVARO_AUTOTEST_EXPORT Person normalizePerson(Person person);
/// @p name without a leading or trailing "DR", "MR", "MRS" or "MS" ("MR JAN", "HOLM/MR").
TRIVARO_AUTOTEST_EXPORT QString stripNameHonorific(const QString &name);

/// The country as an ISO alpha-2 code (from an alpha-3 code, a name, or @p geo), the texts
/// simplified and the postal code split out of the locality, with the system locale's country
/// for addresses without one.
TRIVARO_AUTOTEST_EXPORT PostalAddress normalizePostalAddress(PostalAddress address, const GeoCoordinates &geo);

/// Only actions with a valid target, each kind and target once, and no other action on the
/// target of the view action.
TRIVARO_AUTOTEST_EXPORT QVariantList tidyActions(const QVariantList &actions);

}
}
