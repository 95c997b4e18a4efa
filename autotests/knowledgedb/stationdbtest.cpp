/*
 * Tests the station lookups on two levels. The first tests send codes of each scheme through the
 * public functions and compare position and country with known values, or expect an unknown
 * station. The later ones call the index searches directly on tiny tables that Rows puts together
 * byte by byte, which allows entries with bad row numbers or text offsets. An index search goes
 * from a key to a row number and from there to a row of the station table, so both tables have to
 * be built to match.
 */
#include "knowledgedb/stationdb.h"
#include "knowledgedb/stationdb_p.h"

#include <QTest>

#include <cmath>
#include <cstring>

using namespace Trivaro;
using namespace Trivaro::KnowledgeDb;

// Great-circle distance by the haversine formula on a sphere with a radius of 6371 km. Longitude
// comes before latitude in the arguments. A difference of 0.001 degrees of latitude comes to about
// 111 m.
static double distanceMeters(Coordinate a, double longitude, double latitude)
{
    const double r = M_PI / 180.0;
    const double h = std::pow(std::sin((latitude - a.latitude) * r / 2), 2)
        + std::cos(a.latitude * r) * std::cos(latitude * r) * std::pow(std::sin((longitude - a.longitude) * r / 2), 2);
    return 2 * 6371000.0 * std::asin(std::sqrt(h));
}

// NaN is unequal to itself, so the fields are tested one by one and not against an empty station.
// A station with a known country but no position doesn't count as unknown.
static bool isUnknown(const Station &station)
{
    return std::isnan(station.coordinate.longitude) && std::isnan(station.coordinate.latitude) && !station.country.isValid();
}

namespace {
// Little-endian rows for made-up station tables.
struct Rows
{
    QByteArray bytes;

    // Writes the 12 bytes of a station row: longitude, latitude, country id and two zero bytes.
    // The array type of country takes a two-letter literal with its NUL and no longer one.
    // Returning the object lets rows be chained.
    Rows &station(float longitude, float latitude, const char (&country)[3])
    {
        append(&longitude, 4);
        append(&latitude, 4);
        number(CountryId { country }.value(), 2);
        return number(0, 2);
    }
    // The bytes come from shifts, so the low one is first on any machine: number(0x010000, 3)
    // appends 00 00 01. Bits that don't fit into size bytes are dropped.
    Rows &number(uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i) {
            bytes.append(char(value >> (8 * i)));
        }
        return *this;
    }
    // The bits of the float are copied into an integer so that number() can fix their byte order;
    // size has to be 4 to keep them all.
    void append(const float *value, int size)
    {
        uint32_t bits;
        std::memcpy(&bits, value, sizeof(bits));
        number(bits, size);
    }
    // Points into bytes without a copy, so it has to be taken again after more rows are added,
    // since appending can move the data.
    Trivaro::Internal::ByteSpan span() const
    {
        return { reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size()) };
    }
};
}

class StationDbTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testKnownStations_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<QString>("country");
        QTest::newRow("Frankfurt(Main)Hbf") << QStringLiteral("ibnr") << QStringLiteral("8000105") << 8.6626 << 50.1073
                                            << QStringLiteral("DE");
        QTest::newRow("Basel SBB") << QStringLiteral("ibnr") << QStringLiteral("8500010") << 7.5896 << 47.5474
                                   << QStringLiteral("CH");
        QTest::newRow("Zürich HB") << QStringLiteral("ibnr") << QStringLiteral("8503000") << 8.5402 << 47.3782
                                   << QStringLiteral("CH");
        QTest::newRow("Berlin Hbf") << QStringLiteral("ibnr") << QStringLiteral("8011160") << 13.3695 << 52.5256
                                    << QStringLiteral("DE");
        QTest::newRow("Paris Nord by its HAFAS number")
            << QStringLiteral("ibnr") << QStringLiteral("8700014") << 2.3549 << 48.8809 << QStringLiteral("FR");
        // A DB station on Swiss soil: the country is where the station is, not whose number it has.
        QTest::newRow("Basel Bad Bf") << QStringLiteral("ibnr") << QStringLiteral("8000026") << 7.6078 << 47.5673
                                      << QStringLiteral("CH");
        // The suburban platforms that DB numbers apart belong to the same station.
        QTest::newRow("Berlin Alexanderplatz (S)")
            << QStringLiteral("ibnr") << QStringLiteral("8089001") << 13.4110 << 52.5215 << QStringLiteral("DE");
        QTest::newRow("UIC Zürich HB") << QStringLiteral("uic") << QStringLiteral("8503000") << 8.5402 << 47.3782
                                       << QStringLiteral("CH");
        // The eighth digit must not change the result: 85030003 finds the same station as 8503000.
        QTest::newRow("UIC with check digit")
            << QStringLiteral("uic") << QStringLiteral("85030003") << 8.5402 << 47.3782 << QStringLiteral("CH");
        QTest::newRow("UIC Amsterdam Centraal")
            << QStringLiteral("uic") << QStringLiteral("8400058") << 4.8994 << 52.3792 << QStringLiteral("NL");
        QTest::newRow("UIC Frankfurt(Main)Hbf")
            << QStringLiteral("uic") << QStringLiteral("8000105") << 8.6626 << 50.1073 << QStringLiteral("DE");
        QTest::newRow("IATA Berlin Hbf") << QStringLiteral("iata") << QStringLiteral("QPP") << 13.3694 << 52.525
                                         << QStringLiteral("DE");
        QTest::newRow("IATA London King's Cross")
            << QStringLiteral("iata") << QStringLiteral("QQK") << -0.1233 << 51.5309 << QStringLiteral("GB");
    }
    void testKnownStations()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, code);
        QFETCH(double, longitude);
        QFETCH(double, latitude);
        QFETCH(QString, country);
        // A scheme other than ibnr and uic is taken as an IATA code, so a new scheme in the table
        // needs a branch here.
        const auto station = scheme == QLatin1String("ibnr") ? stationForIbnr(IBNR(code))
            : scheme == QLatin1String("uic")                 ? stationForUic(UICStation(code))
                                                             : stationForIataCode(IataCode(code));
        QVERIFY(station.coordinate.isValid());
        QVERIFY2(distanceMeters(station.coordinate, longitude, latitude) < 500,
            qPrintable(QString::number(distanceMeters(station.coordinate, longitude, latitude))));
        QCOMPARE(station.country.toString(), country);
    }

    void testUnknownStations()
    {
        QVERIFY(isUnknown(stationForIbnr(IBNR(QStringLiteral("1234567")))));
        QVERIFY(isUnknown(stationForIbnr(IBNR(QStringLiteral("80ABC")))));
        QVERIFY(isUnknown(stationForIbnr(IBNR())));
        // HAFAS numbers of French stations are no UIC numbers.
        QVERIFY(isUnknown(stationForUic(UICStation(QStringLiteral("8700014")))));
        // An airport is no train station.
        QVERIFY(isUnknown(stationForIataCode(IataCode { "FRA" })));
        // QPP in capitals is a known station, so this shows that letter case matters.
        QVERIFY(isUnknown(stationForIataCode(IataCode(QStringLiteral("qpp")))));
        // Schemes without an open source of station data.
        QVERIFY(isUnknown(stationForSncfStationId(SncfStationId(QStringLiteral("FRPNO")))));
        QVERIFY(isUnknown(stationForBenerailId(BenerailStationId(QStringLiteral("BEBMI")))));
        QVERIFY(isUnknown(stationForVRStationCode(VRStationCode(QStringLiteral("HKI")))));
        QVERIFY(isUnknown(stationForIndianRailwaysStationCode(QStringLiteral("NDLS"))));
        QVERIFY(isUnknown(stationForAmtrakStationCode(AmtrakStationCode { "NYP" })));
        QVERIFY(isUnknown(stationForViaRailStationCode(ViaRailStationCode { "TRTO" })));
        QVERIFY(isUnknown(stationForUkRailwayStationCode(UkRailwayStationCode { "KGX" })));
    }

    void testKeyIndexes()
    {
        Rows stations;
        stations.station(1, 2, "DE").station(NAN, NAN, "FR").station(3, 4, "CH");
        Rows index24;
        // Keys ascend as in the built-in indexes. 0x010000 is stored as 00 00 01, so a search that
        // compared bytes or read just 16 bits would go wrong on it. The last row points to station
        // 7 in a table of 3.
        index24.number(100, 3).number(0, 2).number(0x010000, 3).number(1, 2).number(0xfffffe, 3).number(7, 2);
        const auto lookup24
            = [&](uint32_t key) { return KnowledgeDb::Internal::stationFromIndex24(stations.span(), index24.span(), key); };
        QCOMPARE(lookup24(100).country, CountryId { "DE" });
        QCOMPARE(lookup24(100).coordinate.latitude, 2.0f);
        // A position that is not known keeps its country.
        QVERIFY(!lookup24(0x010000).coordinate.isValid());
        QCOMPARE(lookup24(0x010000).country, CountryId { "FR" });
        // These keys lie before the first row, between two rows and after the last one.
        QVERIFY(isUnknown(lookup24(0)));
        QVERIFY(isUnknown(lookup24(101)));
        QVERIFY(isUnknown(lookup24(0xffffff)));
        // A row number beyond the station table finds nothing.
        QVERIFY(isUnknown(lookup24(0xfffffe)));

        Rows index16;
        index16.number(IataCode { "QPP" }.value(), 2).number(2, 2);
        QCOMPARE(KnowledgeDb::Internal::stationFromIndex16(stations.span(), index16.span(), IataCode { "QPP" }.value()).country,
            CountryId { "CH" });
        QVERIFY(
            isUnknown(KnowledgeDb::Internal::stationFromIndex16(stations.span(), index16.span(), IataCode { "QPQ" }.value())));
        // An empty index is valid input and finds nothing.
        QVERIFY(isUnknown(KnowledgeDb::Internal::stationFromIndex16(stations.span(), {}, IataCode { "QPP" }.value())));
    }

    void testCodeIndex_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("country");
        QTest::newRow("AA") << QStringLiteral("AA") << QStringLiteral("DE");
        QTest::newRow("longest") << QStringLiteral("NDLS1") << QStringLiteral("CH");
        QTest::newRow("digits sort first") << QStringLiteral("1A") << QStringLiteral("CH");
        QTest::newRow("lower case") << QStringLiteral("aa") << QString();
        QTest::newRow("prefix of a code") << QStringLiteral("A") << QString();
        QTest::newRow("code plus more") << QStringLiteral("AAX") << QString();
        QTest::newRow("beyond the last") << QStringLiteral("ZZZ") << QString();
        // The index in the test has an entry that compares as the empty code and points to station
        // 0. Empty input must not match it, or DE would come back.
        QTest::newRow("empty") << QString() << QString();
        // Read as a C string this would be AA, so the comparison has to go by the length of the
        // input as well.
        QTest::newRow("embedded NUL") << (QStringLiteral("AA") + QChar(0) + QStringLiteral("X")) << QString();
    }
    void testCodeIndex()
    {
        QFETCH(QString, code);
        QFETCH(QString, country);
        Rows stations;
        stations.station(1, 2, "DE").station(3, 4, "CH");
        // The codes start at 0, 3, 6 and 9. NDLS1 ends after 14 bytes, and its NUL makes 15.
        const QByteArray text("1A\0AA\0AB\0NDLS1", 15); // the last code ends with the text
        Rows index;
        // The first entry points past the text and compares as the empty code; searches read it safely.
        index.number(200, 2).number(0, 2);
        // Pairs of text offset and station row, ascending by the code they point to: 1A, AA, AB,
        // NDLS1. Offset 3 with row 0 makes AA a station in DE.
        index.number(0, 2).number(1, 2).number(3, 2).number(0, 2).number(6, 2).number(0, 2).number(9, 2).number(1, 2);
        const Trivaro::Internal::ByteSpan textSpan { reinterpret_cast<const unsigned char *>(text.constData()),
            std::size_t(text.size()) };
        const auto station = KnowledgeDb::Internal::stationFromCodeIndex(stations.span(), index.span(), textSpan, code.toUtf8());
        QCOMPARE(station.country.toString(), country);
    }
};

QTEST_GUILESS_MAIN(StationDbTest)
#include "stationdbtest.moc"
