/*
 * Feeds extracted travel elements, written as JSON-LD or built from the data types, to an
 * ExtractorPostprocessor and checks what comes back: how many elements, in which order and with
 * which merged values. Elements go in through process() and come out of result(), and both can be
 * called again on the same object, which keeps what it was given earlier. A context date has to be
 * set before the process() call it is meant for. The helpers at the top build bookings whose small
 * differences decide whether elements are merged, folded into one another or kept apart. Larger
 * cases are compared with golden files.
 */
#include "post/extractorpostprocessor.h"

#include "support/bcbpbuilder.h"
#include "support/jsonfixture.h"
#include "support/jsonldfixture.h"
#include "support/testdata.h"

#include "datatypes/flight.h"
#include "datatypes/person.h"
#include "datatypes/reservation.h"
#include "datatypes/ticket.h"
#include "datatypes/traintrip.h"
#include "jsonld/jsonlddocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Trivaro;
using Test::jsonLdValue;

namespace {

// Uses a new post-processor for each call, so neither elements nor a context date carry over from
// one call to the next. The date is set before process() because later changes do not reach
// elements already processed. The default is a null QDateTime, meaning no context date.
QVector<QVariant> postprocessed(const QVector<QVariant> &elements, const QDateTime &contextDate = {})
{
    ExtractorPostprocessor postprocessor;
    postprocessor.setContextDate(contextDate);
    postprocessor.process(elements);
    return postprocessor.result();
}

// "%1" in @p pattern replaced by @p extra, which adds keys.
QVariant with(const char *pattern, const char *extra)
{
    // The marker follows a complete member, so a non-empty extra must start with a comma. An empty
    // one just removes the marker and leaves valid JSON.
    return jsonLdValue(QString::fromUtf8(pattern).arg(QString::fromUtf8(extra)));
}

// The marker stands inside the Flight object, so added keys land on the flight and not on the
// reservation. The pattern itself has no departure day or time; tests that need the flight to be
// identifiable add one.
const char *flightBooking = "{'@type': 'FlightReservation', 'reservationNumber': 'K7QX2P', 'reservationFor': {'@type': 'Flight', "
                            "'flightNumber': '400', 'airline': {'@type': 'Airline', 'iataCode': 'LH'}, "
                            "'departureAirport': {'@type': 'Airport', 'iataCode': 'FRA'}, "
                            "'arrivalAirport': {'@type': 'Airport', 'iataCode': 'JFK'} %1}}";

// A train booking from @p from to @p to, for one traveller.
QVariant trainBooking(const char *from, const char *departure, const char *to, const char *arrival, const char *extra = "")
{
    // All five values go into one arg() call, which replaces the markers in a single pass, so a
    // percent sign inside a value is not taken for another marker. The fifth marker stands after
    // the closing brace of the trip: extra keys such as a ticket belong to the reservation here,
    // unlike those added to flightBooking.
    return jsonLdValue(
        QStringLiteral("{'@type': 'TrainReservation', 'reservationNumber': '7QK2ZX', 'underName': {'@type': 'Person', "
                       "'name': 'Anna Berg'}, 'reservationFor': {'@type': 'TrainTrip', "
                       "'departureStation': {'@type': 'TrainStation', 'identifier': '%1'}, 'departureTime': '%2', "
                       "'arrivalStation': {'@type': 'TrainStation', 'identifier': '%3'}, 'arrivalTime': '%4'} %5}")
            .arg(QLatin1String(from), QLatin1String(departure), QLatin1String(to), QLatin1String(arrival), QLatin1String(extra)));
}

const char *hamburg = "ibnr:8002549";
const char *frankfurt = "ibnr:8000105";
const char *basel = "uic:8500010";

// Tests rely on the positions: 0 is the whole journey, 1 the first leg, 2 the second. The legs fit
// the journey exactly, leaving Hamburg at 08:01 and reaching Basel at 14:50, with 13 minutes to
// change in Frankfurt (11:38 to 11:51). Only the whole journey receives the extra keys.
QVector<QVariant> spanningJourney(const char *extra = "")
{
    return { trainBooking(hamburg, "2027-06-10T08:01:00", basel, "2027-06-10T14:50:00", extra),
        trainBooking(hamburg, "2027-06-10T08:01:00", frankfurt, "2027-06-10T11:38:00"),
        trainBooking(frankfurt, "2027-06-10T11:51:00", basel, "2027-06-10T14:50:00") };
}

QString stationsOf(const QVariant &reservation)
{
    // If the reservation is for something other than a train trip, value() gives a
    // default-constructed trip instead of an error, so a wrong type shows up as missing
    // identifiers in the compared text.
    const auto trip = JsonLd::convert<Reservation>(reservation).reservationFor().value<TrainTrip>();
    return trip.departureStation().identifier() + QLatin1String(" - ") + trip.arrivalStation().identifier();
}

// Gives one name per reservation in result order, so comparing the list checks the sorting as well
// as the travellers.
QStringList travellersOf(const QVector<QVariant> &reservations)
{
    QStringList names;
    for (const auto &reservation : reservations) {
        names.push_back(JsonLd::convert<Person>(JsonLd::convert<Reservation>(reservation).underName()).name());
    }
    return names;
}

QVector<QVariant> readJsonLd(const QByteArray &path)
{
    // Malformed JSON, or a top level that is not an array, turns into an empty array here. Such a
    // fixture therefore reads as having no elements and does not raise a parse error.
    return JsonLdDocument::fromJson(QJsonDocument::fromJson(Test::testData(path.constData())).array());
}

}

