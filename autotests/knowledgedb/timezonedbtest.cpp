/*
 * Checks how a time zone is chosen from a position, a country and a subdivision, against a small
 * made-up world and against the built-in data. initTestCase fills m_world once, and
 * testTimezoneForLocation passes its tables to the internal lookup; testRealLocations and
 * testSubdivision call the public lookup, which is given no tables. The zone ids are real in both
 * cases, so the results depend on the system's time zone data knowing them. Two further tests
 * cover turning an id into a QTimeZone and deciding whether two zones keep the same time.
 */
#include "knowledgedb/timezonedb.h"
#include "knowledgedb/timezonedb_p.h"
#include "platform/localedata/country_p.h"
#include "platform/localedata/timezone_p.h"
#include "support/localetablebuilder.h"

#include <QTest>
#include <QTimeZone>

#include <cmath>

using namespace Trivaro;
using namespace Trivaro::KnowledgeDb;

namespace {
// The made-up world is a grid of 4 x 4 tiles of 90 by 45 degrees; these points lie in the tiles
// of the zones named after them.
struct Point {
    float latitude;
    float longitude;
};
constexpr Point berlin{50, 10};
constexpr Point vienna{50, 100};
constexpr Point london{10, 10};
constexpr Point newYork{10, 100};
constexpr Point utc{-30, 10};
// (-80 + 90) / 45 and (-170 + 180) / 90 both truncate to 0, and no zone is set for that tile, so
// this is a valid position without a zone.
constexpr Point sea{-80, -170};
constexpr Point nowhere{NAN, NAN};
}

// Lets Point travel through QTest data columns. The macro specialises a template of the global
// namespace, so it has to stay outside the unnamed namespace above.
Q_DECLARE_METATYPE(Point)

class TimezoneDbTest : public QObject
{
    Q_OBJECT
private:
    Test::LocaleTableBuilder m_world;

private Q_SLOTS:
    void initTestCase()
    {
        m_world.addZone("Europe/Berlin", "DE");
        m_world.addZone("Europe/Zurich", "CH");
        m_world.addZone("Europe/Vienna", "AT");
        m_world.addZone("Europe/London", "GB");
        m_world.addZone("Europe/Paris", "FR");
        // Given to FR here, unlike in the real world, so that FR has two zones of its own that
        // keep the same time and neither can be preferred.
        m_world.addZone("Europe/Brussels", "FR");
        m_world.addZone("America/New_York", "US");
        m_world.addZone("America/Chicago", "US");
        m_world.addZone("Atlantic/Reykjavik", "IS");
        m_world.addZone("Etc/UTC");
        // Like the time-zone database's list of zones in use, a country may list a zone of another.
        m_world.addCountry("DE", "DEU", {"Europe/Zurich", "Europe/Berlin"});
        m_world.addCountry("AT", "AUT", {"Europe/Vienna"});
        m_world.addCountry("GB", "GBR", {"Europe/London"});
        m_world.addCountry("FR", "FRA", {"Europe/Paris", "Europe/Brussels"});
        m_world.addCountry("US", "USA", {"America/New_York", "America/Chicago"});
        m_world.addCountry("IS", "ISL", {"Atlantic/Reykjavik"});
        m_world.addSubdivision("US-IL", {"America/Chicago"});
        m_world.addSubdivision("US-FL", {"America/New_York", "America/Chicago"});
        // A known subdivision without zones, for which the lookup has to fall back to the zones of
        // the country.
        m_world.addSubdivision("DE-BY", {});
        QList<QByteArray> grid;
        for (int i = 0; i < 16; ++i) {
            grid.push_back({});
        }
        const auto tile = [&grid](Point p, const char *zone) {
            // Rows run from south to north and columns from west to east: for berlin, (50 + 90) /
            // 45 truncates to row 3 and (10 + 180) / 90 to column 2, so its index is 3 * 4 + 2 =
            // 14. A latitude of 90 would land outside the grid, a longitude of 180 in the next
            // row.
            grid[int((p.latitude + 90) / 45) * 4 + int((p.longitude + 180) / 90)] = zone;
        };
        tile(berlin, "Europe/Berlin");
        tile(vienna, "Europe/Vienna");
        tile(london, "Europe/London");
        tile(newYork, "America/New_York");
        tile(utc, "Etc/UTC");
        m_world.setZoneGrid(2, grid);
        m_world.tables();
        // Proves that the grid order used above is the one the lookup expects. When a check in
        // initTestCase fails, QTest runs none of the test functions, so a misplaced tile does not
        // show up as many puzzling failures.
        QCOMPARE(LocaleData::TimeZone::fromLocation(vienna.latitude, vienna.longitude, m_world.tables()), "Europe/Vienna");
    }

