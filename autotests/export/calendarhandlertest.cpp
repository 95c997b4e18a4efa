/*
 * Tests how reservations become calendar events and how those events are found again. Most tests
 * take one path: value() parses JSON-LD, filled() hands the result to CalendarHandler::fillEvent()
 * with a new event, and the fields, alarms and UID of that event are compared. fillEvent() also
 * stores the reservations as JSON in a custom property, from which reservationsForEvent() restores
 * them. It puts the marker TRI- in front of the UID as well, and findEvents() passes over events
 * that lack it.
 */
#include "datatypes/event.h"
#include "datatypes/flight.h"
#include "datatypes/person.h"
#include "datatypes/reservation.h"
#include "datatypes/touristattractionvisit.h"
#include "datatypes/traintrip.h"
#include "export/calendarhandler.h"
#include "jsonld/jsonlddocument.h"
#include "platform/calendar/calendar.h"

#include "support/jsonfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

using namespace Trivaro;

// JSON-LD written with single quotes, read into a value.
static QVariant value(const char *json)
{
    // Takes exactly one JSON object, not an array. The single quotes save escaping in the C++
    // literals, so the texts themselves can't contain an apostrophe.
    return JsonLdDocument::fromJsonSingular(Test::jsonObject(json));
}

// Variants of value classes compare by identity; their JSON-LD shows what they hold.
static QByteArray asJson(const QVector<QVariant> &values)
{
    return Test::compactJson(JsonLdDocument::toJson(values));
}

// Builds a time in 2024 at a fixed offset of 7200 seconds, the +02:00 written in the JSON texts.
// The expected times therefore don't depend on the time zone of the machine.
static QDateTime at(int month, int day, int hour, int minute)
{
    return QDateTime({ 2024, month, day }, { hour, minute }, Qt::OffsetFromUTC, 7200);
}

// Formats with the default locale, so the expected descriptions follow the time format of the
// machine instead of assuming 24-hour times.
static QString shortTime(int hour, int minute)
{
    return QLocale().toString(QTime(hour, minute), QLocale::ShortFormat);
}

// The airports differ on purpose. The departure has a code and a name: the summary uses BER and
// the location uses the full name. The arrival has just a name, which the summary then falls back
// to. Boarding is 30 minutes before departure, which testBoardingAlarm() relies on.
static const char flightReservation[] = "{'@type':'FlightReservation','reservationNumber':'XYZ123','airplaneSeat':'12A','boardingGroup':'B',"
    "'underName':{'@type':'Person','name':'Jane Doe'},"
    "'reservationFor':{'@type':'Flight','flightNumber':'123','airline':{'@type':'Airline','iataCode':'LH'},"
    "'departureAirport':{'@type':'Airport','iataCode':'BER','name':'Berlin Brandenburg',"
    "'geo':{'@type':'GeoCoordinates','latitude':52.25,'longitude':13.5}},"
    "'arrivalAirport':{'@type':'Airport','name':'Munich'},'departureGate':'A1',"
    "'departureTime':'2024-05-10T08:00:00+02:00','arrivalTime':'2024-05-10T09:05:00+02:00',"
    "'boardingTime':'2024-05-10T07:30:00+02:00'}}";

// The empty arrival platform must add no line to the description. The reservation number T1 is
// what the cancellation rows in testFindEvents_data() refer to, so it can't be changed here alone.
static const char trainReservation[] = "{'@type':'TrainReservation','reservationNumber':'T1',"
    "'reservedTicket':{'@type':'Ticket','ticketedSeat':{'@type':'Seat','seatSection':'12','seatNumber':'45'}},"
    "'reservationFor':{'@type':'TrainTrip','trainNumber':'ICE 705','departurePlatform':'7','arrivalPlatform':'',"
    "'departureStation':{'@type':'TrainStation','name':'Berlin Hbf','geo':{'@type':'GeoCoordinates','latitude':52.5,'longitude':13.25}},"
    "'arrivalStation':{'@type':'TrainStation','name':'München Hbf'},"
    "'departureTime':'2024-05-10T08:10:00+02:00','arrivalTime':'2024-05-10T12:25:00+02:00'}}";

