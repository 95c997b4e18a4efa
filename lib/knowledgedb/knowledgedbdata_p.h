#pragma once

#include "trivaro_export.h"
#include "util/binarytable_p.h"

// The generated tables of data/knowledgedb (see tools/knowledgedb/README.md), all little-endian.
namespace Trivaro::EmbeddedData {
/// 8-byte rows sorted by id: CountryId (16 bits), driving side (8 bits), padding, plug types (32 bits).
extern TRIVARO_AUTOTEST_EXPORT const Internal::ByteSpan knowledgedb_countries;
/// 12-byte rows sorted by code: IataCode, CountryId, longitude and latitude (32-bit floats).
extern TRIVARO_AUTOTEST_EXPORT const Internal::ByteSpan knowledgedb_airports;

// Airport-name search (see airportnamesearch_p.h).
/// 6-byte rows sorted by name: 24-bit offset into airportnametext (high 16 bits, then low 8
/// bits), byte length, 16-bit airport row.
extern TRIVARO_AUTOTEST_EXPORT const Internal::ByteSpan knowledgedb_airportnames;
/// The names of airportnames, concatenated.
extern TRIVARO_AUTOTEST_EXPORT const Internal::ByteSpan knowledgedb_airportnametext;
/// 8-byte rows sorted by word: 16-bit offset into airportwordtext, 16-bit byte length, 16-bit
/// first slot and 16-bit slot count in airportwordlists.
extern TRIVARO_AUTOTEST_EXPORT const Internal::ByteSpan knowledgedb_airportwords;
/// The words of airportwords, concatenated.
extern TRIVARO_AUTOTEST_EXPORT const Internal::ByteSpan knowledgedb_airportwordtext;
/// 16-bit airport rows, ascending within each word's slots.
extern TRIVARO_AUTOTEST_EXPORT const Internal::ByteSpan knowledgedb_airportwordlists;

// Train stations (see stationdb_p.h).
/// 12-byte rows: longitude, latitude (32-bit floats, NaN when unknown), CountryId, padding.
extern TRIVARO_AUTOTEST_EXPORT const Internal::ByteSpan knowledgedb_stations;
/// 5-byte rows sorted by key: 24-bit key, 16-bit station row.
extern TRIVARO_AUTOTEST_EXPORT const Internal::ByteSpan knowledgedb_stationibnr;
extern TRIVARO_AUTOTEST_EXPORT const Internal::ByteSpan knowledgedb_stationuic;
extern TRIVARO_AUTOTEST_EXPORT const Internal::ByteSpan knowledgedb_stationsncf;
extern TRIVARO_AUTOTEST_EXPORT const Internal::ByteSpan knowledgedb_stationvr;
extern TRIVARO_AUTOTEST_EXPORT const Internal::ByteSpan knowledgedb_stationbenerail;
extern TRIVARO_AUTOTEST_EXPORT const Internal::ByteSpan knowledgedb_stationviarail;
/// 4-byte rows sorted by key: 16-bit key, 16-bit station row.
extern TRIVARO_AUTOTEST_EXPORT const Internal::ByteSpan knowledgedb_stationiata;
extern TRIVARO_AUTOTEST_EXPORT const Internal::ByteSpan knowledgedb_stationamtrak;
extern TRIVARO_AUTOTEST_EXPORT const Internal::ByteSpan knowledgedb_stationuk;
/// 4-byte rows sorted by code (byte order): 16-bit offset of the NUL-terminated code in
/// stationindianrailwaystext, 16-bit station row.
extern TRIVARO_AUTOTEST_EXPORT const Internal::ByteSpan knowledgedb_stationindianrailways;
extern TRIVARO_AUTOTEST_EXPORT const Internal::ByteSpan knowledgedb_stationindianrailwaystext;
}
