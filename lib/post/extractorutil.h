#pragma once

#include "trivaro_export.h"

namespace Trivaro {

class Flight;

/// Helpers for completing extracted elements.
namespace ExtractorUtil {

/// Moves a terminal written into an airport's name ("Frankfurt (Terminal 1)") into the flight's
/// departure or arrival terminal. A side that already has a terminal is left as it is.
TRIVARO_EXPORT Flight extractTerminals(Flight flight);

}
}
