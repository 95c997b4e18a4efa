/*
 * Checks how places and times are completed from what is known about a location. Station
 * identifiers yield coordinates and a country, a place or organization yields the time zone of a
 * time, and a departure day supplies a missing date. Helpers build places and January times, and
 * the tables pair them with the expected text of the result, including offset and zone. A captured
 * log tells whether a clash between offset and zone was reported.
 */
#include "post/locationnormalizer_p.h"

#include "support/datetimetext.h"
#include "support/messagecapture.h"

#include "datatypes/organization.h"
#include "datatypes/place.h"

#include <QLoggingCategory>
#include <QTest>
#include <QTimeZone>

#include <cmath>

using namespace Trivaro;
using Trivaro::Test::dateTimeText;

namespace {

// Frankfurt (Main) Hbf, in a zone of +01:00 in January.
Place frankfurt()
{
    Place place;
    place.setGeo(GeoCoordinates(50.1073f, 8.6626f));
    PostalAddress address;
    address.setAddressCountry(QStringLiteral("DE"));
    place.setAddress(address);
    return place;
}

// Has no coordinates, so a zone can come only from country and region.
Place placeInCountry(const QString &country, const QString &region)
{
    Place place;
    PostalAddress address;
    address.setAddressCountry(country);
    address.setAddressRegion(region);
    place.setAddress(address);
    return place;
}

// A floating time on a winter day, when Berlin is at +01:00; the expected offsets depend on that
// date.
QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2024, 1, 15), QTime(hour, minute));
}

}

