#pragma once

#include "trivaro_export.h"
#include "util/binarytable_p.h"

namespace Trivaro::LocaleData {

/// Views over the locale-data tables: the compiled-in ones (builtIn()), or tables that a test
/// makes up. Every access is checked against the spans, so malformed tables give empty answers.
///
/// Formats, all integers little-endian; zones are numbered from 1 in the order of their ids,
/// 0 meaning none:
/// - zoneIds: the IANA zone ids, each ended by a NUL byte, in ascending byte order.
/// - zones: 4-byte rows, one per zone number: 16-bit offset of the id in zoneIds; the zone's
///   country as two ASCII letters, or two NUL bytes for none.
/// - countries: 8-byte rows sorted by alpha-2: alpha-2 (2 ASCII letters), alpha-3 (3), number of
///   zones, 16-bit first slot in zoneLists.
/// - countryAlpha3: 5-byte rows sorted by alpha-3: alpha-3, 16-bit row in countries.
/// - countryNames: 6-byte rows sorted by name (bytes over the shorter length, then the shorter
///   first): 24-bit offset into countryNameText, byte length, 16-bit row in countries. Names are
///   UTF-8 in the form of normalizedCountryName().
/// - subdivisions: 8-byte rows sorted by their first 5 bytes: country (2 ASCII letters), the code
///   after the "-" (1 to 3 ASCII characters, padded with NUL), number of zones, 16-bit first slot.
/// - zoneLists: 16-bit zone numbers.
/// - zoneMap: see ZoneMap.
struct TRIVARO_AUTOTEST_EXPORT Tables {
    Internal::ByteSpan zoneIds;
    Internal::ByteSpan zones;
    Internal::ByteSpan countries;
    Internal::ByteSpan countryAlpha3;
    Internal::ByteSpan countryNames;
    Internal::ByteSpan countryNameText;
    Internal::ByteSpan subdivisions;
    Internal::ByteSpan zoneLists;
    Internal::ByteSpan zoneMap;

    static const Tables &builtIn();

    int zoneCount() const;
    /// The id of zone @p number, pointing into zoneIds; null when there is no such zone.
    const char *zoneId(int number) const;
    /// 0 when the id is not in the table.
    int zoneNumber(const char *id) const;
    /// Pointer to the two country letters of zone @p number (NUL NUL for none); null when there is no such zone.
    const unsigned char *zoneCountry(int number) const;
    /// The zone ids of @p count zoneSlots from @p first of zoneLists; zoneSlots beyond the table are left out.
    template<typename Container>
    void appendZoneIds(Container &ids, int first, int count) const
    {
        const Internal::RowTable zoneSlots(zoneLists, 2);
        for (int i = first; i < first + count && i < zoneSlots.rowCount(); ++i) {
            if (const char *id = zoneId(Internal::readUInt16LE(zoneSlots.row(i)))) {
                ids.push_back(id);
            }
        }
    }
};

}
