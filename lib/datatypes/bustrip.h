/*
 * Declares a copy-on-write value with stop, platform and time for both ends of a trip, plus the
 * bus and its provider.
 */
#pragma once

#include "datatypes/datatypes.h"
#include "datatypes/organization.h"
#include "datatypes/place.h"

#include <QDateTime>

namespace Trivaro {

// The provider may share data of a class derived from Organization; setting a plain Organization
// with equal members still replaces it, since the setter compares data classes too.
#define TRIVARO_BUS_TRIP_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QString, arrivalPlatform, setArrivalPlatform) \
    STORED(C, Trivaro::BusStation, arrivalBusStop, setArrivalBusStop) \
    STORED(C, QDateTime, arrivalTime, setArrivalTime) \
    STORED(C, QString, departurePlatform, setDeparturePlatform) \
    STORED(C, Trivaro::BusStation, departureBusStop, setDepartureBusStop) \
    STORED(C, QDateTime, departureTime, setDepartureTime) \
    STORED(C, QString, busName, setBusName) \
    STORED(C, QString, busNumber, setBusNumber) \
    STORED(C, Trivaro::Organization, provider, setProvider)

class BusTripPrivate;

/// One leg of a coach or bus journey.
class TRIVARO_EXPORT BusTrip
{
    TRIVARO_GADGET(BusTrip, TRIVARO_BUS_TRIP_PROPERTIES)
};

}

Q_DECLARE_METATYPE(Trivaro::BusTrip)
