#pragma once

#include "trivaro_export.h"

#include <QString>

namespace Trivaro {

/// What this build of the library can do, for users and problem reports.
namespace ExtractorCapabilities {
/// One line per item, "label: value", labels padded to 20 characters: the library's version,
/// the versions of the format libraries it was built with, and the number of extractors.
TRIVARO_EXPORT QString capabilitiesString();
}

}
