/*
 * Builds BoatTrip's shared data and its members from the property list in boattrip.h.
 */
#include "boattrip.h"

#include "datatypes_p.h"

namespace Trivaro {

class BoatTripPrivate : public QSharedData
{
public:
    TRIVARO_PRIVATE_MEMBERS(BoatTrip, TRIVARO_BOAT_TRIP_PROPERTIES)
};

TRIVARO_DEFINE_GADGET(BoatTrip, TRIVARO_BOAT_TRIP_PROPERTIES)

}

#include "moc_boattrip.cpp"
