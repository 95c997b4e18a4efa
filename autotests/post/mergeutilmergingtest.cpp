/*
 * Checks what merging two values of the same kind yields: which side wins for each sort of
 * property, and what happens to absent, mismatching or nested values. Tests build a left and a
 * right value, either through setters or from JSON-LD text, pass them to MergeUtil::merge() and
 * read single properties of the result. The right side often wins a tie, so many tests also swap
 * the sides or add a row in which the left value has to survive. Expected warnings are announced
 * before the merge that logs them.
 */
#include "support/jsonldfixture.h"
#include "support/messagecapture.h"

#include "datatypes/flight.h"
#include "datatypes/organization.h"
#include "datatypes/person.h"
#include "datatypes/place.h"
#include "datatypes/reservation.h"
#include "datatypes/ticket.h"
#include "datatypes/traintrip.h"
#include "jsonld/jsonlddocument.h"
#include "post/mergeutil.h"

#include <QDateTime>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

using namespace Trivaro;
using Test::jsonLdValue;

namespace {

// Gives 10:00 on the same day as inZone(), so that values differ only in how their time zone is
// stated. With Qt::LocalTime it stands for a floating time, one without a zone of its own.
QDateTime wallClock(Qt::TimeSpec spec)
{
    return QDateTime(QDate(2024, 3, 10), QTime(10, 0), spec);
}

// The clock reading is fixed, not the instant: 10:00 in Europe/Berlin is 09:00 UTC on this day,
// 10:00 in Asia/Tokyo is 01:00 UTC.
QDateTime inZone(const char *zone)
{
    return QDateTime(QDate(2024, 3, 10), QTime(10, 0), QTimeZone(zone));
}

QVariant flightAt(const QDateTime &departure)
{
    Flight flight;
    flight.setDepartureTime(departure);
    return flight;
}

// Each ticket gets the same name, so testTicketTokens() can tell that the ticket itself was merged
// and not just its token.
QVariant ticketWith(const QString &token)
{
    Ticket ticket;
    ticket.setName(QStringLiteral("Flexpreis"));
    ticket.setTicketToken(token);
    return ticket;
}

// The name that the spelling rows merge: of the airline, the traveller or the place.
QString spelledName(const QVariant &merged)
{
    // The type of the merged value selects the name to read. Anything that is neither a flight nor
    // a reservation is taken as a place, so a row of another kind needs a branch of its own.
    if (JsonLd::isA<Flight>(merged)) {
        return merged.value<Flight>().airline().name();
    }
    if (JsonLd::canConvert<Reservation>(merged)) {
        return JsonLd::convert<Person>(JsonLd::convert<Reservation>(merged).underName()).name();
    }
    return JsonLd::convert<Place>(merged).name();
}

// Puts the list into a reservation because the merge works on whole objects; testDocumentIds()
// reads it back through subjectOf().
QVariant withDocuments(const QVariantList &ids)
{
    TrainReservation reservation;
    reservation.setSubjectOf(ids);
    return reservation;
}

}

