/*
 * Checks the implicitly shared value classes by two observations: whether two handles still point
 * to the same data, and whether they compare equal. A default value starts out on its class's
 * empty data and a copy on its source's data, so sharing that survives a setter call shows that
 * the setter saw no change. The tables for setters on defaults and for equality compute their
 * results while the rows are built, so their test functions merely compare booleans. The string
 * and date-time tables carry the raw values instead and use one expected flag for both comparison
 * and setter. The remaining tests follow a derived private through base handles, variants and
 * conversions.
 */
#include "support/sharing.h"

#include "datatypes/action.h"
#include "datatypes/action_p.h"
#include "datatypes/creativework.h"
#include "datatypes/event.h"
#include "datatypes/flight.h"
#include "datatypes/organization.h"
#include "datatypes/person.h"
#include "datatypes/place.h"
#include "datatypes/reservation.h"
#include "datatypes/reservation_p.h"
#include "datatypes/touristattractionvisit.h"
#include "datatypes/traintrip.h"

#include <QTest>
#include <QTimeZone>

#include <cmath>
#include <limits>

using namespace Trivaro;
using Trivaro::Test::sharesData;

namespace {
// Reaches the private of a handle, to see which type a copy made.
template <typename Handle>
class PrivateProbe : public Handle
{
public:
    // Copying the handle adds a reference to the same private instead of cloning it, so the probe
    // looks at the very object that the caller's handle points to.
    explicit PrivateProbe(const Handle &value)
        : Handle(value)
    {
    }
    const auto *data() const
    {
        // constData() reads the pointer without detaching, so looking never changes what is
        // shared. The `this->` is required because the base class depends on the template
        // parameter; a plain `d` would not be looked up there.
        return this->d.constData();
    }
};

// The probe is gone when this returns, so the pointer stays valid only as long as `value` or
// another handle keeps the private alive. Pass a named handle, not a temporary, and don't modify
// it while the pointer is in use. The pointer has the static type of the handle's `d`; callers use
// dynamic_cast to learn which type is really behind it.
template <typename Handle>
const auto *privateOf(const Handle &value)
{
    return PrivateProbe<Handle>(value).data();
}

// Computes the outcome here because a table row cannot carry the type T: four booleans let one
// table cover many classes. They are streamed as actual, expected, actual, expected, and this
// order has to match the columns declared in testSetterOnDefault_data().
template <typename T, typename Modify>
void addDefaultRow(const char *name, Modify modify, bool shares, bool equal)
{
    // A fresh value shares the empty data of its class, so if it still shares with another T()
    // after `modify`, the setter has not written.
    T value;
    modify(value);
    QTest::newRow(name) << sharesData(value, T()) << shares << (value == T()) << equal;
}

// Records both operators, so that != is checked as the exact opposite of ==. Naming T explicitly
// at the call converts both arguments to that base handle and thereby selects the base class's
// comparison; without it, T is deduced as the arguments' own type, and two different types do not
// compile.
template <typename T>
void addComparisonRow(const char *name, const T &lhs, const T &rhs, bool equal)
{
    QTest::newRow(name) << (lhs == rhs) << equal << (lhs != rhs) << !equal;
}

// The time specification comes from the text: a trailing Z gives UTC, an offset such as +01:00
// gives a fixed offset, and neither gives local time.
QDateTime dateTime(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Needs a time zone database that knows the given zone ID.
QDateTime inZone(const char *iso, const char *zone)
{
    auto result = dateTime(iso);
    // setTimeZone() keeps date and clock time and only replaces the zone: 10:00 stays 10:00, now
    // read as Berlin time. A conversion with toTimeZone() would move the clock instead.
    result.setTimeZone(QTimeZone(zone));
    return result;
}
}

class ValueClassTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testDefaultValues()
    {
        // The two temporaries are constructed independently, so sharing means that default
        // construction takes one common block rather than allocating for each value.
        QVERIFY(sharesData(Flight(), Flight()));
        QVERIFY(Flight() == Flight());
        QCOMPARE(FlightReservation().reservationStatus(), Reservation::ReservationConfirmed);
        QCOMPARE(FoodEstablishmentReservation().partySize(), 0);
        QVERIFY(Person().name().isNull());
        QVERIFY(!Event().location().isValid());
        QVERIFY(Reservation().potentialAction().isEmpty());
        // std::isnan is needed because NaN compares unequal to everything, itself included.
        QVERIFY(std::isnan(GeoCoordinates().latitude()) && std::isnan(GeoCoordinates().longitude()));
        QVERIFY(ViewAction().target().isEmpty());
        QVERIFY(ViewAction().result().isNull());
        QVERIFY(ViewAction() == ViewAction());

