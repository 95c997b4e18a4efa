#pragma once

#include "datatypes/datatypes.h"

namespace Trivaro {

#define TRIVARO_GEO_COORDINATES_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, float, latitude, setLatitude) \
    STORED(C, float, longitude, setLongitude) \
    COMPUTED(C, bool, isValid)

class GeoCoordinatesPrivate;

/// A position in degrees; NaN in either coordinate means there is none.
/// Equality has a relative tolerance of 1/100000.
class TRIVARO_EXPORT GeoCoordinates
{
    TRIVARO_GADGET(GeoCoordinates, TRIVARO_GEO_COORDINATES_PROPERTIES)
    /// Both coordinates set, in data of the value's own.
    GeoCoordinates(float latitude, float longitude);
};

}

Q_DECLARE_METATYPE(Trivaro::GeoCoordinates)