    void testTimezoneForLocation_data()
    {
        QTest::addColumn<Point>("point");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("subdivision");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("located zone is a candidate") << berlin << QStringLiteral("DE") << QString() << QByteArray("Europe/Berlin");
        QTest::newRow("no country") << berlin << QString() << QString() << QByteArray("Europe/Berlin");
        QTest::newRow("unknown country") << berlin << QStringLiteral("XX") << QString() << QByteArray("Europe/Berlin");
        // Zurich is among DE's zones but not DE's own, so Berlin is the one equivalent candidate.
        QTest::newRow("across the border, one equivalent") << vienna << QStringLiteral("DE") << QString() << QByteArray("Europe/Berlin");
        // DE's own zone, Berlin, is an hour off London and cannot stand in for it, so the located
        // zone is kept although it is not one of the country's.
        QTest::newRow("across the border, none equivalent") << london << QStringLiteral("DE") << QString() << QByteArray("Europe/London");
        // Paris and Brussels both keep Vienna's time, so there is no single candidate to switch to
        // and the located zone stays.
        QTest::newRow("across the border, several equivalent") << vienna << QStringLiteral("FR") << QString() << QByteArray("Europe/Vienna");
        // The subdivision lists only Chicago, yet the located New York is a zone of the US, so the
        // position outweighs the subdivision.
        QTest::newRow("same country, other zone") << newYork << QStringLiteral("US") << QStringLiteral("IL") << QByteArray("America/New_York");
        QTest::newRow("several zones, at sea") << sea << QStringLiteral("US") << QString() << QByteArray();
        // Without a located zone, the country decides only if it has a single zone of its own;
        // Zurich belongs to CH and does not count, so Berlin remains.
        QTest::newRow("one zone, at sea") << sea << QStringLiteral("DE") << QString() << QByteArray("Europe/Berlin");
        QTest::newRow("one zone, no position") << nowhere << QStringLiteral("GB") << QString() << QByteArray("Europe/London");
        QTest::newRow("several zones, no position") << nowhere << QStringLiteral("US") << QString() << QByteArray();
        QTest::newRow("subdivision decides") << nowhere << QStringLiteral("US") << QStringLiteral("IL") << QByteArray("America/Chicago");
        QTest::newRow("subdivision of several zones") << nowhere << QStringLiteral("US") << QStringLiteral("FL") << QByteArray();
        QTest::newRow("unknown subdivision") << nowhere << QStringLiteral("US") << QStringLiteral("XX") << QByteArray();
        QTest::newRow("subdivision without zones") << nowhere << QStringLiteral("DE") << QStringLiteral("BY") << QByteArray("Europe/Berlin");
        QTest::newRow("nothing known") << nowhere << QString() << QString() << QByteArray();
        QTest::newRow("sea, no country") << sea << QString() << QString() << QByteArray();
        // A zone of no country: its one candidate wins only when it keeps the same time.
        QTest::newRow("no zone country, equivalent") << utc << QStringLiteral("IS") << QString() << QByteArray("Atlantic/Reykjavik");
        QTest::newRow("no zone country, not equivalent") << utc << QStringLiteral("DE") << QString() << QByteArray("Etc/UTC");
    }
    void testTimezoneForLocation()
    {
        QFETCH(Point, point);
        QFETCH(QString, country);
        QFETCH(QString, subdivision);
        QFETCH(QByteArray, expected);
        const auto zone = KnowledgeDb::Internal::timezoneForLocation(point.latitude, point.longitude, country, subdivision, m_world.tables());
        QCOMPARE(zone.isValid(), !expected.isEmpty());
        QCOMPARE(zone.id(), expected);
    }