        // Nested values share their own class's empty data.
        QVERIFY(sharesData(TouristAttractionVisit().touristAttraction(), TouristAttraction()));
        QVERIFY(sharesData(Flight().departureAirport(), Airport()));
        // Each class has an empty private of its own.
        QVERIFY(!sharesData<Reservation>(FlightReservation(), Reservation()));
        // The explicit Reservation argument brings two different handle types to one common type.
        // Both keep pointing to their own class's empty private, which is why they do not share
        // even after the conversion.
        QVERIFY(!sharesData<Reservation>(FlightReservation(), TrainReservation()));
    }

    // The rows follow one rule: a setter detaches when the new value differs from the stored one.
    // A value that has detached may still compare equal to the default, so sharing and equality
    // are expected separately.
    void testSetterOnDefault_data()
    {
        QTest::addColumn<bool>("shares");
        QTest::addColumn<bool>("expectedShares");
        QTest::addColumn<bool>("equal");
        QTest::addColumn<bool>("expectedEqual");

        const float nan = std::numeric_limits<float>::quiet_NaN();
        addDefaultRow<Person>("null string", [](Person &p) { p.setName(QString()); }, true, true);
        addDefaultRow<Person>("empty string", [](Person &p) { p.setName(QLatin1String("")); }, false, false);
        addDefaultRow<Person>("text", [](Person &p) { p.setName(QStringLiteral("Ada")); }, false, false);
        addDefaultRow<Event>("null date-time", [](Event &e) { e.setStartDate(QDateTime()); }, true, true);
        addDefaultRow<Event>("empty URL", [](Event &e) { e.setUrl(QUrl()); }, true, true);
        addDefaultRow<Event>("null variant", [](Event &e) { e.setLocation(QVariant()); }, true, true);
        addDefaultRow<Reservation>("empty list", [](Reservation &r) { r.setSubjectOf({}); }, true, true);
        // ReservationConfirmed is what an untouched reservation already reports, so setting it is
        // no change; ReservationHold in the next row is one.
        addDefaultRow<Reservation>("first enumerator", [](Reservation &r) { r.setReservationStatus(Reservation::ReservationConfirmed); }, true, true);
        addDefaultRow<Reservation>("other enumerator", [](Reservation &r) { r.setReservationStatus(Reservation::ReservationHold); }, false, false);
        addDefaultRow<FoodEstablishmentReservation>("zero", [](FoodEstablishmentReservation &r) { r.setPartySize(0); }, true, true);
        addDefaultRow<Place>("nested default", [](Place &p) { p.setAddress(PostalAddress()); }, true, true);
        // Invalid coordinates count as the same value whatever the other number holds: (NaN, 1.0)
        // replaces the default (NaN, NaN) without a write, although the longitudes differ.
        addDefaultRow<Place>("invalid coordinates", [nan](Place &p) { p.setGeo(GeoCoordinates(nan, 1.0f)); }, true, true);
        // NaN never equals, so writing it always writes; the values still compare equal.
        addDefaultRow<GeoCoordinates>("NaN", [nan](GeoCoordinates &g) { g.setLatitude(nan); }, false, true);
        // The two departure day setters behave differently. Flight's detaches even when a null
        // date replaces a null date, giving "not shared, but equal"; TrainTrip's leaves the shared
        // data alone for the same input.
        addDefaultRow<Flight>("flight departure day", [](Flight &f) { f.setDepartureDay(QDate()); }, false, true);
        addDefaultRow<TrainTrip>("train departure day", [](TrainTrip &t) { t.setDepartureDay(QDate()); }, true, true);
    }