// Qt Test runs the private slots as tests and takes the rows of a test from the slot of the same
// name ending in _data. The class has no fields and each test makes its own post-processor, so the
// tests do not depend on their order.
class ExtractorPostprocessorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Documents of one booking and what post-processing makes of them, in autotests/data/post:
    // NAME.jsonld and NAME.expected.jsonld.
    void testScenarios_data()
    {
        QTest::addColumn<QByteArray>("scenario");
        QTest::addColumn<QDateTime>("contextDate");
        QTest::addColumn<QByteArray>("expected");

        const QDateTime none;
        QTest::newRow("two flights and the journey they make")
            << QByteArray("flight-connection") << none << QByteArray("flight-connection");
        QTest::newRow("two trains and the journey they make")
            << QByteArray("train-connection") << none << QByteArray("train-connection");
        QTest::newRow("booking e-mail and boarding pass")
            << QByteArray("boarding-pass") << QDateTime(QDate(2027, 3, 1), QTime(9, 0)) << QByteArray("boarding-pass");
        // Shares input and golden file with the row above but passes no context date, so the
        // result must be the same when the date has to come from the elements themselves.
        QTest::newRow("boarding pass dated by its modification")
            << QByteArray("boarding-pass") << none << QByteArray("boarding-pass");
        QTest::newRow("older and newer version of a booking")
            << QByteArray("booking-versions") << none << QByteArray("booking-versions");
        QTest::newRow("two travellers on one train") << QByteArray("train-travellers") << none << QByteArray("train-travellers");
        QTest::newRow("hotel, flight, restaurant and taxi of one day")
            << QByteArray("travel-day") << none << QByteArray("travel-day");
    }
    void testScenarios()
    {
        QFETCH(QByteArray, scenario);
        QFETCH(QDateTime, contextDate);
        QFETCH(QByteArray, expected);
        const auto result = postprocessed(readJsonLd("post/" + scenario + ".jsonld"), contextDate);
        const auto actual = QJsonDocument(JsonLdDocument::toJson(result)).toJson();
        // The golden file is parsed and written out again, so its indentation and the order of
        // keys within an object do not matter, while the order of the elements does. A golden file
        // that fails to parse gives empty text, which cannot equal a serialised array.
        const auto golden
            = QJsonDocument::fromJson(Test::testData(("post/" + expected + ".expected.jsonld").constData())).toJson();
        // The message is the complete actual output, since a bare comparison would not show which
        // element differs.
        QVERIFY2(actual == golden, actual.constData());
    }

    void testEmpty()
    {
        // Covers two separate cases: asking for a result before anything was processed, and
        // processing an empty list.
        QVERIFY(ExtractorPostprocessor().result().isEmpty());
        ExtractorPostprocessor postprocessor;
        postprocessor.process({});
        QVERIFY(postprocessor.result().isEmpty());
    }

    // Without a day, a flight number is no identity: the same flight leaves every day.
    void testDuplicates_data()
    {
        QTest::addColumn<QVariant>("element");
        QTest::addColumn<int>("count");
        QTest::newRow("with departure day") << with(flightBooking, ", 'departureDay': '2027-04-20'") << 1;
        QTest::newRow("with departure time") << with(flightBooking, ", 'departureTime': '2027-04-20T10:00:00'") << 1;
        QTest::newRow("without either") << with(flightBooking, "") << 2;
        // Two identical persons become one, so equality is enough for this type. It is not enough
        // for the undated flight booking in the row above, where both copies stay.
        QTest::newRow("values of a type without a rule")
            << jsonLdValue(QStringLiteral("{'@type': 'Person', 'name': 'Jan Holm'}")) << 1;
    }
    void testDuplicates()
    {
        QFETCH(QVariant, element);
        QTEST(postprocessed({ element, element }).size(), "count");
    }

    void testFoldsLooseTrip()
    {
        // The ticket is on the booking only, while train number and platform are on the loose trip
        // only. The values checked below can thus be traced to the element they came from.
        const auto booking = trainBooking(hamburg, "2027-06-10T08:01:00", frankfurt, "2027-06-10T11:38:00",
            ", 'reservedTicket': {'@type': 'Ticket', 'ticketToken': 'qrCode:ABC'}");
        const auto trip
            = jsonLdValue(QStringLiteral("{'@type': 'TrainTrip', 'trainNumber': 'ICE 71', 'departurePlatform': '14', "
                                         "'departureStation': {'@type': 'TrainStation', 'identifier': 'ibnr:8002549'}, "
                                         "'arrivalStation': {'@type': 'TrainStation', 'identifier': 'ibnr:8000105'}, "
                                         "'departureTime': '2027-06-10T08:01:00', 'arrivalTime': '2027-06-10T11:38:00'}"));
        // Whichever element comes first, the trip must go into the reservation, leaving a
        // TrainReservation and not a bare TrainTrip.
        for (const auto &elements : { QVector<QVariant> { booking, trip }, QVector<QVariant> { trip, booking } }) {
            const auto result = postprocessed(elements);
            QCOMPARE(result.size(), 1);
            QVERIFY(JsonLd::isA<TrainReservation>(result.at(0)));
            const auto folded = result.at(0).value<TrainReservation>().reservationFor().value<TrainTrip>();
            QCOMPARE(folded.departurePlatform(), QStringLiteral("14"));
            QCOMPARE(folded.trainNumber(), QStringLiteral("ICE 71"));
            // Neither input has coordinates, so they must have been added during post-processing.
            QVERIFY(folded.departureStation().geo().isValid());
        }
    }

    // Two travellers on one flight: the flight goes into both bookings.
    void testFoldsIntoEveryReservation()
    {
        // Only the traveller's name varies. Number and flight are the same in both bookings, so
        // the name alone keeps them from being merged into one.
        const QString booking = QStringLiteral(
            "{'@type': 'FlightReservation', 'reservationNumber': 'K7QX2P', 'underName': {'@type': 'Person', 'name': '%1'}, "
            "'reservationFor': {'@type': 'Flight', 'flightNumber': '400', 'airline': {'@type': 'Airline', 'iataCode': 'LH'}, "
            "'departureAirport': {'@type': 'Airport', 'iataCode': 'FRA'}, 'arrivalAirport': {'@type': 'Airport', 'iataCode': "
            "'JFK'}, "
            "'departureTime': '2027-04-20T10:00:00'}}");
        // Has no arrival airport, yet must still match the bookings by what it does have. The gate
        // appears only here.
        const auto flight = jsonLdValue(QStringLiteral(
            "{'@type': 'Flight', 'flightNumber': '400', 'airline': {'@type': 'Airline', 'iataCode': 'LH'}, 'departureGate': "
            "'B44', "
            "'departureAirport': {'@type': 'Airport', 'iataCode': 'FRA'}, 'departureTime': '2027-04-20T10:00:00'}"));
        // The loose flight stands between the bookings, so it has to reach one that came before it
        // and one that comes after.
        const auto result = postprocessed({ jsonLdValue(booking.arg(QLatin1String("Jan Holm"))), flight,
            jsonLdValue(booking.arg(QLatin1String("Anna Berg"))) });
        // Jan Holm is passed first but Anna Berg is expected first, so the result does not simply
        // follow input order.
        QCOMPARE(travellersOf(result), (QStringList { QStringLiteral("Anna Berg"), QStringLiteral("Jan Holm") }));
        for (const auto &reservation : result) {
            QCOMPARE(
                reservation.value<FlightReservation>().reservationFor().value<Flight>().departureGate(), QStringLiteral("B44"));
        }
    }

    // Folding runs after normalisation, so a raw loose trip does not lay raw values over clean ones.
    void testNormalizesLooseTrips()
    {
        const auto trip = jsonLdValue(
            QStringLiteral("{'@type': 'Flight', 'flightNumber': ' 400 ', 'airline': {'@type': 'Airline', 'iataCode': 'LH'}, "
                           "'departureAirport': {'@type': 'Airport', 'iataCode': 'FRA', 'name': 'Frankfurt (Terminal 1)'}, "
                           "'departureTime': '2027-04-20T10:00:00'}"));
        const auto result = postprocessed({ with(flightBooking, ", 'departureTime': '2027-04-20T10:00:00'"), trip });
        QCOMPARE(result.size(), 1);
        const auto flight = result.at(0).value<FlightReservation>().reservationFor().value<Flight>();
        QCOMPARE(flight.departureAirport().name(), QStringLiteral("Frankfurt"));
        QCOMPARE(flight.departureTerminal(), QStringLiteral("1"));
        QCOMPARE(flight.flightNumber(), QStringLiteral("400"));
        // The input time has no zone or offset. This checks only that a time zone was attached,
        // not which one.
        QCOMPARE(flight.departureTime().timeSpec(), Qt::TimeZone);
    }

    void testSpanningTrips_data()
    {
        QTest::addColumn<QVector<QVariant>>("elements");
        QTest::addColumn<QStringList>("expected");

        const auto journey = spanningJourney();
        const QString firstLeg = QLatin1String(hamburg) + QLatin1String(" - ") + QLatin1String(frankfurt);
        const QString secondLeg = QLatin1String(frankfurt) + QLatin1String(" - ") + QLatin1String(basel);
        const QString whole = QLatin1String(hamburg) + QLatin1String(" - ") + QLatin1String(basel);
        // The two legs together cover the whole journey, so its booking is dropped.
        QTest::newRow("journey and both legs") << journey << QStringList { firstLeg, secondLeg };
        QTest::newRow("journey after its legs")
            << QVector<QVariant> { journey.at(1), journey.at(2), journey.at(0) } << QStringList { firstLeg, secondLeg };
        // With only one leg present, dropping the whole journey would lose the part from Frankfurt
        // to Basel, so both stay. They leave at the same minute, and the whole journey is expected
        // first.
        QTest::newRow("journey and its first leg")
            << QVector<QVariant> { journey.at(0), journey.at(1) } << QStringList { whole, firstLeg };
        auto other = spanningJourney();
        // The second leg now arrives at 14:52 and the journey at 14:50. Those two minutes are
        // enough for the legs not to count as the same journey, so all three bookings are kept.
        other[2] = trainBooking(frankfurt, "2027-06-10T11:51:00", basel, "2027-06-10T14:52:00");
        QTest::newRow("second leg arrives later") << other << QStringList { whole, firstLeg, secondLeg };
        // The legs take the first journey's ticket, and with it a seat that the second journey's
        // booking does not have.
        const char *seat12A = ", 'reservedTicket': {'@type': 'Ticket', 'ticketedSeat': {'@type': 'Seat', 'seatNumber': '12A'}}";
        const char *seat14C = ", 'reservedTicket': {'@type': 'Ticket', 'ticketedSeat': {'@type': 'Seat', 'seatNumber': '14C'}}";
        // Four bookings go in and three come out. The first journey is absorbed and its seat 12A
        // passes to the legs; the second has 14C, which would be lost if it were dropped too, so
        // it stays.
        QTest::newRow("legs take a seat of one of two journeys")
            << QVector<QVariant> { spanningJourney(seat12A).at(0), spanningJourney(seat14C).at(0), journey.at(1), journey.at(2) }
            << QStringList { whole, firstLeg, secondLeg };
    }
    void testSpanningTrips()
    {
        QFETCH(QVector<QVariant>, elements);
        QStringList trips;
        for (const auto &reservation : postprocessed(elements)) {
            trips.push_back(stationsOf(reservation));
        }
        QTEST(trips, "expected");
    }

    // What the whole journey's booking carries goes to the legs that lack it.
    void testSpanningTripHandsOnTicketAndDocuments()
    {
        auto elements
            = spanningJourney(", 'subjectOf': ['ticket-pdf'], 'reservedTicket': {'@type': 'Ticket', 'ticketToken': 'qrCode:W'}");
        // value() returns a copy, so the changed reservation has to be written back into the list
        // below to take effect.
        auto secondLeg = elements.at(2).value<TrainReservation>();
        Ticket own;
        own.setTicketToken(QStringLiteral("qrCode:L2"));
        secondLeg.setReservedTicket(own);
        secondLeg.setSubjectOf({ QStringLiteral("leg-pdf") });
        elements[2] = secondLeg;

        const auto result = postprocessed(elements);
        QCOMPARE(result.size(), 2);
        const auto first = result.at(0).value<TrainReservation>();
        const auto second = result.at(1).value<TrainReservation>();
        // The first leg had neither ticket nor document and takes both from the whole journey. The
        // second keeps its own token, and its document list is left as it was, without ticket-pdf
        // being appended.
        QCOMPARE(first.subjectOf(), QVariantList { QStringLiteral("ticket-pdf") });
        QCOMPARE(JsonLd::convert<Ticket>(first.reservedTicket()).ticketToken(), QStringLiteral("qrCode:W"));
        QCOMPARE(second.subjectOf(), QVariantList { QStringLiteral("leg-pdf") });
        QCOMPARE(JsonLd::convert<Ticket>(second.reservedTicket()).ticketToken(), QStringLiteral("qrCode:L2"));
    }

    // A later result folds again over everything, the elements folded before included.
    void testProcessAfterResult()
    {
        ExtractorPostprocessor postprocessor;
        postprocessor.process({ with(flightBooking, ", 'departureTime': '2027-04-20T10:00:00'") });
        QCOMPARE(postprocessor.result().size(), 1);
        // Asking twice without new input must not change the result.
        QCOMPARE(postprocessor.result().size(), 1);

        // Names no airports at all; airline, flight number and departure time are what tie it to
        // the booking processed earlier.
        postprocessor.process({ jsonLdValue(QStringLiteral("{'@type': 'Flight', 'flightNumber': '400', 'airline': {'@type': "
                                                           "'Airline', 'iataCode': 'LH'}, 'departureGate': 'B44', "
                                                           "'departureTime': '2027-04-20T10:00:00'}")) });
        const auto result = postprocessor.result();
        QCOMPARE(result.size(), 1);
        QCOMPARE(result.at(0).value<FlightReservation>().reservationFor().value<Flight>().departureGate(), QStringLiteral("B44"));
    }

    void testKeepsIncompleteElements()
    {
        ExtractorPostprocessor postprocessor;
        postprocessor.setValidationEnabled(true);
        // A reservation number without any flight. Turning validation on must not remove it from
        // the result.
        postprocessor.process({ jsonLdValue(QStringLiteral("{'@type': 'FlightReservation', 'reservationNumber': 'K7QX2P'}")) });
        QCOMPARE(postprocessor.result().size(), 1);
    }

    // The context date places a boarding pass's day of flight; only later elements see a new one.
    void testContextDate()
    {
        Test::BcbpLeg leg;
        leg.from = "HAM";
        leg.to = "MUC";
        // A day of the year without a year, which is why the pass needs a context date. Day 75 is
        // 16 March in 2023 (31 + 28 + 16) and 15 March in the leap year 2024 (31 + 29 + 15).
        leg.dayOfFlight = 75;
        Ticket pass;
        pass.setTicketToken(QLatin1String("aztecCode:") + QString::fromLatin1(Test::bcbpPass("HOLM/JAN", { leg })));
        FlightReservation reservation;
        reservation.setReservedTicket(pass);
        const auto dayOf = [](const QVariant &element) {
            return element.value<FlightReservation>().reservationFor().value<Flight>().departureDay();
        };

        ExtractorPostprocessor postprocessor;
        postprocessor.setContextDate(QDateTime(QDate(2023, 3, 1), QTime(12, 0)));
        postprocessor.process({ reservation });
        // Changed after process() but before result(): the element already taken in must keep its
        // 2023 date.
        postprocessor.setContextDate(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
        auto result = postprocessor.result();
        QCOMPARE(result.size(), 1);
        QCOMPARE(dayOf(result.at(0)), QDate(2023, 3, 16));

        // The same reservation again, now dated by the 2024 context. The days of flight differ, so
        // the two are not merged, and the earlier one comes first.
        postprocessor.process({ reservation });
        result = postprocessor.result();
        QCOMPARE(result.size(), 2);
        QCOMPARE(dayOf(result.at(0)), QDate(2023, 3, 16));
        QCOMPARE(dayOf(result.at(1)), QDate(2024, 3, 15));
    }

    // Merging compares every element with every other: a huge input is cut, not worked through.
    void testElementLimit()
    {
        // Bookings told apart by their numbers alone, which is quickly seen.
        QVector<QVariant> elements;
        for (int i = 0; i < 1200; ++i) {
            FlightReservation reservation;
            reservation.setReservationNumber(QString::number(i));
            elements.push_back(reservation);
        }
        ExtractorPostprocessor postprocessor;
        // The expected warning must be registered before the call that prints it, and the test
        // fails if it never appears. Of 1200 bookings 1000 are taken, which leaves 200 ignored.
        QTest::ignoreMessage(QtWarningMsg, "Post-processing at most 1000 elements, ignoring 200");
        postprocessor.process(elements);
        QTest::ignoreMessage(QtWarningMsg, "Post-processing at most 1000 elements, ignoring 1");
        // The limit counts across calls: 1000 elements are already held, so this one is ignored
        // even though it repeats a booking among them.
        postprocessor.process({ elements.at(0) });
        QCOMPARE(postprocessor.result().size(), 1000);
    }

    void testMove()
    {
        ExtractorPostprocessor postprocessor;
        postprocessor.process({ with(flightBooking, "") });
        ExtractorPostprocessor moved(std::move(postprocessor));
        QCOMPARE(moved.result().size(), 1);
        // Assigns to an object that has been moved from, which must be usable again afterwards and
        // hold the element.
        postprocessor = std::move(moved);
        QCOMPARE(postprocessor.result().size(), 1);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(ExtractorPostprocessorTest)

#include "extractorpostprocessortest.moc"
