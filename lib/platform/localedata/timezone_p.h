#pragma once

#include "platform/localedata/country_p.h"

namespace Trivaro::LocaleData {

/// Time zones by location, and the countries they belong to.
namespace TimeZone {

/// The IANA id of the zone at the point, pointing into the tables; null at sea or for a position
/// that is not on the globe.
TRIVARO_AUTOTEST_EXPORT const char *fromLocation(float latitude, float longitude, const Tables &tables = Tables::builtIn());
/// The country the zone belongs to; invalid for a null or unknown id and for a zone of no country.
TRIVARO_AUTOTEST_EXPORT Country country(const char *ianaId, const Tables &tables = Tables::builtIn());

}
}