    // The setters already ran while the table was built. A failing QCOMPARE leaves the function,
    // so when sharing is wrong the equality result of that row is not reported.
    void testSetterOnDefault()
    {
        QFETCH(bool, shares);
        QFETCH(bool, expectedShares);
        QFETCH(bool, equal);
        QFETCH(bool, expectedEqual);
        QCOMPARE(shares, expectedShares);
        QCOMPARE(equal, expectedEqual);
    }

    void testCopyOnWrite()
    {
        Person source;
        source.setName(QStringLiteral("Ada"));
        Person copy;
        // Assigns to an existing handle instead of copy-constructing, so that operator= is shown
        // to share as well.
        copy = source;
        QVERIFY(sharesData(copy, source));

        // An equal text built separately is no change, so both handles stay on one block. The
        // different text that follows must detach `copy` and leave `source` with its old name.
        copy.setName(QStringLiteral("Ada"));
        QVERIFY(sharesData(copy, source));
        copy.setName(QStringLiteral("Grace"));
        QVERIFY(!sharesData(copy, source));
        QCOMPARE(copy.name(), QStringLiteral("Grace"));
        QCOMPARE(source.name(), QStringLiteral("Ada"));
    }

    void testEqualValueKeepsSharing()
    {
        Event event;
        Place venue;
        venue.setName(QStringLiteral("Hall"));
        event.setLocation(venue);
        event.setStartDate(inZone("2024-03-01T10:00:00", "Europe/Berlin"));
        const Event copy = event;
        // Reads the location back from the copy so that the variant refers to the same Place data.
        // A venue built apart with the same name would be a different variant, as
        // testVariantMembersCompareByIdentity() shows.
        event.setLocation(copy.location());
        // Date-times, unlike variants, compare by value: this one is built anew, but has the same
        // clock time and zone, so nothing is written.
        event.setStartDate(inZone("2024-03-01T10:00:00", "Europe/Berlin"));
        QVERIFY(sharesData(event, copy));

        Reservation reservation;
        // Uses a status other than the default, so that the reservation has left the empty data
        // before it is copied and the check concerns its own block.
        reservation.setReservationStatus(Reservation::ReservationCancelled);
        const Reservation shared = reservation;
        reservation.setReservationStatus(Reservation::ReservationCancelled);
        QVERIFY(sharesData(reservation, shared));

        // Place-typed members compare as places, but an airport with the same place data holds
        // more than the plain place it replaces: the setter takes it. Set again, it is no change.
        Place station;
        // Name, coordinates and identifier are the same as those of the airport below, so the two
        // are equal as places; only the IATA code, which a Place comparison does not see, sets
        // them apart.
        station.setName(QStringLiteral("Airport"));
        station.setGeo(GeoCoordinates(50.05f, 8.57f));
        station.setIdentifier(QStringLiteral("iata:FRA"));
        RentalCarReservation rental;
        rental.setPickupLocation(station);
        const RentalCarReservation rentalCopy = rental;
        Airport airport;
        airport.setName(station.name());
        airport.setGeo(station.geo());
        airport.setIdentifier(station.identifier());
        airport.setIataCode(QStringLiteral("FRA"));
        // The argument becomes a Place handle, but the private behind it is still the airport's.
        // The setter has to notice this, because comparing with Place's == alone would report no
        // change and drop the IATA code.
        rental.setPickupLocation(airport);
        QVERIFY(!sharesData(rental, rentalCopy));
        // Sharing with the airport's own data proves that the derived private was stored, and not
        // a plain place with copied members.
        QVERIFY(sharesData(rental.pickupLocation(), Place(airport)));
        const RentalCarReservation withAirport = rental;
        // Built member by member so that it equals `airport` without sharing data with it. The
        // setter must find the two equal as airports and keep the stored one.
        Airport sameAirport;
        sameAirport.setName(airport.name());
        sameAirport.setGeo(airport.geo());
        sameAirport.setIdentifier(airport.identifier());
        sameAirport.setIataCode(airport.iataCode());
        rental.setPickupLocation(sameAirport);
        QVERIFY(sharesData(rental, withAirport));
    }

