/*
 * Declares the reference-counted data behind the reservation handles, as a class tree parallel to
 * the one in reservation.h. Common members sit in ReservationPrivate, and a derived class adds the
 * members of its own property list where it has one.
 */
#pragma once

#include "datatypes/datatypes_p.h"
#include "datatypes/reservation.h"

namespace Trivaro {

/* The one class here that derives from QSharedData directly, so the data has a single reference
   count whichever handle type holds it. */
class ReservationPrivate : public QSharedData
{
public:
    TRIVARO_ROOT_PRIVATE(Reservation)
    TRIVARO_PRIVATE_MEMBERS(Reservation, TRIVARO_RESERVATION_PROPERTIES)
};

class LodgingReservationPrivate : public ReservationPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(LodgingReservation)
    TRIVARO_PRIVATE_MEMBERS(LodgingReservation, TRIVARO_LODGING_RESERVATION_PROPERTIES)
};

class FlightReservationPrivate : public ReservationPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(FlightReservation)
    TRIVARO_PRIVATE_MEMBERS(FlightReservation, TRIVARO_FLIGHT_RESERVATION_PROPERTIES)
};

/* A subclass without a property list still matters: data held through a Reservation handle keeps
   its kind. */
class TrainReservationPrivate : public ReservationPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(TrainReservation)
};

class BusReservationPrivate : public ReservationPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(BusReservation)
};

class FoodEstablishmentReservationPrivate : public ReservationPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(FoodEstablishmentReservation)
    TRIVARO_PRIVATE_MEMBERS(FoodEstablishmentReservation, TRIVARO_FOOD_ESTABLISHMENT_RESERVATION_PROPERTIES)
};

class EventReservationPrivate : public ReservationPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(EventReservation)
};

class RentalCarReservationPrivate : public ReservationPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(RentalCarReservation)
    TRIVARO_PRIVATE_MEMBERS(RentalCarReservation, TRIVARO_RENTAL_CAR_RESERVATION_PROPERTIES)
};

class TaxiReservationPrivate : public ReservationPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(TaxiReservation)
    TRIVARO_PRIVATE_MEMBERS(TaxiReservation, TRIVARO_TAXI_RESERVATION_PROPERTIES)
};

class BoatReservationPrivate : public ReservationPrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(BoatReservation)
};

}
