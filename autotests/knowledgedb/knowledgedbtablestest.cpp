/*
 * Checks the built-in tables for structure: whole rows, ascending keys, fields in range, and row
 * numbers, text offsets and list slots that stay inside the table they point into. The helpers in
 * the unnamed namespace hand back a result, which the test methods turn into QTest failures. A
 * test settles row size and order first where it can, so that later reads rest on earlier checks.
 * The tests share nothing but constant tables and can run in any order.
 */
#include "knowledgedb/knowledgedbdata_p.h"
#include "platform/localedata/tables_p.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>

using namespace Trivaro;
using Internal::ByteSpan;
using Internal::readUInt16LE;
using Internal::readUInt24LE;
using Internal::readUInt32LE;
using Internal::RowTable;

namespace {
// Each letter takes five bits holding 1 to 26, lowest bits first. For two letters, 33 passes, as
// 33 & 31 is 1 and 33 >> 5 is 1; 32 fails on its low field of 0. Bits above the last letter have
// to be zero, so a three-letter id in 16 bits keeps its top bit clear.
bool isAlphaId(uint32_t value, int letters)
{
    for (int i = 0; i < letters; ++i) {
        const uint32_t field = (value >> (5 * i)) & 31;
        if (field < 1 || field > 26) {
            return false;
        }
    }
    return (value >> (5 * letters)) == 0;
}

bool isUpperAscii(const unsigned char *p, int n)
{
    for (int i = 0; i < n; ++i) {
        if (p[i] < 'A' || p[i] > 'Z') {
            return false;
        }
    }
    return true;
}

// The row count, after checking that the table is whole rows and strictly ascending by key.
int checkSortedRows(ByteSpan bytes, int rowSize, const std::function<int(const unsigned char *, const unsigned char *)> &compare)
{
    // QVERIFY returns without a value and doesn't fit a function that returns int, so failure
    // leaves as -1. Callers need a lower bound on the result to notice it.
    if (bytes.size % std::size_t(rowSize) != 0) {
        qWarning() << "partial row";
        return -1;
    }
    const RowTable table(bytes, rowSize);
    for (int i = 1; i < table.rowCount(); ++i) {
        // Equal keys fail as well, since they would leave it open which row a lookup finds. An
        // empty or one-row table passes.
        if (compare(table.row(i - 1), table.row(i)) >= 0) {
            qWarning() << "rows" << i - 1 << i << "out of order";
            return -1;
        }
    }
    return table.rowCount();
}

// Both values are widened to int before subtracting, so the difference keeps its sign.
int compareUInt16(const unsigned char *a, const unsigned char *b)
{
    return int(readUInt16LE(a)) - int(readUInt16LE(b));
}

std::function<int(const unsigned char *, const unsigned char *)> compareBytes(int n)
{
    return [n](const unsigned char *a, const unsigned char *b) { return std::memcmp(a, b, std::size_t(n)); };
}

const LocaleData::Tables &locale()
{
    return LocaleData::Tables::builtIn();
}

// The sum can't overflow, as callers pass a 16-bit slot and an 8-bit count. A list may end exactly
// at the last slot.
bool isZoneListInRange(int first, int count)
{
    const RowTable zoneSlots(locale().zoneLists, 2);
    return first + count <= zoneSlots.rowCount();
}

// Walks one subtree of the zone map; false when it leaves the stream, the palette or the depth.
bool checkSubtree(ByteSpan stream, uint64_t &pos, int depth, int fineDepth, int paletteSize)
{
    // The high half of a byte comes first: position 6 is the upper nibble of byte 3 and position 7
    // the lower. The bound is tested before the read, and pos moves on only after a successful
    // one.
    const auto nibble = [&](int &out) {
        if (pos >= uint64_t(stream.size) * 2) {
            return false;
        }
        const unsigned char byte = stream.data[pos / 2];
        out = pos % 2 == 0 ? byte >> 4 : byte & 0xf;
        ++pos;
        return true;
    };
    int n;
    if (!nibble(n)) {
        return false;
    }
    // A 0 splits the square into four children, stored one after the other. Since pos is shared by
    // reference, each child starts where the one before it ended. At the finest depth a split is
    // an error, which also bounds the recursion.
    if (n == 0) {
        if (depth >= fineDepth) {
            return false;
        }
        for (int i = 0; i < 4; ++i) {
            if (!checkSubtree(stream, pos, depth + 1, fineDepth, paletteSize)) {
                return false;
            }
        }
        return true;
    }
    // 15 is an escape for a zone number written out in three nibbles, high one first: 1, 2, 3
    // gives 0x123, which is 291. Zero is accepted and stands for no zone.
    if (n == 15) {
        int a, b, c;
        return nibble(a) && nibble(b) && nibble(c) && ((a << 8) | (b << 4) | c) <= locale().zoneCount();
    }
    // What remains is 1 to 14, a palette index counted from 1, so an index equal to the palette
    // size is still valid.
    return n <= paletteSize;
}
}

class KnowledgeDbTablesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testKnowledgeDbCountries()
    {
        const int rows = checkSortedRows(EmbeddedData::knowledgedb_countries, 8, compareUInt16);
        QVERIFY(rows > 200);
        const RowTable table(EmbeddedData::knowledgedb_countries, 8);
        for (int i = 0; i < rows; ++i) {
            const unsigned char *r = table.row(i);
            QVERIFY(isAlphaId(readUInt16LE(r), 2));
            QVERIFY(r[2] <= 2);
            QCOMPARE(int(r[3]), 0);
            QCOMPARE(readUInt32LE(r + 4) & ~0x3fffu, 0u);
        }
    }

    void testAirports()
    {
        const int rows = checkSortedRows(EmbeddedData::knowledgedb_airports, 12, compareUInt16);
        QVERIFY(rows > 7000);
        // The airport name tables store row numbers of this table in 16 bits, so it can't grow
        // past that.
        QVERIFY(rows <= 0xffff);
        const RowTable table(EmbeddedData::knowledgedb_airports, 12);
        for (int i = 0; i < rows; ++i) {
            const unsigned char *r = table.row(i);
            QVERIFY(isAlphaId(readUInt16LE(r), 3));
            QVERIFY(readUInt16LE(r + 2) == 0 || isAlphaId(readUInt16LE(r + 2), 2));
            // NaN fails both comparisons, so an airport has to have a position, unlike a station.
            QVERIFY(std::abs(Internal::readFloatLE(r + 4)) <= 180.0f);
            QVERIFY(std::abs(Internal::readFloatLE(r + 8)) <= 90.0f);
        }
    }

    void testStations()
    {
        // Stations have no key to sort by, as the indexes below refer to them by row number. So
        // just the row size is checked.
        QCOMPARE(EmbeddedData::knowledgedb_stations.size % 12, std::size_t(0));
        const RowTable stations(EmbeddedData::knowledgedb_stations, 12);
        QVERIFY(stations.rowCount() > 15000);
        QVERIFY(stations.rowCount() <= 0xffff);
        for (int i = 0; i < stations.rowCount(); ++i) {
            const unsigned char *r = stations.row(i);
            const float longitude = Internal::readFloatLE(r);
            const float latitude = Internal::readFloatLE(r + 4);
            // A position is either complete and in range or missing, which is NaN in both fields.
            // One NaN alone fails.
            QVERIFY((std::abs(longitude) <= 180.0f && std::abs(latitude) <= 90.0f)
                || (std::isnan(longitude) && std::isnan(latitude)));
            QVERIFY(readUInt16LE(r + 8) == 0 || isAlphaId(readUInt16LE(r + 8), 2));
            QCOMPARE(readUInt16LE(r + 10), 0);
        }

        const auto stationNumber = [](uint32_t key) { return key >= 1000000 && key <= 9999999; };
        // Five letters as digits of a base 27 number, 1 to 26 for a letter. 27 to the power of 5
        // is 14348907, so the key fits in 24 bits. Anything left after five divisions means the
        // key was too large.
        const auto fiveLetters = [](uint32_t key) {
            for (int i = 0; i < 5; ++i, key /= 27) {
                if (key % 27 == 0) {
                    return false;
                }
            }
            return key == 0;
        };
        // Two to four letters of six bits each, left-aligned in 24 bits and ending at the first
        // empty group. With two letters the mask is (1 << 12) - 1, so the lower 12 bits must be
        // zero; with four the mask is 0.
        const auto vrCode = [](uint32_t key) {
            int letters = 0;
            while (letters < 4 && ((key >> (18 - 6 * letters)) & 63) != 0) {
                ++letters;
            }
            return letters >= 2 && key >> 24 == 0 && (key & ((1u << (24 - 6 * letters)) - 1)) == 0;
        };
        const auto letters = [](int n) { return [n](uint32_t key) { return isAlphaId(key, n); }; };
        const struct
        {
            const char *name;
            ByteSpan index;
            int keySize;
            std::function<bool(uint32_t)> isKey;
        } indexes[] = {
            { "IBNR", EmbeddedData::knowledgedb_stationibnr, 3, stationNumber },
            { "UIC", EmbeddedData::knowledgedb_stationuic, 3, stationNumber },
            { "SNCF", EmbeddedData::knowledgedb_stationsncf, 3, fiveLetters },
            { "Benerail", EmbeddedData::knowledgedb_stationbenerail, 3, fiveLetters },
            { "VR", EmbeddedData::knowledgedb_stationvr, 3, vrCode },
            { "Via Rail", EmbeddedData::knowledgedb_stationviarail, 3, letters(4) },
            { "IATA", EmbeddedData::knowledgedb_stationiata, 2, letters(3) },
            { "Amtrak", EmbeddedData::knowledgedb_stationamtrak, 2, letters(3) },
            { "UK", EmbeddedData::knowledgedb_stationuk, 2, letters(3) },
        };
        for (const auto &index : indexes) {
            const int keySize = index.keySize;
            const auto key
                = [keySize](const unsigned char *r) { return keySize == 3 ? readUInt24LE(r) : uint32_t(readUInt16LE(r)); };
            // Keys are compared as numbers because they are little-endian: 256 is stored as 00 01
            // and would sort before 1 byte by byte.
            const int rows = checkSortedRows(index.index, keySize + 2, [&key](const unsigned char *a, const unsigned char *b) {
                return key(a) < key(b) ? -1 : (key(a) > key(b) ? 1 : 0);
            });
            // An index may be empty, so 0 rows pass and just the -1 of a failed check is caught.
            QVERIFY2(rows >= 0, index.name);
            const RowTable table(index.index, keySize + 2);
            for (int i = 0; i < rows; ++i) {
                QVERIFY2(index.isKey(key(table.row(i))), index.name);
                QVERIFY2(readUInt16LE(table.row(i) + keySize) < stations.rowCount(), index.name);
            }
        }

        const ByteSpan codes = EmbeddedData::knowledgedb_stationindianrailwaystext;
        // Gives null unless the offset lies inside the text and a NUL follows before its end. That
        // keeps strcmp on the result within bounds.
        const auto code = [&codes](const unsigned char *r) -> const char * {
            const std::size_t offset = readUInt16LE(r);
            const void *end = offset < codes.size ? std::memchr(codes.data + offset, 0, codes.size - offset) : nullptr;
            return end ? reinterpret_cast<const char *>(codes.data + offset) : nullptr;
        };
        QCOMPARE(EmbeddedData::knowledgedb_stationindianrailways.size % 4, std::size_t(0));
        const RowTable indianRailways(EmbeddedData::knowledgedb_stationindianrailways, 4);
        for (int i = 0; i < indianRailways.rowCount(); ++i) {
            const char *c = code(indianRailways.row(i));
            QVERIFY(c);
            QVERIFY(QByteArray(c).size() >= 1 && QByteArray(c).size() <= 5);
            QVERIFY(i == 0 || std::strcmp(code(indianRailways.row(i - 1)), c) < 0);
            QVERIFY(readUInt16LE(indianRailways.row(i) + 2) < stations.rowCount());
        }
    }

    void testAirportNames()
    {
        const int airports = RowTable(EmbeddedData::knowledgedb_airports, 12).rowCount();
        QCOMPARE(EmbeddedData::knowledgedb_airportnames.size % 6, std::size_t(0));
        const RowTable unique(EmbeddedData::knowledgedb_airportnames, 6);
        const ByteSpan uniqueText = EmbeddedData::knowledgedb_airportnametext;
        QByteArray previous;
        for (int i = 0; i < unique.rowCount(); ++i) {
            const unsigned char *r = unique.row(i);
            // A 24-bit offset in mixed order: the first two bytes are its upper 16 bits, the third
            // its low 8. Bytes 01 00 02 give 1 * 256 + 2 = 258.
            const std::size_t offset = std::size_t(readUInt16LE(r)) * 256 + r[2];
            QVERIFY(r[3] >= 3 && offset + r[3] <= uniqueText.size);
            QVERIFY(readUInt16LE(r + 4) < airports);
            // Bytes over the shorter length, then the shorter first: the order of QByteArray.
            const QByteArray name(reinterpret_cast<const char *>(uniqueText.data) + offset, r[3]);
            QVERIFY(i == 0 || previous < name);
            previous = name;
        }

        QCOMPARE(EmbeddedData::knowledgedb_airportwords.size % 8, std::size_t(0));
        QCOMPARE(EmbeddedData::knowledgedb_airportwordlists.size % 2, std::size_t(0));
        const RowTable shared(EmbeddedData::knowledgedb_airportwords, 8);
        const RowTable wordSlots(EmbeddedData::knowledgedb_airportwordlists, 2);
        const ByteSpan sharedText = EmbeddedData::knowledgedb_airportwordtext;
        QVERIFY(shared.rowCount() > 500);
        for (int i = 0; i < shared.rowCount(); ++i) {
            const unsigned char *r = shared.row(i);
            const std::size_t offset = readUInt16LE(r);
            const int first = readUInt16LE(r + 4);
            const int count = readUInt16LE(r + 6);
            QVERIFY(readUInt16LE(r + 2) >= 3 && offset + readUInt16LE(r + 2) <= sharedText.size);
            QVERIFY(count >= 2 && first + count <= wordSlots.rowCount());
            for (int slot = first; slot < first + count; ++slot) {
                QVERIFY(readUInt16LE(wordSlots.row(slot)) < airports);
                QVERIFY(slot == first || readUInt16LE(wordSlots.row(slot - 1)) <= readUInt16LE(wordSlots.row(slot)));
            }
            const QByteArray word(reinterpret_cast<const char *>(sharedText.data) + offset, readUInt16LE(r + 2));
            // For the first word, previous still holds the last name of the other table; the test
            // for i == 0 keeps it out of the comparison.
            QVERIFY(i == 0 || previous < word);
            previous = word;
        }
    }

    void testZones()
    {
        const int count = locale().zoneCount();
        QVERIFY(count > 300);
        // Zone numbers have 12 bits in the zone map, both in a tile entry and after an escape.
        QVERIFY(count <= 0xfff);
        QCOMPARE(locale().zones.size % 4, std::size_t(0));
        // Zone numbers count from 1, which leaves 0 free for no zone. Each id is looked up again
        // to show that zoneNumber undoes zoneId.
        for (int n = 1; n <= count; ++n) {
            const char *id = locale().zoneId(n);
            QVERIFY(id && *id);
            QVERIFY(n == 1 || std::strcmp(locale().zoneId(n - 1), id) < 0);
            QCOMPARE(locale().zoneNumber(id), n);
            const unsigned char *country = locale().zoneCountry(n);
            QVERIFY((country[0] == 0 && country[1] == 0) || isUpperAscii(country, 2));
        }
        const RowTable zoneSlots(locale().zoneLists, 2);
        QCOMPARE(locale().zoneLists.size % 2, std::size_t(0));
        for (int i = 0; i < zoneSlots.rowCount(); ++i) {
            const int n = readUInt16LE(zoneSlots.row(i));
            QVERIFY(n >= 1 && n <= count);
        }
    }

    void testCountries()
    {
        const int rows = checkSortedRows(locale().countries, 8, compareBytes(2));
        QVERIFY(rows > 200);
        const RowTable table(locale().countries, 8);
        for (int i = 0; i < rows; ++i) {
            const unsigned char *r = table.row(i);
            QVERIFY(isUpperAscii(r, 5));
            QVERIFY(isZoneListInRange(readUInt16LE(r + 6), r[5]));
        }
        // Both tables have equally many rows, the three-letter keys are all different, and each is
        // compared with the row it points to. Together this makes the index one to one, with no
        // country missing from it.
        QCOMPARE(checkSortedRows(locale().countryAlpha3, 5, compareBytes(3)), rows);
        const RowTable alpha3(locale().countryAlpha3, 5);
        for (int i = 0; i < rows; ++i) {
            const int row = readUInt16LE(alpha3.row(i) + 3);
            QVERIFY(row < rows);
            QCOMPARE(std::memcmp(table.row(row) + 2, alpha3.row(i), 3), 0);
        }
    }

    void testCountryNames()
    {
        const ByteSpan text = locale().countryNameText;
        const auto name = [&text](const unsigned char *r) {
            return QByteArray(reinterpret_cast<const char *>(text.data) + readUInt24LE(r), r[3]);
        };
        const RowTable index(locale().countryNames, 6);
        QCOMPARE(locale().countryNames.size % 6, std::size_t(0));
        QVERIFY(index.rowCount() > 1000);
        const int countries = RowTable(locale().countries, 8).rowCount();
        for (int i = 0; i < index.rowCount(); ++i) {
            const unsigned char *r = index.row(i);
            QVERIFY(r[3] > 0);
            // This has to come before the comparison below, which reads the text through offset
            // and length without a bound of its own.
            QVERIFY(readUInt24LE(r) + r[3] <= text.size);
            QVERIFY(readUInt16LE(r + 4) < countries);
            // Byte order over the shorter length, then the shorter name first: the order of QByteArray.
            QVERIFY(i == 0 || name(index.row(i - 1)) < name(r));
        }
    }

    void testSubdivisions()
    {
        const int rows = checkSortedRows(locale().subdivisions, 8, compareBytes(5));
        QVERIFY(rows > 4000);
        const RowTable table(locale().subdivisions, 8);
        for (int i = 0; i < rows; ++i) {
            const unsigned char *r = table.row(i);
            QVERIFY(isUpperAscii(r, 2));
            QVERIFY(r[2] != 0);
            QVERIFY(isZoneListInRange(readUInt16LE(r + 6), r[5]));
        }
    }

    void testZoneMap()
    {
        const ByteSpan map = locale().zoneMap;
        QVERIFY(map.size >= 4);
        const int tileDepth = map.data[0];
        const int fineDepth = map.data[1];
        QVERIFY(tileDepth <= fineDepth && fineDepth <= 16);
        // Each depth level quarters the square, so there are 4 to the power of tileDepth tiles
        // with 4 bytes each. A depth of 2 gives 16 tiles, and the stream starts at byte 4 + 64 =
        // 68.
        const uint64_t tiles = uint64_t(1) << (2 * tileDepth);
        QVERIFY(4 + tiles * 4 <= map.size);
        const ByteSpan stream { map.data + 4 + tiles * 4, map.size - 4 - std::size_t(tiles * 4) };
        for (uint64_t t = 0; t < tiles; ++t) {
            const uint32_t entry = readUInt32LE(map.data + 4 + t * 4);
            // With the top bit set, the entry is itself the zone number for the whole tile, and
            // the bits between must be clear. Otherwise it is a nibble position in the stream.
            if (entry & 0x80000000u) {
                QCOMPARE(entry & 0x7ffff000u, 0u);
                QVERIFY(int(entry & 0xfff) <= locale().zoneCount());
                continue;
            }
            uint64_t pos = entry;
            QVERIFY(pos < uint64_t(stream.size) * 2);
            // A tile starts with its palette size, at most 14 because 0 and 15 are taken as split
            // and escape. The entries have three nibbles each, so a palette of 2 puts the tree 1 +
            // 6 = 7 nibbles further on.
            const int paletteSize = pos % 2 == 0 ? stream.data[pos / 2] >> 4 : stream.data[pos / 2] & 0xf;
            QVERIFY(paletteSize <= 14);
            pos += 1 + 3 * uint64_t(paletteSize);
            QVERIFY2(checkSubtree(stream, pos, tileDepth, fineDepth, paletteSize), qPrintable(QString::number(t)));
        }
    }
};

QTEST_GUILESS_MAIN(KnowledgeDbTablesTest)
#include "knowledgedbtablestest.moc"