    void testStrictStrings_data()
    {
        QTest::addColumn<QString>("lhs");
        QTest::addColumn<QString>("rhs");
        QTest::addColumn<bool>("equal");
        QTest::newRow("equal texts") << QStringLiteral("a@example.org") << QStringLiteral("a@example.org") << true;
        QTest::newRow("different texts") << QStringLiteral("a@example.org") << QStringLiteral("b@example.org") << false;
        QTest::newRow("null and empty") << QString() << QStringLiteral("") << false;
        QTest::newRow("both empty") << QStringLiteral("") << QStringLiteral("") << true;
        QTest::newRow("both null") << QString() << QString() << true;
        QTest::newRow("case differs") << QStringLiteral("A") << QStringLiteral("a") << false;
    }

    // Runs each pair through Person twice: first as two separate objects for operator==, then as a
    // stored value and its replacement for the setter.
    void testStrictStrings()
    {
        QFETCH(QString, lhs);
        QFETCH(QString, rhs);
        QFETCH(bool, equal);
        Person left;
        left.setEmail(lhs);
        Person right;
        right.setEmail(rhs);
        QCOMPARE(left == right, equal);

        // The setter replaces exactly when the values differ.
        Person modified = left;
        modified.setEmail(rhs);
        // `modified` starts out on left's data, so it still shares exactly when the setter took
        // rhs for the same value; one flag therefore serves both checks.
        QCOMPARE(sharesData(modified, left), equal);
        // Compares isNull() because QString's own == treats null and empty as equal and would not
        // show which of the two is stored.
        QCOMPARE(modified.email().isNull(), equal ? lhs.isNull() : rhs.isNull());
    }

    void testStrictDateTimes_data()
    {
        QTest::addColumn<QDateTime>("lhs");
        QTest::addColumn<QDateTime>("rhs");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same UTC time") << dateTime("2024-03-01T10:00:00Z") << dateTime("2024-03-01T10:00:00Z") << true;
        // Both sides name the same instant, as 11:00 at +01:00 is 10:00 UTC. QDateTime's == would
        // accept them; the value classes must not, since the offset is part of the value.
        QTest::newRow("UTC and fixed offset") << dateTime("2024-03-01T10:00:00Z") << dateTime("2024-03-01T11:00:00+01:00") << false;
        // The right side is local time, so whether both are the same instant depends on the
        // machine. The expected result does not, because UTC and local time differ as
        // specifications.
        QTest::newRow("UTC and local") << dateTime("2024-03-01T09:00:00Z") << dateTime("2024-03-01T10:00:00") << false;
        // Berlin and Paris are both one hour ahead of UTC on this date, so the instants agree and
        // the zone ID is the only difference.
        QTest::newRow("two zones") << inZone("2024-03-01T10:00:00", "Europe/Berlin") << inZone("2024-03-01T10:00:00", "Europe/Paris") << false;
        QTest::newRow("same zone") << inZone("2024-03-01T10:00:00", "Europe/Berlin") << inZone("2024-03-01T10:00:00", "Europe/Berlin") << true;
        QTest::newRow("zone and offset") << inZone("2024-03-01T10:00:00", "Europe/Berlin") << dateTime("2024-03-01T10:00:00+01:00") << false;
        QTest::newRow("different instants") << dateTime("2024-03-01T10:00:00") << dateTime("2024-03-01T10:01:00") << false;
        QTest::newRow("null and valid") << QDateTime() << dateTime("2024-03-01T10:00:00") << false;
        QTest::newRow("both null") << QDateTime() << QDateTime() << true;
    }

