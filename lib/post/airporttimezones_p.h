#pragma once

#include "knowledgedb/alphaid.h"

#include <QTimeZone>

#include <map>

namespace Trivaro {

/// The time zones of airports, each looked up in the knowledge base once: the flights of one
/// post-processing run keep meeting the same airports, and a look-up weighs the zones of a
/// whole country.
class AirportTimeZones
{
public:
    /// KnowledgeDb::timezoneForAirport() of @p code.
    QTimeZone zone(KnowledgeDb::IataCode code);

private:
    std::map<KnowledgeDb::IataCode, QTimeZone> m_zones;
};

}
