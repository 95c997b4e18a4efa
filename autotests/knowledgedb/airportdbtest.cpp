/*
 * Checks the airport lookups by IATA code against expected positions, countries and time zones,
 * then the row functions beneath them. Qt Test runs a test slot once for each row of its matching
 * _data slot, so a new case usually needs just a new row there. The public lookups answer an
 * unknown code with NaN coordinates or an invalid country or zone, the row lookup with -1. The row
 * and zone tests depend on the built-in table, so a data update alone can make them fail.
 */
#include "knowledgedb/airportdb.h"
#include "knowledgedb/airportdb_p.h"

#include <QTest>
#include <QTimeZone>

#include <cmath>

using namespace Trivaro;
using namespace Trivaro::KnowledgeDb;

// Great-circle distance by the haversine formula, on a sphere of 6371 km radius; the arguments are
// in degrees. A NaN coordinate gives a NaN distance, for which a check such as "< 2000" is false,
// so a missing position cannot pass.
static double distanceMeters(Coordinate a, double latitude, double longitude)
{
    const double r = M_PI / 180.0;
    const double h = std::pow(std::sin((latitude - a.latitude) * r / 2), 2)
        + std::cos(a.latitude * r) * std::cos(latitude * r) * std::pow(std::sin((longitude - a.longitude) * r / 2), 2);
    return 2 * 6371000.0 * std::asin(std::sqrt(h));
}

class AirportDbTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testAirport_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("country");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("FRA") << QStringLiteral("FRA") << QStringLiteral("DE") << 8.5717 << 50.0513 << QByteArray("Europe/Berlin");
        QTest::newRow("MUC") << QStringLiteral("MUC") << QStringLiteral("DE") << 11.7861 << 48.3539 << QByteArray("Europe/Berlin");
        QTest::newRow("LHR") << QStringLiteral("LHR") << QStringLiteral("GB") << -0.4657 << 51.4661 << QByteArray("Europe/London");
        QTest::newRow("JFK") << QStringLiteral("JFK") << QStringLiteral("US") << -73.7789 << 40.6397 << QByteArray("America/New_York");
        QTest::newRow("NRT") << QStringLiteral("NRT") << QStringLiteral("JP") << 140.386 << 35.7654 << QByteArray("Asia/Tokyo");
        QTest::newRow("GRU") << QStringLiteral("GRU") << QStringLiteral("BR") << -46.4813 << -23.4272 << QByteArray("America/Sao_Paulo");
        // On French soil, a few kilometres from the Swiss and German borders.
        QTest::newRow("BSL") << QStringLiteral("BSL") << QStringLiteral("FR") << 7.5292 << 47.5896 << QByteArray("Europe/Paris");
    }
    void testAirport()
    {
        QFETCH(QString, code);
        QFETCH(QString, country);
        QFETCH(double, longitude);
        QFETCH(double, latitude);
        QFETCH(QByteArray, zone);
        const IataCode iata(code);
        const auto coordinate = coordinateForAirport(iata);
        QVERIFY(coordinate.isValid());
        // Metres are compared instead of degrees because a degree of longitude shrinks towards the
        // poles: 0.01 degrees of latitude is about 1.1 km, but 0.01 degrees of longitude at
        // Frankfurt only about 0.7 km.
        QVERIFY2(distanceMeters(coordinate, latitude, longitude) < 2000, qPrintable(QString::number(distanceMeters(coordinate, latitude, longitude))));
        QCOMPARE(countryForAirport(iata).toString(), country);
        QCOMPARE(timezoneForAirport(iata).id(), zone);
    }

    void testUnknownAirport_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("not an airport") << QStringLiteral("ZZZ");
        QTest::newRow("lower case") << QStringLiteral("fra");
        // A null string makes an invalid code, which has to miss just like a well-formed code
        // without an airport.
        QTest::newRow("invalid") << QString();
    }
    void testUnknownAirport()
    {
        QFETCH(QString, code);
        const IataCode iata(code);
        const auto coordinate = coordinateForAirport(iata);
        // NaN is unequal even to itself, so a plain == could not detect it.
        QVERIFY(std::isnan(coordinate.longitude));
        QVERIFY(std::isnan(coordinate.latitude));
        QVERIFY(!countryForAirport(iata).isValid());
        QVERIFY(!timezoneForAirport(iata).isValid());
        QCOMPARE(KnowledgeDb::Internal::airportRow(iata), -1);
    }

    void testRows()
    {
        const int row = KnowledgeDb::Internal::airportRow(IataCode{"FRA"});
        QVERIFY(row >= 0);
        QCOMPARE(KnowledgeDb::Internal::airportAt(row).iataCode, IataCode{"FRA"});
        // The first and last rows guard the ends of the table. AAA is the smallest code three
        // letters can form, so it belongs at row 0 as long as the rows are sorted by code.
        QCOMPARE(KnowledgeDb::Internal::airportAt(0).iataCode, IataCode{"AAA"});
        QVERIFY(KnowledgeDb::Internal::airportCount() > 7000);
        QCOMPARE(KnowledgeDb::Internal::airportRow(KnowledgeDb::Internal::airportAt(KnowledgeDb::Internal::airportCount() - 1).iataCode), KnowledgeDb::Internal::airportCount() - 1);
    }

    // Airports lie on land or within territorial waters, so nearly all have a zone; the few
    // without are in Antarctica or have a position at sea in the sources.
    void testAirportsHaveZones()
    {
        int invalid = 0;
        // The zone is looked up by code, not by row, so a row whose code cannot be found again
        // counts as invalid too.
        for (int row = 0; row < KnowledgeDb::Internal::airportCount(); ++row) {
            invalid += timezoneForAirport(KnowledgeDb::Internal::airportAt(row).iataCode).isValid() ? 0 : 1;
        }
        QVERIFY2(invalid <= 5, qPrintable(QString::number(invalid)));
    }
};

QTEST_GUILESS_MAIN(AirportDbTest)
#include "airportdbtest.moc"
