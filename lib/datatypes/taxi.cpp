/*
 * Defines the shared data of Taxi and generates its accessors from the property list.
 */
#include "taxi.h"

#include "datatypes_p.h"

namespace Trivaro {

class TaxiPrivate : public QSharedData
{
public:
    TRIVARO_PRIVATE_MEMBERS(Taxi, TRIVARO_TAXI_PROPERTIES)
};

TRIVARO_DEFINE_GADGET(Taxi, TRIVARO_TAXI_PROPERTIES)

}

#include "moc_taxi.cpp"
