#pragma once

#include "knowledgedb/alphaid.h"
#include "knowledgedb/knowledgedb.h"

namespace Trivaro::KnowledgeDb {

/// One row of the airport table.
struct AirportRecord {
    IataCode iataCode;
    CountryId country;
    Coordinate coordinate;
};

namespace Internal {
/// Rows of the airport table, sorted by code; other tables refer to airports by row number.
TRIVARO_AUTOTEST_EXPORT int airportCount();
/// @p row must be below airportCount().
TRIVARO_AUTOTEST_EXPORT AirportRecord airportAt(int row);
/// The row of the airport with that code, -1 when there is none.
TRIVARO_AUTOTEST_EXPORT int airportRow(IataCode iataCode);
}

}
