/*
 * Chains table lookups: a point gives a zone number, then an id; an id gives a number, then
 * country letters. Number 0 ends either chain without a result.
 */
#include "timezone_p.h"

#include "zonemap_p.h"

namespace Trivaro::LocaleData {

const char *TimeZone::fromLocation(float latitude, float longitude, const Tables &tables)
{
    return tables.zoneId(ZoneMap(tables.zoneMap).zoneAt(latitude, longitude));
}

Country TimeZone::country(const char *ianaId, const Tables &tables)
{
    const unsigned char *code = tables.zoneCountry(tables.zoneNumber(ianaId));
    if (!code || code[0] == 0) {
        return {};
    }
    return Country::fromAlpha2(QString::fromLatin1(reinterpret_cast<const char *>(code), 2), tables);
}

}
