/*
 * Answers questions about an airport from a compiled-in table of 12-byte rows. The public lookups
 * find the row by binary search with airportRow() and then decode it with airportAt(). An unknown
 * code yields row -1, which has to become an empty result before airportAt() is reached, because
 * that needs a valid row.
 */
#include "airportdb.h"
#include "airportdb_p.h"

#include "knowledgedbdata_p.h"
#include "timezonedb.h"

#include <QTimeZone>

namespace Trivaro::KnowledgeDb {

static Trivaro::Internal::RowTable airportTable()
{
    return Trivaro::Internal::RowTable(EmbeddedData::knowledgedb_airports, 12);
}

int Internal::airportCount()
{
    return airportTable().rowCount();
}

AirportRecord Internal::airportAt(int row)
{
    const unsigned char *r = airportTable().row(row);
    // The code is at byte 0, the country at 2, the longitude at 4 and the latitude at 8.
    return {IataCode(Trivaro::Internal::readUInt16LE(r)), CountryId(Trivaro::Internal::readUInt16LE(r + 2)),
            Coordinate(Trivaro::Internal::readFloatLE(r + 4), Trivaro::Internal::readFloatLE(r + 8))};
}

int Internal::airportRow(IataCode iataCode)
{
    if (!iataCode.isValid()) {
        return -1;
    }
    const auto table = airportTable();
    const int row = table.lowerBound([iataCode](const unsigned char *r) { return Trivaro::Internal::readUInt16LE(r) < iataCode.value(); });
    // The search stops at the first code not below the wanted one, which may be a larger code or
    // the table's end.
    if (row >= table.rowCount() || Trivaro::Internal::readUInt16LE(table.row(row)) != iataCode.value()) {
        return -1;
    }
    return row;
}

Coordinate coordinateForAirport(IataCode iataCode)
{
    const int row = Internal::airportRow(iataCode);
    return row < 0 ? Coordinate() : Internal::airportAt(row).coordinate;
}

CountryId countryForAirport(IataCode iataCode)
{
    const int row = Internal::airportRow(iataCode);
    return row < 0 ? CountryId() : Internal::airportAt(row).country;
}

QTimeZone timezoneForAirport(IataCode iataCode)
{
    const int row = Internal::airportRow(iataCode);
    if (row < 0) {
        return {};
    }
    const auto airport = Internal::airportAt(row);
    return timezoneForLocation(airport.coordinate.latitude, airport.coordinate.longitude, airport.country.toString(), {});
}

}