// Tests and tables are paired by name, and the expected values are fetched by column name.
class LocationNormalizerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once before the other tests. With debug output of this category off, a
    // message of that level would not reach the capture in testNormalizeTimeFromLocation.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.debug=true")); }

    void testNormalizeTrainStation_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<GeoCoordinates>("geo");
        QTest::addColumn<QString>("country");
        QTest::addColumn<double>("expectedLatitude");
        QTest::addColumn<double>("expectedLongitude");
        QTest::addColumn<QString>("expectedCountry");

        const GeoCoordinates none;
        // NaN in the expected columns means that the station must end up without coordinates.
        const double nan = NAN;
        QTest::newRow("IBNR") << QStringLiteral("ibnr:8000105") << none << QString() << 50.1073 << 8.6626 << QStringLiteral("DE");
        QTest::newRow("UIC") << QStringLiteral("uic:8503000") << none << QString() << 47.3782 << 8.5402 << QStringLiteral("CH");
        QTest::newRow("IATA") << QStringLiteral("iata:QPP") << none << QString() << 52.525 << 13.3694 << QStringLiteral("DE");
        // No station has this number, but its first two digits, 80, still give the country. The
        // next row shows that this holds even if the rest is not numeric.
        QTest::newRow("unknown IBNR of a DE number")
            << QStringLiteral("ibnr:8099999") << none << QString() << nan << nan << QStringLiteral("DE");
        QTest::newRow("IBNR that is no number")
            << QStringLiteral("ibnr:80x0105") << none << QString() << nan << nan << QStringLiteral("DE");
        // The digits 01 belong to no country, so nothing is derived.
        QTest::newRow("UIC of no country") << QStringLiteral("uic:0100001") << none << QString() << nan << nan << QString();
        // Schemes without station data still give the country their codes begin with.
        QTest::newRow("SNCF") << QStringLiteral("sncf:FRPNO") << none << QString() << nan << nan << QStringLiteral("FR");
        QTest::newRow("SNCF lower case") << QStringLiteral("sncf:frpno") << none << QString() << nan << nan
                                         << QStringLiteral("FR");
        // The length is right, but digits in place of the leading letters name no country.
        QTest::newRow("SNCF of digits") << QStringLiteral("sncf:12345") << none << QString() << nan << nan << QString();
        QTest::newRow("Benerail") << QStringLiteral("benerail:BEBMI") << none << QString() << nan << nan << QStringLiteral("BE");
        QTest::newRow("VR") << QStringLiteral("vrfi:HKI") << none << QString() << nan << nan << QString();
        QTest::newRow("UK") << QStringLiteral("uk:KGX") << none << QString() << nan << nan << QString();

        // One letter short, the code is not accepted, though it begins with FR like the valid one.
        QTest::newRow("SNCF of four letters") << QStringLiteral("sncf:FRPN") << none << QString() << nan << nan << QString();
        // An IBNR must have seven characters. With six or eight, even the leading 80 is ignored.
        QTest::newRow("IBNR of six digits") << QStringLiteral("ibnr:800010") << none << QString() << nan << nan << QString();
        QTest::newRow("IBNR of eight digits") << QStringLiteral("ibnr:80001050") << none << QString() << nan << nan << QString();
        // Prefixes are matched with their case, unlike the SNCF code itself, which is accepted in
        // lower case.
        QTest::newRow("capitalised prefix") << QStringLiteral("IBNR:8000105") << none << QString() << nan << nan << QString();
        QTest::newRow("capitalised SNCF prefix") << QStringLiteral("SNCF:FRPNO") << none << QString() << nan << nan << QString();
        QTest::newRow("no scheme") << QStringLiteral("8000105") << none << QString() << nan << nan << QString();

        // Coordinates and country are filled in separately: the station keeps its own position and
        // still gains DE, and in the next row it keeps CH and still gains the position.
        QTest::newRow("own coordinates kept") << QStringLiteral("ibnr:8000105") << GeoCoordinates(48.0f, 11.0f) << QString()
                                              << 48.0 << 11.0 << QStringLiteral("DE");
        QTest::newRow("own country kept") << QStringLiteral("ibnr:8000105") << none << QStringLiteral("CH") << 50.1073 << 8.6626
                                          << QStringLiteral("CH");
        QTest::newRow("own country kept, SNCF")
            << QStringLiteral("sncf:FRPNO") << none << QStringLiteral("BE") << nan << nan << QStringLiteral("BE");
    }
    void testNormalizeTrainStation()
    {
        QFETCH(QString, identifier);
        QFETCH(GeoCoordinates, geo);
        QFETCH(QString, country);
        QFETCH(double, expectedLatitude);
        QFETCH(double, expectedLongitude);
        QFETCH(QString, expectedCountry);

        TrainStation station;
        station.setName(QStringLiteral(" Frankfurt &amp;  Main "));
        station.setIdentifier(identifier);
        station.setGeo(geo);
        // The address is set only for rows with a country, so the other rows start from a station
        // without one.
        if (!country.isNull()) {
            PostalAddress address;
            address.setAddressCountry(country);
            station.setAddress(address);
        }

        const auto result = LocationNormalizer::normalizeTrainStation(station);
        QCOMPARE(result.identifier(), identifier);
        if (std::isnan(expectedLatitude)) {
            QVERIFY(!result.geo().isValid());
        } else {
            // The tables store coordinates in a coarser form.
            QVERIFY(std::abs(result.geo().latitude() - expectedLatitude) < 0.01);
            QVERIFY(std::abs(result.geo().longitude() - expectedLongitude) < 0.01);
        }
        QCOMPARE(result.address().addressCountry(), expectedCountry);
        // QCOMPARE takes null and empty strings as equal. This second check makes sure that an
        // unknown country is absent and not just empty.
        QCOMPARE(result.address().addressCountry().isNull(), expectedCountry.isNull());
        // Stations are cleaned as every other place.
        QCOMPARE(result.name(), QStringLiteral("Frankfurt & Main"));
    }

    // An empty but non-null identifier must come out as null. A station with nothing set must come
    // out equal to itself, so normalizing may not add anything to it.
    void testEmptyIdentifierBecomesAbsent()
    {
        TrainStation station;
        station.setIdentifier(QString(QLatin1String("")));
        QVERIFY(LocationNormalizer::normalizeTrainStation(station).identifier().isNull());
        QCOMPARE(LocationNormalizer::normalizeTrainStation(TrainStation()), TrainStation());
    }

    void testNormalizeTimeFromLocation_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<Place>("place");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("clashes");

        const QString nineInBerlin = QStringLiteral("2024-01-15T09:00:00+01:00 Europe/Berlin");
        QTest::newRow("floating") << at(9) << frankfurt() << nineInBerlin << false;
        // 08:00 UTC is 09:00 in Berlin, so the instant is kept and the wall clock moves. The
        // floating time above keeps its 09:00 instead.
        QTest::newRow("UTC") << QDateTime(QDate(2024, 1, 15), QTime(8, 0), Qt::UTC) << frankfurt() << nineInBerlin << false;
        // UTC given as a time zone object is converted like plain UTC and is not kept as a named
        // zone, as Europe/London is below.
        QTest::newRow("named UTC zone") << QDateTime(QDate(2024, 1, 15), QTime(8, 0), QTimeZone::utc()) << frankfurt()
                                        << nineInBerlin << false;
        QTest::newRow("matching offset") << QDateTime(QDate(2024, 1, 15), QTime(9, 0), Qt::OffsetFromUTC, 3600) << frankfurt()
                                         << nineInBerlin << false;
        // 7200 seconds are +02:00, but Berlin is at +01:00 in January. The time keeps its offset,
        // and this is the one row that must log a message.
        QTest::newRow("clashing offset") << QDateTime(QDate(2024, 1, 15), QTime(9, 0), Qt::OffsetFromUTC, 7200) << frankfurt()
                                         << QStringLiteral("2024-01-15T09:00:00+02:00 offset") << true;
        QTest::newRow("named zone") << QDateTime(QDate(2024, 1, 15), QTime(9, 0), QTimeZone("Europe/London")) << frankfurt()
                                    << QStringLiteral("2024-01-15T09:00:00+00:00 Europe/London") << false;
        QTest::newRow("invalid") << QDateTime() << frankfurt() << QStringLiteral("invalid") << false;
        QTest::newRow("nowhere") << at(9) << Place() << QStringLiteral("2024-01-15T09:00:00 floating") << false;
        // Germany has one zone, so the country is enough. The United States have several, so the
        // next row needs the region as well.
        QTest::newRow("country of one zone") << at(9) << placeInCountry(QStringLiteral("DE"), QString()) << nineInBerlin << false;
        QTest::newRow("country and region") << at(9) << placeInCountry(QStringLiteral("US"), QStringLiteral("CA"))
                                            << QStringLiteral("2024-01-15T09:00:00-08:00 America/Los_Angeles") << false;
    }
    void testNormalizeTimeFromLocation()
    {
        QFETCH(QDateTime, time);
        QFETCH(Place, place);
        QFETCH(QString, expected);
        QFETCH(bool, clashes);

        // Must exist before the call, as it can record only what is logged during its lifetime. A
        // fresh one per row keeps the count from including earlier rows.
        Test::MessageCapture capture;
        QCOMPARE(dateTimeText(LocationNormalizer::normalizeTimeFromLocation(time, place)), expected);
        const auto texts = capture.texts();
        QCOMPARE(texts.size(), clashes ? 1 : 0);
        // Without a clash the list is empty, and front() must not be called on it.
        if (clashes) {
            QVERIFY(texts.front().startsWith(QLatin1String("org.norvel.trivaro: UTC offset clashes with expected timezone!")));
            QVERIFY(texts.front().contains(QLatin1String("Europe/Berlin")));
        }

        // An organization is placed by its own coordinates and address in the same way.
        Organization organization;
        organization.setGeo(place.geo());
        organization.setAddress(place.address());
        capture.clear();
        QCOMPARE(dateTimeText(LocationNormalizer::normalizeTimeFromLocation(time, organization)), expected);
    }

    // The place is Frankfurt throughout, so the rows differ only in the time and the departure
    // day.
    void testApplyDepartureDay_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QDate>("departureDay");
        QTest::addColumn<QString>("expected");

        const QDate day(2024, 3, 10);
        const QDateTime undated(QDate(1970, 1, 1), QTime(10, 0));
        QTest::newRow("undated") << undated << day << QStringLiteral("2024-03-10T10:00:00+01:00 Europe/Berlin");
        // Earlier years count as undated too, not just 1970 itself. The row for 1 January 1971
        // marks the other side of the limit, where the date is kept.
        QTest::newRow("before 1970") << QDateTime(QDate(1969, 12, 31), QTime(10, 0)) << day
                                     << QStringLiteral("2024-03-10T10:00:00+01:00 Europe/Berlin");
        // 09:00 UTC becomes 10:00 in Berlin on top of getting the new date. 10 March is before the
        // change to summer time, so the offset is +01:00.
        QTest::newRow("undated UTC") << QDateTime(QDate(1970, 1, 1), QTime(9, 0), Qt::UTC) << day
                                     << QStringLiteral("2024-03-10T10:00:00+01:00 Europe/Berlin");
        // Without a day to apply, the 1970 date stays, but the zone is still set.
        QTest::newRow("no departure day") << undated << QDate() << QStringLiteral("1970-01-01T10:00:00+01:00 Europe/Berlin");
        // One day off the departure day, yet a real date is trusted over it.
        QTest::newRow("dated") << QDateTime(QDate(2024, 3, 9), QTime(10, 0)) << day
                               << QStringLiteral("2024-03-09T10:00:00+01:00 Europe/Berlin");
        QTest::newRow("1971") << QDateTime(QDate(1971, 1, 1), QTime(10, 0)) << day
                              << QStringLiteral("1971-01-01T10:00:00+01:00 Europe/Berlin");
        QTest::newRow("invalid") << QDateTime() << day << QStringLiteral("invalid");
    }
    void testApplyDepartureDay()
    {
        QFETCH(QDateTime, time);
        QFETCH(QDate, departureDay);
        QFETCH(QString, expected);
        QCOMPARE(dateTimeText(LocationNormalizer::applyDepartureDay(time, departureDay, frankfurt())), expected);
    }
};

// No graphical application is needed. The moc include below supplies the code for the Q_OBJECT
// class defined in this source file.
QTEST_GUILESS_MAIN(LocationNormalizerTest)

#include "locationnormalizertest.moc"
