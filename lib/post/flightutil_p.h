#pragma once

#include "trivaro_export.h"

namespace Trivaro::FlightUtil {

/// Whether a plane can cover @p distance metres in @p duration seconds: faster than 250 km/h
/// (half that for flights under an hour) and slower than 2140 km/h, both bounds exclusive.
TRIVARO_AUTOTEST_EXPORT bool isPlausibleFlightDistance(int distance, int duration);

}
