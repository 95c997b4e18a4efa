#pragma once

#include "datatypes/datatypes.h"
#include "datatypes/organization.h"
#include "datatypes/place.h"

#include <QDate>
#include <QDateTime>

namespace Trivaro {

#define TRIVARO_TRAIN_TRIP_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QString, arrivalPlatform, setArrivalPlatform) \
    STORED(C, Trivaro::TrainStation, arrivalStation, setArrivalStation) \
    STORED(C, QDateTime, arrivalTime, setArrivalTime) \
    STORED(C, QString, departurePlatform, setDeparturePlatform) \
    STORED(C, Trivaro::TrainStation, departureStation, setDepartureStation) \
    STORED(C, QDateTime, departureTime, setDepartureTime) \
    STORED(C, QString, trainName, setTrainName) \
    STORED(C, QString, trainNumber, setTrainNumber) \
    STORED(C, Trivaro::Organization, provider, setProvider)

class TrainTripPrivate;

/// One leg of a railway journey.
class TRIVARO_EXPORT TrainTrip
{
    TRIVARO_GADGET(TrainTrip, TRIVARO_TRAIN_TRIP_PROPERTIES)
    // Stored, but outside the list: the getter falls back to the date of departureTime, the
    // setter ignores the day that is computed already, and equality ignores it.
    TRIVARO_DECLARE_STORED_PROPERTY(TrainTrip, QDate, departureDay, setDepartureDay)
};

}

Q_DECLARE_METATYPE(Trivaro::TrainTrip)
