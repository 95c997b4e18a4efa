/*
 * Gives checked access to the packed zone tables and translates between ids and zone numbers,
 * which start at 1. zoneNumber() bisects through zoneId(), so it relies on the ids being in
 * ascending byte order. The pointers returned lead into the table data rather than to copies, and
 * last only as long as that data.
 */
#include "tables_p.h"

#include <cstring>

namespace Trivaro::EmbeddedData {
extern TRIVARO_EXPORT const Internal::ByteSpan localedata_zoneids;
extern TRIVARO_EXPORT const Internal::ByteSpan localedata_zones;
extern TRIVARO_EXPORT const Internal::ByteSpan localedata_countries;
extern TRIVARO_EXPORT const Internal::ByteSpan localedata_countryalpha3;
extern TRIVARO_EXPORT const Internal::ByteSpan localedata_countrynames;
extern TRIVARO_EXPORT const Internal::ByteSpan localedata_countrynametext;
extern TRIVARO_EXPORT const Internal::ByteSpan localedata_subdivisions;
extern TRIVARO_EXPORT const Internal::ByteSpan localedata_zonelists;
extern TRIVARO_EXPORT const Internal::ByteSpan localedata_zonemap;
}

namespace Trivaro::LocaleData {

static constexpr int zoneRowSize = 4;

const Tables &Tables::builtIn()
{
    // Built on the first call; C++ makes this initialization thread-safe.
    static const Tables tables{
        EmbeddedData::localedata_zoneids,
        EmbeddedData::localedata_zones,
        EmbeddedData::localedata_countries,
        EmbeddedData::localedata_countryalpha3,
        EmbeddedData::localedata_countrynames,
        EmbeddedData::localedata_countrynametext,
        EmbeddedData::localedata_subdivisions,
        EmbeddedData::localedata_zonelists,
        EmbeddedData::localedata_zonemap,
    };
    return tables;
}

int Tables::zoneCount() const
{
    return Internal::RowTable(zones, zoneRowSize).rowCount();
}

const char *Tables::zoneId(int number) const
{
    const Internal::RowTable table(zones, zoneRowSize);
    // Number 0, meaning no zone, is turned away here, so the row index below cannot be negative.
    if (number < 1 || number > table.rowCount()) {
        return nullptr;
    }
    const std::size_t offset = Internal::readUInt16LE(table.row(number - 1));
    // The id must end within the text, so that callers may treat it as a C string.
    if (offset >= zoneIds.size || !std::memchr(zoneIds.data + offset, 0, zoneIds.size - offset)) {
        return nullptr;
    }
    return reinterpret_cast<const char *>(zoneIds.data + offset);
}

int Tables::zoneNumber(const char *id) const
{
    if (!id || !*id) {
        return 0;
    }
    const int count = zoneCount();
    // The answer, if present, lies in the n numbers starting at first. With 5 zones the first
    // probe is number 3; a smaller id there moves first to 4 and leaves n at 2.
    int first = 1;
    int n = count;
    while (n > 0) {
        const int step = n / 2;
        const char *candidate = zoneId(first + step);
        // An unreadable id counts as not smaller; n still shrinks, so the loop ends.
        if (candidate && std::strcmp(candidate, id) < 0) {
            first += step + 1;
            n -= step + 1;
        } else {
            n = step;
        }
    }
    // When the id sorts after the whole table, first ends at count + 1.
    const char *found = first <= count ? zoneId(first) : nullptr;
    return found && std::strcmp(found, id) == 0 ? first : 0;
}

const unsigned char *Tables::zoneCountry(int number) const
{
    const Internal::RowTable table(zones, zoneRowSize);
    if (number < 1 || number > table.rowCount()) {
        return nullptr;
    }
    return table.row(number - 1) + 2;
}

}
