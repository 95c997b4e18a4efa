/*
 * Declares the booking types: a base handle with the properties common to all bookings and a
 * derived handle for each kind. Each property list is a macro that takes macros, and
 * reservation_p.h expands the same lists into data members. What was booked sits in the untyped
 * reservationFor, so the derived types add only facts about the booking itself, such as check-in
 * times or a seat.
 */
#pragma once

#include "datatypes/datatypes.h"
#include "datatypes/organization.h"
#include "datatypes/place.h"
#include "datatypes/programmembership.h"

#include <QDateTime>
#include <QUrl>
#include <QVariantList>

namespace Trivaro {

// reservationFor holds the booked item (a trip, a business, an event, a car or a taxi),
// reservedTicket a Ticket, underName a Person, subjectOf the ids of the source documents.
#define TRIVARO_RESERVATION_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QString, reservationNumber, setReservationNumber) \
    STORED(C, QVariant, reservationFor, setReservationFor) \
    STORED(C, QVariant, reservedTicket, setReservedTicket) \
    STORED(C, QVariant, underName, setUnderName) \
    STORED(C, Trivaro::Organization, provider, setProvider) \
    STORED(C, QUrl, url, setUrl) \
    STORED(C, QVariantList, potentialAction, setPotentialAction) \
    STORED(C, QDateTime, modifiedTime, setModifiedTime) \
    STORED(C, QVariantList, subjectOf, setSubjectOf) \
    STORED(C, Trivaro::Reservation::ReservationStatus, reservationStatus, setReservationStatus) \
    STORED(C, Trivaro::ProgramMembership, programMembershipUsed, setProgramMembershipUsed) \
    STORED(C, QString, pkpassPassTypeIdentifier, setPkpassPassTypeIdentifier) \
    STORED(C, QString, pkpassSerialNumber, setPkpassSerialNumber)

// The times of the stay belong to the booking, not to the business in reservationFor.
#define TRIVARO_LODGING_RESERVATION_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QDateTime, checkinTime, setCheckinTime) \
    STORED(C, QDateTime, checkoutTime, setCheckoutTime)

// All three are texts, so a sequence number "007" keeps its zeros and a seat "12A" its letter.
#define TRIVARO_FLIGHT_RESERVATION_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QString, passengerSequenceNumber, setPassengerSequenceNumber) \
    STORED(C, QString, airplaneSeat, setAirplaneSeat) \
    STORED(C, QString, boardingGroup, setBoardingGroup)

// partySize is a plain int without a null state, unlike the two times, which can be invalid
// QDateTime values.
#define TRIVARO_FOOD_ESTABLISHMENT_RESERVATION_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QDateTime, endTime, setEndTime) \
    STORED(C, int, partySize, setPartySize) \
    STORED(C, QDateTime, startTime, setStartTime)

// Both ends are stored separately, so a car may be returned to a different place than the one it
// was picked up from.
#define TRIVARO_RENTAL_CAR_RESERVATION_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QDateTime, dropoffTime, setDropoffTime) \
    STORED(C, QDateTime, pickupTime, setPickupTime) \
    STORED(C, Trivaro::Place, pickupLocation, setPickupLocation) \
    STORED(C, Trivaro::Place, dropoffLocation, setDropoffLocation)

// Uses the same names as the pickup half of the rental car's list; there is no drop-off time or
// place.
#define TRIVARO_TAXI_RESERVATION_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QDateTime, pickupTime, setPickupTime) \
    STORED(C, Trivaro::Place, pickupLocation, setPickupLocation)

// Forward declarations like this one keep the data classes out of the public header;
// reservation_p.h defines them.
class ReservationPrivate;

/// The booking of something under a booking reference and a person's name. A Reservation
/// handle may share the data of any kind of reservation; it then sees and compares only what
/// all reservations share, and keeps the rest through copies.
class TRIVARO_EXPORT Reservation
{
public:
    // Has to stand above the property macro, because the reservationStatus accessors name this
    // type.
    enum ReservationStatus {
        // Has the value 0, so a value-initialised status reads as confirmed.
        ReservationConfirmed,
        ReservationCancelled,
        ReservationHold,
        ReservationPending,
    };
    // Puts the names into the meta-object, which lets a status be converted to and from a text
    // such as "ReservationCancelled".
    Q_ENUM(ReservationStatus)

