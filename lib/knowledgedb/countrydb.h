#pragma once

#include "knowledgedb/alphaid.h"
#include "knowledgedb/knowledgedb.h"

namespace Trivaro::KnowledgeDb {

/// What the knowledge base knows of a country; all zero for an unknown one.
struct Country {
    CountryId id;
    DrivingSide drivingSide = DrivingSide::Unknown;
    PowerPlugTypes powerPlugTypes;
};

TRIVARO_EXPORT Country countryForId(CountryId id);
/// The country of a UIC numeric country code (10 to 99); 0 when the code is unknown.
TRIVARO_EXPORT CountryId countryIdForUicCode(uint16_t uicCountryCode);
/// The given plugs that fit none of the given sockets.
TRIVARO_EXPORT PowerPlugTypes incompatiblePowerPlugs(PowerPlugTypes plugs, PowerPlugTypes sockets);
/// The given sockets that some given plug does not fit, without the given plug types themselves;
/// a plug whose fitting sockets are all among the given ones adds nothing.
TRIVARO_EXPORT PowerPlugTypes incompatiblePowerSockets(PowerPlugTypes plugs, PowerPlugTypes sockets);

}
