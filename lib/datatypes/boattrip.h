/*
 * Declares a copy-on-write value that holds a terminal and a time for each end of a trip.
 */
#pragma once

#include "datatypes/datatypes.h"
#include "datatypes/place.h"

#include <QDateTime>

namespace Trivaro {

// Times compare by time spec too: 10:00 UTC and 12:00 at UTC+2 are one instant but unequal.
#define TRIVARO_BOAT_TRIP_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QString, name, setName) \
    STORED(C, Trivaro::BoatTerminal, arrivalBoatTerminal, setArrivalBoatTerminal) \
    STORED(C, QDateTime, arrivalTime, setArrivalTime) \
    STORED(C, Trivaro::BoatTerminal, departureBoatTerminal, setDepartureBoatTerminal) \
    STORED(C, QDateTime, departureTime, setDepartureTime)

class BoatTripPrivate;

/// One leg of a ferry or boat journey.
class TRIVARO_EXPORT BoatTrip
{
    TRIVARO_GADGET(BoatTrip, TRIVARO_BOAT_TRIP_PROPERTIES)
};

}

Q_DECLARE_METATYPE(Trivaro::BoatTrip)
