#pragma once

#include "knowledgedb/alphaid.h"
#include "knowledgedb/knowledgedb.h"
#include "knowledgedb/stationidentifier.h"

namespace Trivaro::KnowledgeDb {

/// Where a train station is. Unknown stations have NaN coordinates and country 0.
struct Station
{
    Coordinate coordinate;
    CountryId country;
};

TRIVARO_EXPORT Station stationForIbnr(IBNR ibnr);
TRIVARO_EXPORT Station stationForUic(UICStation uic);
TRIVARO_EXPORT Station stationForSncfStationId(SncfStationId sncfId);
/// Exact and case-sensitive.
TRIVARO_EXPORT Station stationForIndianRailwaysStationCode(const QString &code);
TRIVARO_EXPORT Station stationForVRStationCode(VRStationCode vrStation);
TRIVARO_EXPORT Station stationForBenerailId(BenerailStationId benerail);
/// Train stations that have an IATA code of their own.
TRIVARO_EXPORT Station stationForIataCode(IataCode iataCode);
TRIVARO_EXPORT Station stationForAmtrakStationCode(AmtrakStationCode code);
TRIVARO_EXPORT Station stationForViaRailStationCode(ViaRailStationCode code);
TRIVARO_EXPORT Station stationForUkRailwayStationCode(UkRailwayStationCode code);

}
