#pragma once

#include "trivaro_export.h"
#include "util/binarytable_p.h"

// The generated tables of data/knowledgedb (see tools/knowledgedb/README.md), all little-endian.
namespace Trivaro::EmbeddedData {
/// 8-byte rows sorted by id: CountryId (16 bits), driving side (8 bits), padding, plug types (32 bits).
extern TRIVARO_EXPORT const Internal::ByteSpan knowledgedb_countries;
/// 12-byte rows sorted by code: IataCode, CountryId, longitude and latitude (32-bit floats).
extern TRIVARO_EXPORT const Internal::ByteSpan knowledgedb_airports;
}
