/*
 * Turns reservations and events into calendar entries and finds those entries again later.
 * fillEvent() picks a fill function by the type of the first reservation, then handles
 * cancellation, marks the uid with a prefix and stores the reservations as JSON in a custom
 * property. reservationsForEvent() reads that property back, and findEvents() uses the prefix and
 * the stored reservations to match calendar entries against a given reservation. canCreateEvent()
 * is a separate test for the caller, as fillEvent() does not check that a start time exists.
 */
#include "calendarhandler.h"

#include "datatypes/boattrip.h"
#include "datatypes/bustrip.h"
#include "datatypes/event.h"
#include "datatypes/flight.h"
#include "datatypes/person.h"
#include "datatypes/place.h"
#include "datatypes/rentalcar.h"
#include "datatypes/reservation.h"
#include "datatypes/ticket.h"
#include "datatypes/traintrip.h"
#include "jsonld/jsonlddocument.h"
#include "platform/calendar/calendar.h"
#include "platform/contacts/address.h"
#include "post/mergeutil.h"
#include "post/sortutil.h"
#include "util/locationutil.h"
#include "util/translation_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QUuid>

using namespace Trivaro;

namespace {

// Marks the events filled here. findEvents() skips every uid without it, so with another value it
// would no longer find events already in a calendar.
const QLatin1String uidPrefix("TRI-");
// Together with storeKey this names the custom property that fillEvent() writes and
// reservationsForEvent() reads. Both sides must use the same pair, or stored reservations are not
// found.
const QLatin1String storeApplication("TRIVARO");
const QLatin1String storeKey("RESERVATION");
// A cancellation without any date of the booking is looked for this long after it was made.
constexpr int cancellationSearchDays = 180;

// The lines of an event's description; a line whose value is empty is left out.
class DescriptionLines
{
public:
    // The text is taken as it is, without translation, and may itself hold several lines.
    void add(const QString &line)
    {
        if (!line.isEmpty()) {
            m_lines.push_back(line);
        }
    }
    // The text is a translatable pattern with a %1 for the value: "Seat: %1" with "12A" gives
    // "Seat: 12A" before translation. Callers can pass optional fields unchecked, since an empty
    // value drops the label too.
    void add(const char *text, const QString &value)
    {
        if (!value.isEmpty()) {
            m_lines.push_back(Translation::text(text).arg(value));
        }
    }
    // Like add(), for a pattern that translators can only understand with the given context.
    void addInContext(const char *context, const char *text, const QString &value)
    {
        if (!value.isEmpty()) {
            m_lines.push_back(Translation::textInContext(context, text).arg(value));
        }
    }
    QString joined() const { return m_lines.join(QLatin1Char('\n')); }

private:
    QStringList m_lines;
};

// Uses the default locale and the date-time's own clock time, with no conversion to another time
// zone. Callers test the date-time for validity first.
QString shortTime(const QDateTime &dateTime)
{
    return QLocale().toString(dateTime.time(), QLocale::ShortFormat);
}

QString personName(const QVariant &person)
{
    return JsonLd::convert<Person>(person).name();
}

// The traveller and the booking reference of each reservation, for bookings of several people.
void addTravellers(DescriptionLines &lines, const QVector<QVariant> &reservations)
{
    // Each reservation gives its name line directly followed by its reference line, so the pairs
    // stay together: two complete reservations give four lines.
    for (const auto &value : reservations) {
        const auto reservation = JsonLd::convert<Reservation>(value);
        lines.add(personName(reservation.underName()));
        lines.add("Booking reference: %1", reservation.reservationNumber());
    }
}

QString airportLabel(const Airport &airport)
{
    return airport.iataCode().isEmpty() ? airport.name() : airport.iataCode();
}

// Restaurants and hotels are organizations with coordinates of their own, so any location
// with valid coordinates gives them.
void applyGeoToIncidence(CalendarEvent &event, const QVariant &location)
{
    // Without valid coordinates the event keeps those it had before.
    const auto geo = LocationUtil::geo(location);
    if (geo.isValid()) {
        event.setGeoLatitude(geo.latitude());
        event.setGeoLongitude(geo.longitude());
    }
}

QString formatAddressForLocation(const PostalAddress &address)
{
    return LocationUtil::toContactAddress(address).formatted(Contacts::AddressFormatStyle::SingleLine);
}

QString formatAddressForDescription(const PostalAddress &address)
{
    return LocationUtil::toContactAddress(address).formatted(Contacts::AddressFormatStyle::MultiLinePostal);
}

// Offsets are compared to the second; the type and text of the alarm play no part.
bool hasAlarmAt(const CalendarEvent &event, int startOffset)
{
    const auto alarms = event.alarms();
    return std::any_of(alarms.begin(), alarms.end(), [startOffset](const CalendarAlarm &alarm) {
        return alarm.startOffset() == startOffset;
    });
}

// One display alarm at @p time; filling an event again adds no second one.
void addAlarm(CalendarEvent &event, const QDateTime &time, const QString &text)
{
    // The offset is relative to the event's start, so the start must be set before an alarm is
    // added. For a start at 20:00 and a time of 19:00 it is -3600. An alarm already at that offset
    // stays, with its own text.
    const int startOffset = static_cast<int>(event.start().secsTo(time));
    if (hasAlarmAt(event, startOffset)) {
        return;
    }
    CalendarAlarm alarm;
    alarm.setType(CalendarAlarm::Display);
    alarm.setStartOffset(startOffset);
    alarm.setText(text);
    alarm.setEnabled(true);
    event.addAlarm(alarm);
}

// For events with clock times. The all-day flag is cleared explicitly because the event may be an
// existing one that is being filled again.
void setTimes(CalendarEvent &event, const QDateTime &start, const QDateTime &end)
{
    event.setStart(start);
    event.setEnd(end);
    event.setAllDay(false);
}

void fillEventFromEvent(CalendarEvent &event, const Event &schemaEvent)
{
    const Place place = JsonLd::convert<Place>(schemaEvent.location());
    event.setSummary(schemaEvent.name());
    event.setLocation(place.name());
    applyGeoToIncidence(event, QVariant::fromValue(place));
    const QDateTime start = schemaEvent.startDate();
    // Without an end the event is taken to last one hour: a start at 19:00 gives an end at 20:00.
    setTimes(event, start, schemaEvent.endDate().isValid() ? schemaEvent.endDate() : start.addSecs(3600));
    if (schemaEvent.doorTime().isValid()) {
        // Must follow setTimes(), as the alarm's offset is measured from the start set there.
        addAlarm(event, schemaEvent.doorTime(), Translation::text("Entrance for %1").arg(schemaEvent.name()));
    }
    // fillEventReservation() takes this text over as the first part of its own description. The
    // closing line break then leaves a blank line before the travellers.
    event.setDescription(formatAddressForDescription(place.address()) + QLatin1Char('\n'));
}

QString flightLabel(const Flight &flight)
{
    QStringList parts { flight.airline().iataCode(), flight.flightNumber() };
    // Removing empty parts avoids a stray space: "XY" and "123" give "XY 123", while "XY" without
    // a number gives just "XY".
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

// All reservations are taken to be for the same flight: route, times and gate come from the first
// one, while the passenger lines are built from each.
void fillFlightReservation(CalendarEvent &event, const QVector<QVariant> &reservations)
{
    const auto flight = reservations.constFirst().value<FlightReservation>().reservationFor().value<Flight>();
    const QString label = flightLabel(flight);
    // One arg() call with several values fills the placeholders in a single pass, so a "%2" inside
    // an airport name is not replaced by the next value.
    event.setSummary(Translation::text("Flight %1 from %2 to %3")
                         .arg(label, airportLabel(flight.departureAirport()), airportLabel(flight.arrivalAirport())));
    event.setLocation(flight.departureAirport().name());
    applyGeoToIncidence(event, QVariant::fromValue(flight.departureAirport()));
    setTimes(event, flight.departureTime(), flight.arrivalTime());

    const QDateTime boarding = flight.boardingTime();
    if (boarding.isValid()) {
        // Boarding at 9:20 for a departure at 10:00 gives an offset of -2400 seconds. The gate is
        // named only when it is known, so that the text has no gap.
        addAlarm(event, boarding,
            flight.departureGate().isEmpty() ? Translation::text("Boarding for flight %1").arg(label)
                                             : Translation::text("Boarding for flight %1 at gate %2").arg(label, flight.departureGate()));
    }

    DescriptionLines lines;
    if (boarding.isValid()) {
        lines.add("Boarding time: %1", shortTime(boarding));
    }
    lines.addInContext("flight departure gate", "Departure gate: %1", flight.departureGate());
    // Name, boarding group, seat and reference are added per reservation and in this order, so
    // each passenger's details follow the name.
    for (const auto &value : reservations) {
        const auto reservation = JsonLd::convert<FlightReservation>(value);
        lines.add(personName(JsonLd::convert<Reservation>(value).underName()));
        lines.add("Boarding group: %1", reservation.boardingGroup());
        lines.add("Seat: %1", reservation.airplaneSeat());
        lines.add("Booking reference: %1", JsonLd::convert<Reservation>(value).reservationNumber());
    }
    event.setDescription(lines.joined());
}

// A stay becomes an all-day event, with the clock times moved to the description. The hotel comes
// from the first reservation, the travellers from all of them.
void fillLodgingReservation(CalendarEvent &event, const QVector<QVariant> &reservations)
{
    const auto reservation = reservations.constFirst().value<LodgingReservation>();
    const auto hotel = JsonLd::convert<Organization>(reservation.reservationFor());
    event.setSummary(Translation::text("Hotel reservation: %1").arg(hotel.name()));
    event.setLocation(formatAddressForLocation(hotel.address()));
    applyGeoToIncidence(event, reservation.reservationFor());
    // Only the date is kept: a check-in on 12 May at 15:00 starts the event on 12 May at 0:00, and
    // the 15:00 appears in the "Check-in" line.
    event.setStart(QDateTime(reservation.checkinTime().date(), QTime(0, 0)));
    event.setEnd(QDateTime(reservation.checkoutTime().date(), QTime(0, 0)));
    event.setAllDay(true);
    // A stay spans whole days, so it must not make the traveller appear busy for all of them.
    event.setTransparency(CalendarEvent::Transparent);

    DescriptionLines lines;
    if (reservation.checkinTime().isValid()) {
        lines.add("Check-in: %1", shortTime(reservation.checkinTime()));
    }
    if (reservation.checkoutTime().isValid()) {
        lines.add("Check-out: %1", shortTime(reservation.checkoutTime()));
    }
    lines.add("Phone: %1", hotel.telephone());
    lines.add("Email: %1", hotel.email());
    lines.add("Website: %1", hotel.url().toString());
    addTravellers(lines, reservations);
    event.setDescription(lines.joined());
}

// Takes a single reservation, so of a booking for several people only the first one's seat and
// reference are described. The same holds for the bus and ferry functions below.
void fillTrainReservation(CalendarEvent &event, const TrainReservation &reservation)
{
    const auto trip = reservation.reservationFor().value<TrainTrip>();
    event.setSummary(Translation::text("Train %1 from %2 to %3")
                         .arg(trip.trainNumber(), trip.departureStation().name(), trip.arrivalStation().name()));
    event.setLocation(trip.departureStation().name());
    applyGeoToIncidence(event, QVariant::fromValue(trip.departureStation()));
    setTimes(event, trip.departureTime(), trip.arrivalTime());

    // Coach and seat belong to the ticket, not to the trip, so they are read from the reserved
    // ticket.
    const auto seat = JsonLd::convert<Ticket>(reservation.reservedTicket()).ticketedSeat();
    DescriptionLines lines;
    lines.add("Departure platform: %1", trip.departurePlatform());
    lines.add("Coach: %1", seat.seatSection());
    lines.add("Seat: %1", seat.seatNumber());
    lines.add("Arrival platform: %1", trip.arrivalPlatform());
    lines.add("Booking reference: %1", reservation.reservationNumber());
    event.setDescription(lines.joined());
}

void fillBusReservation(CalendarEvent &event, const BusReservation &reservation)
{
    const auto trip = reservation.reservationFor().value<BusTrip>();
    event.setSummary(Translation::text("Bus %1 from %2 to %3")
                         .arg(trip.busNumber(), trip.departureBusStop().name(), trip.arrivalBusStop().name()));
    event.setLocation(trip.departureBusStop().name());
    applyGeoToIncidence(event, QVariant::fromValue(trip.departureBusStop()));
    setTimes(event, trip.departureTime(), trip.arrivalTime());

    DescriptionLines lines;
    lines.add("Seat: %1", JsonLd::convert<Ticket>(reservation.reservedTicket()).ticketedSeat().seatNumber());
    lines.add("Booking reference: %1", reservation.reservationNumber());
    event.setDescription(lines.joined());
}

void fillBoatReservation(CalendarEvent &event, const BoatReservation &reservation)
{
    const auto trip = reservation.reservationFor().value<BoatTrip>();
    event.setSummary(
        Translation::text("Ferry from %1 to %2").arg(trip.departureBoatTerminal().name(), trip.arrivalBoatTerminal().name()));
    event.setLocation(trip.departureBoatTerminal().name());
    applyGeoToIncidence(event, QVariant::fromValue(trip.departureBoatTerminal()));
    setTimes(event, trip.departureTime(), trip.arrivalTime());

    DescriptionLines lines;
    lines.add("Booking reference: %1", reservation.reservationNumber());
    const QString ticketNumber = JsonLd::convert<Ticket>(reservation.reservedTicket()).ticketNumber();
    // Where the ticket number is the booking reference itself, a second line would only repeat it:
    // "AB12" for both gives one line.
    if (ticketNumber != reservation.reservationNumber()) {
        lines.add("Ticket number: %1", ticketNumber);
    }
    event.setDescription(lines.joined());
}

void fillEventReservation(CalendarEvent &event, const QVector<QVariant> &reservations)
{
    // This call sets the description to the venue's address, which is read back below as the first
    // entry. It has to come before the lines are collected, and the final setDescription()
    // replaces the address with the full text.
    fillEventFromEvent(event, JsonLd::convert<Event>(reservations.constFirst().value<EventReservation>().reservationFor()));
    DescriptionLines lines;
    lines.add(event.description());
    addTravellers(lines, reservations);
    event.setDescription(lines.joined());
}

void fillFoodReservation(CalendarEvent &event, const FoodEstablishmentReservation &reservation)
{
    const auto restaurant = JsonLd::convert<Organization>(reservation.reservationFor());
    event.setSummary(Translation::text("Restaurant reservation: %1").arg(restaurant.name()));
    event.setLocation(formatAddressForLocation(restaurant.address()));
    applyGeoToIncidence(event, reservation.reservationFor());
    const QDateTime start = reservation.startTime();
    // A table without an end time is taken for two hours: 19:00 gives 21:00.
    setTimes(event, start, reservation.endTime().isValid() ? reservation.endTime() : start.addSecs(7200));

    DescriptionLines lines;
    // A number is never an empty string, so without this test an unset party size of 0 would be
    // printed.
    if (reservation.partySize() > 0) {
        lines.add("Number of people: %1", QString::number(reservation.partySize()));
    }
    lines.add("Booking reference: %1", reservation.reservationNumber());
    lines.add("Under name: %1", personName(reservation.underName()));
    event.setDescription(lines.joined());
}

void fillRentalCarReservation(CalendarEvent &event, const RentalCarReservation &reservation)
{
    const Place pickup = reservation.pickupLocation();
    event.setSummary(Translation::text("Rental car reservation: %1").arg(JsonLd::convert<RentalCar>(reservation.reservationFor()).name()));
    event.setLocation(pickup.name());
    applyGeoToIncidence(event, QVariant::fromValue(pickup));
    setTimes(event, reservation.pickupTime(), reservation.dropoffTime());
    // The event runs from pickup to dropoff, possibly for days, and must not block the time
    // between.
    event.setTransparency(CalendarEvent::Transparent);

    DescriptionLines lines;
    // The label and both values are one formatted text, which is never empty. DescriptionLines
    // therefore cannot drop it, and the test has to be made here.
    if (!pickup.address().isEmpty()) {
        lines.add(Translation::text("Pickup location: %1\n%2\n").arg(pickup.name(), formatAddressForDescription(pickup.address())));
    }
    const Place dropoff = reservation.dropoffLocation();
    // The dropoff is shown when it has a name, unlike the pickup above, which is shown when it has
    // an address. The closing line break of each block sets it apart from what follows.
    if (!dropoff.name().isEmpty()) {
        lines.add(Translation::text("Dropoff location: %1\n%2\n").arg(dropoff.name(), formatAddressForDescription(dropoff.address())));
    }
    lines.add("Booking reference: %1", reservation.reservationNumber());
    lines.add("Under name: %1", personName(reservation.underName()));
    event.setDescription(lines.joined());
}

void fillTaxiReservation(CalendarEvent &event, const TaxiReservation &reservation)
{
    const Place pickup = reservation.pickupLocation();
    event.setLocation(formatAddressForLocation(pickup.address()));
    applyGeoToIncidence(event, QVariant::fromValue(pickup));
    event.setStart(reservation.pickupTime());
    event.setAllDay(false);
    event.setTransparency(CalendarEvent::Transparent);
    // A fixed text of three labels instead of DescriptionLines, so a label stays even when its
    // value is empty.
    event.setDescription(Translation::text("Reservation reference: %1\nUnder name: %2\nPickup location: %3")
                             .arg(reservation.reservationNumber(), personName(reservation.underName()),
                                 formatAddressForDescription(pickup.address())));
}

// False for types that have no calendar form.
bool fillByType(CalendarEvent &event, const QVector<QVariant> &reservations)
{
    const QVariant &first = reservations.constFirst();
    if (JsonLd::isA<FlightReservation>(first)) {
        fillFlightReservation(event, reservations);
    } else if (JsonLd::isA<LodgingReservation>(first)) {
        fillLodgingReservation(event, reservations);
    } else if (JsonLd::isA<TrainReservation>(first)) {
        fillTrainReservation(event, first.value<TrainReservation>());
    } else if (JsonLd::isA<BusReservation>(first)) {
        fillBusReservation(event, first.value<BusReservation>());
    } else if (JsonLd::isA<BoatReservation>(first)) {
        fillBoatReservation(event, first.value<BoatReservation>());
    } else if (JsonLd::isA<EventReservation>(first)) {
        fillEventReservation(event, reservations);
    } else if (JsonLd::isA<Event>(first)) {
        fillEventFromEvent(event, first.value<Event>());
    } else if (JsonLd::isA<FoodEstablishmentReservation>(first)) {
        fillFoodReservation(event, first.value<FoodEstablishmentReservation>());
    } else if (JsonLd::isA<RentalCarReservation>(first)) {
        fillRentalCarReservation(event, first.value<RentalCarReservation>());
    } else if (JsonLd::isA<TaxiReservation>(first)) {
        fillTaxiReservation(event, first.value<TaxiReservation>());
    } else {
        return false;
    }
    return true;
}

}

// Tells whether a reservation has the times an event needs. Flights are judged by their departure
// and arrival times first, other types by their start time alone.
bool CalendarHandler::canCreateEvent(const QVariant &reservation)
{
    if (JsonLd::isA<FlightReservation>(reservation)) {
        const auto flight = reservation.value<FlightReservation>().reservationFor().value<Flight>();
        if (flight.departureTime().isValid() && flight.arrivalTime().isValid()) {
            return true;
        }
        // The event starts at the departure time: a flight known only by its day has none.
        if (!flight.departureTime().isValid()) {
            return false;
        }
    }
    // A flight with a departure but no arrival time also ends up here, and its sorting start time
    // decides.
    return SortUtil::startDateTime(reservation).isValid();
}

// Can be called again on an event it filled before: the uid is kept and the stored reservations
// are replaced. An empty list, a null event or an unsupported type leaves the event as it was.
void CalendarHandler::fillEvent(const QVector<QVariant> &reservations, const CalendarEvent::Ptr &event)
{
    if (reservations.isEmpty() || !event || !fillByType(*event, reservations)) {
        return;
    }
    const QVariant &first = reservations.constFirst();
    // A plain Event also reaches this point; it is no reservation and so has no status to look at.
    if (JsonLd::canConvert<Reservation>(first)
        && JsonLd::convert<Reservation>(first).reservationStatus() == Reservation::ReservationCancelled) {
        // These changes must follow fillByType(), which sets summaries and adds alarms of its own.
        // clearAlarms() removes all alarms, including those the user added.
        event->setTransparency(CalendarEvent::Transparent);
        event->setSummary(Translation::textInContext("canceled train/flight/loading reservation", "Canceled: %1").arg(event->summary()));
        event->clearAlarms();
    }
    // Every event made here is marked, also one whose reservations came without an id of their own.
    if (event->uid().isEmpty()) {
        event->setUid(uidPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces));
    } else if (!event->uid().startsWith(uidPrefix)) {
        // An id "abc" becomes "TRI-abc". Filling the event again leaves that unchanged, because
        // the prefix is then already there.
        event->setUid(uidPrefix + event->uid());
    }
    // The whole list is stored, not just the entry that set the times, so that findEvents() can
    // match the reservation of any traveller.
    const QJsonArray stored = JsonLdDocument::toJson(reservations);
    event->setCustomProperty(storeApplication, storeKey, QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
}

// The counterpart of the storing step in fillEvent(). An event without the property, or with
// content that is not a JSON array, gives an empty list; text that cannot be parsed gives a null
// document and ends the same way.
QVector<QVariant> CalendarHandler::reservationsForEvent(const CalendarEvent::Ptr &event)
{
    if (!event) {
        return {};
    }
    const QString stored = event->customProperty(storeApplication, storeKey);
    if (stored.isEmpty()) {
        return {};
    }
    const auto document = QJsonDocument::fromJson(stored.toUtf8());
    return document.isArray() ? JsonLdDocument::fromJson(document.array()) : QVector<QVariant>();
}

// Narrows the calendar down by date first and then compares the stored reservations. A plain Event
// is accepted besides reservations. Without a start time only a cancellation with a modification
// time is searched for; otherwise there are no candidates and the result is empty.
QVector<CalendarEvent::Ptr> CalendarHandler::findEvents(const Calendar *calendar, const QVariant &reservation)
{
    const bool isReservation = JsonLd::canConvert<Reservation>(reservation);
    if (!calendar || !(isReservation || JsonLd::canConvert<Event>(reservation))) {
        return {};
    }
    const QTimeZone zone = calendar->timeZone();
    // The calendar is asked by day, and the day depends on the zone: 23:30 UTC on 1 May is already
    // 2 May in a calendar two hours ahead. Without a valid calendar zone the date-time's own date
    // is used.
    const auto dateIn = [&zone](const QDateTime &dateTime) {
        return zone.isValid() ? dateTime.toTimeZone(zone).date() : dateTime.date();
    };

    QVector<CalendarEvent::Ptr> candidates;
    const QDateTime start = SortUtil::startDateTime(reservation);
    if (start.isValid()) {
        candidates = calendar->events(dateIn(start));
    } else if (isReservation) {
        const auto cancelled = JsonLd::convert<Reservation>(reservation);
        if (cancelled.modifiedTime().isValid() && cancelled.reservationStatus() == Reservation::ReservationCancelled) {
            const QDate from = dateIn(cancelled.modifiedTime());
            // A cancellation may carry no travel date, but the trip should lie after the
            // cancelling. One modified on 1 March is looked for up to 28 August.
            candidates = calendar->events(from, from.addDays(cancellationSearchDays), {}, false);
        }
    }

    QVector<CalendarEvent::Ptr> result;
    for (const auto &candidate : candidates) {
        // Events not filled here are passed over before any stored JSON is parsed.
        if (!candidate->uid().startsWith(uidPrefix)) {
            continue;
        }
        // One event can hold the reservations of several travellers, so the one sought may be any
        // of them, not just the first.
        for (const auto &stored : reservationsForEvent(candidate)) {
            if (MergeUtil::isSame(stored, reservation)) {
                result.push_back(candidate);
            }
        }
    }
    return result;
}

QVector<CalendarEvent::Ptr> CalendarHandler::findEvents(const QSharedPointer<Calendar> &calendar, const QVariant &reservation)
{
    // A null shared pointer arrives as a null calendar, for which the other overload returns an
    // empty list.
    return findEvents(calendar.data(), reservation);
}
