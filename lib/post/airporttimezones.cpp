/*
 * Answers time zone requests from a map, filling in an airport's entry on its first request.
 */
#include "airporttimezones_p.h"

#include "knowledgedb/airportdb.h"

namespace Trivaro {

QTimeZone AirportTimeZones::zone(KnowledgeDb::IataCode code)
{
    auto it = m_zones.find(code);
    if (it == m_zones.end()) {
        it = m_zones.emplace(code, KnowledgeDb::timezoneForAirport(code)).first;
    }
    return it->second;
}

}