// QTest runs the private slots by itself and pairs a method with its _data method by name, so the
// two have to be renamed together.
class MergeUtilMergingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // An invalid QVariant counts as absent: the other side is returned, and two absent sides give
    // an invalid result.
    void testNull()
    {
        const auto person = jsonLdValue(QStringLiteral("{'@type': 'Person', 'name': 'Jan Holm'}"));
        QCOMPARE(MergeUtil::merge(person, QVariant()).value<Person>().name(), QStringLiteral("Jan Holm"));
        QCOMPARE(MergeUtil::merge(QVariant(), person).value<Person>().name(), QStringLiteral("Jan Holm"));
        QVERIFY(!MergeUtil::merge(QVariant(), QVariant()).isValid());
    }

    void testTypeMismatch()
    {
        const auto flight = jsonLdValue(QStringLiteral("{'@type': 'FlightReservation', 'reservationNumber': 'X1'}"));
        const auto train = jsonLdValue(QStringLiteral("{'@type': 'TrainReservation', 'reservationNumber': 'X1'}"));
        // ignoreMessage() has to come before the merge. It also makes the test fail if the warning
        // does not appear, so the text and the left-to-right order of the types are part of the
        // check.
        QTest::ignoreMessage(QtWarningMsg,
            "type mismatch during merging: QVariant(Trivaro::FlightReservation, ) QVariant(Trivaro::TrainReservation, )");
        // Equal reservation numbers do not help: at the top level different types give no result
        // at all.
        QVERIFY(!MergeUtil::merge(flight, train).isValid());

        // Inside, the mismatching value is absent and the left one stays.
        const auto onFlight = jsonLdValue(QStringLiteral("{'@type': 'TrainReservation', 'reservationFor': {'@type': 'Flight', "
                                                         "'flightNumber': 'LH 400'}}"));
        const auto onTrain = jsonLdValue(QStringLiteral("{'@type': 'TrainReservation', 'reservationNumber': 'X1', "
                                                        "'reservationFor': {'@type': 'TrainTrip', 'trainNumber': 'ICE 1'}}"));
        QTest::ignoreMessage(
            QtWarningMsg, "type mismatch during merging: QVariant(Trivaro::Flight, ) QVariant(Trivaro::TrainTrip, )");
        const auto merged = MergeUtil::merge(onFlight, onTrain).value<TrainReservation>();
        // The number exists only on the right, so finding it shows that the rest of the
        // reservation was still merged around the mismatch.
        QCOMPARE(merged.reservationNumber(), QStringLiteral("X1"));
        QCOMPARE(merged.reservationFor().value<Flight>().flightNumber(), QStringLiteral("LH 400"));
    }

    // A pick-up location is a Place that may hold an Airport: the airport and what only it has
    // survive, whichever side holds it, and the other side's details are merged in.
    void testDerivedDataInBaseHandle_data()
    {
        QTest::addColumn<bool>("airportOnRight");
        QTest::newRow("airport on the right") << true;
        QTest::newRow("airport on the left") << false;
    }

    void testDerivedDataInBaseHandle()
    {
        QFETCH(bool, airportOnRight);
        Place town;
        town.setName(QStringLiteral("Frankfurt"));
        town.setTelephone(QStringLiteral("+49 69 1"));
        Airport airport;
        airport.setName(QStringLiteral("Frankfurt Airport"));
        airport.setIataCode(QStringLiteral("FRA"));
        RentalCarReservation inTown;
        inTown.setPickupLocation(town);
        RentalCarReservation atAirport;
        atAirport.setPickupLocation(airport);
        const QVariant lhs = QVariant::fromValue(airportOnRight ? inTown : atAirport);
        const QVariant rhs = QVariant::fromValue(airportOnRight ? atAirport : inTown);

        // The location is read from the JSON form because its "@type" shows the type that is
        // really held, which a plain Place would hide. The telephone comes from the town, the IATA
        // code from the airport.
        const QJsonObject location
            = JsonLdDocument::toJson(MergeUtil::merge(lhs, rhs)).value(QLatin1String("pickupLocation")).toObject();
        QCOMPARE(location.value(QLatin1String("@type")).toString(), QStringLiteral("Airport"));
        QCOMPARE(location.value(QLatin1String("iataCode")).toString(), QStringLiteral("FRA"));
        QCOMPARE(location.value(QLatin1String("telephone")).toString(), QStringLiteral("+49 69 1"));
    }

    void testModifiedTimeOrder_data()
    {
        QTest::addColumn<QString>("leftModified");
        QTest::addColumn<QString>("rightModified");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("status");
        // The side modified later is treated as the newer one. Here left is at 10:00 and right at
        // 09:00, so the number and the status of the left reservation win.
        QTest::newRow("right modified earlier")
            << QStringLiteral("2024-03-01T10:00:00+01:00") << QStringLiteral("2024-03-01T09:00:00+01:00")
            << QStringLiteral("ABC123") << int(Reservation::ReservationConfirmed);
        QTest::newRow("right modified later")
            << QStringLiteral("2024-03-01T09:00:00+01:00") << QStringLiteral("2024-03-01T10:00:00+01:00")
            << QStringLiteral("XYZ789") << int(Reservation::ReservationCancelled);
        // On equal times, or when the left one is missing, the right side wins as in an ordinary
        // merge.
        QTest::newRow("same time") << QStringLiteral("2024-03-01T10:00:00+01:00") << QStringLiteral("2024-03-01T10:00:00+01:00")
                                   << QStringLiteral("XYZ789") << int(Reservation::ReservationCancelled);
        QTest::newRow("left time missing") << QString() << QStringLiteral("2024-03-01T09:00:00+01:00") << QStringLiteral("XYZ789")
                                           << int(Reservation::ReservationCancelled);
    }
    void testModifiedTimeOrder()
    {
        QFETCH(QString, leftModified);
        QFETCH(QString, rightModified);
        QFETCH(QString, number);
        QFETCH(int, status);
        // No status is set on the left. The row that expects ReservationConfirmed relies on that
        // being the default of a new reservation.
        FlightReservation left;
        left.setReservationNumber(QStringLiteral("ABC123"));
        // An empty text gives an invalid QDateTime, which is how the row with the missing time
        // gets its absent value.
        left.setModifiedTime(QDateTime::fromString(leftModified, Qt::ISODate));
        FlightReservation right;
        right.setReservationNumber(QStringLiteral("XYZ789"));
        right.setReservationStatus(Reservation::ReservationCancelled);
        right.setModifiedTime(QDateTime::fromString(rightModified, Qt::ISODate));
        const auto merged = MergeUtil::merge(left, right).value<FlightReservation>();
        QCOMPARE(merged.reservationNumber(), number);
        QCOMPARE(int(merged.reservationStatus()), status);
    }

    void testDerivedTypeSurvives()
    {
        const auto local
            = jsonLdValue(QStringLiteral("{'@type': 'LocalBusiness', 'name': 'Hotel Adler', 'telephone': '+49 30 1'}"));
        const auto lodging = jsonLdValue(QStringLiteral("{'@type': 'LodgingBusiness', 'email': 'info@example.org'}"));
        // Both orders must give the derived type, although the name and telephone come from the
        // LocalBusiness and only the email from the LodgingBusiness.
        for (const auto &merged : { MergeUtil::merge(local, lodging), MergeUtil::merge(lodging, local) }) {
            QCOMPARE(merged.userType(), qMetaTypeId<LodgingBusiness>());
            const auto hotel = merged.value<LodgingBusiness>();
            QCOMPARE(hotel.name(), QStringLiteral("Hotel Adler"));
            QCOMPARE(hotel.telephone(), QStringLiteral("+49 30 1"));
            QCOMPARE(hotel.email(), QStringLiteral("info@example.org"));
        }
    }

    void testSpellings_data()
    {
        QTest::addColumn<QVariant>("lhs");
        QTest::addColumn<QVariant>("rhs");
        QTest::addColumn<QString>("expected");
        const auto value = [](const char *text) { return jsonLdValue(QString::fromUtf8(text)); };
        // Mixed case is preferred to all capitals. The better spelling stands on the left in this
        // row and on the right in the next, and testSpellings() swaps the sides as well.
        QTest::newRow("airline name") << value(
            "{'@type': 'Flight', 'airline': {'@type': 'Airline', 'name': 'Lufthansa', 'iataCode': 'LH'}}")
                                      << value("{'@type': 'Flight', 'airline': {'@type': 'Airline', 'name': 'LUFTHANSA'}}")
                                      << QStringLiteral("Lufthansa");
        QTest::newRow("person name") << value(
            "{'@type': 'TrainReservation', 'underName': {'@type': 'Person', 'name': 'JAN HOLM'}}")
                                     << value(
                                            "{'@type': 'TrainReservation', 'underName': {'@type': 'Person', 'name': 'Jan Holm'}}")
                                     << QStringLiteral("Jan Holm");
        // Both spellings have the same length, so the one that keeps its diacritics has to win on
        // that ground.
        QTest::newRow("place name with diacritics")
            << value("{'@type': 'TrainStation', 'name': 'Zürich HB'}") << value("{'@type': 'TrainStation', 'name': 'ZURICH HB'}")
            << QStringLiteral("Zürich HB");
        QTest::newRow("longer name") << value("{'@type': 'TrainStation', 'name': 'Berlin'}")
                                     << value("{'@type': 'TrainStation', 'name': 'Berlin Hbf'}") << QStringLiteral("Berlin Hbf");
        // A missing name and an empty one are treated alike: neither replaces an existing name.
        QTest::newRow("name on the left only")
            << value("{'@type': 'TrainStation', 'name': 'Berlin'}")
            << value("{'@type': 'TrainStation', 'identifier': 'uic:8011160'}") << QStringLiteral("Berlin");
        QTest::newRow("empty name on the right") << value("{'@type': 'TrainStation', 'name': 'Berlin'}")
                                                 << value("{'@type': 'TrainStation', 'name': ''}") << QStringLiteral("Berlin");
    }
    void testSpellings()
    {
        QFETCH(QVariant, lhs);
        QFETCH(QVariant, rhs);
        QFETCH(QString, expected);
        // Merging in both orders proves that the spelling decides and not the side, in contrast to
        // most properties, where the right value replaces the left.
        QCOMPARE(spelledName(MergeUtil::merge(lhs, rhs)), expected);
        QCOMPARE(spelledName(MergeUtil::merge(rhs, lhs)), expected);
    }

    void testPersonParts()
    {
        Person left;
        left.setGivenName(QStringLiteral("JAN"));
        left.setFamilyName(QStringLiteral("Holm"));
        left.setEmail(QStringLiteral("jan@example.org"));
        Person right;
        right.setGivenName(QStringLiteral("Jan"));
        right.setFamilyName(QStringLiteral("HOLM"));
        right.setName(QStringLiteral("JAN HOLM"));
        TrainReservation lhs;
        lhs.setUnderName(left);
        TrainReservation rhs;
        rhs.setUnderName(right);
        // Each part is chosen on its own: the given name comes from the right, the family name
        // from the left. The full name has no rival, so it stays in capitals and is not rebuilt
        // from the better parts.
        const auto person = MergeUtil::merge(lhs, rhs).value<TrainReservation>().underName().value<Person>();
        QCOMPARE(person.givenName(), QStringLiteral("Jan"));
        QCOMPARE(person.familyName(), QStringLiteral("Holm"));
        QCOMPARE(person.name(), QStringLiteral("JAN HOLM"));
        QCOMPARE(person.email(), QStringLiteral("jan@example.org"));
    }

    void testDateTimes_data()
    {
        QTest::addColumn<QDateTime>("lhs");
        QTest::addColumn<QDateTime>("rhs");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<QByteArray>("zone");
        const auto floating = wallClock(Qt::LocalTime);
        const auto berlin = inZone("Europe/Berlin");
        // A named zone beats a floating or UTC time on either side, since it tells the most about
        // the place of departure.
        QTest::newRow("named zone, then floating") << berlin << floating << berlin << QByteArray("Europe/Berlin");
        QTest::newRow("floating, then named zone") << floating << berlin << berlin << QByteArray("Europe/Berlin");
        QTest::newRow("named zone, then UTC") << berlin << wallClock(Qt::UTC) << berlin << QByteArray("Europe/Berlin");
        // A QTimeZone made from "UTC" has another time spec than Qt::UTC but must be ranked the
        // same, below a real zone.
        QTest::newRow("named zone, then UTC zone") << berlin << inZone("UTC") << berlin << QByteArray("Europe/Berlin");
        // Between two named zones the right side wins, even though the instants differ: 01:00 UTC
        // replaces 09:00 UTC.
        QTest::newRow("two named zones") << berlin << inZone("Asia/Tokyo") << inZone("Asia/Tokyo") << QByteArray("Asia/Tokyo");
        QTest::newRow("UTC zone, then named zone") << inZone("UTC") << berlin << berlin << QByteArray("Europe/Berlin");
        // UTC in turn beats a floating time.
        QTest::newRow("floating, then UTC") << floating << wallClock(Qt::UTC) << wallClock(Qt::UTC) << QByteArray("UTC");
        QTest::newRow("named zone, then missing") << berlin << QDateTime() << berlin << QByteArray("Europe/Berlin");
        // The empty zone marks a floating result, whose zone id depends on the machine;
        // testDateTimes() then takes the id from the expected value.
        QTest::newRow("missing, then floating") << QDateTime() << floating << floating << QByteArray();
    }
    void testDateTimes()
    {
        QFETCH(QDateTime, lhs);
        QFETCH(QDateTime, rhs);
        QFETCH(QDateTime, expected);
        QFETCH(QByteArray, zone);
        const auto merged = MergeUtil::merge(flightAt(lhs), flightAt(rhs)).value<Flight>().departureTime();
        // QDateTime equality compares instants only. On a machine set to Berlin time the floating
        // and the zoned value would be equal, so the time spec and the zone id are checked
        // separately.
        QCOMPARE(merged, expected);
        QCOMPARE(merged.timeSpec(), expected.timeSpec());
        QCOMPARE(merged.timeZone().id(), zone.isEmpty() ? expected.timeZone().id() : zone);
    }

    void testTicketTokens_data()
    {
        QTest::addColumn<QString>("lhs");
        QTest::addColumn<QString>("rhs");
        QTest::addColumn<QString>("expected");
        const auto url = QStringLiteral("https://example.org/ticket/1");
        // A barcode outranks a URL on either side, whatever their lengths.
        QTest::newRow("barcode, then URL") << QStringLiteral("qrcode:ABC") << url << QStringLiteral("qrcode:ABC");
        QTest::newRow("URL, then barcode") << url << QStringLiteral("qrcode:ABC") << QStringLiteral("qrcode:ABC");
        QTest::newRow("longer barcode on the left")
            << QStringLiteral("qrcode:ABCDEF") << QStringLiteral("qrcode:ABC") << QStringLiteral("qrcode:ABCDEF");
        // Only the payload is measured, not the prefix: the left text is longer as a whole, 12
        // characters against 10, but its payload AB has 2 characters against 3 for ABC.
        QTest::newRow("longer barcode on the right")
            << QStringLiteral("azteccode:AB") << QStringLiteral("qrcode:ABC") << QStringLiteral("qrcode:ABC");
        // Payloads of equal length are a tie, which goes to the right side.
        QTest::newRow("equal lengths") << QStringLiteral("qrcode:ABC") << QStringLiteral("azteccode:XYZ")
                                       << QStringLiteral("azteccode:XYZ");
        // Five bytes against four characters.
        QTest::newRow("binary payload counts bytes")
            << QStringLiteral("aztecbin:AAECAwQ=") << QStringLiteral("qrcode:ABCD") << QStringLiteral("aztecbin:AAECAwQ=");
        // With no barcode on either side the right token wins. Plain text without a barcode prefix
        // gets no preference either, as the next row shows.
        QTest::newRow("two URLs") << url << QStringLiteral("https://example.org/ticket/2")
                                  << QStringLiteral("https://example.org/ticket/2");
        QTest::newRow("plain text, then URL") << QStringLiteral("ABC") << url << url;
        QTest::newRow("barcode, then none") << QStringLiteral("qrcode:ABC") << QString() << QStringLiteral("qrcode:ABC");
    }
    void testTicketTokens()
    {
        QFETCH(QString, lhs);
        QFETCH(QString, rhs);
        QFETCH(QString, expected);
        TrainReservation left;
        left.setReservedTicket(ticketWith(lhs));
        TrainReservation right;
        right.setReservedTicket(ticketWith(rhs));
        const auto ticket = MergeUtil::merge(left, right).value<TrainReservation>().reservedTicket().value<Ticket>();
        QCOMPARE(ticket.ticketToken(), expected);
        QCOMPARE(ticket.name(), QStringLiteral("Flexpreis"));
    }

    void testNestedValues()
    {
        const auto lhs = jsonLdValue(QStringLiteral("{'@type': 'FlightReservation', 'reservationNumber': 'X1', 'reservationFor': "
                                                    "{'@type': 'Flight', 'flightNumber': '400', 'departureAirport': "
                                                    "{'@type': 'Airport', 'iataCode': 'FRA'}}}"));
        const auto rhs
            = jsonLdValue(QStringLiteral("{'@type': 'FlightReservation', 'airplaneSeat': '12A', 'reservationFor': "
                                         "{'@type': 'Flight', 'departureGate': 'B20', 'departureAirport': "
                                         "{'@type': 'Airport', 'name': 'Frankfurt', 'geo': {'@type': 'GeoCoordinates', "
                                         "'latitude': 50.03, 'longitude': 8.56}}}}"));
        // The sides complement each other on three levels: reservation, flight and airport. A
        // merge that replaced nested objects as a whole would lose the flight number and the IATA
        // code, which exist only on the left.
        const auto reservation = MergeUtil::merge(lhs, rhs).value<FlightReservation>();
        QCOMPARE(reservation.reservationNumber(), QStringLiteral("X1"));
        QCOMPARE(reservation.airplaneSeat(), QStringLiteral("12A"));
        const auto flight = reservation.reservationFor().value<Flight>();
        QCOMPARE(flight.flightNumber(), QStringLiteral("400"));
        QCOMPARE(flight.departureGate(), QStringLiteral("B20"));
        QCOMPARE(flight.departureAirport().iataCode(), QStringLiteral("FRA"));
        QCOMPARE(flight.departureAirport().name(), QStringLiteral("Frankfurt"));
        // The literal is a float because QCOMPARE needs both sides to have the same type and 50.03
        // has no exact binary form.
        QCOMPARE(flight.departureAirport().geo().latitude(), 50.03f);
    }

    void testNumbersAndLists()
    {
        const auto lhs
            = jsonLdValue(QStringLiteral("{'@type': 'FoodEstablishmentReservation', 'partySize': 4, "
                                         "'reservationStatus': 'http://schema.org/ReservationCancelled', "
                                         "'potentialAction': [{'@type': 'ViewAction', 'target': 'https://example.org/a'}]}"));
        const auto rhs = jsonLdValue(QStringLiteral("{'@type': 'FoodEstablishmentReservation', 'partySize': 2}"));
        // Numbers and enumerations are never absent: the right side's always win.
        const auto merged = MergeUtil::merge(lhs, rhs).value<FoodEstablishmentReservation>();
        QCOMPARE(merged.partySize(), 2);
        // The right text names no status, yet its default still replaces the cancelled state of
        // the left.
        QCOMPARE(merged.reservationStatus(), Reservation::ReservationConfirmed);
        // An empty list does count as absent, so the one action of the left side stays.
        QCOMPARE(merged.potentialAction().size(), 1);

        const auto replaced = MergeUtil::merge(lhs,
            jsonLdValue(QStringLiteral("{'@type': 'FoodEstablishmentReservation', "
                                       "'potentialAction': [{'@type': 'ViewAction'}, "
                                       "{'@type': 'ViewAction'}]}")));
        // A list with entries replaces the left one as a whole: two actions remain, not three.
        QCOMPARE(replaced.value<FoodEstablishmentReservation>().potentialAction().size(), 2);
    }

    void testDocumentIds_data()
    {
        QTest::addColumn<QVariantList>("lhs");
        QTest::addColumn<QVariantList>("rhs");
        QTest::addColumn<QVariantList>("expected");
        const auto a1 = QStringLiteral("a1");
        const auto b2 = QStringLiteral("b2");
        const auto c3 = QStringLiteral("c3");
        // Lists made up of texts are united, sorted and freed of duplicates: a1 is on both sides
        // but appears once in a1, b2, c3.
        QTest::newRow("sorted union") << QVariantList { b2, a1 } << QVariantList { a1, c3 } << QVariantList { a1, b2, c3 };
        // Sorting also applies when there is nothing to add, so b2, a1 comes out as a1, b2.
        QTest::newRow("left only") << QVariantList { b2, a1 } << QVariantList() << QVariantList { a1, b2 };
        // Upper case sorts first because B is U+0042 and b is U+0062; a locale-aware order could
        // differ between machines.
        QTest::newRow("code-unit order") << QVariantList { QStringLiteral("b") } << QVariantList { QStringLiteral("B") }
                                         << QVariantList { QStringLiteral("B"), QStringLiteral("b") };
        const QVariant person = QVariant::fromValue(Person());
        // One entry that is not a text turns the union off. The right list then replaces the left
        // one, so a1 is gone, and its order is kept.
        QTest::newRow("not only texts") << QVariantList { a1 } << QVariantList { person, c3 } << QVariantList { person, c3 };
        // An empty right list leaves the left one as it is, unsorted, with the person still first.
        QTest::newRow("not only texts, right empty")
            << QVariantList { person, a1 } << QVariantList() << QVariantList { person, a1 };
    }
    void testDocumentIds()
    {
        QFETCH(QVariantList, lhs);
        QFETCH(QVariantList, rhs);
        QFETCH(QVariantList, expected);
        const auto merged = MergeUtil::merge(withDocuments(lhs), withDocuments(rhs)).value<TrainReservation>().subjectOf();
        // Equal sizes have to be established first, because at() in the loop must not go past the
        // end.
        QCOMPARE(merged.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(merged.at(i).userType(), expected.at(i).userType());
            // Texts are compared by content. For other entries, such as the person, the matching
            // type is sufficient.
            if (expected.at(i).userType() == QMetaType::QString) {
                QCOMPARE(merged.at(i).toString(), expected.at(i).toString());
            }
        }
    }

    void testInputsUnchanged()
    {
        const auto lhs = jsonLdValue(QStringLiteral("{'@type': 'TrainReservation', 'reservationNumber': 'X1', "
                                                    "'reservationFor': {'@type': 'TrainTrip', 'trainNumber': 'ICE 1'}}"));
        // The two numbers differ by a trailing space, and each nested trip has a property the
        // other lacks. The merge therefore has something to write at both levels.
        const auto rhs = jsonLdValue(QStringLiteral("{'@type': 'TrainReservation', 'reservationNumber': 'X1 ', "
                                                    "'reservationFor': {'@type': 'TrainTrip', 'trainName': 'Nord'}}"));
        Test::MessageCapture messages;
        MergeUtil::merge(lhs, rhs);
        // The nested trips are read again from the inputs: neither may have picked up the property
        // of the other side through shared data.
        QCOMPARE(lhs.value<TrainReservation>().reservationFor().value<TrainTrip>().trainName(), QString());
        QCOMPARE(rhs.value<TrainReservation>().reservationFor().value<TrainTrip>().trainNumber(), QString());
        // Merging these values, differing numbers included, must not log anything.
        QVERIFY(messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(MergeUtilMergingTest)

#include "mergeutilmergingtest.moc"