    void testStrictDateTimes()
    {
        QFETCH(QDateTime, lhs);
        QFETCH(QDateTime, rhs);
        QFETCH(bool, equal);
        Event left;
        left.setStartDate(lhs);
        Event right;
        right.setStartDate(rhs);
        QCOMPARE(left == right, equal);

        Event modified = left;
        modified.setStartDate(rhs);
        QCOMPARE(sharesData(modified, left), equal);
        // Specification and zone are compared directly, since comparing the date-times would only
        // compare instants. rhs is the right expectation in the equal rows too: the value kept
        // from lhs has the same specification and zone there.
        QCOMPARE(modified.startDate().timeSpec(), rhs.timeSpec());
        QCOMPARE(modified.startDate().timeZone(), rhs.timeZone());
    }

    void testEquality_data()
    {
        QTest::addColumn<bool>("equal");
        QTest::addColumn<bool>("expectedEqual");
        QTest::addColumn<bool>("unequal");
        QTest::addColumn<bool>("expectedUnequal");

        FlightReservation flightA;
        flightA.setReservationNumber(QStringLiteral("X1"));
        flightA.setBoardingGroup(QStringLiteral("A"));
        // Starts from a copy, so the boarding group is the only difference. Seen as reservations
        // in the second row, the two are equal, because that comparison covers base members and
        // stops there.
        FlightReservation flightB = flightA;
        flightB.setBoardingGroup(QStringLiteral("B"));
        addComparisonRow("flight reservations differing in boarding group", flightA, flightB, false);
        addComparisonRow<Reservation>("same seen as reservations", flightA, flightB, true);

        TrainReservation trainA;
        trainA.setReservationNumber(QStringLiteral("X1"));
        // Filled separately instead of copied, so the two have different data and equality has to
        // come from comparing members.
        TrainReservation trainB;
        trainB.setReservationNumber(QStringLiteral("X1"));
        addComparisonRow("train reservations built apart", trainA, trainB, true);
        // Changing trainB here does not disturb the row above, which already holds finished
        // results. The restaurants below reuse an object in the same way.
        trainB.setPkpassSerialNumber(QStringLiteral(""));
        addComparisonRow("train reservations null and empty serial", trainA, trainB, false);

        Airline lufthansa;
        lufthansa.setName(QStringLiteral("Lufthansa"));
        lufthansa.setIataCode(QStringLiteral("LH"));
        Airline other = lufthansa;
        other.setIataCode(QStringLiteral("LX"));
        addComparisonRow("airlines differing in code", lufthansa, other, false);
        addComparisonRow<Organization>("same seen as organizations", lufthansa, other, true);

        FoodEstablishment restaurantA;
        restaurantA.setName(QStringLiteral("Zur Post"));
        FoodEstablishment restaurantB;
        restaurantB.setName(QStringLiteral("Zum Hirsch"));
        addComparisonRow("restaurants differing in name", restaurantA, restaurantB, false);
        restaurantB.setName(QStringLiteral("Zur Post"));
        addComparisonRow("restaurants with equal members", restaurantA, restaurantB, true);
        LodgingBusiness hotelA;
        hotelA.setTelephone(QStringLiteral("+49 30 1234"));
        LodgingBusiness hotelB;
        hotelB.setTelephone(QStringLiteral("+49 30 1234"));
        addComparisonRow<LocalBusiness>("hotels seen as local businesses", hotelA, hotelB, true);

        Airport fra;
        fra.setName(QStringLiteral("Frankfurt"));
        fra.setIataCode(QStringLiteral("FRA"));
        Airport fraOther = fra;
        fraOther.setIataCode(QStringLiteral("QFR"));
        addComparisonRow("airports differing in code", fra, fraOther, false);
        addComparisonRow<Place>("same seen as places", fra, fraOther, true);

        DigitalDocument document;
        document.setName(QStringLiteral("ticket.pdf"));
        EmailMessage message;
        message.setName(QStringLiteral("ticket.pdf"));
        // Two sibling types can only meet in their common base, where the equal names decide and
        // the concrete types do not count.
        addComparisonRow<CreativeWork>("document and message seen as creative works", document, message, true);

        Flight flightOne;
        flightOne.setFlightNumber(QStringLiteral("LH 400"));
        Flight flightTwo = flightOne;
        flightTwo.setArrivalTerminal(QStringLiteral("1"));
        addComparisonRow("flights differing in terminal", flightOne, flightTwo, false);
    }

