/*
 * Exercises JsApi::JsonLd by two routes: from scripts through the global JsonLd, and by direct C++
 * calls on the same object. Results of either route are converted to compact JSON, as are the
 * expected texts, so a comparison comes down to two byte arrays. The setup slot must run first
 * because it creates the object and registers it with the engine. Engine and object are shared by
 * all tests, so script globals and the context date persist until they are overwritten.
 */
#include "jsapi/jsonld_p.h"

#include "datatypes/flight.h"
#include "datatypes/person.h"

#include "support/jsonfixture.h"
#include "support/messagecapture.h"

#include <QJSEngine>
#include <QTest>
#include <QTimeZone>

using namespace Trivaro;

class JsonLdApiTest : public QObject
{
    Q_OBJECT
private:
    QJSEngine m_engine;
    // Null until initTestCase has run. This class does not delete it; the pointer is kept for
    // calls that bypass the script engine.
    JsApi::JsonLd *m_api = nullptr;

    // An error is logged and then returned like any other value, so the comparison in the calling
    // test is what fails.
    QJSValue evaluate(const QString &script)
    {
        const auto value = m_engine.evaluate(script);
        if (value.isError()) {
            qWarning() << value.toString();
        }
        return value;
    }
    QByteArray evaluateToJson(const QString &script) { return toJson(evaluate(script)); }
    // Script objects become variant maps on the way, which are sorted by key, so the order in
    // which a script added its properties does not matter.
    static QByteArray toJson(const QJSValue &value) { return Test::compactJson(QJsonValue::fromVariant(value.toVariant())); }
    // Lets the expected JSON be written with single quotes, which need no escaping in C++
    // literals.
    static QByteArray json(const char *text) { return Test::compactJson(Test::json(text)); }

private Q_SLOTS:
    void initTestCase()
    {
        m_api = new JsApi::JsonLd(&m_engine);
        m_engine.globalObject().setProperty(QStringLiteral("JsonLd"), m_engine.newQObject(m_api));
    }