// Fills a new event, so nothing from an earlier fill can affect the result. Tests that need a
// prepared event, such as one with a UID or an alarm, call fillEvent() themselves.
static CalendarEvent::Ptr filled(const QVector<QVariant> &reservations)
{
    auto event = CalendarEvent::Ptr::create();
    CalendarHandler::fillEvent(reservations, event);
    return event;
}

class CalendarHandlerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // One row per kind of reservation. Lines in the expected descriptions stand in a fixed order
    // and appear only for values that are set, so adding a field to a JSON text changes the
    // description too.
    void testFillEvent_data()
    {
        QTest::addColumn<QVariant>("reservation");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<QString>("description");
        QTest::addColumn<float>("latitude");
        QTest::addColumn<float>("longitude");

        // NaN stands for an event without coordinates. It is held in a float because the test
        // framework checks each streamed value against the exact type of its column, and a double
        // would be rejected.
        const float none = NAN;
        QTest::newRow("flight") << value(flightReservation) << "Flight LH 123 from BER to Munich"
                                << "Berlin Brandenburg" << at(5, 10, 8, 0) << at(5, 10, 9, 5) << false << false
                                << QStringLiteral("Boarding time: %1\nDeparture gate: A1\nJane Doe\nBoarding group: B\nSeat: 12A\n"
                                                  "Booking reference: XYZ123")
                                       .arg(shortTime(7, 30))
                                << 52.25f << 13.5f;
        // A hotel stay covers whole days: the event runs from the check-in date to the check-out
        // date, and the times of 15:00 and 11:00 survive only in the description. It is
        // transparent, so the stay does not block the calendar. The hotel name is in the summary,
        // which leaves the location to the address.
        QTest::newRow("hotel") << value("{'@type':'LodgingReservation','reservationNumber':'H1','underName':{'@type':'Person','name':'Jane Doe'},"
                                        "'checkinTime':'2024-05-10T15:00:00+02:00','checkoutTime':'2024-05-12T11:00:00+02:00',"
                                        "'reservationFor':{'@type':'LodgingBusiness','name':'Hotel Am Platz','telephone':'+49 30 1234',"
                                        "'email':'info@example.com','url':'https://example.com/hotel',"
                                        "'geo':{'@type':'GeoCoordinates','latitude':52.5,'longitude':13.375},"
                                        "'address':{'@type':'PostalAddress','streetAddress':'Platz der Republik 1',"
                                        "'postalCode':'11011','addressLocality':'Berlin','addressCountry':'DE'}}}")
                               << "Hotel reservation: Hotel Am Platz" << "Platz der Republik 1, 11011 Berlin, Germany"
                               << QDateTime({ 2024, 5, 10 }, { 0, 0 }) << QDateTime({ 2024, 5, 12 }, { 0, 0 }) << true << true
                               << QStringLiteral("Check-in: %1\nCheck-out: %2\nPhone: +49 30 1234\nEmail: info@example.com\n"
                                                 "Website: https://example.com/hotel\nJane Doe\nBooking reference: H1")
                                      .arg(shortTime(15, 0), shortTime(11, 0))
                               << 52.5f << 13.375f;
        QTest::newRow("train") << value(trainReservation) << "Train ICE 705 from Berlin Hbf to München Hbf"
                               << "Berlin Hbf" << at(5, 10, 8, 10) << at(5, 10, 12, 25) << false << false
                               << "Departure platform: 7\nCoach: 12\nSeat: 45\nBooking reference: T1" << 52.5f << 13.25f;
        // There is no seat section and no coordinates here, so the description has no coach line
        // and the event has no position. The arrival is on the next day and must not be pulled
        // back to the departure date.
        QTest::newRow("bus") << value("{'@type':'BusReservation','reservationNumber':'B1',"
                                      "'reservedTicket':{'@type':'Ticket','ticketedSeat':{'@type':'Seat','seatNumber':'3'}},"
                                      "'reservationFor':{'@type':'BusTrip','busNumber':'N 12',"
                                      "'departureBusStop':{'@type':'BusStation','name':'ZOB'},'arrivalBusStop':{'@type':'BusStation','name':'Hamburg'},"
                                      "'departureTime':'2024-05-10T22:00:00+02:00','arrivalTime':'2024-05-11T01:30:00+02:00'}}")
                             << "Bus N 12 from ZOB to Hamburg" << "ZOB" << at(5, 10, 22, 0) << at(5, 11, 1, 30) << false << false
                             << "Seat: 3\nBooking reference: B1" << none << none;
        QTest::newRow("ferry") << value("{'@type':'BoatReservation','reservationNumber':'F1',"
                                        "'reservedTicket':{'@type':'Ticket','ticketNumber':'TK-9'},"
                                        "'reservationFor':{'@type':'BoatTrip','departureBoatTerminal':{'@type':'BoatTerminal','name':'Kiel'},"
                                        "'arrivalBoatTerminal':{'@type':'BoatTerminal','name':'Oslo'},"
                                        "'departureTime':'2024-05-10T14:00:00+02:00','arrivalTime':'2024-05-11T10:00:00+02:00'}}")
                               << "Ferry from Kiel to Oslo" << "Kiel" << at(5, 10, 14, 0) << at(5, 11, 10, 0) << false << false
                               << "Booking reference: F1\nTicket number: TK-9" << none << none;
        // The summary is the event's own name without a prefix. The place name becomes the
        // location, while the address goes into the description, followed by a blank line and the
        // details of the booking.
        QTest::newRow("event reservation")
            << value("{'@type':'EventReservation','reservationNumber':'E1','underName':{'@type':'Person','name':'Jane Doe'},"
                     "'reservationFor':{'@type':'Event','name':'Open air','startDate':'2024-05-10T20:00:00+02:00',"
                     "'endDate':'2024-05-10T23:00:00+02:00',"
                     "'location':{'@type':'Place','name':'Stadtpark','geo':{'@type':'GeoCoordinates','latitude':53.5,'longitude':10.0},"
                     "'address':{'@type':'PostalAddress','addressLocality':'Hamburg','addressCountry':'DE'}}}}")
            << "Open air" << "Stadtpark" << at(5, 10, 20, 0) << at(5, 10, 23, 0) << false << false
            << "Hamburg\nGermany\n\nJane Doe\nBooking reference: E1" << 53.5f << 10.0f;
        // A bare event works like one inside a reservation. It has no end date, so the end is set
        // one hour after the start. The place has no address, which leaves a description of one
        // line break.
        QTest::newRow("event") << value("{'@type':'Event','name':'Fair','startDate':'2024-05-10T10:00:00+02:00',"
                                        "'location':{'@type':'Place','name':'Hall 1'}}")
                               << "Fair" << "Hall 1" << at(5, 10, 10, 0) << at(5, 10, 11, 0) << false << false << "\n" << none << none;
        // A table reservation without an end time gets two hours, here 19:00 to 21:00. As with the
        // hotel, the name stands in the summary and the location is the address.
        QTest::newRow("restaurant") << value("{'@type':'FoodEstablishmentReservation','reservationNumber':'R1','partySize':4,"
                                             "'underName':{'@type':'Person','name':'Jane Doe'},'startTime':'2024-05-10T19:00:00+02:00',"
                                             "'reservationFor':{'@type':'FoodEstablishment','name':'Trattoria',"
                                             "'geo':{'@type':'GeoCoordinates','latitude':48.125,'longitude':11.5},"
                                             "'address':{'@type':'PostalAddress','addressLocality':'München','addressCountry':'DE'}}}")
                                    << "Restaurant reservation: Trattoria" << "München, Germany" << at(5, 10, 19, 0)
                                    << at(5, 10, 21, 0) << false << false
                                    << "Number of people: 4\nBooking reference: R1\nUnder name: Jane Doe" << 48.125f << 11.5f;
        // The rental runs from pickup to drop-off with exact times but is transparent, since the
        // traveller is not busy for those two days. The location and the coordinates are those of
        // the pickup. The drop-off place has no address, so just line breaks follow its name.
        QTest::newRow("rental car")
            << value("{'@type':'RentalCarReservation','reservationNumber':'C1','underName':{'@type':'Person','name':'Jane Doe'},"
                     "'pickupTime':'2024-05-10T09:00:00+02:00','dropoffTime':'2024-05-12T18:00:00+02:00',"
                     "'reservationFor':{'@type':'RentalCar','name':'Compact car'},"
                     "'pickupLocation':{'@type':'Place','name':'Airport desk','geo':{'@type':'GeoCoordinates','latitude':50.0,'longitude':8.5},"
                     "'address':{'@type':'PostalAddress','addressLocality':'Frankfurt','addressCountry':'DE'}},"
                     "'dropoffLocation':{'@type':'Place','name':'City office'}}")
            << "Rental car reservation: Compact car" << "Airport desk" << at(5, 10, 9, 0) << at(5, 12, 18, 0) << false << true
            << "Pickup location: Airport desk\nFrankfurt\nGermany\n\nDropoff location: City office\n\n\nBooking reference: C1\nUnder name: Jane Doe"
            << 50.0f << 8.5f;
        // The pickup place has an address but no name, so the address serves as the location. It
        // is joined with commas there, but is spread over several lines in the description.
        QTest::newRow("taxi") << value("{'@type':'TaxiReservation','reservationNumber':'X1','underName':{'@type':'Person','name':'Jane Doe'},"
                                       "'pickupTime':'2024-05-10T06:00:00+02:00','reservationFor':{'@type':'Taxi','name':'Cab'},"
                                       "'pickupLocation':{'@type':'Place','address':{'@type':'PostalAddress',"
                                       "'streetAddress':'Hauptstraße 5','addressLocality':'Köln','addressCountry':'DE'}}}")
                              << QString() << "Hauptstraße 5, Köln, Germany" << at(5, 10, 6, 0) << QDateTime() << false << true
                              << "Reservation reference: X1\nUnder name: Jane Doe\nPickup location: Hauptstraße 5\nKöln\nGermany"
                              << none << none;
    }

    void testFillEvent()
    {
        QFETCH(QVariant, reservation);
        // Stops at a JSON text that could not be parsed; otherwise the row would go on to compare
        // an event that was never filled.
        QVERIFY(!reservation.isNull());
        const auto event = filled({ reservation });
        QTEST(event->summary(), "summary");
        QTEST(event->location(), "location");
        QTEST(event->start(), "start");
        QTEST(event->end(), "end");
        QTEST(event->allDay(), "allDay");
        QTEST(event->transparency() == CalendarEvent::Transparent, "transparent");
        QTEST(event->description(), "description");
        QFETCH(float, latitude);
        QFETCH(float, longitude);
        // Each row checks the presence of coordinates in both directions. The values are compared
        // only when there are some, as NaN is not equal to itself.
        QCOMPARE(event->hasGeo(), !std::isnan(latitude));
        if (event->hasGeo()) {
            QCOMPARE(event->geoLatitude(), latitude);
            QCOMPARE(event->geoLongitude(), longitude);
        }
        QVERIFY(event->uid().startsWith(QLatin1String("TRI-")));
        // Filling must lose nothing: the reservation read back from the event gives the same
        // JSON-LD as the one passed in.
        QCOMPARE(asJson(CalendarHandler::reservationsForEvent(event)), asJson({ reservation }));
    }

    // Two different reservations go into one property as a single compact JSON array and come back
    // in the same order. The property name and the format are what already saved calendars
    // contain, so a change to either makes their events unreadable.
    void testStoredJson()
    {
        const QVector<QVariant> reservations { value(flightReservation), value(trainReservation) };
        const auto event = filled(reservations);
        const QString stored = event->customProperty(QStringLiteral("TRIVARO"), QStringLiteral("RESERVATION"));
        QCOMPARE(stored.toUtf8(), QJsonDocument(JsonLdDocument::toJson(reservations)).toJson(QJsonDocument::Compact));
        QCOMPARE(asJson(CalendarHandler::reservationsForEvent(event)), asJson(reservations));
    }

    // Lists for which fillEvent() has nothing to write: no element at all, a type that it doesn't
    // turn into an event, and an invalid variant.
    void testNothingFilled_data()
    {
        QTest::addColumn<QVector<QVariant>>("reservations");
        QTest::newRow("empty list") << QVector<QVariant>();
        QTest::newRow("attraction visit") << QVector<QVariant> { QVariant::fromValue(TouristAttractionVisit()) };
        QTest::newRow("no value") << QVector<QVariant> { QVariant() };
    }

    void testNothingFilled()
    {
        QFETCH(QVector<QVariant>, reservations);
        auto event = CalendarEvent::Ptr::create();
        event->setUid(QStringLiteral("untouched"));
        event->setSummary(QStringLiteral("untouched"));
        CalendarHandler::fillEvent(reservations, event);
        // The event must be left entirely as it was. A UID with the marker but no stored
        // reservations would claim an event that fillEvent() never filled.
        QCOMPARE(event->uid(), QStringLiteral("untouched"));
        QCOMPARE(event->summary(), QStringLiteral("untouched"));
        QVERIFY(event->customProperties().isEmpty());
        // A null event pointer has to be accepted and ignored; the test passes if the call
        // returns.
        CalendarHandler::fillEvent(reservations, {});
    }

    void testBoardingAlarm()
    {
        auto event = filled({ value(flightReservation) });
        QCOMPARE(event->alarms().size(), 1);
        const auto alarm = event->alarms().constFirst();
        QCOMPARE(alarm.type(), CalendarAlarm::Display);
        QVERIFY(alarm.isEnabled());
        // The offset is in seconds from the start of the event and negative for times before it:
        // boarding at 07:30 for a departure at 08:00 gives -1800.
        QCOMPARE(alarm.startOffset(), -1800);
        QCOMPARE(alarm.text(), QStringLiteral("Boarding for flight LH 123 at gate A1"));

        // The same boarding time again adds no second alarm.
        CalendarHandler::fillEvent({ value(flightReservation) }, event);
        // An event can be filled again when a booking is updated, and its reminders must not pile
        // up.
        QCOMPARE(event->alarms().size(), 1);

        // value<>() returns a copy, and the flight is in turn a copy taken from the reservation.
        // Each change therefore has to be put back with setReservationFor() before the event is
        // filled, or the old flight would be used.
        auto withoutGate = value(flightReservation).value<FlightReservation>();
        auto flight = withoutGate.reservationFor().value<Flight>();
        flight.setDepartureGate(QString());
        withoutGate.setReservationFor(QVariant::fromValue(flight));
        // Without a gate the words "at gate" must go as well, not just the gate itself.
        QCOMPARE(filled({ QVariant::fromValue(withoutGate) })->alarms().constFirst().text(), QStringLiteral("Boarding for flight LH 123"));

        flight.setBoardingTime({});
        // With no boarding time there is no moment to remind of, so both the alarm and the line in
        // the description are left out. The departure time is not used in its place.
        withoutGate.setReservationFor(QVariant::fromValue(flight));
        const auto noBoarding = filled({ QVariant::fromValue(withoutGate) });
        QVERIFY(noBoarding->alarms().isEmpty());
        QVERIFY(!noBoarding->description().contains(QLatin1String("Boarding time")));
    }

    void testEntranceAlarm()
    {
        const auto event = filled({ value("{'@type':'Event','name':'Match','startDate':'2024-05-10T18:00:00+02:00',"
                                          "'doorTime':'2024-05-10T16:30:00+02:00'}") });
        QCOMPARE(event->alarms().size(), 1);
        // Doors open at 16:30 for a start at 18:00, which is 90 minutes or 5400 seconds earlier.
        // For events the door time takes the part that the boarding time has for flights.
        QCOMPARE(event->alarms().constFirst().startOffset(), -5400);
        QCOMPARE(event->alarms().constFirst().text(), QStringLiteral("Entrance for Match"));
    }

    void testFlightLabelWithoutAirline()
    {
        auto reservation = value(flightReservation).value<FlightReservation>();
        auto flight = reservation.reservationFor().value<Flight>();
        flight.setAirline({});
        reservation.setReservationFor(QVariant::fromValue(flight));
        const auto event = filled({ QVariant::fromValue(reservation) });
        // With no airline code the label is the number alone, without a stray space in front. The
        // summary and the alarm text both have to cope with this.
        QCOMPARE(event->summary(), QStringLiteral("Flight 123 from BER to Munich"));
        QCOMPARE(event->alarms().constFirst().text(), QStringLiteral("Boarding for flight 123 at gate A1"));
    }

    void testSeveralTravellers()
    {
        auto second = value(flightReservation).value<FlightReservation>();
        second.setAirplaneSeat(QStringLiteral("12B"));
        second.setBoardingGroup(QString());
        Person person;
        person.setName(QStringLiteral("John Doe"));
        second.setUnderName(QVariant::fromValue(person));
        const auto event = filled({ value(flightReservation), QVariant::fromValue(second) });
        // Travellers follow in the order of the list, each with their own lines, and the shared
        // booking reference is repeated for each. The second has no boarding group and so no such
        // line. Comparing the end alone leaves out the flight details that come before the first
        // traveller.
        QVERIFY(event->description().endsWith(
            QLatin1String("Jane Doe\nBoarding group: B\nSeat: 12A\nBooking reference: XYZ123\nJohn Doe\nSeat: 12B\nBooking reference: XYZ123")));
    }

    void testCancelled()
    {
        auto reservation = value(trainReservation).value<TrainReservation>();
        reservation.setReservationStatus(Reservation::ReservationCancelled);
        auto event = CalendarEvent::Ptr::create();
        CalendarAlarm alarm;
        // This alarm was on the event before the cancellation. It shows that filling removes
        // existing alarms and doesn't merely refrain from adding new ones.
        alarm.setStartOffset(-600);
        event->addAlarm(alarm);
        CalendarHandler::fillEvent({ QVariant::fromValue(reservation) }, event);
        // The event is kept but marked: the summary gets a prefix and the time counts as free. The
        // train is opaque in testFillEvent_data(), so the transparency here comes from the
        // cancelled status.
        QCOMPARE(event->summary(), QStringLiteral("Canceled: Train ICE 705 from Berlin Hbf to München Hbf"));
        QCOMPARE(event->transparency(), CalendarEvent::Transparent);
        QVERIFY(event->alarms().isEmpty());
    }

    void testPlaceholdersFilledOnce()
    {
        auto reservation = value(trainReservation).value<TrainReservation>();
        auto trip = reservation.reservationFor().value<TrainTrip>();
        // A value may itself look like a placeholder. Chained arg() calls would insert the number
        // first and then replace its %2 and %3 with the station names; the values have to be
        // filled in together in one pass.
        trip.setTrainNumber(QStringLiteral("%2 %3"));
        reservation.setReservationFor(QVariant::fromValue(trip));
        QCOMPARE(filled({ QVariant::fromValue(reservation) })->summary(), QStringLiteral("Train %2 %3 from Berlin Hbf to München Hbf"));
    }

    // A UID that already starts with the marker stays as it is, so filling an event twice does not
    // prefix it twice. Any other UID is kept behind the marker. The comparison respects case, so
    // "tri-" does not count as marked.
    void testUid_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("expected");
        QTest::newRow("marked") << QStringLiteral("TRI-1234") << QStringLiteral("TRI-1234");
        QTest::newRow("other") << QStringLiteral("1234@example.com") << QStringLiteral("TRI-1234@example.com");
        QTest::newRow("marker is case-sensitive") << QStringLiteral("tri-1234") << QStringLiteral("TRI-tri-1234");
    }

    void testUid()
    {
        QFETCH(QString, uid);
        auto event = CalendarEvent::Ptr::create();
        event->setUid(uid);
        CalendarHandler::fillEvent({ value(trainReservation) }, event);
        QTEST(event->uid(), "expected");
    }

    void testGeneratedUid()
    {
        const auto first = filled({ value(trainReservation) });
        const auto second = filled({ value(trainReservation) });
        // Where the test sets no UID, the result is the marker followed by a UUID in lower case
        // and without braces. Two events made from the same reservation must still differ, as the
        // UID is what tells them apart in a calendar.
        const QRegularExpression pattern(QStringLiteral("^TRI-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
        QVERIFY(pattern.match(first->uid()).hasMatch());
        QVERIFY(first->uid() != second->uid());
    }

    // An event needs a start, and the rows show what counts as one. A departure time is enough
    // even without an arrival, but neither a departure day nor a boarding time can replace it. For
    // a hotel, dates without a time are enough, as its event covers whole days.
    void testCanCreateEvent_data()
    {
        QTest::addColumn<QVariant>("reservation");
        QTest::addColumn<bool>("canCreate");

        QTest::newRow("flight") << value(flightReservation) << true;
        QTest::newRow("flight without arrival") << value("{'@type':'FlightReservation','reservationFor':{'@type':'Flight',"
                                                         "'departureTime':'2024-05-10T08:00:00+02:00'}}")
                                                << true;
        QTest::newRow("flight known by its day") << value("{'@type':'FlightReservation','reservationFor':{'@type':'Flight',"
                                                          "'flightNumber':'123','departureDay':'2024-05-10'}}")
                                                 << false;
        QTest::newRow("flight with boarding time only") << value("{'@type':'FlightReservation','reservationFor':{'@type':'Flight',"
                                                                 "'boardingTime':'2024-05-10T07:30:00+02:00'}}")
                                                        << false;
        QTest::newRow("train") << value(trainReservation) << true;
        QTest::newRow("train without times") << value("{'@type':'TrainReservation','reservationFor':{'@type':'TrainTrip','trainNumber':'1'}}")
                                             << false;
        QTest::newRow("hotel") << value("{'@type':'LodgingReservation','checkinTime':'2024-05-10','checkoutTime':'2024-05-12',"
                                        "'reservationFor':{'@type':'LodgingBusiness','name':'Hotel'}}")
                               << true;
        QTest::newRow("event") << value("{'@type':'Event','name':'Fair','startDate':'2024-05-10T10:00:00+02:00'}") << true;
        QTest::newRow("restaurant without time") << value("{'@type':'FoodEstablishmentReservation','reservationFor':"
                                                          "{'@type':'FoodEstablishment','name':'Trattoria'}}")
                                                 << false;
        QTest::newRow("no value") << QVariant() << false;
    }

    void testCanCreateEvent()
    {
        QFETCH(QVariant, reservation);
        QTEST(CalendarHandler::canCreateEvent(reservation), "canCreate");
    }

    // The expected lists hold UIDs with the marker, since testFindEvents() fills its events
    // through fillEvent(). The calendar holds one train, one flight stored twice in a single
    // event, and an unmarked copy of the train.
    void testFindEvents_data()
    {
        QTest::addColumn<QVariant>("element");
        QTest::addColumn<QStringList>("found");

        QTest::newRow("train") << value(trainReservation) << QStringList { QStringLiteral("TRI-train") };
        // An event is returned once for each stored reservation that matches, so the flight event
        // with its two equal reservations appears twice.
        QTest::newRow("flight, stored twice") << value(flightReservation)
                                              << QStringList { QStringLiteral("TRI-flight"), QStringLiteral("TRI-flight") };
        QTest::newRow("other train on that day")
            << value("{'@type':'TrainReservation','reservationNumber':'T2','reservationFor':{'@type':'TrainTrip','trainNumber':'ICE 1',"
                     "'departureStation':{'@type':'TrainStation','name':'Hamburg Hbf'},'arrivalStation':{'@type':'TrainStation','name':'Kiel Hbf'},"
                     "'departureTime':'2024-05-10T18:10:00+02:00','arrivalTime':'2024-05-10T19:25:00+02:00'}}")
            << QStringList();
        // A cancellation often names just the booking. It is then matched by its reservation
        // number among events after the time of modification: from 1 April to the trip on 10 May
        // is 39 days, well within the limit of 180.
        QTest::newRow("cancellation without a date") << value("{'@type':'TrainReservation','reservationNumber':'T1',"
                                                              "'reservationStatus':'http://schema.org/ReservationCancelled',"
                                                              "'modifiedTime':'2024-04-01T12:00:00+02:00'}")
                                                     << QStringList { QStringLiteral("TRI-train") };
        // From 1 November 2023 to 10 May 2024 is 191 days, so the trip lies beyond the 180 days
        // that are searched.
        QTest::newRow("cancellation more than 180 days before") << value("{'@type':'TrainReservation','reservationNumber':'T1',"
                                                                         "'reservationStatus':'http://schema.org/ReservationCancelled',"
                                                                         "'modifiedTime':'2023-11-01T12:00:00+01:00'}")
                                                                << QStringList();
        // The same data as in the cancellation found above, but without the status. The search by
        // reservation number is kept to cancellations; other reservations need a date.
        QTest::newRow("confirmation without a date") << value("{'@type':'TrainReservation','reservationNumber':'T1',"
                                                              "'modifiedTime':'2024-04-01T12:00:00+02:00'}")
                                                     << QStringList();
        QTest::newRow("neither reservation nor event") << QVariant::fromValue(TrainTrip()) << QStringList();
        QTest::newRow("no value") << QVariant() << QStringList();
    }

    void testFindEvents()
    {
        QFETCH(QVariant, element);
        QFETCH(QStringList, found);

        // Berlin is at +02:00 on 10 May, the offset used in the JSON texts, so the calendar sees
        // the trips on the same day as they are written.
        auto calendar = Calendar::Ptr::create(QTimeZone("Europe/Berlin"));
        const auto add = [&calendar](const QString &uid, const QVector<QVariant> &reservations) {
            auto event = CalendarEvent::Ptr::create();
            event->setUid(uid);
            CalendarHandler::fillEvent(reservations, event);
            calendar->addEvent(event);
            return event;
        };
        add(QStringLiteral("train"), { value(trainReservation) });
        add(QStringLiteral("flight"), { value(flightReservation), value(flightReservation) });
        // Made elsewhere: the same stored data without the marker.
        add(QStringLiteral("copy"), { value(trainReservation) })->setUid(QStringLiteral("copy"));

        QStringList uids;
        for (const auto &event : CalendarHandler::findEvents(calendar, element)) {
            uids.push_back(event->uid());
        }
        QCOMPARE(uids, found);
        // The overload for a plain pointer has to find as many events as the one for a shared
        // pointer.
        QCOMPARE(CalendarHandler::findEvents(calendar.data(), element).size(), found.size());
        // The cast gives the null pointer a type, so that the plain-pointer overload is chosen. No
        // calendar means no events.
        QVERIFY(CalendarHandler::findEvents(static_cast<const Calendar *>(nullptr), element).isEmpty());
    }

    // Stored texts that yield no reservations: an empty one, broken JSON, and a single object. The
    // last is well-formed, but the property is expected to hold an array, even for one
    // reservation.
    void testReservationsForEvent_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("none") << QString();
        QTest::newRow("not JSON") << QStringLiteral("[{");
        QTest::newRow("an object") << QStringLiteral("{\"@type\":\"TrainReservation\"}");
    }

    void testReservationsForEvent()
    {
        QFETCH(QString, stored);
        auto event = CalendarEvent::Ptr::create();
        // Sets the property directly, as fillEvent() would not write such texts. The names must be
        // the ones testStoredJson() reads, or the test would pass without reaching the parser.
        event->setCustomProperty(QStringLiteral("TRIVARO"), QStringLiteral("RESERVATION"), stored);
        QVERIFY(CalendarHandler::reservationsForEvent(event).isEmpty());
        QVERIFY(CalendarHandler::reservationsForEvent({}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(CalendarHandlerTest)

#include "calendarhandlertest.moc"
