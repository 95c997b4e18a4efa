/*
 * Checks equality, validity and copy-on-write of the place, address and organization types. A
 * recurring pattern is to copy an object, call a setter on the original and ask sharesData()
 * whether the two still share their data: they do if the setter saw no change. Coordinates need
 * special care, since NaN marks a missing one and nearby positions count as equal.
 */
#include "support/sharing.h"

#include "datatypes/organization.h"
#include "datatypes/place.h"

#include <QTest>

#include <limits>

using namespace Trivaro;
using Trivaro::Test::sharesData;

// NaN is not equal to itself, so comparing coordinates with plain == would make two missing
// positions differ.
static constexpr float nan = std::numeric_limits<float>::quiet_NaN();

class PlaceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testCoordinateEquality_data()
    {
        QTest::addColumn<float>("lat1");
        QTest::addColumn<float>("lon1");
        QTest::addColumn<float>("lat2");
        QTest::addColumn<float>("lon2");
        QTest::addColumn<bool>("equal");
        QTest::newRow("both invalid") << nan << nan << nan << nan << true;
        // One missing coordinate is enough to make a position invalid, and two invalid positions
        // are equal whatever their other coordinate says.
        QTest::newRow("invalid in different coordinates") << nan << 13.4f << 52.5f << nan << true;
        QTest::newRow("valid and invalid") << 52.5f << 13.4f << nan << 13.4f << false;
        QTest::newRow("invalid and valid") << nan << 13.4f << 52.5f << 13.4f << false;
        QTest::newRow("within tolerance") << 52.5f << 13.4f << 52.500001f << 13.4f << true;
        // The latitudes are 0.0006 degrees apart, roughly 67 metres, which is too far to count as
        // the same position.
        QTest::newRow("beyond tolerance") << 52.52f << 13.405f << 52.5206f << 13.405f << false;
        QTest::newRow("longitude beyond tolerance") << 52.52f << 13.405f << 52.52f << 13.406f << false;
        // There is no tolerance around zero: 0.000001 already differs from it.
        QTest::newRow("zero only matches zero") << 0.0f << 13.4f << 0.000001f << 13.4f << false;
        QTest::newRow("zero and zero") << 0.0f << 0.0f << 0.0f << 0.0f << true;
        QTest::newRow("southern and western") << -33.8688f << -151.2093f << -33.868801f << -151.209301f << true;
        QTest::newRow("opposite signs") << 10.0f << 10.0f << -10.0f << 10.0f << false;
    }

    void testCoordinateEquality()
    {
        QFETCH(float, lat1);
        QFETCH(float, lon1);
        QFETCH(float, lat2);
        QFETCH(float, lon2);
        QFETCH(bool, equal);
        QCOMPARE(GeoCoordinates(lat1, lon1) == GeoCoordinates(lat2, lon2), equal);

        // Setters of coordinate members compare with the same tolerance.
        Place place;
        place.setGeo(GeoCoordinates(lat1, lon1));
        // The copy shares its data with the original until one of them is changed. If the setter
        // below finds the new position equal it must not write, so sharing afterwards mirrors the
        // equal column.
        const Place before = place;
        place.setGeo(GeoCoordinates(lat2, lon2));
        QCOMPARE(sharesData(place, before), equal);
        Organization organization;
        organization.setGeo(GeoCoordinates(lat1, lon1));
        const Organization organizationBefore = organization;
        organization.setGeo(GeoCoordinates(lat2, lon2));
        QCOMPARE(sharesData(organization, organizationBefore), equal);
    }

    void testCoordinatesWithinToleranceAreKept()
    {
        Place place;
        place.setGeo(GeoCoordinates(52.52f, 13.405f));
        // The new position counts as equal to the stored one, so the setter changes nothing and
        // the first coordinates remain.
        place.setGeo(GeoCoordinates(52.520001f, 13.405001f));
        QCOMPARE(place.geo().latitude(), 52.52f);
        QCOMPARE(place.geo().longitude(), 13.405f);
    }

    void testCoordinateSetters()
    {
        GeoCoordinates geo;
        QVERIFY(!geo.isValid());
        // Zero is a real coordinate, not a sign of a missing one. The position stays invalid here
        // because the longitude has not been set yet.
        geo.setLatitude(0.0f);
        QVERIFY(!geo.isValid());
        geo.setLongitude(0.0f);
        QVERIFY(geo.isValid());
        QVERIFY(GeoCoordinates(0.0f, 0.0f).isValid());

        // Coordinate setters compare exactly, without the tolerance.
        GeoCoordinates shared = geo;
        // Sets the value that is already there, so the data must not be detached from the copy.
        geo.setLatitude(0.0f);
        QVERIFY(sharesData(geo, shared));
        geo.setLatitude(52.5f);
        geo.setLatitude(52.500001f);
        QCOMPARE(geo.latitude(), 52.500001f);
        shared = geo;
        // Setting NaN counts as a change and takes the validity away again.
        geo.setLongitude(nan);
        QVERIFY(!sharesData(geo, shared));
        QVERIFY(!geo.isValid());
    }

    void testAddressIsEmpty()
    {
        PostalAddress address;
        QVERIFY(address.isEmpty());
        address.setStreetAddress(QStringLiteral(""));
        address.setAddressLocality(QStringLiteral(""));
        address.setPostalCode(QStringLiteral(""));
        address.setAddressRegion(QStringLiteral(""));
        address.setAddressCountry(QStringLiteral(""));
        QVERIFY(address.isEmpty());
        // Empty and null strings both leave the address empty, yet they are told apart when
        // addresses are compared. QString's own == treats the two as equal, so the comparison has
        // to look further than that.
        QVERIFY(address != PostalAddress());
        address.setAddressCountry(QStringLiteral("DE"));
        QVERIFY(!address.isEmpty());
    }

    void testPlaceEquality()
    {
        Place a;
        a.setName(QStringLiteral("Berlin Hbf"));
        a.setIdentifier(QStringLiteral("uic:8011160"));
        a.setGeo(GeoCoordinates(52.525f, 13.369f));
        PostalAddress address;
        address.setAddressLocality(QStringLiteral("Berlin"));
        a.setAddress(address);
        Place b;
        b.setName(QStringLiteral("Berlin Hbf"));
        b.setIdentifier(QStringLiteral("uic:8011160"));
        b.setGeo(GeoCoordinates(52.525001f, 13.369f));
        // Just the address is missing from b at this point; the slightly different latitude counts
        // as equal, as the check after setAddress() shows.
        QVERIFY(a != b);
        b.setAddress(address);
        QVERIFY(a == b);
        b.setTelephone(QStringLiteral("+49 30 0"));
        QVERIFY(a != b);
    }

    void testGeoUri_data()
    {
        QTest::addColumn<float>("latitude");
        QTest::addColumn<float>("longitude");
        QTest::addColumn<QString>("uri");
        QTest::newRow("coordinates") << 50.0333f << 8.57056f << QStringLiteral("geo:50.0333,8.57056");
        QTest::newRow("zero is a position") << 0.0f << 0.0f << QStringLiteral("geo:0,0");
        QTest::newRow("southern and western") << -33.8688f << -151.209f << QStringLiteral("geo:-33.8688,-151.209");
        // Without a valid position the URI is empty, while 0,0 above is a position and gets one.
        QTest::newRow("no position") << nan << nan << QString();
    }

    void testGeoUri()
    {
        QFETCH(float, latitude);
        QFETCH(float, longitude);
        QFETCH(QString, uri);
        TrainStation station;
        station.setGeo(GeoCoordinates(latitude, longitude));
        QCOMPARE(station.geoUri().toString(), uri);
        QCOMPARE(station.geoUri().isEmpty(), uri.isEmpty());
        // The position is in the path, latitude first, and nothing is added as a query.
        QVERIFY(!station.geoUri().hasQuery());
        // The hotel goes through the same rows, so both types must produce the same URI for a
        // position.
        LodgingBusiness hotel;
        hotel.setGeo(GeoCoordinates(latitude, longitude));
        QCOMPARE(hotel.geoUri().toString(), uri);
    }
};

QTEST_GUILESS_MAIN(PlaceTest)

#include "placetest.moc"
