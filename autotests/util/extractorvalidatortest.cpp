/*
 * Checks which extracted elements ExtractorValidator lets through: elements that hold the data
 * their type needs, bare cancellations if incomplete elements are allowed, and types from an
 * accepted list. Elements are built in memory, passed as QVariant to isValidElement(), and the
 * verdict is compared; one test instead filters a JSON-LD file and writes the remainder back. The
 * reasons for a rejection are visible only as debug messages, so init() turns on their logging
 * category before each test function, and the tests that don't compare them clear that global rule
 * again.
 */
#include "datatypes/event.h"
#include "datatypes/flight.h"
#include "datatypes/organization.h"
#include "datatypes/person.h"
#include "datatypes/programmembership.h"
#include "datatypes/reservation.h"
#include "datatypes/ticket.h"
#include "datatypes/touristattractionvisit.h"
#include "datatypes/traintrip.h"
#include "jsonld/jsonlddocument.h"
#include "util/extractorvalidator.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>

using namespace Trivaro;

// Sets the IATA code and nothing else, which is enough to identify an airport. A
// default-constructed Airport stands for an unusable one in the tests below.
static Airport airport(const QString &code)
{
    Airport a;
    a.setIataCode(code);
    return a;
}

// Has a departure time but no arrival time, reservation number or passenger; the completeness test
// expects this to be accepted.
static FlightReservation flightReservation(const Airport &from, const Airport &to)
{
    Flight flight;
    flight.setDepartureAirport(from);
    flight.setArrivalAirport(to);
    flight.setDepartureTime(QDateTime({2025, 3, 1}, {10, 0}));
    FlightReservation res;
    res.setReservationFor(flight);
    return res;
}

// The times are passed on unchecked, so callers can leave one null or put them in the wrong order.
static LodgingReservation stay(const QDateTime &checkin, const QDateTime &checkout)
{
    LodgingBusiness hotel;
    hotel.setName(QStringLiteral("Hotel"));
    LodgingReservation res;
    res.setReservationFor(hotel);
    res.setCheckinTime(checkin);
    res.setCheckoutTime(checkout);
    return res;
}

// Sets no reservationFor, which would normally reject a reservation. The status is a parameter so
// that the same data can be tried as cancelled and as confirmed.
static TrainReservation cancellation(Reservation::ReservationStatus status)
{
    TrainReservation res;
    res.setReservationNumber(QStringLiteral("ABC123"));
    res.setModifiedTime(QDateTime({2025, 3, 1}, {9, 0}));
    res.setReservationStatus(status);
    return res;
}

class ExtractorValidatorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The explaining debug lines are asserted where they matter; elsewhere they stay off.
    void init()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.extractorValidator.debug=true"));
    }

    void testCompleteness_data()
    {
        QTest::addColumn<QVariant>("element");
        QTest::addColumn<bool>("valid");
        QTest::newRow("complete flight") << QVariant(flightReservation(airport(QStringLiteral("FRA")), airport(QStringLiteral("MUC")))) << true;
        Airport named;
        named.setName(QStringLiteral("Munich"));
        QTest::newRow("airport by name") << QVariant(flightReservation(airport(QStringLiteral("FRA")), named)) << true;

        // reservationFor() yields a copy of the flight, so each change has to be stored with
        // setReservationFor() before it counts. The rows already added keep the state they were
        // created with.
        auto noDay = flightReservation(airport(QStringLiteral("FRA")), airport(QStringLiteral("MUC")));
        auto flight = noDay.reservationFor().value<Flight>();
        flight.setDepartureTime({});
        noDay.setReservationFor(flight);
        QTest::newRow("flight without day") << QVariant(noDay) << false;
        flight.setDepartureDay({2025, 3, 1});
        noDay.setReservationFor(flight);
        QTest::newRow("flight with day only") << QVariant(noDay) << true;

        const QDateTime checkin({2025, 3, 1}, {15, 0});
        // Check-out may equal check-in but not precede it: with check-in at 15:00, a check-out at
        // 15:00 passes and one at 14:59 fails.
        QTest::newRow("check-out equals check-in") << QVariant(stay(checkin, checkin)) << true;
        QTest::newRow("check-out before check-in") << QVariant(stay(checkin, checkin.addSecs(-60))) << false;
        QTest::newRow("no check-out") << QVariant(stay(checkin, {})) << false;
        auto unnamedHotel = stay(checkin, checkin.addDays(1));
        unnamedHotel.setReservationFor(LodgingBusiness());
        QTest::newRow("hotel without name") << QVariant(unnamedHotel) << false;

        FoodEstablishment restaurant;
        restaurant.setName(QStringLiteral("Restaurant"));
        FoodEstablishmentReservation table;
        table.setReservationFor(restaurant);
        QTest::newRow("table without start") << QVariant(table) << false;
        table.setStartTime(checkin);
        QTest::newRow("table") << QVariant(table) << true;

        // An entirely empty visit is accepted: without a completeness rule for its type, nothing
        // can be found lacking.
        QTest::newRow("visit has no rule") << QVariant(TouristAttractionVisit()) << true;
        Event event;
        event.setName(QStringLiteral("Concert"));
        QTest::newRow("event without start") << QVariant(event) << false;
        event.setStartDate(checkin);
        QTest::newRow("event") << QVariant(event) << true;

        TrainTrip trip;
        // A lambda that is called at once builds the named station within the argument, so no
        // extra variable is needed.
        trip.setDepartureStation([] { TrainStation s; s.setName(QStringLiteral("A")); return s; }());
        trip.setArrivalStation([] { TrainStation s; s.setName(QStringLiteral("B")); return s; }());
        trip.setDepartureDay({2025, 3, 1});
        QTest::newRow("train trip") << QVariant(trip) << true;
        trip.setArrivalStation({});
        QTest::newRow("train trip without arrival") << QVariant(trip) << false;

        ProgramMembership membership;
        membership.setProgramName(QStringLiteral("Miles"));
        // The program number is not set here, so the token alone makes the membership complete.
        // Once it is cleared, the program name does not suffice.
        membership.setToken(QStringLiteral("qrcode:123"));
        QTest::newRow("membership with token") << QVariant(membership) << true;
        membership.setToken({});
        QTest::newRow("membership without number or token") << QVariant(membership) << false;

        Ticket ticket;
        ticket.setName(QStringLiteral("Day ticket"));
        QTest::newRow("ticket without token") << QVariant(ticket) << false;
        ticket.setTicketToken(QStringLiteral("qrcode:1"));
        QTest::newRow("ticket") << QVariant(ticket) << true;
    }
    void testCompleteness()
    {
        QFETCH(QVariant, element);
        QFETCH(bool, valid);
        // Drops the rule set by init(), since this test looks only at the verdict and announces no
        // messages.
        QLoggingCategory::setFilterRules(QString());
        ExtractorValidator validator;
        QCOMPARE(validator.isValidElement(element), valid);
    }

    void testRejectionMessages()
    {
        ExtractorValidator validator;
        // Messages must be announced before the call that logs them. The flight fails because its
        // arrival airport is empty, and the reservation reports that with the type of the rejected
        // property.
        QTest::ignoreMessage(QtDebugMsg, "Reservation element discarded due to rejected reservationFor property: Trivaro::Flight");
        QVERIFY(!validator.isValidElement(flightReservation(airport(QStringLiteral("FRA")), Airport())));

        // A null variant has no type name.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Element discarded due to non-gadget type:\\s*$")));
        // The second of two messages: the check of the empty reservationFor reports first, then
        // the reservation that contains it. The patterns allow for any white space left after the
        // colon where the type name would be.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("^Reservation element discarded due to rejected reservationFor property:\\s*$")));
        QVERIFY(!validator.isValidElement(FlightReservation()));

        QTest::ignoreMessage(QtDebugMsg, "Element discarded due to non-gadget type: QString");
        QVERIFY(!validator.isValidElement(QStringLiteral("text")));
    }

    void testBareCancellation()
    {
        ExtractorValidator validator;
        // One ignoreMessage() covers one message, so the same pattern is registered twice: once
        // for the empty reservationFor and once for the reservation.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("discarded")));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("discarded")));
        QVERIFY(!validator.isValidElement(cancellation(Reservation::ReservationCancelled)));
        // Stays in force for the rest of the test. A cancellation that names only its reservation
        // is now enough, while the same data with a confirmed status is still rejected.
        validator.setAcceptOnlyCompleteElements(false);
        QVERIFY(validator.isValidElement(cancellation(Reservation::ReservationCancelled)));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("discarded")));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("discarded")));
        QVERIFY(!validator.isValidElement(cancellation(Reservation::ReservationConfirmed)));
    }

    void testAcceptedTypes()
    {
        ExtractorValidator validator;
        // Types are matched through inheritance: a FlightReservation is accepted because it
        // derives from Reservation. Completeness still applies, so the flight here is a complete
        // one.
        validator.setAcceptedTypes({&Reservation::staticMetaObject});
        QVERIFY(validator.isValidElement(flightReservation(airport(QStringLiteral("FRA")), airport(QStringLiteral("MUC")))));

        QTest::ignoreMessage(QtDebugMsg, "Element discarded due to unsupported top-level type: Trivaro::Person");
        QVERIFY(!validator.isValidElement(Person()));

        // A QString has no meta object to compare with the list, so it is reported twice, first as
        // not being a gadget and then as unsupported. Person is a gadget and gives only the second
        // message.
        QTest::ignoreMessage(QtDebugMsg, "Element discarded due to non-gadget top-level type: QString");
        QTest::ignoreMessage(QtDebugMsg, "Element discarded due to unsupported top-level type: QString");
        QVERIFY(!validator.isValidElement(QStringLiteral("text")));

        // LodgingBusiness passes as a kind of LocalBusiness, so matching by base type is not
        // limited to reservations.
        validator.setAcceptedTypes({&LocalBusiness::staticMetaObject});
        LodgingBusiness hotel;
        hotel.setName(QStringLiteral("Hotel"));
        QVERIFY(validator.isValidElement(hotel));
    }

    // JSON-LD in, only the complete elements back out, unchanged.
    void testJsonLdRoundTrip()
    {
        // Rejections are expected here but their messages are not compared, so the rule from
        // init() is cleared.
        QLoggingCategory::setFilterRules(QString());
        QFile file(QStringLiteral(TRIVARO_TEST_DATA_DIR "/util/validator-mixed.json"));
        QVERIFY(file.open(QFile::ReadOnly));
        const auto input = QJsonDocument::fromJson(file.readAll()).array();
        // Also catches a file that did not parse, which would give an empty array. Two of these
        // five elements should remain at the end.
        QCOMPARE(input.size(), 5);

        ExtractorValidator validator;
        QVector<QVariant> valid;
        for (const auto &element : JsonLdDocument::fromJson(input)) {
            if (validator.isValidElement(element)) {
                valid.push_back(element);
            }
        }
        // The valid elements were collected in input order, so the output can be checked by index.
        const auto output = JsonLdDocument::toJson(valid);
        QCOMPARE(output.size(), 2);
        QCOMPARE(output.at(0).toObject().value(QLatin1String("reservationNumber")).toString(), QStringLiteral("COMPLETE1"));
        QCOMPARE(output.at(1).toObject().value(QLatin1String("reservationNumber")).toString(), QStringLiteral("COMPLETE2"));
        // Looks inside the nested objects to confirm that validation and the way back to JSON kept
        // their data and their concrete type.
        const auto flight = output.at(0).toObject().value(QLatin1String("reservationFor")).toObject();
        QCOMPARE(flight.value(QLatin1String("arrivalAirport")).toObject().value(QLatin1String("iataCode")).toString(), QStringLiteral("MUC"));
        QCOMPARE(output.at(1).toObject().value(QLatin1String("reservationFor")).toObject().value(QLatin1String("@type")).toString(),
                 QStringLiteral("LodgingBusiness"));
    }
};

// As above, no GUI is required, and the moc include has to follow the class.
QTEST_GUILESS_MAIN(ExtractorValidatorTest)

#include "extractorvalidatortest.moc"
