/*
 * Checks the conversion between JSON-LD objects and typed C++ values, and the property access and
 * merging built on the same reflected properties. The tests follow a value through the library: a
 * type name is looked up to create a value, the value is written back as JSON, and single
 * properties are read, written, removed or merged between two values. One idea of presence runs
 * through the writing and merging tests: a null string, an empty list or a NaN float counts as
 * absent, while an empty string, a zero or an enumeration counts as present. Expected JSON is
 * compared as compact text, so the rows depend on key order and exact number formatting.
 */
#include "support/jsonfixture.h"
#include "support/samplevalues.h"
#include "support/sharing.h"

#include "datatypes/flight.h"
#include "datatypes/geocoordinates.h"
#include "datatypes/person.h"
#include "datatypes/place.h"
#include "datatypes/reservation.h"
#include "datatypes/seat.h"
#include "datatypes/ticket.h"
#include "datatypes/traintrip.h"
#include "jsonld/jsonld.h"
#include "jsonld/jsonlddocument.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>
#include <QUrl>

#include <cmath>
#include <limits>

using namespace Trivaro;
using Test::compactJson;
using Test::jsonObject;

namespace TestGadgets {
// A gadget from outside the library: written with bare enumeration keys.
class Switch
{
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(Mode mode MEMBER mode)
public:
    enum Mode { Off, On };
    // Makes the keys visible to the meta-object. Without it "On" could be neither read from JSON
    // nor written back by name.
    Q_ENUM(Mode)
    QString name;
    // Off is the default, so a test that finds On knows that the value was really carried over.
    Mode mode = Off;
};
}
// Needed by qMetaTypeId, QVariant::fromValue and QVariant::value for this class. It has to stand
// outside the namespace, after the complete class.
Q_DECLARE_METATYPE(TestGadgets::Switch)

template <typename T, typename Modify> static QVariant make(Modify modify)
{
    // Starts from a default value, lets the callable change it by reference, and wraps the result.
    // T must convert to QVariant implicitly, which Switch does not, so this helper suits the
    // library's own classes.
    T value;
    modify(value);
    return value;
}

// Builds an airport with nothing but its code set. Its other properties stay at their defaults,
// which is what lets the merge tests tell the two sides apart.
static Airport airport(const char *iataCode)
{
    Airport a;
    a.setIataCode(QString::fromLatin1(iataCode));
    return a;
}

class JsonLdDocumentTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this after each test function and data row, also when a check has failed and
    // returned early. It resets the logging rules that testUnhandledValues changes, so debug
    // output does not leak into later tests.
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    void testBuiltinTypes_data()
    {
        QTest::addColumn<QString>("typeName");
        for (const QString &name : Test::registeredTypeNames()) {
            QTest::newRow(qPrintable(name)) << name;
        }
    }
    // An object that holds nothing but "@type" must still give a value of that class. For the row
    // "Flight" the variant's type name has to be "Trivaro::Flight".
    void testBuiltinTypes()
    {
        QFETCH(QString, typeName);
        const QVariant value = JsonLdDocument::fromJsonSingular(QJsonObject { { QStringLiteral("@type"), typeName } });
        QCOMPARE(QString::fromLatin1(value.typeName()), QLatin1String("Trivaro::") + typeName);
    }

    // Names that come close to a registered one, or lie outside their range, to show that the
    // lookup compares whole names exactly.
    void testUnknownTypes_data()
    {
        QTest::addColumn<QString>("typeName");
        QTest::newRow("base reservation") << QStringLiteral("Reservation");
        QTest::newRow("letter case") << QStringLiteral("flight");
        // A comparison limited to the length of the requested name would accept this row, and one
        // limited to the registered name would accept the next.
        QTest::newRow("prefix of a name") << QStringLiteral("Fligh");
        QTest::newRow("name plus suffix") << QStringLiteral("FlightX");
        // Upper case sorts before lower case in ASCII, so this name and the next fall off the two
        // ends of a sorted table, where a search must not step outside.
        QTest::newRow("before all") << QStringLiteral("AAA");
        QTest::newRow("after all") << QStringLiteral("zzz");
        // The string has seven characters, but a comparison that stops at the NUL sees the six of
        // "Flight" and would match.
        QTest::newRow("embedded NUL") << QStringLiteral("Flight").append(QChar(0));
        QTest::newRow("non-ASCII") << QStringLiteral("Fl\u00fcght");
    }
    void testUnknownTypes()
    {
        QFETCH(QString, typeName);
        // An unknown name gives an invalid variant, not a default value of some class.
        QVERIFY(!JsonLdDocument::fromJsonSingular(QJsonObject { { QStringLiteral("@type"), typeName } }).isValid());
    }

    // Registered types keep the order, so the built-ins stay reachable around them.
    void testRegisterType()
    {
        // One class is registered under three names with the same id, so a lookup by any of them
        // must give this id.
        const int id = qMetaTypeId<TestGadgets::Switch>();
        // The names are chosen by where they sort: before the built-in names, after them, and in
        // between, where "Gadget" follows "Flight" and precedes "Place".
        JsonLdDocument::registerType("AaaSwitch", &TestGadgets::Switch::staticMetaObject, id);
        JsonLdDocument::registerType("ZzzSwitch", &TestGadgets::Switch::staticMetaObject, id);
        JsonLdDocument::registerType("Gadget", &TestGadgets::Switch::staticMetaObject, id);

        // The expected message must be announced before the call that logs it, and Qt Test fails
        // the function if it never arrives. A duplicate name is refused with this warning, and the
        // first registration stays, as the lookup below shows.
        QTest::ignoreMessage(QtWarningMsg, "Type already registered: Flight");
        JsonLdDocument::registerType("Flight", &TestGadgets::Switch::staticMetaObject, id);
        QCOMPARE(JsonLdDocument::fromJsonSingular(jsonObject("{'@type': 'Flight'}")).userType(), qMetaTypeId<Flight>());

        for (const char *name : { "AaaSwitch", "Gadget", "ZzzSwitch" }) {
            // The mode is given as a bare key and differs from the default Off, so the comparison
            // below fails if the key is not understood.
            QJsonObject obj = jsonObject("{'name': 'hall', 'mode': 'On'}");
            obj.insert(QStringLiteral("@type"), QLatin1String(name));
            const QVariant value = JsonLdDocument::fromJsonSingular(obj);
            QCOMPARE(value.userType(), id);
            QCOMPARE(value.value<TestGadgets::Switch>().name, QStringLiteral("hall"));
            QCOMPARE(value.value<TestGadgets::Switch>().mode, TestGadgets::Switch::On);
        }
        // Looks up the whole list again after the insertions, since an entry put in the wrong
        // place could hide its neighbours from a search that relies on the order.
        for (const QString &name : Test::registeredTypeNames()) {
            QVERIFY2(
                JsonLdDocument::fromJsonSingular(QJsonObject { { QStringLiteral("@type"), name } }).isValid(), qPrintable(name));
        }
    }

    // The written "@type" comes from the class, not from a name it was registered under.
    // QJsonObject keeps its keys sorted, and "@" sorts before the letters, so expected texts start
    // with "@type" and go on alphabetically. Being made by toJsonValue, the object has no
    // "@context".
    void testForeignGadget()
    {
        TestGadgets::Switch value;
        value.name = QStringLiteral("hall");
        value.mode = TestGadgets::Switch::On;
        // No className property: the class name after the namespace.
        QCOMPARE(compactJson(JsonLdDocument::toJsonValue(QVariant::fromValue(value))),
            QByteArray("{\"@type\":\"Switch\",\"mode\":\"On\",\"name\":\"hall\"}"));
    }

    void testScalars_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("expected");
        const QDate date(2024, 3, 1);
        const QTime time(10, 0);
        QTest::newRow("bool") << QVariant(true) << QByteArray("true");
        QTest::newRow("int") << QVariant(-42) << QByteArray("-42");
        // 0.25 and the 1.5 below are exact in binary, so neither the conversion to double nor the
        // output adds stray digits.
        QTest::newRow("double") << QVariant(0.25) << QByteArray("0.25");
        QTest::newRow("float") << QVariant(1.5f) << QByteArray("1.5");
        QTest::newRow("string") << QVariant(QStringLiteral("Berlin")) << QByteArray("\"Berlin\"");
        QTest::newRow("empty string") << QVariant(QStringLiteral("")) << QByteArray("\"\"");
        QTest::newRow("date") << QVariant(date) << QByteArray("\"2024-03-01\"");
        QTest::newRow("time") << QVariant(QTime(10, 5, 3)) << QByteArray("\"10:05:03\"");
        // A local time is written without an offset, so the expected text does not depend on the
        // time zone of the machine running the test.
        QTest::newRow("local date-time") << QVariant(QDateTime(date, time)) << QByteArray("\"2024-03-01T10:00:00\"");
        QTest::newRow("UTC date-time") << QVariant(QDateTime(date, QTime(9, 0), Qt::UTC))
                                       << QByteArray("\"2024-03-01T09:00:00Z\"");
        // The offset is given in seconds: 7200 / 3600 = 2 hours, written as "+02:00".
        QTest::newRow("offset date-time") << QVariant(QDateTime(date, time, Qt::OffsetFromUTC, 7200))
                                          << QByteArray("\"2024-03-01T10:00:00+02:00\"");
        // An ISO date-time can hold an offset but no zone name, so a zoned time becomes an object
        // with both. On 1 March Berlin is still on winter time, hence "+01:00".
        QTest::newRow("zoned date-time")
            << QVariant(QDateTime(date, time, QTimeZone("Europe/Berlin")))
            << QByteArray("{\"@type\":\"QDateTime\",\"@value\":\"2024-03-01T10:00:00+01:00\",\"timezone\":\"Europe/Berlin\"}");
        QTest::newRow("URL") << QVariant(QUrl(QStringLiteral("https://example.org/a?b=c")))
                             << QByteArray("\"https://example.org/a?b=c\"");
        // Four elements in, four out: the null variant and the Seat with nothing set both become
        // null, so that the elements after them would keep their positions.
        QTest::newRow("list") << QVariant(QVariantList { 1, QStringLiteral("a"), QVariant(), QVariant::fromValue(Seat()) })
                              << QByteArray("[1,\"a\",null,null]");
        // An empty list counts as absent and gives null, not "[]".
        QTest::newRow("empty list") << QVariant(QVariantList()) << QByteArray("null");
        QTest::newRow("string list") << QVariant(QStringList { QStringLiteral("a"), QStringLiteral("b") })
                                     << QByteArray("[\"a\",\"b\"]");
        // A vector of variants is a different meta-type from QVariantList here, so it needs
        // handling of its own.
        QTest::newRow("vector of variants") << QVariant::fromValue(QVector<QVariant> { 2, 3 }) << QByteArray("[2,3]");
        QTest::newRow("null") << QVariant() << QByteArray("null");
    }
    void testScalars()
    {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, expected);
        QCOMPARE(compactJson(JsonLdDocument::toJsonValue(value)), expected);
    }

    // Enumerations and QObject pointers have meta-objects too, but hold no gadget.
    void testUnhandledValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("bytes") << QVariant(QByteArray("abc"));
        QTest::newRow("enumeration") << QVariant::fromValue(Reservation::ReservationCancelled);
        // The cast gives the variant the type QObject*, which the meta-type system knows without a
        // declaration, instead of a pointer to this test class.
        QTest::newRow("object pointer") << QVariant::fromValue(static_cast<QObject *>(this));
    }
    void testUnhandledValues()
    {
        QFETCH(QVariant, value);
        // The message is a debug message of this category. If the category were off it would not
        // be logged, and the expectation set on the next line would fail.
        QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.debug=true"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^unhandled value: QVariant")));
        QVERIFY(JsonLdDocument::toJsonValue(value).isNull());
    }

    // Covers the top-level form, which adds "@context" to the outermost object and leaves it out
    // of nested ones.
    void testToJson_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("absent nested values vanish") << QVariant(
            airport("FRA")) << QByteArray("{\"@context\":\"http://schema.org\",\"@type\":\"Airport\",\"iataCode\":\"FRA\"}");
        // With no property present, "@type" and "@context" are dropped too, and the object is
        // empty.
        QTest::newRow("nothing present") << QVariant(Flight()) << QByteArray("{}");
        // Unlike the Flight above, a reservation is never empty by default: its status is an
        // enumeration, which counts as present even at its default value.
        QTest::newRow("default reservation has a status")
            << QVariant(FlightReservation())
            << QByteArray("{\"@context\":\"http://schema.org\",\"@type\":\"FlightReservation\",\"reservationStatus\":\"http://"
                          "schema.org/ReservationConfirmed\"}");
        // A string has no properties to write, so the result is an empty object.
        QTest::newRow("not a value") << QVariant(QStringLiteral("text")) << QByteArray("{}");
        QTest::newRow("default enumeration is written")
            << make<TrainReservation>([](auto &r) { r.setReservationNumber(QStringLiteral("XY12")); })
            << QByteArray("{\"@context\":\"http://schema.org\",\"@type\":\"TrainReservation\",\"reservationNumber\":\"XY12\","
                          "\"reservationStatus\":\"http://schema.org/ReservationConfirmed\"}");
        QTest::newRow("computed properties are not written")
            << make<Ticket>([](auto &t) { t.setTicketToken(QStringLiteral("qrcode:ABC")); })
            << QByteArray("{\"@context\":\"http://schema.org\",\"@type\":\"Ticket\",\"ticketToken\":\"qrcode:ABC\"}");
        // Both coordinates are exact as floats, so they are written as 52.5 and 13.25 without
        // rounding digits.
        QTest::newRow("coordinates without geo URI") << make<Place>([](auto &p) { p.setGeo(GeoCoordinates(52.5f, 13.25f)); })
                                                     << QByteArray("{\"@context\":\"http://"
                                                                   "schema.org\",\"@type\":\"Place\",\"geo\":{\"@type\":"
                                                                   "\"GeoCoordinates\",\"latitude\":52.5,\"longitude\":13.25}}");
        QTest::newRow("empty text is present")
            << make<Person>([](auto &p) { p.setName(QStringLiteral("")); })
            << QByteArray("{\"@context\":\"http://schema.org\",\"@type\":\"Person\",\"name\":\"\"}");
        // The day is not set here but follows from the departure time, and in contrast to the
        // computed properties of the ticket above it is written.
        QTest::newRow("computed departure day")
            << make<Flight>([](auto &f) {
                   f.setDepartureTime(QDateTime({ 2024, 3, 1 }, { 23, 30 }, QTimeZone("Europe/Berlin")));
               })
            << QByteArray("{\"@context\":\"http://schema.org\",\"@type\":\"Flight\",\"departureDay\":\"2024-03-01\","
                          "\"departureTime\":{\"@type\":\"QDateTime\",\"@value\":\"2024-03-01T23:30:00+01:00\",\"timezone\":"
                          "\"Europe/Berlin\"}}");
        // A property with nothing in it is left out, but a list element with nothing in it stays
        // as null, which keeps seat 42 in second place.
        QTest::newRow("empty list elements stay")
            << make<Ticket>([](auto &t) {
                   Seat seat;
                   seat.setSeatNumber(QStringLiteral("42"));
                   t.setSubjectOf({ QVariant::fromValue(Seat()), QVariant::fromValue(seat) });
               })
            << QByteArray("{\"@context\":\"http://"
                          "schema.org\",\"@type\":\"Ticket\",\"subjectOf\":[null,{\"@type\":\"Seat\",\"seatNumber\":\"42\"}]}");
        // A Place property that holds an airport is written as the airport it holds.
        QTest::newRow("class of the data")
            << make<RentalCarReservation>([](auto &r) {
                   // The code is what proves the row: it would be missing from the output if the
                   // airport were written as a plain Place.
                   Airport muc = airport("MUC");
                   muc.setName(QStringLiteral("Munich"));
                   r.setPickupLocation(muc);
               })
            << QByteArray(
                   "{\"@context\":\"http://"
                   "schema.org\",\"@type\":\"RentalCarReservation\",\"pickupLocation\":{\"@type\":\"Airport\",\"iataCode\":"
                   "\"MUC\",\"name\":\"Munich\"},"
                   "\"reservationStatus\":\"http://schema.org/ReservationConfirmed\"}");
    }
    void testToJson()
    {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, expected);
        QCOMPARE(compactJson(JsonLdDocument::toJson(value)), expected);
    }

    // Four elements give one object. The text and the nested list are no values with properties,
    // and the Flight has nothing present, so these are dropped rather than kept as null, unlike
    // elements of a list inside a value.
    void testToJsonList()
    {
        Person person;
        person.setName(QStringLiteral("Dr Erika Mustermann"));
        const QJsonArray array
            = JsonLdDocument::toJson(QVector<QVariant> { QStringLiteral("text"), person, Flight(), QVariantList { 1 } });
        QCOMPARE(compactJson(array),
            QByteArray("[{\"@context\":\"http://schema.org\",\"@type\":\"Person\",\"name\":\"Dr Erika Mustermann\"}]"));
        QVERIFY(JsonLdDocument::toJson(QVector<QVariant>()).isEmpty());
    }

    // Pins down which values count as absent. Changing a row here changes both what is written as
    // JSON and which side wins in a merge.
    void testValueIsNull_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("isNull");
        const float nanFloat = std::numeric_limits<float>::quiet_NaN();
        const double nanDouble = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("null variant") << QVariant() << true;
        QTest::newRow("null string") << QVariant(QString()) << true;
        // Differs from the row above only in being non-null. Code that tests isEmpty() instead of
        // isNull() would treat the two alike.
        QTest::newRow("empty string") << QVariant(QStringLiteral("")) << false;
        QTest::newRow("empty list") << QVariant(QVariantList()) << true;
        // The list has one element, and that the element is null does not matter.
        QTest::newRow("list") << QVariant(QVariantList { QVariant() }) << false;
        QTest::newRow("invalid date") << QVariant(QDate()) << true;
        QTest::newRow("null date-time") << QVariant(QDateTime()) << true;
        QTest::newRow("null time") << QVariant(QTime()) << true;
        // QTime(0, 0) is a valid time, while QTime() above is null, so midnight must not be taken
        // for a missing time.
        QTest::newRow("midnight") << QVariant(QTime(0, 0)) << false;
        QTest::newRow("empty URL") << QVariant(QUrl()) << true;
        QTest::newRow("URL") << QVariant(QUrl(QStringLiteral("https://example.org"))) << false;
        QTest::newRow("NaN float") << QVariant(nanFloat) << true;
        QTest::newRow("zero float") << QVariant(0.0f) << false;
        // NaN marks absence for float alone, the type in which coordinates are given; a double NaN
        // counts as a value.
        QTest::newRow("NaN double") << QVariant(nanDouble) << false;
        QTest::newRow("zero") << QVariant(0) << false;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("enumeration") << QVariant::fromValue(Reservation::ReservationConfirmed) << false;
        // A value class is not null even when nothing in it is set. That toJson leaves such a
        // value empty is decided from its properties, not by this check.
        QTest::newRow("default value class") << QVariant(Flight()) << false;
    }
    void testValueIsNull()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, isNull);
        QCOMPARE(JsonLd::valueIsNull(value), isNull);
    }

    // Reading never fails loudly: an unknown property, or a variant that holds no gadget, gives an
    // invalid variant.
    void testReadProperty()
    {
        Person person;
        person.setName(QStringLiteral("Erika"));
        QCOMPARE(JsonLdDocument::readProperty(person, "name"), QVariant(QStringLiteral("Erika")));
        QVERIFY(!JsonLdDocument::readProperty(person, "nothing").isValid());
        QVERIFY(!JsonLdDocument::readProperty(QStringLiteral("Erika"), "name").isValid());
        QVERIFY(!JsonLdDocument::readProperty(QVariant::fromValue(Reservation::ReservationHold), "name").isValid());

        FlightReservation reservation;
        reservation.setReservationStatus(Reservation::ReservationHold);
        reservation.setReservationFor(Flight());
        QCOMPARE(JsonLdDocument::readProperty(reservation, "reservationStatus").toInt(), int(Reservation::ReservationHold));
        // An untyped property gives its content, not a variant wrapping it.
        QCOMPARE(JsonLdDocument::readProperty(reservation, "reservationFor").userType(), qMetaTypeId<Flight>());
        // Inherited and computed properties are readable.
        QCOMPARE(JsonLdDocument::readProperty(reservation, "className").toString(), QStringLiteral("FlightReservation"));
    }

    void testWriteProperty()
    {
        FlightReservation reservation;
        reservation.setReservationNumber(QStringLiteral("A1"));
        // The two variants and the reservation start out with the same content and may share it. A
        // write to one must detach it first, or "X1" would show up in the others.
        const QVariant original = reservation;
        QVariant copy = original;
        JsonLdDocument::writeProperty(copy, "reservationNumber", QStringLiteral("X1"));
        QCOMPARE(copy.value<FlightReservation>().reservationNumber(), QStringLiteral("X1"));
        QCOMPARE(original.value<FlightReservation>().reservationNumber(), QStringLiteral("A1"));
        QCOMPARE(reservation.reservationNumber(), QStringLiteral("A1"));

        // Converted where the meta-type system can, refused where it cannot.
        QVariant food = QVariant::fromValue(FoodEstablishmentReservation());
        // The text "5" becomes the number 5, and on the next line the number 2 becomes
        // ReservationHold.
        JsonLdDocument::writeProperty(food, "partySize", QStringLiteral("5"));
        JsonLdDocument::writeProperty(food, "reservationStatus", 2);
        // Text cannot become an Organization, so the provider keeps its default. The write after
        // it names no existing property and is ignored as well.
        JsonLdDocument::writeProperty(food, "provider", QStringLiteral("not an organization"));
        JsonLdDocument::writeProperty(food, "nothing", 1);
        QCOMPARE(food.value<FoodEstablishmentReservation>().partySize(), 5);
        QCOMPARE(food.value<FoodEstablishmentReservation>().reservationStatus(), Reservation::ReservationHold);
        QVERIFY(Test::sharesData(food.value<FoodEstablishmentReservation>().provider(), Organization()));

        // A string has no properties, so the variant must come back as it was.
        QVariant text = QStringLiteral("unchanged");
        JsonLdDocument::writeProperty(text, "name", QStringLiteral("X"));
        QCOMPARE(text, QVariant(QStringLiteral("unchanged")));
    }

    // Removing puts a property back to its absent state, which depends on its type.
    void testRemoveProperty()
    {
        Place place;
        place.setName(QStringLiteral("Hauptbahnhof"));
        place.setGeo(GeoCoordinates(52.5f, 13.25f));
        QVariant value = place;
        JsonLdDocument::removeProperty(value, "name");
        JsonLdDocument::removeProperty(value, "geo");
        QVERIFY(value.value<Place>().name().isNull());
        // Default coordinates are NaN, and NaN is unequal to itself, so a plain comparison could
        // not confirm the reset.
        QVERIFY(std::isnan(value.value<Place>().geo().latitude()));

        FlightReservation reservation;
        reservation.setReservationStatus(Reservation::ReservationCancelled);
        reservation.setReservationFor(Flight());
        QVariant res = reservation;
        // An enumeration has no null state, so removal falls back to the default
        // ReservationConfirmed. The untyped reservationFor below becomes an invalid variant
        // instead.
        JsonLdDocument::removeProperty(res, "reservationStatus");
        JsonLdDocument::removeProperty(res, "reservationFor");
        QCOMPARE(res.value<FlightReservation>().reservationStatus(), Reservation::ReservationConfirmed);
        QVERIFY(!res.value<FlightReservation>().reservationFor().isValid());
    }

    // Merging takes the left value and overwrites it with whatever is present in the right one,
    // leaving both inputs unchanged.
    void testApply()
    {
        FoodEstablishmentReservation lhs;
        lhs.setReservationNumber(QStringLiteral("A"));
        // The right side never sets a party size, yet its default 0 replaces this 4, and its
        // default status replaces the cancellation in the same way.
        lhs.setPartySize(4);
        lhs.setReservationStatus(Reservation::ReservationCancelled);
        FoodEstablishmentReservation rhs;
        rhs.setReservationNumber(QStringLiteral("B"));

        // Numbers and enumerations always count as present, even at their defaults.
        auto result = JsonLdDocument::apply(lhs, rhs).value<FoodEstablishmentReservation>();
        QCOMPARE(result.reservationNumber(), QStringLiteral("B"));
        QCOMPARE(result.partySize(), 0);
        QCOMPARE(result.reservationStatus(), Reservation::ReservationConfirmed);
        QCOMPARE(lhs.reservationNumber(), QStringLiteral("A"));
        QCOMPARE(rhs.partySize(), 0);

        // The number of the default reservation is a null string, so it counts as absent and "A"
        // survives.
        result = JsonLdDocument::apply(lhs, FoodEstablishmentReservation()).value<FoodEstablishmentReservation>();
        QCOMPARE(result.reservationNumber(), QStringLiteral("A"));

        // An empty but non-null string counts as present and replaces "A". The checks below need
        // both isNull() and isEmpty() to tell this from a number that was lost.
        rhs.setReservationNumber(QStringLiteral(""));
        result = JsonLdDocument::apply(lhs, rhs).value<FoodEstablishmentReservation>();
        QVERIFY(!result.reservationNumber().isNull());
        QVERIFY(result.reservationNumber().isEmpty());
    }

    // A null side stands for nothing to merge, so the other side is returned as it is, and two
    // null sides give an invalid variant.
    void testApplyNullSides()
    {
        Person person;
        person.setName(QStringLiteral("Erika"));
        QCOMPARE(JsonLdDocument::apply(person, QVariant()).value<Person>(), person);
        QCOMPARE(JsonLdDocument::apply(QVariant(), person).value<Person>(), person);
        QVERIFY(!JsonLdDocument::apply(QVariant(), QVariant()).isValid());
    }

    void testApplyTypeMismatch()
    {
        // Both are reservations, but neither class is the other, so at the top level the merge
        // logs a warning and gives no result at all.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^type mismatch during merging: QVariant\\(Trivaro::FlightReservation")));
        QVERIFY(!JsonLdDocument::apply(FlightReservation(), TrainReservation()).isValid());
    }

    void testApplyNested()
    {
        Place lhs;
        // The right place has no coordinates. Its default NaN values count as absent, so these
        // must survive the merge.
        lhs.setGeo(GeoCoordinates(52.5f, 13.25f));
        lhs.setName(QStringLiteral("Berlin Hbf"));
        Place rhs;
        rhs.setName(QStringLiteral("Berlin Central Station"));
        const auto place = JsonLdDocument::apply(lhs, rhs).value<Place>();
        QCOMPARE(place.name(), rhs.name());
        QCOMPARE(place.geo(), lhs.geo());

        // Nested values merge property by property, in typed and in untyped properties.
        Flight leftFlight;
        // The left flight brings the airport code and the flight number, the right one the airport
        // name. The merged airport must hold both "FRA" and "Frankfurt", which fails if the right
        // airport replaces the left one whole.
        leftFlight.setDepartureAirport(airport("FRA"));
        leftFlight.setFlightNumber(QStringLiteral("LH 400"));
        Flight rightFlight;
        Airport named;
        named.setName(QStringLiteral("Frankfurt"));
        rightFlight.setDepartureAirport(named);
        FlightReservation left;
        left.setReservationFor(leftFlight);
        FlightReservation right;
        right.setReservationFor(rightFlight);
        // The lists differ in length on purpose: one element against two. Merging by position
        // would give "b", "a2", and appending would give three elements.
        right.setSubjectOf({ QStringLiteral("b") });
        left.setSubjectOf({ QStringLiteral("a1"), QStringLiteral("a2") });
        const auto merged = JsonLdDocument::apply(left, right).value<FlightReservation>();
        const auto flight = merged.reservationFor().value<Flight>();
        QCOMPARE(flight.flightNumber(), QStringLiteral("LH 400"));
        QCOMPARE(flight.departureAirport().iataCode(), QStringLiteral("FRA"));
        QCOMPARE(flight.departureAirport().name(), QStringLiteral("Frankfurt"));
        // Lists are replaced whole.
        QCOMPARE(merged.subjectOf(), QVariantList { QStringLiteral("b") });

        // A null left content takes the right one whole.
        const auto filled = JsonLdDocument::apply(FlightReservation(), right).value<FlightReservation>();
        QCOMPARE(filled.reservationFor().value<Flight>().departureAirport().name(), QStringLiteral("Frankfurt"));
    }

    // Places of two classes derived from the property's: merged as places, the left one's class kept.
    void testApplyDerivedSiblings()
    {
        TrainStation station;
        station.setName(QStringLiteral("Frankfurt Flughafen Fernbahnhof"));
        // The variable hides the function of the same name from its own initializer on, so the
        // call needs the leading "::".
        Airport airport = ::airport("FRA");
        airport.setTelephone(QStringLiteral("+49 69 1"));
        RentalCarReservation left;
        left.setPickupLocation(station);
        RentalCarReservation right;
        right.setPickupLocation(airport);
        const auto merged = JsonLdDocument::toJson(JsonLdDocument::apply(left, right));
        // The telephone comes over from the airport because a station has that property too. The
        // code "FRA" has no counterpart in TrainStation and is dropped, and the station's name
        // stays because the airport has none.
        QCOMPARE(compactJson(merged.value(QLatin1String("pickupLocation"))),
            QByteArray("{\"@type\":\"TrainStation\",\"name\":\"Frankfurt Flughafen Fernbahnhof\",\"telephone\":\"+49 69 1\"}"));
    }

    // Nested content of another class: a warning, and the left content stays.
    void testApplyNestedTypeMismatch()
    {
        Flight flight;
        flight.setFlightNumber(QStringLiteral("LH 400"));
        TrainTrip trip;
        trip.setTrainNumber(QStringLiteral("ICE 1"));
        FlightReservation left;
        left.setReservationFor(flight);
        FlightReservation right;
        right.setReservationFor(trip);
        right.setReservationNumber(QStringLiteral("B"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^type mismatch during merging:")));
        // Unlike a mismatch at the top level, this one does not void the result: the outer merge
        // goes on, and the reservation number "B" is still taken from the right.
        const auto merged = JsonLdDocument::apply(left, right).value<FlightReservation>();
        QCOMPARE(merged.reservationFor().value<Flight>().flightNumber(), QStringLiteral("LH 400"));
        QCOMPARE(merged.reservationNumber(), QStringLiteral("B"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the classes with Q_OBJECT and Q_GADGET are defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(JsonLdDocumentTest)

#include "jsonlddocumenttest.moc"
