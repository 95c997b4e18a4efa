/*
 * Turns station identifiers of several railway schemes into a position and a country by binary
 * search in sorted, packed tables. A public lookup pairs the shared station table with the index
 * of its scheme, the index yields a 16-bit station row, and stationAt() decodes that row. Numeric
 * identifiers go through stationFromIndex() and textual codes through stationFromCodeIndex(). An
 * identifier that is not found gives a default-constructed Station instead of an error. The tables
 * are only read, so lookups share no changing state and need no order.
 */
#include "stationdb.h"
#include "stationdb_p.h"

#include "knowledgedbdata_p.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace Trivaro::KnowledgeDb {

using Trivaro::Internal::ByteSpan;
using Trivaro::Internal::readUInt16LE;
using Trivaro::Internal::readUInt24LE;
using Trivaro::Internal::RowTable;

// Callers pass a row read from an unsigned 16-bit field, so it cannot be negative and only the
// upper bound is tested. A row beyond the station table gives an empty station.
static Station stationAt(ByteSpan stations, int row)
{
    const RowTable table(stations, 12);
    if (row >= table.rowCount()) {
        return {};
    }
    const unsigned char *r = table.row(row);
    return { Coordinate(Trivaro::Internal::readFloatLE(r), Trivaro::Internal::readFloatLE(r + 4)),
        CountryId(readUInt16LE(r + 8)) };
}

// The key width fixes the layout: a 3-byte key makes 5-byte rows with the station row at byte 3, a
// 2-byte key makes 4-byte rows with it at byte 2. readKey must read exactly keySize bytes, in the
// order by which the index is sorted.
template <typename ReadKey>
static Station stationFromIndex(ByteSpan stations, ByteSpan index, int keySize, uint32_t key, ReadKey readKey)
{
    if (key == 0) {
        return {};
    }
    const RowTable table(index, keySize + 2);
    const int row = table.lowerBound([&](const unsigned char *r) { return readKey(r) < key; });
    // The lower bound is the first key not below the wanted one, so it need not be equal. With
    // keys 10 and 20, a search for 15 stops at 20 and is rejected here; a search for 25 stops past
    // the end, which has to be tested before the row is read.
    if (row >= table.rowCount() || readKey(table.row(row)) != key) {
        return {};
    }
    return stationAt(stations, readUInt16LE(table.row(row) + keySize));
}

Station Internal::stationFromIndex24(ByteSpan stations, ByteSpan index, uint32_t key)
{
    return stationFromIndex(stations, index, 3, key, readUInt24LE);
}

Station Internal::stationFromIndex16(ByteSpan stations, ByteSpan index, uint16_t key)
{
    return stationFromIndex(stations, index, 2, key, readUInt16LE);
}

// strcmp of @p code against the code at @p offset, which ends at a NUL or at the end of the text.
static int compareCode(ByteSpan codeText, std::size_t offset, const QByteArray &code)
{
    // An offset at or beyond the end of the text leaves an empty stored code. The pointer then
    // stays null, and memcmp() is skipped because the common length is 0.
    const unsigned char *stored = nullptr;
    std::size_t storedLength = 0;
    if (offset < codeText.size) {
        stored = codeText.data + offset;
        const auto *end = static_cast<const unsigned char *>(std::memchr(stored, 0, codeText.size - offset));
        storedLength = end ? std::size_t(end - stored) : codeText.size - offset;
    }
    const std::size_t common = std::min(storedLength, std::size_t(code.size()));
    if (const int c = common > 0 ? std::memcmp(stored, code.constData(), common) : 0) {
        return c;
    }
    // With an equal common part the shorter code sorts first: stored "AB" against "ABC" gives -1,
    // stored "ABCD" against "ABC" gives 1.
    return storedLength < std::size_t(code.size()) ? -1 : (storedLength > std::size_t(code.size()) ? 1 : 0);
}

Station Internal::stationFromCodeIndex(ByteSpan stations, ByteSpan index, ByteSpan codeText, const QByteArray &code)
{
    // An embedded NUL would end the code early and find a shorter one.
    if (code.isEmpty() || code.contains('\0')) {
        return {};
    }
    const RowTable table(index, 4);
    // The search works only while the index is sorted in the order of compareCode(), that is, by
    // unsigned bytes with a prefix before its extensions.
    const int row = table.lowerBound([&](const unsigned char *r) { return compareCode(codeText, readUInt16LE(r), code) < 0; });
    if (row >= table.rowCount() || compareCode(codeText, readUInt16LE(table.row(row)), code) != 0) {
        return {};
    }
    return stationAt(stations, readUInt16LE(table.row(row) + 2));
}

Station stationForIbnr(IBNR ibnr)
{
    return Internal::stationFromIndex24(EmbeddedData::knowledgedb_stations, EmbeddedData::knowledgedb_stationibnr, ibnr.value());
}

Station stationForUic(UICStation uic)
{
    return Internal::stationFromIndex24(EmbeddedData::knowledgedb_stations, EmbeddedData::knowledgedb_stationuic, uic.value());
}

Station stationForSncfStationId(SncfStationId sncfId)
{
    return Internal::stationFromIndex24(
        EmbeddedData::knowledgedb_stations, EmbeddedData::knowledgedb_stationsncf, sncfId.value());
}

Station stationForIndianRailwaysStationCode(const QString &code)
{
    return Internal::stationFromCodeIndex(EmbeddedData::knowledgedb_stations, EmbeddedData::knowledgedb_stationindianrailways,
        EmbeddedData::knowledgedb_stationindianrailwaystext, code.toUtf8());
}

Station stationForVRStationCode(VRStationCode vrStation)
{
    return Internal::stationFromIndex24(
        EmbeddedData::knowledgedb_stations, EmbeddedData::knowledgedb_stationvr, vrStation.value());
}

Station stationForBenerailId(BenerailStationId benerail)
{
    return Internal::stationFromIndex24(
        EmbeddedData::knowledgedb_stations, EmbeddedData::knowledgedb_stationbenerail, benerail.value());
}

Station stationForIataCode(IataCode iataCode)
{
    return Internal::stationFromIndex16(
        EmbeddedData::knowledgedb_stations, EmbeddedData::knowledgedb_stationiata, uint16_t(iataCode.value()));
}

Station stationForAmtrakStationCode(AmtrakStationCode code)
{
    return Internal::stationFromIndex16(
        EmbeddedData::knowledgedb_stations, EmbeddedData::knowledgedb_stationamtrak, uint16_t(code.value()));
}

// Four letters have more combinations than 16 bits can number, so this code uses a 24-bit index,
// unlike the three-letter codes.
Station stationForViaRailStationCode(ViaRailStationCode code)
{
    return Internal::stationFromIndex24(
        EmbeddedData::knowledgedb_stations, EmbeddedData::knowledgedb_stationviarail, code.value());
}

Station stationForUkRailwayStationCode(UkRailwayStationCode code)
{
    return Internal::stationFromIndex16(
        EmbeddedData::knowledgedb_stations, EmbeddedData::knowledgedb_stationuk, uint16_t(code.value()));
}

}
