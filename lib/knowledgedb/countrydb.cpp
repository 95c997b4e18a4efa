/*
 * Looks up countries by identifier or UIC code and works out which plugs and sockets do not go
 * together. Country data comes from a compiled-in table of 8-byte rows, UIC codes from an array in
 * the source; both are searched by bisection and must stay sorted. The two plug functions share
 * one compatibility table but read it from opposite sides: one returns plugs, the other sockets.
 */
#include "countrydb.h"

#include "knowledgedbdata_p.h"

#include <algorithm>
#include <iterator>

namespace Trivaro::KnowledgeDb {

namespace {

// One plug type and all the socket types it fits into.
struct PlugCompatibility {
    PowerPlugType plug;
    PowerPlugTypes sockets;
};

using P = PowerPlugType;
// The relation is not symmetric: a type A plug fits a type B socket, but a type B plug does not
// fit type A. Each plug needs its own row, as a type without one is never reported.
constexpr PlugCompatibility plugCompatibility[] = {
    {P::TypeA, P::TypeA | P::TypeB},
    {P::TypeB, P::TypeB},
    {P::TypeC, P::TypeC | P::TypeE | P::TypeF | P::TypeH | P::TypeJ | P::TypeK | P::TypeL | P::TypeN},
    {P::TypeD, P::TypeD},
    {P::TypeE, P::TypeE | P::TypeF | P::TypeK},
    {P::TypeF, P::TypeE | P::TypeF | P::TypeK},
    {P::TypeG, P::TypeG},
    {P::TypeH, P::TypeH},
    {P::TypeI, P::TypeI},
    {P::TypeJ, P::TypeJ},
    {P::TypeK, P::TypeK},
    {P::TypeL, P::TypeL},
    {P::TypeM, P::TypeM},
    {P::TypeN, P::TypeN},
};

struct UicCountry {
    uint16_t uicCode;
    CountryId country;
};

// Several codes may lead to one country, as 44, 49 and 50 do for BA, so a country does not
// determine its code.
constexpr UicCountry uicCountries[] = {
    {10, CountryId{"FI"}}, {20, CountryId{"RU"}}, {21, CountryId{"BY"}}, {22, CountryId{"UA"}},
    {23, CountryId{"MD"}}, {24, CountryId{"LT"}}, {25, CountryId{"LV"}}, {26, CountryId{"EE"}},
    {27, CountryId{"KZ"}}, {28, CountryId{"GE"}}, {29, CountryId{"UZ"}}, {30, CountryId{"KP"}},
    {31, CountryId{"MN"}}, {32, CountryId{"VN"}}, {33, CountryId{"CN"}}, {40, CountryId{"CU"}},
    {41, CountryId{"AL"}}, {42, CountryId{"JP"}}, {44, CountryId{"BA"}}, {49, CountryId{"BA"}},
    {50, CountryId{"BA"}}, {51, CountryId{"PL"}}, {52, CountryId{"BG"}}, {53, CountryId{"RO"}},
    {54, CountryId{"CZ"}}, {55, CountryId{"HU"}}, {56, CountryId{"SK"}}, {57, CountryId{"AZ"}},
    {58, CountryId{"AM"}}, {59, CountryId{"KG"}}, {60, CountryId{"IE"}}, {61, CountryId{"KR"}},
    {62, CountryId{"ME"}}, {64, CountryId{"NZ"}}, {65, CountryId{"MK"}}, {66, CountryId{"TJ"}},
    {67, CountryId{"TM"}}, {68, CountryId{"AF"}}, {70, CountryId{"GB"}}, {71, CountryId{"ES"}},
    {72, CountryId{"RS"}}, {73, CountryId{"GR"}}, {74, CountryId{"SE"}}, {75, CountryId{"TR"}},
    {76, CountryId{"NO"}}, {78, CountryId{"HR"}}, {79, CountryId{"SI"}}, {80, CountryId{"DE"}},
    {81, CountryId{"AT"}}, {82, CountryId{"LU"}}, {83, CountryId{"IT"}}, {84, CountryId{"NL"}},
    {85, CountryId{"CH"}}, {86, CountryId{"DK"}}, {87, CountryId{"FR"}}, {88, CountryId{"BE"}},
    {90, CountryId{"EG"}}, {91, CountryId{"TN"}}, {92, CountryId{"DZ"}}, {93, CountryId{"MA"}},
    {94, CountryId{"PT"}}, {95, CountryId{"IL"}}, {96, CountryId{"IR"}}, {97, CountryId{"SY"}},
    {98, CountryId{"LB"}}, {99, CountryId{"IQ"}},
};

constexpr bool isValidUicTable()
{
    for (std::size_t i = 0; i < std::size(uicCountries); ++i) {
        // Equal neighbours are rejected too, so a code cannot be listed twice. An invalid country
        // would look like an unknown code to callers.
        if (!uicCountries[i].country.isValid() || (i > 0 && uicCountries[i - 1].uicCode >= uicCountries[i].uicCode)) {
            return false;
        }
    }
    return true;
}
static_assert(isValidUicTable(), "UIC country codes must be ascending, their countries valid");

Trivaro::Internal::RowTable countryTable()
{
    return Trivaro::Internal::RowTable(EmbeddedData::knowledgedb_countries, 8);
}

}

Country countryForId(CountryId id)
{
    if (!id.isValid()) {
        return {};
    }
    const auto table = countryTable();
    const int row = table.lowerBound([id](const unsigned char *r) { return Trivaro::Internal::readUInt16LE(r) < id.value(); });
    if (row >= table.rowCount() || Trivaro::Internal::readUInt16LE(table.row(row)) != id.value()) {
        return {};
    }
    const unsigned char *r = table.row(row);
    // Byte 2 is the driving side and bytes 4 to 7 are the plug flags; byte 3 is not read.
    return {id, DrivingSide(r[2]), PowerPlugTypes(QFlag(Trivaro::Internal::readUInt32LE(r + 4)))};
}

CountryId countryIdForUicCode(uint16_t uicCountryCode)
{
    const auto it = std::lower_bound(std::begin(uicCountries), std::end(uicCountries), uicCountryCode,
                                     [](const UicCountry &entry, uint16_t code) { return entry.uicCode < code; });
    // A gap such as 43 lands on the entry for 44 and is refused here; a code above 99 reaches the
    // end.
    if (it == std::end(uicCountries) || it->uicCode != uicCountryCode) {
        return {};
    }
    return it->country;
}

PowerPlugTypes incompatiblePowerPlugs(PowerPlugTypes plugs, PowerPlugTypes sockets)
{
    PowerPlugTypes result;
    for (const auto &entry : plugCompatibility) {
        // One fitting socket is enough. With plugs C and F and only J sockets, C fits J, while F
        // fits only E, F and K and is returned.
        if (plugs.testFlag(entry.plug) && !(entry.sockets & sockets)) {
            result |= entry.plug;
        }
    }
    return result;
}

PowerPlugTypes incompatiblePowerSockets(PowerPlugTypes plugs, PowerPlugTypes sockets)
{
    PowerPlugTypes result;
    // Keeps the low 16 bits, which cover all the plug flags up to TypeN (8192).
    const auto plugBits = PowerPlugTypes(QFlag(uint(plugs) & 0xffffu));
    for (const auto &entry : plugCompatibility) {
        // Plug F with sockets F and G: E and K are missing from the given sockets, so the row
        // counts and G is added. Plug A with sockets A, B and G adds nothing, since A and B are
        // both given.
        if (plugBits.testFlag(entry.plug) && (entry.sockets & ~sockets)) {
            result |= sockets & ~entry.sockets;
        }
    }
    // A socket of a given plug's own type is removed even if another plug added it. For plugs C
    // and G with sockets C and G, the row of C adds G, and this step takes it out again.
    return result & ~plugs;
}

}
