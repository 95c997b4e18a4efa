/*
 * Declares the reference-counted data behind the place handles, as a class tree parallel to the
 * one in place.h. PlacePrivate holds the common members, and only AirportPrivate has a property
 * list of its own.
 */
#pragma once

#include "datatypes/datatypes_p.h"
#include "datatypes/place.h"

namespace Trivaro {

class PlacePrivate : public QSharedData
{
public:
    TRIVARO_ROOT_PRIVATE(Place)
    TRIVARO_PRIVATE_MEMBERS(Place, TRIVARO_PLACE_PROPERTIES)
};

class AirportPrivate : public PlacePrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(Airport)
    TRIVARO_PRIVATE_MEMBERS(Airport, TRIVARO_AIRPORT_PROPERTIES)
};

/* Needed even without a property list, since it gives the data its own type. */
class BoatTerminalPrivate : public PlacePrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(BoatTerminal)
};

class TrainStationPrivate : public PlacePrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(TrainStation)
};

class BusStationPrivate : public PlacePrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(BusStation)
};

class TouristAttractionPrivate : public PlacePrivate
{
public:
    TRIVARO_DERIVED_PRIVATE(TouristAttraction)
};

}
