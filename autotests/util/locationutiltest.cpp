/*
 * Checks how places are measured, compared, named and turned into geo URIs. Comparison is tried
 * first with coordinates, where distance and the kind of place matter, then without them, where
 * address and name have to decide, each at accuracies from the same place up to the same city.
 * Further tests start from whole reservations and follow them to their departure, arrival or
 * single location. The small builders at the top make places holding just the fields a case needs,
 * so that nothing else can influence the result.
 */
#include "datatypes/bustrip.h"
#include "datatypes/event.h"
#include "datatypes/person.h"
#include "datatypes/flight.h"
#include "datatypes/organization.h"
#include "datatypes/place.h"
#include "datatypes/reservation.h"
#include "datatypes/traintrip.h"
#include "util/locationutil.h"

#include <QTest>
#include <QUrlQuery>

#include <cmath>

using namespace Trivaro;

// Test columns keep their values in QVariant, so the enum has to be known to the meta-type system.
Q_DECLARE_METATYPE(Trivaro::LocationUtil::Accuracy)

template <typename T>
static T placeAt(float lat, float lon, const QString &name = {}, const QString &locality = {})
{
    T place;
    place.setName(name);
    // A NaN latitude asks for a place without coordinates. Only the latitude is looked at, so
    // callers pass NAN for both.
    if (!std::isnan(lat)) {
        place.setGeo(GeoCoordinates(lat, lon));
    }
    // A null locality leaves the address untouched, so the place has no address at all rather than
    // one with an empty city.
    if (!locality.isNull()) {
        PostalAddress address;
        address.setAddressLocality(locality);
        place.setAddress(address);
    }
    return place;
}

static PostalAddress addressOf(const QString &street, const QString &locality)
{
    // Postal code and country stay unset, so comparisons built on this see street and locality
    // only.
    PostalAddress address;
    address.setStreetAddress(street);
    address.setAddressLocality(locality);
    return address;
}

// Metres northwards, near 50°N.
static float latitudeOffset(float metres)
{
    // On a sphere of 6371 km radius one degree of latitude is about 111195 m, so 80 m becomes
    // roughly 0.00072 degrees. A float near 50 moves in steps of about 0.4 m, fine enough for the
    // distances used here. Degrees of longitude shrink towards the poles, so this factor does not
    // fit them.
    return metres / 111195.0f;
}

class LocationUtilTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testDistance()
    {
        // The result is expected in whole metres, and the overload taking coordinate objects must
        // agree with the one taking four numbers.
        QCOMPARE(LocationUtil::distance(50.0333f, 8.5706f, 48.3538f, 11.7861f), 299073.0);
        QCOMPARE(LocationUtil::distance(GeoCoordinates(50.0333f, 8.5706f), GeoCoordinates(48.3538f, 11.7861f)), 299073.0);
        QCOMPARE(LocationUtil::distance(52.0f, 13.0f, 52.0f, 13.0f), 0.0);
        // An unknown coordinate gives NaN, not zero or a large number. Any "closer than"
        // comparison with NaN is false, so unknown places do not count as near.
        QVERIFY(std::isnan(LocationUtil::distance(NAN, 13.0f, 52.0f, 13.0f)));
        QVERIFY(std::isnan(LocationUtil::distance(GeoCoordinates(), GeoCoordinates(52.0f, 13.0f))));
        // Antipodes: rounding may push the haversine term past 1.
        QCOMPARE(LocationUtil::distance(0.0f, 0.0f, 0.0f, 180.0f), std::trunc(M_PI * 6371000.0));
    }

    void testSameLocationByCoordinates_data()
    {
        QTest::addColumn<QVariant>("lhs");
        QTest::addColumn<QVariant>("rhs");
        QTest::addColumn<LocationUtil::Accuracy>("accuracy");
        QTest::addColumn<bool>("expected");
        const float lat = 50.1f;
        const float lon = 8.6f;
        // The three stations carry different names, so a match between them can only come from the
        // distance.
        const QVariant station = placeAt<TrainStation>(lat, lon, QStringLiteral("A"));
        const QVariant at80m = placeAt<TrainStation>(lat + latitudeOffset(80), lon, QStringLiteral("B"));
        const QVariant at150m = placeAt<TrainStation>(lat + latitudeOffset(150), lon, QStringLiteral("C"));
        QTest::newRow("80 m same place") << station << at80m << LocationUtil::SamePlace << true;
        QTest::newRow("150 m not same place") << station << at150m << LocationUtil::SamePlace << false;
        QTest::newRow("150 m nearby") << station << at150m << LocationUtil::Nearby << true;
        const QVariant airport = placeAt<Airport>(lat, lon, QStringLiteral("X"));
        // This bus station is the right-hand side of both 1500 m rows. An airport on the left
        // makes it nearby, another bus station does not, so the allowed distance depends on the
        // kind of place.
        const QVariant at1500m = placeAt<BusStation>(lat + latitudeOffset(1500), lon, QStringLiteral("Y"));
        QTest::newRow("airport 1500 m nearby") << airport << at1500m << LocationUtil::Nearby << true;
        QTest::newRow("bus stations 1500 m not nearby") << QVariant(placeAt<BusStation>(lat, lon, QStringLiteral("Z"))) << at1500m
                                                        << LocationUtil::Nearby << false;
        // About 0.09 degrees further north: too far for distance alone to settle the city, near
        // enough for locality or name to do so.
        const auto at10km = lat + latitudeOffset(10000);
        // Localities have to agree as a whole. "Frankfurt" is only the beginning of "Frankfurt am
        // Main", and other towns share that beginning.
        QTest::newRow("10 km, locality prefix is not enough")
            << QVariant(placeAt<Place>(lat, lon, QString(), QStringLiteral("Frankfurt")))
            << QVariant(placeAt<Place>(at10km, lon, QString(), QStringLiteral("Frankfurt am Main"))) << LocationUtil::SameCity << false;
        QTest::newRow("10 km, locality without diacritics")
            << QVariant(placeAt<Place>(lat, lon, QString(), QStringLiteral("Munchen")))
            << QVariant(placeAt<Place>(at10km, lon, QString(), QStringLiteral("München"))) << LocationUtil::SameCity << true;
        // The left side has nothing to compare, so nothing speaks against the match and the
        // distance is accepted.
        QTest::newRow("10 km, left without locality and name") << QVariant(placeAt<Place>(lat, lon))
                                                               << QVariant(placeAt<Place>(at10km, lon, QStringLiteral("B")))
                                                               << LocationUtil::SameCity << true;
        // Neither side has a name or locality here, as in a case that matches at 10 km, so it is
        // the distance that rules this one out.
        QTest::newRow("60 km never same city") << QVariant(placeAt<Place>(lat, lon))
                                               << QVariant(placeAt<Place>(lat + latitudeOffset(60000), lon)) << LocationUtil::SameCity << false;
        // Without localities the names are compared, and at city accuracy the shared first word
        // "Frankfurt" is enough, unlike for the localities above.
        QTest::newRow("10 km, names at city accuracy")
            << QVariant(placeAt<Place>(lat, lon, QStringLiteral("Frankfurt (Main) Hbf")))
            << QVariant(placeAt<Place>(at10km, lon, QStringLiteral("Frankfurt am Main Süd"))) << LocationUtil::SameCity << true;
        // At 1 km the distance settles it, and the differing names "A" and "B" are not held
        // against the match.
        QTest::newRow("1 km same city") << QVariant(placeAt<Place>(lat, lon, QStringLiteral("A")))
                                        << QVariant(placeAt<Place>(lat + latitudeOffset(1000), lon, QStringLiteral("B")))
                                        << LocationUtil::SameCity << true;
    }
    void testSameLocationByCoordinates()
    {
        QFETCH(QVariant, lhs);
        QFETCH(QVariant, rhs);
        QFETCH(LocationUtil::Accuracy, accuracy);
        QFETCH(bool, expected);
        QCOMPARE(LocationUtil::isSameLocation(lhs, rhs, accuracy), expected);
    }

    void testSameLocationWithoutCoordinates()
    {
        TrainStation lhs;
        lhs.setName(QStringLiteral("Left"));
        lhs.setAddress(addressOf(QStringLiteral("Main St 1"), QStringLiteral("Springfield")));
        TrainStation rhs;
        rhs.setName(QStringLiteral("Right"));
        rhs.setAddress(addressOf(QStringLiteral("Main St 1"), QStringLiteral("Springfield")));
        // Equal street and locality outweigh the different names "Left" and "Right".
        QVERIFY(LocationUtil::isSameLocation(lhs, rhs, LocationUtil::SamePlace));
        rhs.setAddress(addressOf(QStringLiteral("Main St 2"), QStringLiteral("Springfield")));
        // One differing house number makes it another place, but city accuracy looks at the
        // locality and still matches.
        QVERIFY(!LocationUtil::isSameLocation(lhs, rhs, LocationUtil::SamePlace));
        QVERIFY(LocationUtil::isSameLocation(lhs, rhs, LocationUtil::SameCity));

        // Without a street on the left the names decide, however the right address looks.
        lhs.setAddress(addressOf(QString(), QStringLiteral("Springfield")));
        // The right side still has "Main St 2", which the missing street on the left leaves
        // without a counterpart. The names then match despite their case.
        rhs.setName(QStringLiteral("LEFT"));
        QVERIFY(LocationUtil::isSameLocation(lhs, rhs, LocationUtil::SamePlace));
        rhs.setName(QStringLiteral("Other"));
        QVERIFY(!LocationUtil::isSameLocation(lhs, rhs, LocationUtil::SamePlace));
    }

    void testLocationNamesMatch_data()
    {
        QTest::addColumn<QString>("lhs");
        QTest::addColumn<QString>("rhs");
        QTest::addColumn<bool>("samePlace");
        QTest::addColumn<bool>("sameCity");
        // "ö" has to be tried as "oe" too, since stripping the accent would give "Koln", which
        // does not equal "Koeln".
        QTest::newRow("umlaut expanded") << QStringLiteral("Köln Hbf") << QStringLiteral("KOELN HBF") << true << true;
        // The names part after "Frankfurt", where both have a space. That is a word break, so the
        // common start counts, but only at city accuracy.
        QTest::newRow("prefix at city only") << QStringLiteral("Frankfurt (Main) Hbf") << QStringLiteral("Frankfurt am Main") << false << true;
        // The common start "Ber" ends inside a word on both sides, so it proves nothing.
        QTest::newRow("prefix needs a word break") << QStringLiteral("Berlin") << QStringLiteral("Bern") << false << false;
        // The left side holds a no-break space, which has to be ignored like an ordinary one.
        QTest::newRow("spaces ignored") << QStringLiteral("Gare de\u00A0Lyon") << QStringLiteral("garedelyon") << true << true;
        QTest::newRow("diacritics") << QStringLiteral("Genève") << QStringLiteral("Geneve") << true << true;
        // Two missing names are two unknowns, not an agreement, so equality of the strings must
        // not count.
        QTest::newRow("empty never matches") << QString() << QString() << false << false;
        QTest::newRow("one empty") << QStringLiteral("A") << QString() << false << false;
    }
    void testLocationNamesMatch()
    {
        QFETCH(QString, lhs);
        QFETCH(QString, rhs);
        QFETCH(bool, samePlace);
        QFETCH(bool, sameCity);
        QCOMPARE(LocationUtil::locationNamesMatch(lhs, rhs, LocationUtil::SamePlace), samePlace);
        // Nearby shares its expected column with SamePlace: names are matched more loosely at city
        // accuracy only.
        QCOMPARE(LocationUtil::locationNamesMatch(lhs, rhs, LocationUtil::Nearby), samePlace);
        QCOMPARE(LocationUtil::locationNamesMatch(lhs, rhs, LocationUtil::SameCity), sameCity);
    }

    void testNameGeoAddress()
    {
        Airport airport;
        airport.setIataCode(QStringLiteral("FRA"));
        // The airport has no name yet, so its code stands in; a name set later takes precedence
        // although the code is still there.
        QCOMPARE(LocationUtil::name(airport), QStringLiteral("FRA"));
        airport.setName(QStringLiteral("Frankfurt"));
        QCOMPARE(LocationUtil::name(airport), QStringLiteral("Frankfurt"));

        LodgingBusiness hotel;
        hotel.setName(QStringLiteral("Hotel"));
        hotel.setGeo(GeoCoordinates(52.5f, 13.4f));
        hotel.setAddress(addressOf(QStringLiteral("Street 1"), QStringLiteral("Berlin")));
        QCOMPARE(LocationUtil::name(hotel), QStringLiteral("Hotel"));
        QCOMPARE(LocationUtil::geo(hotel), GeoCoordinates(52.5f, 13.4f));
        QCOMPARE(LocationUtil::address(hotel).addressLocality(), QStringLiteral("Berlin"));

        // Something that is not a place gives a null name, invalid coordinates and an empty
        // address, so callers can ask without checking the type first.
        const QVariant notAPlace = Person();
        QVERIFY(LocationUtil::name(notAPlace).isNull());
        QVERIFY(!LocationUtil::geo(notAPlace).isValid());
        QVERIFY(LocationUtil::address(notAPlace).isEmpty());
    }

    void testReservationLocations()
    {
        Flight flight;
        flight.setDepartureAirport(placeAt<Airport>(50.0f, 8.5f, QStringLiteral("FRA")));
        flight.setArrivalAirport(placeAt<Airport>(48.3f, 11.7f, QStringLiteral("MUC")));
        FlightReservation flightRes;
        flightRes.setReservationFor(flight);
        QCOMPARE(LocationUtil::name(LocationUtil::departureLocation(flightRes)), QStringLiteral("FRA"));
        QCOMPARE(LocationUtil::name(LocationUtil::arrivalLocation(flightRes)), QStringLiteral("MUC"));
        QVERIFY(LocationUtil::isLocationChange(flightRes));
        // A journey has two ends and no single location, so asking for one gives null.
        QVERIFY(LocationUtil::location(flightRes).isNull());

        BusTrip bus;
        // Only the departure stop is set, and without coordinates, so its name must survive on its
        // own.
        bus.setDepartureBusStop(placeAt<BusStation>(NAN, NAN, QStringLiteral("Stop A")));
        BusReservation busRes;
        busRes.setReservationFor(bus);
        QCOMPARE(LocationUtil::name(LocationUtil::departureLocation(busRes)), QStringLiteral("Stop A"));

        // A taxi booking holds its pick-up place itself, with no trip object in between.
        TaxiReservation taxi;
        taxi.setPickupLocation(placeAt<Place>(NAN, NAN, QStringLiteral("Home")));
        QCOMPARE(LocationUtil::name(LocationUtil::departureLocation(taxi)), QStringLiteral("Home"));
        QVERIFY(LocationUtil::arrivalLocation(taxi).isNull());
        // The destination is unknown, yet a taxi ride still counts as a change of location.
        QVERIFY(LocationUtil::isLocationChange(taxi));

        LodgingBusiness hotel;
        hotel.setName(QStringLiteral("Hotel"));
        LodgingReservation stay;
        stay.setReservationFor(hotel);
        // For a stay the reserved object is itself the location, whereas an event holds its
        // location one step further in.
        QCOMPARE(LocationUtil::name(LocationUtil::location(stay)), QStringLiteral("Hotel"));
        QVERIFY(!LocationUtil::isLocationChange(stay));

        Event event;
        event.setLocation(placeAt<Place>(NAN, NAN, QStringLiteral("Hall")));
        EventReservation eventRes;
        eventRes.setReservationFor(event);
        QCOMPARE(LocationUtil::name(LocationUtil::location(eventRes)), QStringLiteral("Hall"));
    }

    void testRentalCarLocationChange()
    {
        RentalCarReservation rental;
        rental.setPickupLocation(placeAt<Place>(52.5f, 13.4f, QStringLiteral("Airport")));
        // With no drop-off place given, the car is taken to come back to where it was picked up.
        QVERIFY(!LocationUtil::isLocationChange(rental));
        rental.setDropoffLocation(placeAt<Place>(52.5f, 13.4f, QStringLiteral("Airport")));
        QVERIFY(!LocationUtil::isLocationChange(rental));
        rental.setDropoffLocation(placeAt<Place>(48.1f, 11.5f, QStringLiteral("Station")));
        // Only a drop-off at a different place makes the rental a change of location. The single
        // location remains the pick-up place even then.
        QVERIFY(LocationUtil::isLocationChange(rental));
        QCOMPARE(LocationUtil::name(LocationUtil::location(rental)), QStringLiteral("Airport"));
    }

    void testGeoUri()
    {
        Place place;
        // With neither coordinates nor an address there is nothing to point at, so the URI is
        // empty instead of naming 0,0.
        QVERIFY(LocationUtil::geoUri(place).isEmpty());
        QVERIFY(place.geoUri().isEmpty());

        PostalAddress address;
        address.setStreetAddress(QStringLiteral("Gate 1+2"));
        address.setAddressLocality(QStringLiteral("Zürich"));
        address.setPostalCode(QStringLiteral("8058"));
        address.setAddressCountry(QStringLiteral("CH"));
        place.setAddress(address);
        const auto uri = place.geoUri();
        QCOMPARE(uri.scheme(), QStringLiteral("geo"));
        // Without coordinates the path is the placeholder 0,0 and the address travels in the
        // query, formatted on one line with the country code spelled out as a name.
        QCOMPARE(uri.path(), QStringLiteral("0,0"));
        QCOMPARE(QUrlQuery(uri).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
                 QStringLiteral("Gate 1+2, CH-8058 Zürich, Switzerland"));
        // A bare plus in a query is often read as a space, which would turn "1+2" into "1 2", so
        // it has to be percent-encoded.
        QVERIFY(uri.toString(QUrl::FullyEncoded).contains(QLatin1String("1%2B2")));

        place.setGeo(GeoCoordinates(50.0333f, 8.57056f));
        // The address is still set, but coordinates take precedence and no query is added. The
        // numbers appear without the extra digits a float shows when widened to double.
        QCOMPARE(place.geoUri(), QUrl(QStringLiteral("geo:50.0333,8.57056")));

        Airline airline;
        // The same URI is available on an airline. Both values are exact in a float, and the minus
        // sign for south is kept.
        airline.setGeo(GeoCoordinates(-33.5f, 151.25f));
        QCOMPARE(airline.geoUri().toString(), QStringLiteral("geo:-33.5,151.25"));
    }
};

QTEST_GUILESS_MAIN(LocationUtilTest)

#include "locationutiltest.moc"