    void testRealLocations_data()
    {
        QTest::addColumn<Point>("point");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("Büsingen, German enclave on Swiss time") << Point{47.6967f, 8.6903f} << QStringLiteral("DE") << QByteArray("Europe/Busingen");
        QTest::newRow("Vatican City") << Point{41.9029f, 12.4534f} << QStringLiteral("VA") << QByteArray("Europe/Vatican");
        QTest::newRow("Llívia, Spanish enclave in France") << Point{42.4636f, 1.9806f} << QStringLiteral("ES") << QByteArray("Europe/Madrid");
        QTest::newRow("Berlin") << Point{52.52f, 13.405f} << QStringLiteral("DE") << QByteArray("Europe/Berlin");
        // A point in Austria given as German: the German zone keeps the same time.
        QTest::newRow("Salzburg as DE") << Point{47.8095f, 13.055f} << QStringLiteral("DE") << QByteArray("Europe/Berlin");
        QTest::newRow("Chicago") << Point{41.8781f, -87.6298f} << QStringLiteral("US") << QByteArray("America/Chicago");
        QTest::newRow("California without position") << Point{NAN, NAN} << QStringLiteral("US") << QByteArray();
    }
    void testRealLocations()
    {
        QFETCH(Point, point);
        QFETCH(QString, country);
        QFETCH(QByteArray, expected);
        QCOMPARE(timezoneForLocation(point.latitude, point.longitude, country, {}).id(), expected);
    }

    void testSubdivision()
    {
        QCOMPARE(timezoneForLocation(NAN, NAN, u"US", u"CA").id(), QByteArray("America/Los_Angeles"));
        QCOMPARE(timezoneForLocation(NAN, NAN, u"DE", u"BY").id(), QByteArray("Europe/Berlin"));
        QCOMPARE(timezoneForLocation(NAN, NAN, u"FR", u"").id(), QByteArray("Europe/Paris"));
    }

    void testToTimeZone_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<bool>("valid");
        QTest::newRow("known") << QByteArray("Europe/Berlin") << true;
        QTest::newRow("empty is no system zone") << QByteArray("") << false;
        QTest::newRow("unknown") << QByteArray("Europe/Atlantis") << false;
        // Older zone data may know this zone only as Europe/Kiev. Only validity is tested, so the
        // row does not fix the id that comes back.
        QTest::newRow("renamed") << QByteArray("Europe/Kyiv") << true;
    }
    void testToTimeZone()
    {
        QFETCH(QByteArray, id);
        QFETCH(bool, valid);
        QCOMPARE(toTimeZone(id.constData()).isValid(), valid);
        // An empty QByteArray still gives a non-null pointer from constData(), so the null case
        // cannot come from the rows and is tested here.
        QVERIFY(!toTimeZone(nullptr).isValid());
    }

    void testIsEquivalentTimezone_data()
    {
        QTest::addColumn<QByteArray>("lhs");
        QTest::addColumn<QByteArray>("rhs");
        QTest::addColumn<bool>("equivalent");
        QTest::newRow("same zone") << QByteArray("Europe/Berlin") << QByteArray("Europe/Berlin") << true;
        QTest::newRow("same rules, other history") << QByteArray("Europe/Berlin") << QByteArray("Europe/Vienna") << true;
        // Both zones switch to and from summer time at the same instants, so comparing transitions
        // alone would not tell them apart; the offsets differ by an hour.
        QTest::newRow("other offset") << QByteArray("Europe/Berlin") << QByteArray("Europe/London") << false;
        // Same offset in winter, but no daylight-saving time.
        QTest::newRow("no daylight saving") << QByteArray("Europe/Berlin") << QByteArray("Africa/Lagos") << false;
        QTest::newRow("other hemisphere") << QByteArray("America/Santiago") << QByteArray("America/New_York") << false;
        QTest::newRow("no transitions ahead") << QByteArray("Atlantic/Reykjavik") << QByteArray("Africa/Abidjan") << true;
    }
    void testIsEquivalentTimezone()
    {
        QFETCH(QByteArray, lhs);
        QFETCH(QByteArray, rhs);
        QFETCH(bool, equivalent);
        QCOMPARE(isEquivalentTimezone(QTimeZone(lhs), QTimeZone(rhs)), equivalent);
        // Swapped arguments must give the same answer, whichever zone comes first.
        QCOMPARE(isEquivalentTimezone(QTimeZone(rhs), QTimeZone(lhs)), equivalent);
    }
};

// The moc include below has to follow the class: Q_OBJECT is used in a source file here, and the
// generated code needs the full class definition.
QTEST_GUILESS_MAIN(TimezoneDbTest)
#include "timezonedbtest.moc"
