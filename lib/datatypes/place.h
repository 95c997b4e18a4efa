/*
 * Declares the value types for places: a base with the common properties and a derived type for
 * each kind of place. The property lists are macros that take macros, so the same list yields the
 * declarations here and the data members in place_p.h.
 */
#pragma once

#include "datatypes/datatypes.h"
#include "datatypes/geocoordinates.h"
#include "datatypes/postaladdress.h"

#include <QUrl>

namespace Trivaro {

// geoUri is COMPUTED and names no setter, so callers can only read it.
#define TRIVARO_PLACE_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QString, name, setName) \
    STORED(C, Trivaro::PostalAddress, address, setAddress) \
    STORED(C, Trivaro::GeoCoordinates, geo, setGeo) \
    STORED(C, QString, telephone, setTelephone) \
    STORED(C, QString, identifier, setIdentifier) \
    COMPUTED(C, QUrl, geoUri)

// Lists just what an airport adds; the name, address and the rest come from Place.
#define TRIVARO_AIRPORT_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QString, iataCode, setIataCode)

class PlacePrivate;

/// A place. A station's identifier is a code scheme, ":" and the code ("uic:8000105").
class TRIVARO_EXPORT Place
{
    TRIVARO_GADGET(Place, TRIVARO_PLACE_PROPERTIES)
};

class AirportPrivate;
class TRIVARO_EXPORT Airport : public Place
{
    TRIVARO_DERIVED_GADGET(Airport, TRIVARO_AIRPORT_PROPERTIES)
};

// This type and those after it add no properties: only the type tells a train station from a bus
// station.
class BoatTerminalPrivate;
class TRIVARO_EXPORT BoatTerminal : public Place
{
    TRIVARO_DERIVED_GADGET(BoatTerminal, TRIVARO_NO_PROPERTIES)
};

class TrainStationPrivate;
class TRIVARO_EXPORT TrainStation : public Place
{
    TRIVARO_DERIVED_GADGET(TrainStation, TRIVARO_NO_PROPERTIES)
};

class BusStationPrivate;
class TRIVARO_EXPORT BusStation : public Place
{
    TRIVARO_DERIVED_GADGET(BusStation, TRIVARO_NO_PROPERTIES)
};

class TouristAttractionPrivate;
class TRIVARO_EXPORT TouristAttraction : public Place
{
    TRIVARO_DERIVED_GADGET(TouristAttraction, TRIVARO_NO_PROPERTIES)
};

}

// Lets each type be stored in a QVariant; the declaration for Place does not cover the types
// derived from it.
Q_DECLARE_METATYPE(Trivaro::Place)
Q_DECLARE_METATYPE(Trivaro::Airport)
Q_DECLARE_METATYPE(Trivaro::BoatTerminal)
Q_DECLARE_METATYPE(Trivaro::TrainStation)
Q_DECLARE_METATYPE(Trivaro::BusStation)
Q_DECLARE_METATYPE(Trivaro::TouristAttraction)