    void testSkeletons_data()
    {
        // Holds the call including its arguments, since newObject takes the type name while the
        // other methods take none.
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("object") << "newObject('Thing')" << json("{'@type':'Thing'}");
        // Nested objects already exist with their type, so a script can assign
        // reservationFor.airline.name without creating the levels above it. Unlike the stations of
        // the other trips, airports start without address and coordinates, and the ticket has no
        // seat.
        QTest::newRow("flight") << "newFlightReservation()"
            << json("{'@type':'FlightReservation','reservationFor':{'@type':'Flight','airline':{'@type':'Airline'},"
                    "'arrivalAirport':{'@type':'Airport'},'departureAirport':{'@type':'Airport'}},"
                    "'reservedTicket':{'@type':'Ticket'},'underName':{'@type':'Person'}}");
        // The one skeleton here that includes a programme membership. Its trip also has a
        // provider, which the bus trip lacks.
        QTest::newRow("train") << "newTrainReservation()"
            << json("{'@type':'TrainReservation','programMembershipUsed':{'@type':'ProgramMembership'},"
                    "'reservationFor':{'@type':'TrainTrip',"
                    "'arrivalStation':{'@type':'TrainStation','address':{'@type':'PostalAddress'},'geo':{'@type':'GeoCoordinates'}},"
                    "'departureStation':{'@type':'TrainStation','address':{'@type':'PostalAddress'},'geo':{'@type':'GeoCoordinates'}},"
                    "'provider':{'@type':'Organization'}},"
                    "'reservedTicket':{'@type':'Ticket','ticketedSeat':{'@type':'Seat'}},'underName':{'@type':'Person'}}");
        QTest::newRow("bus") << "newBusReservation()"
            << json("{'@type':'BusReservation','reservationFor':{'@type':'BusTrip',"
                    "'arrivalBusStop':{'@type':'BusStation','address':{'@type':'PostalAddress'},'geo':{'@type':'GeoCoordinates'}},"
                    "'departureBusStop':{'@type':'BusStation','address':{'@type':'PostalAddress'},'geo':{'@type':'GeoCoordinates'}}},"
                    "'reservedTicket':{'@type':'Ticket','ticketedSeat':{'@type':'Seat'}},'underName':{'@type':'Person'}}");
        // No ticket is created for lodging, nor for the restaurant and rental car reservations
        // below. Address and coordinates sit directly on the business, whereas an event has them
        // on its location.
        QTest::newRow("lodging") << "newLodgingReservation()"
            << json("{'@type':'LodgingReservation','reservationFor':{'@type':'LodgingBusiness','address':{'@type':'PostalAddress'},"
                    "'geo':{'@type':'GeoCoordinates'}},'underName':{'@type':'Person'}}");
        QTest::newRow("event") << "newEventReservation()"
            << json("{'@type':'EventReservation','reservationFor':{'@type':'Event','location':{'@type':'Place',"
                    "'address':{'@type':'PostalAddress'},'geo':{'@type':'GeoCoordinates'}}},"
                    "'reservedTicket':{'@type':'Ticket','ticketedSeat':{'@type':'Seat'}},'underName':{'@type':'Person'}}");
        QTest::newRow("food") << "newFoodEstablishmentReservation()"
            << json("{'@type':'FoodEstablishmentReservation','reservationFor':{'@type':'FoodEstablishment',"
                    "'address':{'@type':'PostalAddress'},'geo':{'@type':'GeoCoordinates'}},'underName':{'@type':'Person'}}");
        // The pick-up and drop-off places belong to the reservation itself, while reservationFor
        // describes the car and its rental company.
        QTest::newRow("rental car") << "newRentalCarReservation()"
            << json("{'@type':'RentalCarReservation',"
                    "'dropoffLocation':{'@type':'Place','address':{'@type':'PostalAddress'},'geo':{'@type':'GeoCoordinates'}},"
                    "'pickupLocation':{'@type':'Place','address':{'@type':'PostalAddress'},'geo':{'@type':'GeoCoordinates'}},"
                    "'reservationFor':{'@type':'RentalCar','rentalCompany':{'@type':'Organization'}},'underName':{'@type':'Person'}}");
        // Terminals have address and coordinates like stations, but the ticket has no seat, as
        // with flights.
        QTest::newRow("boat") << "newBoatReservation()"
            << json("{'@type':'BoatReservation','reservationFor':{'@type':'BoatTrip',"
                    "'arrivalBoatTerminal':{'@type':'BoatTerminal','address':{'@type':'PostalAddress'},'geo':{'@type':'GeoCoordinates'}},"
                    "'departureBoatTerminal':{'@type':'BoatTerminal','address':{'@type':'PostalAddress'},'geo':{'@type':'GeoCoordinates'}}},"
                    "'reservedTicket':{'@type':'Ticket'},'underName':{'@type':'Person'}}");
    }
    void testSkeletons()
    {
        QFETCH(QString, method);
        QTEST(evaluateToJson(QStringLiteral("JsonLd.") + method), "expected");
        // Every call builds new objects.
        QCOMPARE(evaluate(QStringLiteral("JsonLd.%1 === JsonLd.%1").arg(method)).toBool(), false);
    }

    void testTrainBusConversion_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArray>("expected");

