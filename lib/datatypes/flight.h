#pragma once

#include "datatypes/datatypes.h"
#include "datatypes/organization.h"
#include "datatypes/place.h"

#include <QDate>
#include <QDateTime>

namespace Trivaro {

#define TRIVARO_FLIGHT_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QString, flightNumber, setFlightNumber) \
    STORED(C, Trivaro::Airline, airline, setAirline) \
    STORED(C, Trivaro::Airport, departureAirport, setDepartureAirport) \
    STORED(C, QString, departureGate, setDepartureGate) \
    STORED(C, QString, departureTerminal, setDepartureTerminal) \
    STORED(C, QDateTime, departureTime, setDepartureTime) \
    STORED(C, Trivaro::Airport, arrivalAirport, setArrivalAirport) \
    STORED(C, QString, arrivalTerminal, setArrivalTerminal) \
    STORED(C, QDateTime, arrivalTime, setArrivalTime) \
    STORED(C, QDateTime, boardingTime, setBoardingTime)

class FlightPrivate;

/// One leg of an air journey.
class TRIVARO_EXPORT Flight
{
    TRIVARO_GADGET(Flight, TRIVARO_FLIGHT_PROPERTIES)
    // Stored, but outside the list: the getter falls back to the date of departureTime, then
    // boardingTime, the setter always stores, and equality ignores it.
    TRIVARO_DECLARE_STORED_PROPERTY(Flight, QDate, departureDay, setDepartureDay)
};

}

Q_DECLARE_METATYPE(Trivaro::Flight)