    TRIVARO_GADGET(Reservation, TRIVARO_RESERVATION_PROPERTIES)
};

class LodgingReservationPrivate;
class TRIVARO_EXPORT LodgingReservation : public Reservation
{
    TRIVARO_DERIVED_GADGET(LodgingReservation, TRIVARO_LODGING_RESERVATION_PROPERTIES)
};

class FlightReservationPrivate;
class TRIVARO_EXPORT FlightReservation : public Reservation
{
    TRIVARO_DERIVED_GADGET(FlightReservation, TRIVARO_FLIGHT_RESERVATION_PROPERTIES)
};

// Adds no properties: platforms, stations and times belong to the TrainTrip in reservationFor.
class TrainReservationPrivate;
class TRIVARO_EXPORT TrainReservation : public Reservation
{
    TRIVARO_DERIVED_GADGET(TrainReservation, TRIVARO_NO_PROPERTIES)
};

class BusReservationPrivate;
class TRIVARO_EXPORT BusReservation : public Reservation
{
    TRIVARO_DERIVED_GADGET(BusReservation, TRIVARO_NO_PROPERTIES)
};

class FoodEstablishmentReservationPrivate;
class TRIVARO_EXPORT FoodEstablishmentReservation : public Reservation
{
    TRIVARO_DERIVED_GADGET(FoodEstablishmentReservation, TRIVARO_FOOD_ESTABLISHMENT_RESERVATION_PROPERTIES)
};

// A type of its own even without added properties, so that code can tell an event booking from the
// others by type.
class EventReservationPrivate;
class TRIVARO_EXPORT EventReservation : public Reservation
{
    TRIVARO_DERIVED_GADGET(EventReservation, TRIVARO_NO_PROPERTIES)
};

class RentalCarReservationPrivate;
class TRIVARO_EXPORT RentalCarReservation : public Reservation
{
    TRIVARO_DERIVED_GADGET(RentalCarReservation, TRIVARO_RENTAL_CAR_RESERVATION_PROPERTIES)
};

// Not derived from RentalCarReservation although the pickup properties have the same names, so
// neither handle can stand in for the other.
class TaxiReservationPrivate;
class TRIVARO_EXPORT TaxiReservation : public Reservation
{
    TRIVARO_DERIVED_GADGET(TaxiReservation, TRIVARO_TAXI_RESERVATION_PROPERTIES)
};

class BoatReservationPrivate;
class TRIVARO_EXPORT BoatReservation : public Reservation
{
    TRIVARO_DERIVED_GADGET(BoatReservation, TRIVARO_NO_PROPERTIES)
};

}

// Lets a booking travel in a QVariant as its exact kind; a new kind of reservation needs a line
// here too.
Q_DECLARE_METATYPE(Trivaro::Reservation)
Q_DECLARE_METATYPE(Trivaro::LodgingReservation)
Q_DECLARE_METATYPE(Trivaro::FlightReservation)
Q_DECLARE_METATYPE(Trivaro::TrainReservation)
Q_DECLARE_METATYPE(Trivaro::BusReservation)
Q_DECLARE_METATYPE(Trivaro::FoodEstablishmentReservation)
Q_DECLARE_METATYPE(Trivaro::EventReservation)
Q_DECLARE_METATYPE(Trivaro::RentalCarReservation)
Q_DECLARE_METATYPE(Trivaro::TaxiReservation)
Q_DECLARE_METATYPE(Trivaro::BoatReservation)
