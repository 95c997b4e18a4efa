#pragma once

#include "knowledgedb/alphaid.h"
#include "knowledgedb/knowledgedb.h"

class QTimeZone;

namespace Trivaro::KnowledgeDb {

/// The airport's position; NaN, NaN for an unknown code.
TRIVARO_EXPORT Coordinate coordinateForAirport(IataCode iataCode);
/// The airport's country; 0 for an unknown code.
TRIVARO_EXPORT CountryId countryForAirport(IataCode iataCode);
/// The time zone at the airport, reconciled with its country; invalid for an unknown code.
TRIVARO_EXPORT QTimeZone timezoneForAirport(IataCode iataCode);

}
