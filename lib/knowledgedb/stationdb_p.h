#pragma once

#include "knowledgedb/stationdb.h"
#include "util/binarytable_p.h"

// Lookups over given tables, so that index layouts without compiled-in data can be tested too.
// Formats (little-endian): stations are 12-byte rows of longitude and latitude (32-bit floats),
// CountryId and padding; indexes are rows sorted by key of a 24-bit or 16-bit key followed by a
// 16-bit station row; the code index holds a 16-bit offset of a NUL-terminated code in the code
// text and a 16-bit station row, sorted by the codes' byte order.
namespace Trivaro::KnowledgeDb::Internal {
TRIVARO_AUTOTEST_EXPORT Station stationFromIndex24(
    Trivaro::Internal::ByteSpan stations, Trivaro::Internal::ByteSpan index, uint32_t key);
TRIVARO_AUTOTEST_EXPORT Station stationFromIndex16(
    Trivaro::Internal::ByteSpan stations, Trivaro::Internal::ByteSpan index, uint16_t key);
TRIVARO_AUTOTEST_EXPORT Station stationFromCodeIndex(Trivaro::Internal::ByteSpan stations, Trivaro::Internal::ByteSpan index,
    Trivaro::Internal::ByteSpan codeText, const QByteArray &code);
}
