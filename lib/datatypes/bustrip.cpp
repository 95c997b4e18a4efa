/*
 * Generates the data and members of BusTrip; default-constructed values share one empty private.
 */
#include "bustrip.h"

#include "datatypes_p.h"

namespace Trivaro {

class BusTripPrivate : public QSharedData
{
public:
    TRIVARO_PRIVATE_MEMBERS(BusTrip, TRIVARO_BUS_TRIP_PROPERTIES)
};

TRIVARO_DEFINE_GADGET(BusTrip, TRIVARO_BUS_TRIP_PROPERTIES)

}

#include "moc_bustrip.cpp"
