/*
 * Implements a coordinate pair whose unset state is NaN, with an equality of its own that matches
 * near positions and treats two invalid ones as equal.
 */
#include "geocoordinates.h"

#include "datatypes_p.h"

#include <algorithm>
#include <cmath>

namespace Trivaro {

class GeoCoordinatesPrivate : public QSharedData
{
public:
    TRIVARO_PRIVATE_MEMBERS(GeoCoordinates, TRIVARO_GEO_COORDINATES_PROPERTIES)
};

TRIVARO_DEFINE_HANDLE(GeoCoordinates)
TRIVARO_DEFINE_ACCESSORS(GeoCoordinates, TRIVARO_GEO_COORDINATES_PROPERTIES)

GeoCoordinates::GeoCoordinates(float latitude, float longitude)
    : GeoCoordinates()
{
    // The delegated constructor starts on the shared empty data; writing without detaching would
    // change every value still using it.
    Internal::detach(d);
    d->latitude = latitude;
    d->longitude = longitude;
}

bool GeoCoordinates::isValid() const
{
    return !std::isnan(d->latitude) && !std::isnan(d->longitude);
}

// Positions from different sources differ in the last digits; the tolerance grows with the
// magnitude, so 0 only matches 0.
static bool coordinateMatches(float lhs, float rhs)
{
    // 52.5 and 52.5004 match, as about 40 is below 52.5; 52.501 gives about 100 and does not.
    return std::abs(lhs - rhs) * 100000.0f <= std::min(std::abs(lhs), std::abs(rhs));
}

bool GeoCoordinates::operator==(const GeoCoordinates &other) const
{
    if (d == other.d) {
        return true;
    }
    if (!isValid()) {
        return !other.isValid();
    }
    // An invalid other fails here, since comparisons with NaN are false.
    return coordinateMatches(d->latitude, other.d->latitude) && coordinateMatches(d->longitude, other.d->longitude);
}

}

#include "moc_geocoordinates.cpp"