    void testEquality()
    {
        QFETCH(bool, equal);
        QFETCH(bool, expectedEqual);
        QFETCH(bool, unequal);
        QFETCH(bool, expectedUnequal);
        QCOMPARE(equal, expectedEqual);
        QCOMPARE(unequal, expectedUnequal);
    }

    // Guards against slicing: a base handle made from a derived value looks like the base from
    // outside, but has to keep and clone the derived private.
    void testBaseHandleKeepsDerivedData()
    {
        FlightReservation flight;
        flight.setReservationNumber(QStringLiteral("X1"));
        flight.setBoardingGroup(QStringLiteral("B"));

        Reservation reservation = flight;
        QCOMPARE(reservation.className(), QStringLiteral("Reservation"));
        QCOMPARE(QVariant(reservation).userType(), qMetaTypeId<Reservation>());
        // The private is shared with `flight` at this point, so this write detaches. The clone has
        // to be made as the derived type although the handle only knows Reservation.
        reservation.setReservationNumber(QStringLiteral("X2"));
        QCOMPARE(flight.reservationNumber(), QStringLiteral("X1"));

        const Reservation copy = reservation;
        const auto *data = dynamic_cast<const FlightReservationPrivate *>(privateOf(copy));
        QVERIFY(data);
        QCOMPARE(data->reservationNumber, QStringLiteral("X2"));
        // The boarding group was set before the conversion and cannot be reached through
        // Reservation. Finding it next to the new number X2 shows that the detaching write cloned
        // the whole derived private.
        QCOMPARE(data->boardingGroup, QStringLiteral("B"));

        // A base handle may be the last owner of a derived private.
        Reservation last;
        {
            FlightReservation temporary;
            temporary.setAirplaneSeat(QStringLiteral("12A"));
            // When the block ends, `temporary` releases its reference and `last` becomes the sole
            // owner of the flight reservation's private.
            last = temporary;
        }
        last.setUrl(QUrl(QStringLiteral("https://example.org/booking")));
        QVERIFY(dynamic_cast<const FlightReservationPrivate *>(privateOf(last)));
        // Drops the last reference, so the derived private, including its seat string, is
        // destroyed through a handle of the base type.
        last = Reservation();

        ReserveAction action;
        action.setTarget(QUrl(QStringLiteral("https://example.org/book")));
        const ReserveAction shared = action;
        // Detaches from `shared`. The clone must again be of the action's own private type and
        // carry over the target that was set before the copy.
        action.setResult(QVariant::fromValue(Person()));
        QVERIFY(!sharesData(action, shared));
        QVERIFY(dynamic_cast<const ReserveActionPrivate *>(privateOf(action)));
        QCOMPARE(action.target(), shared.target());
    }

