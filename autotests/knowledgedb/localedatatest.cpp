/*
 * Tests the lookups for countries, subdivisions and time zones by code, name and position, and the
 * steps from one to the other. QTest runs a method ending in _data first and then calls its
 * partner once per row; QFETCH there has to use the column names and types that were set. The last
 * two tests build small tables with Test::LocaleTableBuilder and pass them to the lookup, so they
 * can feed in a broken zone map or one small enough to follow by hand; the others use the default
 * tables.
 */
#include "platform/localedata/country_p.h"
#include "platform/localedata/countryname_p.h"
#include "platform/localedata/subdivision_p.h"
#include "platform/localedata/timezone_p.h"
#include "support/localetablebuilder.h"

#include <QTest>

#include <cmath>
#include <cstring>

using namespace Trivaro;
using namespace Trivaro::LocaleData;

// Copies the ids into byte arrays, since contains() on the pointers would compare addresses and
// not text.
static QByteArrayList toList(const QVector<const char *> &ids)
{
    QByteArrayList list;
    for (const char *id : ids) {
        list.push_back(id);
    }
    return list;
}

class LocaleDataTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Both codes of a row must lead to the same result, so a failing row carries two bad codes:
    // one letter and four letters under wrong length, for example.
    void testCountryCodes_data()
    {
        QTest::addColumn<QString>("alpha2");
        QTest::addColumn<QString>("alpha3");
        QTest::addColumn<QString>("expected");
        QTest::newRow("DE") << QStringLiteral("DE") << QStringLiteral("DEU") << QStringLiteral("DE");
        QTest::newRow("lower case") << QStringLiteral("de") << QStringLiteral("deu") << QStringLiteral("DE");
        QTest::newRow("first") << QStringLiteral("AD") << QStringLiteral("AND") << QStringLiteral("AD");
        QTest::newRow("last") << QStringLiteral("ZW") << QStringLiteral("ZWE") << QStringLiteral("ZW");
        QTest::newRow("unknown") << QStringLiteral("XX") << QStringLiteral("XXX") << QString();
        QTest::newRow("wrong length") << QStringLiteral("D") << QStringLiteral("DEUT") << QString();
        QTest::newRow("not letters") << QStringLiteral("D1") << QStringLiteral("D-U") << QString();
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void testCountryCodes()
    {
        QFETCH(QString, alpha2);
        QFETCH(QString, alpha3);
        QFETCH(QString, expected);
        const auto byAlpha2 = Country::fromAlpha2(alpha2);
        const auto byAlpha3 = Country::fromAlpha3(alpha3);
        QCOMPARE(byAlpha2.isValid(), !expected.isEmpty());
        QCOMPARE(byAlpha2.alpha2(), expected);
        QCOMPARE(byAlpha3.alpha2(), expected);
        // Two failed lookups must compare equal too, as this also runs for the rows with no
        // expected country.
        QCOMPARE(byAlpha2, byAlpha3);
        if (!expected.isEmpty()) {
            QCOMPARE(byAlpha2.alpha3(), alpha3.toUpper());
        }
    }

    // A name is found in several languages and spellings, with letter case, extra spaces and
    // diacritics ignored. It has to match in full: German finds nothing although Germany begins
    // with it.
    void testCountryFromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("English") << QStringLiteral("Germany") << QStringLiteral("DE");
        QTest::newRow("German") << QStringLiteral("Deutschland") << QStringLiteral("DE");
        QTest::newRow("French") << QStringLiteral("Allemagne") << QStringLiteral("DE");
        QTest::newRow("letter case and spaces") << QStringLiteral("  UNITED   kingdom ") << QStringLiteral("GB");
        QTest::newRow("diacritics") << QStringLiteral("Österreich") << QStringLiteral("AT");
        QTest::newRow("without diacritics") << QStringLiteral("Osterreich") << QStringLiteral("AT");
        QTest::newRow("official name") << QStringLiteral("Federal Republic of Germany") << QStringLiteral("DE");
        QTest::newRow("Japanese") << QStringLiteral("日本") << QStringLiteral("JP");
        QTest::newRow("Russian") << QStringLiteral("Швейцария") << QStringLiteral("CH");
        QTest::newRow("prefix only") << QStringLiteral("German") << QString();
        QTest::newRow("unknown") << QStringLiteral("Atlantis") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void testCountryFromName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(Country::fromName(name).alpha2(), expected);
    }

    void testCountryFromQLocale()
    {
        QCOMPARE(Country::fromQLocale(QLocale::Germany).alpha2(), QStringLiteral("DE"));
        QCOMPARE(Country::fromQLocale(QLocale::UnitedKingdom).alpha2(), QStringLiteral("GB"));
        QVERIFY(!Country::fromQLocale(QLocale::AnyCountry).isValid());
    }

    // Several rows come in pairs, a point in an enclave and one just outside. Büsingen and the
    // point at Schaffhausen are about 4 km apart and must give different zones and countries, so a
    // map too coarse there fails.
    void testLocation_data()
    {
        QTest::addColumn<float>("latitude");
        QTest::addColumn<float>("longitude");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("country");
        QTest::newRow("Berlin") << 52.52f << 13.405f << QByteArray("Europe/Berlin") << QStringLiteral("DE");
        QTest::newRow("Büsingen") << 47.6967f << 8.6903f << QByteArray("Europe/Busingen") << QStringLiteral("DE");
        QTest::newRow("Schaffhausen, around Büsingen") << 47.6960f << 8.6350f << QByteArray("Europe/Zurich") << QStringLiteral("CH");
        QTest::newRow("Vatican City") << 41.9029f << 12.4534f << QByteArray("Europe/Vatican") << QStringLiteral("VA");
        QTest::newRow("Rome, around it") << 41.8933f << 12.4829f << QByteArray("Europe/Rome") << QStringLiteral("IT");
        QTest::newRow("Llívia") << 42.4636f << 1.9806f << QByteArray("Europe/Madrid") << QStringLiteral("ES");
        QTest::newRow("Saillagouse, France around Llívia") << 42.4590f << 2.0370f << QByteArray("Europe/Paris") << QStringLiteral("FR");
        QTest::newRow("Monaco") << 43.7384f << 7.4246f << QByteArray("Europe/Monaco") << QStringLiteral("MC");
        QTest::newRow("New York") << 40.7128f << -74.006f << QByteArray("America/New_York") << QStringLiteral("US");
        QTest::newRow("Sydney") << -33.8688f << 151.2093f << QByteArray("Australia/Sydney") << QStringLiteral("AU");
        QTest::newRow("Atlantic") << 40.0f << -40.0f << QByteArray() << QString();
        // 180 and 90 degrees are the ends of the valid range, while 180.5 and 91 lie beyond it.
        // Both kinds end in no zone here, as does NaN.
        QTest::newRow("date line") << -40.0f << 180.0f << QByteArray() << QString();
        QTest::newRow("north pole") << 90.0f << 0.0f << QByteArray() << QString();
        QTest::newRow("no position") << NAN << NAN << QByteArray() << QString();
        QTest::newRow("beyond the pole") << 91.0f << 0.0f << QByteArray() << QString();
        QTest::newRow("beyond the date line") << 0.0f << 180.5f << QByteArray() << QString();
    }
    void testLocation()
    {
        QFETCH(float, latitude);
        QFETCH(float, longitude);
        QFETCH(QByteArray, zone);
        QFETCH(QString, country);
        // A lookup without result gives a null pointer, which QByteArray turns into an empty
        // array, equal to the one in the table.
        QCOMPARE(QByteArray(TimeZone::fromLocation(latitude, longitude)), zone);
        QCOMPARE(Country::fromLocation(latitude, longitude).alpha2(), country);
    }

    // A zone without a country, an unknown id, an empty one and a null pointer all have to give an
    // invalid country.
    void testZoneCountry()
    {
        QCOMPARE(TimeZone::country("Europe/Berlin").alpha2(), QStringLiteral("DE"));
        QCOMPARE(TimeZone::country("Europe/Busingen").alpha2(), QStringLiteral("DE"));
        QCOMPARE(TimeZone::country("Europe/Zurich").alpha2(), QStringLiteral("CH"));
        QVERIFY(!TimeZone::country("Etc/UTC").isValid());
        QVERIFY(!TimeZone::country("Europe/Atlantis").isValid());
        QVERIFY(!TimeZone::country("").isValid());
        QVERIFY(!TimeZone::country(nullptr).isValid());
        // Ids are handed out from one table, so equal ids are one pointer.
        QCOMPARE(TimeZone::fromLocation(52.52f, 13.405f), Country::fromAlpha2(u"DE").timeZoneIds().front());
    }

    void testCountryZones()
    {
        // The country's own zones come first; the list names zones of others that keep its time.
        const auto de = toList(Country::fromAlpha2(u"DE").timeZoneIds());
        QCOMPARE(de.front(), QByteArray("Europe/Berlin"));
        QVERIFY(de.contains("Europe/Zurich"));
        const auto us = toList(Country::fromAlpha2(u"US").timeZoneIds());
        QVERIFY(us.contains("America/New_York"));
        QVERIFY(us.contains("America/Los_Angeles"));
        QVERIFY(Country().timeZoneIds().isEmpty());
    }

    // mustHaveZones names zones that have to be in the list, which may hold more. Where it is
    // empty the code must be rejected, and then the list has to be empty too.
    void testSubdivision_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("normalized");
        QTest::addColumn<QByteArrayList>("mustHaveZones");
        QTest::newRow("US-CA") << QStringLiteral("US-CA") << QStringLiteral("US-CA") << QByteArrayList{"America/Los_Angeles"};
        QTest::newRow("Florida has two zones") << QStringLiteral("US-FL") << QStringLiteral("US-FL") << QByteArrayList{"America/New_York", "America/Chicago"};
        QTest::newRow("lower case") << QStringLiteral("de-by") << QStringLiteral("DE-BY") << QByteArrayList{"Europe/Berlin"};
        QTest::newRow("single-zone country") << QStringLiteral("FR-75") << QStringLiteral("FR-75") << QByteArrayList{"Europe/Paris"};
        QTest::newRow("digits") << QStringLiteral("AT-9") << QStringLiteral("AT-9") << QByteArrayList{"Europe/Vienna"};
        QTest::newRow("unknown") << QStringLiteral("DE-XX") << QString() << QByteArrayList{};
        QTest::newRow("no separator") << QStringLiteral("DEBY") << QString() << QByteArrayList{};
        QTest::newRow("code too long") << QStringLiteral("DE-BAYE") << QString() << QByteArrayList{};
        QTest::newRow("country only") << QStringLiteral("DE-") << QString() << QByteArrayList{};
    }
    void testSubdivision()
    {
        QFETCH(QString, code);
        QFETCH(QString, normalized);
        QFETCH(QByteArrayList, mustHaveZones);
        const auto subdivision = Subdivision::fromCode(code);
        QCOMPARE(subdivision.isValid(), !normalized.isEmpty());
        QCOMPARE(subdivision.code(), normalized);
        const auto zones = toList(subdivision.timeZoneIds());
        for (const auto &zone : mustHaveZones) {
            QVERIFY2(zones.contains(zone), zones.join(' ').constData());
        }
        QCOMPARE(zones.isEmpty(), mustHaveZones.isEmpty());
        if (subdivision.isValid()) {
            QCOMPARE(subdivision.country().alpha2(), normalized.left(2));
        }
    }

    void testNormalizedCountryName()
    {
        // Spaces at the ends go, runs of spaces shrink to one, accents are dropped and letters
        // lowered; the apostrophe stays.
        QCOMPARE(normalizedCountryName(u"  Côte   d'Ivoire "), QStringLiteral("cote d'ivoire"));
        QCOMPARE(normalizedCountryName(u"ÖSTERREICH"), QStringLiteral("osterreich"));
    }

    // Tables of others (tests, a damaged copy) are read within their bounds.
    void testMalformedZoneMap_data()
    {
        QTest::addColumn<QByteArray>("zoneMap");
        // A zone map has a byte with the tile depth, one with the finest depth, two more bytes,
        // then a 4-byte little-endian entry per tile and the nibble stream. Depth 0 means one
        // tile, whose entry is missing when there is just the header.
        const QByteArray header("\x00\x00\x00\x00", 4);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << header;
        // The table has its full length, 16 tiles of 4 bytes for depth 2. What is wrong is a tile
        // depth of 2 above a finest depth of 1.
        QTest::newRow("tile depth beyond finest") << QByteArray("\x02\x01\x00\x00", 4) + QByteArray(64, '\x80');
        // The entry has its top bit set and names zone 1, which exists. Without the limit of 16 on
        // the finest depth, here 17, the lookup could find a zone and the test would fail.
        QTest::newRow("finest depth too deep") << QByteArray("\x00\x11\x00\x00", 4) + QByteArray("\x01\x00\x00\x80", 4);
        QTest::newRow("tile table cut") << QByteArray("\x02\x02\x00\x00", 4) + QByteArray(10, '\x80');
        // The entry asks for position 65535 in a stream of one byte, which has just the positions
        // 0 and 1.
        QTest::newRow("offset past the stream") << QByteArray("\x00\x04\x00\x00", 4) + QByteArray("\xff\xff\x00\x00", 4) + QByteArray("\x00", 1);
        // The one stream byte is a palette size of 0 followed by a split, and nothing is left for
        // the first child.
        QTest::newRow("stream ends in a split") << QByteArray("\x00\x04\x00\x00\x00\x00\x00\x00\x00", 9);
        QTest::newRow("palette entry beyond palette") << QByteArray("\x00\x04\x00\x00\x00\x00\x00\x00\x05", 9);
        // Six zero nibbles: an empty palette, a split of the tile, and then a split at depth 1,
        // which is already the finest.
        QTest::newRow("splits below the finest level") << QByteArray("\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00", 11);
    }
    void testMalformedZoneMap()
    {
        QFETCH(QByteArray, zoneMap);
        Test::LocaleTableBuilder builder;
        builder.addZone("Europe/Berlin", "DE");
        builder.setZoneMap(zoneMap);
        const auto &tables = builder.tables();
        // The middle, two points near opposite corners and one in between reach different parts of
        // the map. All are valid positions, so the null result has to come from the map.
        for (const auto &[latitude, longitude] : {std::pair{0.0f, 0.0f}, {89.9f, 179.9f}, {-89.9f, -179.9f}, {45.0f, -90.0f}}) {
            QVERIFY(!TimeZone::fromLocation(latitude, longitude, tables));
        }
    }

    void testMadeUpZoneMap()
    {
        // One tile: a split into four leaves, south-west Berlin by palette, the rest sea, except
        // north-east London written out in full.
        Test::LocaleTableBuilder builder;
        builder.addZone("Europe/Berlin", "DE");
        builder.addZone("Europe/London", "GB");
        // A zone number has to stay below 16 here, as it goes into the last of the three nibbles
        // of a zone, with the two before it left at 0.
        const char london = char(builder.zoneNumber("Europe/London"));
        const char berlin = char(builder.zoneNumber("Europe/Berlin"));
        QByteArray map("\x00\x01\x00\x00\x00\x00\x00\x00", 8);
        // Nibbles: palette of 2 entries (Berlin, none), split, 1, 2, 2, escape London.
        const QByteArray nibbles = QByteArray("\x02\x00\x00", 3) + QByteArray(1, berlin) + QByteArray("\x00\x00\x00\x00\x01\x02\x02\x0f\x00\x00", 10)
            + QByteArray(1, london);
        // Two nibbles go into a byte, high one first: the 1 and 2 of the first two leaves become
        // 0x12. There are 15 nibbles, so the last byte is filled up with 0.
        for (int i = 0; i < nibbles.size(); i += 2) {
            map.append(char((nibbles.at(i) << 4) | (i + 1 < nibbles.size() ? nibbles.at(i + 1) : 0)));
        }
        builder.setZoneMap(map);
        const auto &tables = builder.tables();
        // The first leaf is the south-west quarter and the last the north-east one. The two in
        // between are both empty, so their order isn't tested here.
        QCOMPARE(QByteArray(TimeZone::fromLocation(-45, -90, tables)), QByteArray("Europe/Berlin"));
        QVERIFY(!TimeZone::fromLocation(-45, 90, tables));
        QVERIFY(!TimeZone::fromLocation(45, -90, tables));
        QCOMPARE(QByteArray(TimeZone::fromLocation(45, 90, tables)), QByteArray("Europe/London"));
        // The zone is found at this point, yet the country is expected to be empty, even though
        // the zone was added with GB.
        QCOMPARE(Country::fromLocation(45, 90, tables).alpha2(), QString());
    }
};

QTEST_GUILESS_MAIN(LocaleDataTest)
#include "localedatatest.moc"
