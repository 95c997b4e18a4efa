#include "flightutil_p.h"

#include <QtGlobal>

namespace Trivaro::FlightUtil {

// km/h
constexpr double MinimumFlightSpeed = 250.0;
constexpr double MaximumFlightSpeed = 2140.0;

bool isPlausibleFlightDistance(int distance, int duration)
{
    // Taxiing, climb and descent take up most of a short flight.
    constexpr int ShortFlightDuration = 3600;
    // Truncated from double precision; 64 bits hold the bounds of any duration.
    auto lowerBound = qint64(duration / 3.6 * MinimumFlightSpeed);
    if (duration < ShortFlightDuration) {
        lowerBound /= 2;
    }
    const auto upperBound = qint64(duration / 3.6 * MaximumFlightSpeed);
    return lowerBound < distance && distance < upperBound;
}

}