    // isA() asks for exactly the held type, while canConvert() also accepts its base classes.
    // Conversion goes upwards only: a flight reservation reads as a reservation, but not the other
    // way round, nor as a sibling type.
    void testBaseView()
    {
        FlightReservation flight;
        flight.setBoardingGroup(QStringLiteral("B"));
        flight.setReservationNumber(QStringLiteral("X1"));
        const QVariant value = flight;
        QCOMPARE(value.userType(), qMetaTypeId<FlightReservation>());

        QVERIFY(JsonLd::isA<FlightReservation>(value));
        QVERIFY(!JsonLd::isA<Reservation>(value));
        QVERIFY(JsonLd::canConvert<FlightReservation>(value));
        QVERIFY(JsonLd::canConvert<Reservation>(value));
        QVERIFY(!JsonLd::canConvert<TrainReservation>(value));
        QVERIFY(!JsonLd::canConvert<Flight>(value));
        QVERIFY(!JsonLd::canConvert<Reservation>(QVariant()));
        QVERIFY(!JsonLd::canConvert<Reservation>(QVariant(QStringLiteral("X1"))));
        QVERIFY(!JsonLd::canConvert<FlightReservation>(QVariant(Reservation())));

        // The converted handle shares the data held in the variant instead of copying base
        // members, so the private behind it is still that of a flight reservation.
        const auto reservation = JsonLd::convert<Reservation>(value);
        QCOMPARE(reservation.reservationNumber(), QStringLiteral("X1"));
        QVERIFY(sharesData(reservation, Reservation(flight)));
        QVERIFY(dynamic_cast<const FlightReservationPrivate *>(privateOf(reservation)));
        // A value that cannot be converted yields a default value and no error; call canConvert()
        // first where the difference matters.
        QVERIFY(sharesData(JsonLd::convert<Reservation>(QVariant(QStringLiteral("X1"))), Reservation()));

        LodgingBusiness hotel;
        hotel.setName(QStringLiteral("Hotel"));
        QCOMPARE(JsonLd::convert<Organization>(QVariant(hotel)).name(), QStringLiteral("Hotel"));
        QVERIFY(JsonLd::canConvert<LocalBusiness>(QVariant(hotel)));
        // Airline and LodgingBusiness both convert to Organization, but a common base does not
        // make one convertible to the other.
        QVERIFY(!JsonLd::canConvert<Airline>(QVariant(hotel)));
    }

    // Variant-typed members compare with Qt's variant equality, which for value classes without
    // registered comparators is the identity of their data, not member-wise equality.
    void testVariantMembersCompareByIdentity()
    {
        Person ada;
        ada.setName(QStringLiteral("Ada"));
        Person adaAgain;
        adaAgain.setName(QStringLiteral("Ada"));
        QVERIFY(ada == adaAgain);
        QVERIFY(QVariant(ada) != QVariant(adaAgain));
        // Person(ada) is a new handle on the same data, which is what makes the two variants
        // equal.
        QVERIFY(QVariant(ada) == QVariant(Person(ada)));

        Reservation left;
        left.setUnderName(ada);
        Reservation right;
        right.setUnderName(adaAgain);
        // The names under the reservations are equal as persons, yet the reservations differ,
        // because the member is a variant and the two persons have separate data. Setting `ada`
        // itself on both sides makes them equal.
        QVERIFY(left != right);
        right.setUnderName(ada);
        QVERIFY(left == right);

        Reservation withActions;
        withActions.setPotentialAction({ViewAction()});
        Reservation otherActions;
        otherActions.setPotentialAction({ViewAction()});
        // The two actions are constructed separately but never modified, so both sit on
        // ViewAction's empty data and pass the identity comparison. Setting any member to a new
        // value on each would make the lists differ.
        QVERIFY(withActions == otherActions);
    }

    // The constructor with coordinates allocates a block for each object, so equal numbers give
    // equal values without sharing.
    void testCoordinatesConstructorOwnsData()
    {
        const GeoCoordinates a(52.5f, 13.4f);
        const GeoCoordinates b(52.5f, 13.4f);
        QVERIFY(a == b);
        QVERIFY(!sharesData(a, b));
        QCOMPARE(a.latitude(), 52.5f);
        QCOMPARE(a.longitude(), 13.4f);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Holds even for the numbers a default value has: passing NaN twice still creates a block
        // of its own and does not fall back to the empty data.
        QVERIFY(!sharesData(GeoCoordinates(nan, nan), GeoCoordinates()));
    }
};

QTEST_GUILESS_MAIN(ValueClassTest)

#include "valueclasstest.moc"
