#pragma once

#include "datatypes/datatypes.h"
#include "datatypes/place.h"

#include <QDateTime>

namespace Trivaro {

#define TRIVARO_TOURIST_ATTRACTION_VISIT_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, Trivaro::TouristAttraction, touristAttraction, setTouristAttraction) \
    STORED(C, QDateTime, arrivalTime, setArrivalTime) \
    STORED(C, QDateTime, departureTime, setDepartureTime)

class TouristAttractionVisitPrivate;

/// A planned visit to a sight; it stands on its own, without a reservation.
class TRIVARO_EXPORT TouristAttractionVisit
{
    TRIVARO_GADGET(TouristAttractionVisit, TRIVARO_TOURIST_ATTRACTION_VISIT_PROPERTIES)
};

}

Q_DECLARE_METATYPE(Trivaro::TouristAttractionVisit)