        // Number, name and both stops move to the bus property names, and the stations change
        // their type. The provider and the reservation number are carried over unchanged.
        QTest::newRow("train to bus") << "JsonLd.trainToBusReservation({'@type': 'TrainReservation', 'reservationNumber': 'X1', "
                                         "'reservationFor': {'@type': 'TrainTrip', 'trainNumber': 'IC 1', 'trainName': 'Night', "
                                         "'provider': {'@type': 'Organization', 'name': 'Rail'}, "
                                         "'departureStation': {'@type': 'TrainStation', 'name': 'A'}, 'arrivalStation': {'@type': 'TrainStation', 'name': 'B'}}})"
            << json("{'@type':'BusReservation','reservationFor':{'@type':'BusTrip','arrivalBusStop':{'@type':'BusStation','name':'B'},"
                    "'busName':'Night','busNumber':'IC 1','departureBusStop':{'@type':'BusStation','name':'A'},"
                    "'provider':{'@type':'Organization','name':'Rail'}},'reservationNumber':'X1'}");
        // The way back is not an exact mirror: busCompany turns into provider, and BusStop as well
        // as BusStation become TrainStation.
        QTest::newRow("bus to train") << "JsonLd.busToTrainReservation({'@type': 'BusReservation', "
                                         "'reservationFor': {'@type': 'BusTrip', 'busNumber': '42', 'busName': 'Express', "
                                         "'busCompany': {'@type': 'Organization', 'name': 'Coach'}, "
                                         "'departureBusStop': {'@type': 'BusStop', 'name': 'A'}, 'arrivalBusStop': {'@type': 'BusStation', 'name': 'B'}}})"
            << json("{'@type':'TrainReservation','reservationFor':{'@type':'TrainTrip','arrivalStation':{'@type':'TrainStation','name':'B'},"
                    "'departureStation':{'@type':'TrainStation','name':'A'},'provider':{'@type':'Organization','name':'Coach'},"
                    "'trainName':'Express','trainNumber':'42'}}");
        // A type given as a full schema.org address is recognised and replaced by the short name.
        // A missing reservationFor is not added.
        QTest::newRow("schema.org prefix") << "JsonLd.busToTrainReservation({'@type': 'http://schema.org/BusReservation'})"
                                           << json("{'@type':'TrainReservation'}");
        // An argument that is no object results in an empty object, not in an error or undefined.
        QTest::newRow("not an object") << "JsonLd.trainToBusReservation('text')" << json("{}");
    }
    void testTrainBusConversion()
    {
        QFETCH(QString, script);
        QTEST(evaluateToJson(script), "expected");
    }

    void testToDateTime_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QDateTime>("contextDate");
        QTest::addColumn<QDateTime>("expected");

        // Both context dates are at noon, which matters for the rows around the one-day limit.
        // Without a time zone argument, these values are local time.
        const QDateTime december20({ 2023, 12, 20 }, { 12, 0 });
        const QDateTime january10({ 2024, 1, 10 }, { 12, 0 });
        // The format has no year, so it is taken from the context: 25 December 2023 still lies
        // ahead of 20 December 2023.
        QTest::newRow("in the context year") << "'25 Dec 20:00', 'dd MMM hh:mm', 'en'" << december20 << QDateTime({ 2023, 12, 25 }, { 20, 0 });
        // Seen from 10 January 2024, the previous 25 December is 16 days past, so the coming one
        // is chosen.
        QTest::newRow("in the next year") << "'25 Dec 20:00', 'dd MMM hh:mm', 'en'" << january10 << QDateTime({ 2024, 12, 25 }, { 20, 0 });
        // 19 December 20:00 is 16 hours before the context and keeps its year. In the next row, 18
        // December 20:00 is 40 hours before it and moves on to 2024.
        QTest::newRow("the day before") << "'19 Dec 20:00', 'dd MMM hh:mm', 'en'" << december20 << QDateTime({ 2023, 12, 19 }, { 20, 0 });
        QTest::newRow("two days before") << "'18 Dec 20:00', 'dd MMM hh:mm', 'en'" << december20 << QDateTime({ 2024, 12, 18 }, { 20, 0 });
        // With no context date to go by, a missing year becomes 2000.
        QTest::newRow("without a context") << "'25 Dec 20:00', 'dd MMM hh:mm', 'en'" << QDateTime() << QDateTime({ 2000, 12, 25 }, { 20, 0 });
        // Qt itself places two-digit years in the 1900s, so 24 has to be corrected to 2024.
        QTest::newRow("two-digit year") << "'25.12.24', 'dd.MM.yy', 'de'" << january10 << QDateTime({ 2024, 12, 25 }, { 0, 0 });
        // A year written in full is kept, even though it lies long before the context date.
        QTest::newRow("four-digit year") << "'25.12.1999', 'dd.MM.yyyy', 'de'" << january10 << QDateTime({ 1999, 12, 25 }, { 0, 0 });
        // A format without any date part yields 1 January 1970, and the context date is not
        // applied.
        QTest::newRow("time only") << "'20:15', 'hh:mm', 'en'" << january10 << QDateTime({ 1970, 1, 1 }, { 20, 15 });
        // This and the next three rows use month names that differ from the form the format asks
        // for: in capitals, without the abbreviation's dot, spelled out despite MMM, and in an
        // inflected case.
        QTest::newRow("upper case month") << "'25 DEC 2024', 'dd MMM yyyy', 'en'" << QDateTime() << QDateTime({ 2024, 12, 25 }, { 0, 0 });
        QTest::newRow("abbreviation without dot") << "'3 Dez 2024', 'd MMM yyyy', 'de'" << QDateTime() << QDateTime({ 2024, 12, 3 }, { 0, 0 });
        QTest::newRow("French month in full") << "'25 décembre 2024', 'dd MMM yyyy', 'fr'" << QDateTime() << QDateTime({ 2024, 12, 25 }, { 0, 0 });
        QTest::newRow("Russian month inflected") << "'25 декабря 2024', 'dd MMM yyyy', 'ru'" << QDateTime() << QDateTime({ 2024, 12, 25 }, { 0, 0 });
        // The first format does not fit the text, so the second one has to be tried.
        QTest::newRow("list of formats") << "'25.12.2024 10:30', ['yyyy-MM-dd hh:mm', 'dd.MM.yyyy hh:mm'], 'de'" << QDateTime()
                                         << QDateTime({ 2024, 12, 25 }, { 10, 30 });
        // "juin" is a month name in French but not in English or German, so the match comes from
        // the last locale.
        QTest::newRow("list of locales") << "'25 juin 2024', 'dd MMMM yyyy', ['en', 'de', 'fr']" << QDateTime() << QDateTime({ 2024, 6, 25 }, { 0, 0 });
        // Needs the second format together with the second locale, so stopping after the first
        // entry of either list would fail.
        QTest::newRow("both lists") << "'25 juin 2024', ['yyyy', 'dd MMMM yyyy'], ['en', 'fr']" << QDateTime() << QDateTime({ 2024, 6, 25 }, { 0, 0 });
        QTest::newRow("nothing fits") << "'next Tuesday', ['dd.MM.yyyy', 'hh:mm'], 'en'" << QDateTime() << QDateTime();
        // Arguments of the wrong type count as a failed parse and raise no script error.
        QTest::newRow("format no string") << "'25.12.2024', 42, 'de'" << QDateTime() << QDateTime();
        QTest::newRow("locale no string") << "'25.12.2024', 'dd.MM.yyyy', 42" << QDateTime() << QDateTime();
    }
    void testToDateTime()
    {
        QFETCH(QString, arguments);
        QFETCH(QDateTime, contextDate);
        QFETCH(QDateTime, expected);
        // Set for every row, also when null, because the shared object would otherwise keep the
        // date of the previous row.
        m_api->setContextDate(contextDate);
        const auto value = evaluate(QStringLiteral("JsonLd.toDateTime(%1)").arg(arguments));
        // Holds for failed parses too: the script receives a Date object that is invalid, which
        // converts to an invalid QDateTime.
        QVERIFY(value.isDate());
        QCOMPARE(value.toDateTime(), expected);
    }

    void testToJson()
    {
        Person person;
        person.setName(QStringLiteral("Jane Doe"));
        // A single object comes without "@context". As an element of a list, the same person gets
        // one.
        QCOMPARE(toJson(m_api->toJson(QVariant::fromValue(person))), json("{'@type':'Person','name':'Jane Doe'}"));
        // The plain string in the list is dropped because it is no JSON-LD object, whereas the
        // same kind of value passed on its own is returned unchanged below.
        QCOMPARE(toJson(m_api->toJson(QVariant::fromValue(QVector<QVariant> { QVariant::fromValue(person), QStringLiteral("dropped") }))),
            json("[{'@context':'http://schema.org','@type':'Person','name':'Jane Doe'}]"));
        QCOMPARE(toJson(m_api->toJson(QStringLiteral("text"))), QByteArray("\"text\""));
    }

    void testClone()
    {
        // Changes a nested object of the copy and then compares the original with a new skeleton.
        // A shallow copy would share reservationFor, and the flight number would appear in the
        // original. The script's value is its last expression, "original".
        QCOMPARE(evaluateToJson(QStringLiteral("var original = JsonLd.newFlightReservation(); var copy = JsonLd.clone(original); "
                                               "copy.reservationFor.flightNumber = 'LH 1'; original")),
            evaluateToJson(QStringLiteral("JsonLd.newFlightReservation()")));
        // Arrays are copied as arrays, including the objects inside them.
        QCOMPARE(evaluateToJson(QStringLiteral("JsonLd.clone({'@type': 'Thing', 'list': [1, {'name': 'x'}]})")),
            json("{'@type':'Thing','list':[1,{'name':'x'}]}"));
    }

    void testToGeoCoordinates_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("expected");

        // Latitude comes first, and a minus sign is accepted on either number. The values become
        // JSON numbers, so 52.5200 ends up as 52.52.
        QTest::newRow("in the path") << "https://www.google.com/maps/place/52.5200,-13.4050" << json("{'@type':'GeoCoordinates','latitude':52.52,'longitude':-13.405}");
        QTest::newRow("in the query") << "https://maps.google.de/maps?q=-33.8688,151.2093&z=15" << json("{'@type':'GeoCoordinates','latitude':-33.8688,'longitude':151.2093}");
        // Both path and query contain a pair, and the one in the path wins.
        QTest::newRow("path first") << "https://maps.google.com/maps/1.5,2.5?ll=3.5,4.5" << json("{'@type':'GeoCoordinates','latitude':1.5,'longitude':2.5}");
        // Coordinates are present here, but the host is not one that is recognised.
        QTest::newRow("other host") << "https://www.openstreetmap.org/#map=52.5200,13.4050" << QByteArray();
        // Numbers without a decimal fraction are not taken for coordinates.
        QTest::newRow("integers") << "https://www.google.com/maps/place/52,13" << QByteArray();
        QTest::newRow("no url") << "" << QByteArray();
    }
    void testToGeoCoordinates()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, expected);
        const auto value = m_api->toGeoCoordinates(url);
        // An empty expected value means that no coordinates were found, which is reported as
        // undefined and not as an empty object.
        if (expected.isEmpty()) {
            QVERIFY(value.isUndefined());
        } else {
            QCOMPARE(toJson(value), expected);
        }
    }

    void testReadQDateTime()
    {
        Flight flight;
        flight.setDepartureTime(QDateTime({ 2024, 6, 1 }, { 9, 30 }, QTimeZone("Europe/Paris")));
        flight.setArrivalTime(QDateTime({ 2024, 6, 1 }, { 11, 0 }, Qt::UTC));
        const auto value = QVariant::fromValue(flight);
        // An ISO string can carry the offset +02:00 but not the zone it came from, so a time in a
        // named zone is returned as an object with both. The UTC time below needs no more than a
        // plain string ending in Z.
        QCOMPARE(toJson(m_api->readQDateTime(value, QStringLiteral("departureTime"))),
            json("{'@type':'QDateTime','@value':'2024-06-01T09:30:00+02:00','timezone':'Europe/Paris'}"));
        QCOMPARE(toJson(m_api->readQDateTime(value, QStringLiteral("arrivalTime"))), QByteArray("\"2024-06-01T11:00:00Z\""));

        // A property that the type does not have leads to a warning as well as to undefined.
        QTest::ignoreMessage(QtWarningMsg, "Unknown property name: Trivaro::Flight \"nosuch\"");
        QVERIFY(m_api->readQDateTime(value, QStringLiteral("nosuch")).isUndefined());

        // Started after the expected warning, so it sees just the two calls below: a value without
        // properties, or no value at all, gives undefined without any message.
        Test::MessageCapture capture;
        QVERIFY(m_api->readQDateTime(QStringLiteral("text"), QStringLiteral("departureTime")).isUndefined());
        QVERIFY(m_api->readQDateTime(QVariant(), QStringLiteral("departureTime")).isUndefined());
        QVERIFY(capture.isEmpty());
    }

    void testApply_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArray>("expected");

        // The second argument takes precedence, so gate A1 becomes B2, while the flight number
        // that it lacks is kept from the first.
        QTest::newRow("merged") << "JsonLd.apply({'@type': 'Flight', 'flightNumber': '123', 'departureGate': 'A1'}, "
                                   "{'@type': 'Flight', 'departureGate': 'B2', 'departureTerminal': '1'})"
                                << json("{'@type':'Flight','departureGate':'B2','departureTerminal':'1','flightNumber':'123'}");
        // Nested objects are merged as well, so the inner flight keeps its number and gains a
        // gate. The reservationStatus occurs in neither argument, which shows that the result is
        // more than a plain union of their properties.
        QTest::newRow("nested") << "JsonLd.apply({'@type': 'FlightReservation', 'reservationNumber': 'X', 'reservationFor': {'@type': 'Flight', 'flightNumber': '1'}}, "
                                   "{'@type': 'FlightReservation', 'reservationFor': {'@type': 'Flight', 'departureGate': 'G'}})"
                                << json("{'@type':'FlightReservation','reservationFor':{'@type':'Flight','departureGate':'G','flightNumber':'1'},'reservationNumber':'X',"
                                   "'reservationStatus':'http://schema.org/ReservationConfirmed'}");
        // An update of an unknown type is ignored, and the first object comes back as it was.
        QTest::newRow("unknown type") << "JsonLd.apply({'@type': 'Flight', 'flightNumber': '1'}, {'@type': 'NoSuchType', 'name': 'x'})"
                                      << json("{'@type':'Flight','flightNumber':'1'}");
    }
    void testApply()
    {
        QFETCH(QString, script);
        QTEST(evaluateToJson(script), "expected");
    }
};

QTEST_GUILESS_MAIN(JsonLdApiTest)

#include "jsonldapitest.moc"
