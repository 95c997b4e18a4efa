/*
 * Brings reservations, trips, visits and the people, addresses, tickets and actions inside them
 * into one consistent form. Places are normalised first, then the times that are read against
 * them, and a reservation finally passes through normalizeReservation(). The element methods work
 * on a copy and return it, so a caller must use the result; only the Detail functions change their
 * argument in place. No state is kept between calls, but an address whose country stays unknown is
 * split using the country of the default locale.
 */
#include "elementnormalizer_p.h"

#include "locationnormalizer_p.h"
#include "postalcodesplitter_p.h"

#include "datatypes/action.h"
#include "jsonld/jsonld.h"
#include "platform/localedata/country_p.h"
#include "util/textutil_p.h"

#include <QLocale>

#include <algorithm>
#include <cstring>

namespace Trivaro {

using namespace LocationNormalizer;

namespace {

// Absent texts stay absent, whatever QString's operations make of a null string.
QString trimmed(const QString &text)
{
    return text.isNull() ? text : text.trimmed();
}

QString simplified(const QString &text)
{
    return text.isNull() ? text : text.simplified();
}

QString cleaned(const QString &text)
{
    return text.isNull() ? text : TextUtil::resolveEntitiesAndSimplify(text);
}

/// The reservationFor normalised when it holds a @p T; a value of another kind stays as it is,
/// and an empty @p T is returned for it.
template <typename T, typename Normalizer> T normalizeReservationFor(Reservation &reservation, Normalizer normalize)
{
    if (!JsonLd::isA<T>(reservation.reservationFor())) {
        return T();
    }
    const T value = normalize(reservation.reservationFor().value<T>());
    reservation.setReservationFor(value);
    return value;
}

/// Moves an arrival that lies less than a day before the departure to the next day.
QDateTime arrivalAfterDeparture(const QDateTime &departure, const QDateTime &arrival)
{
    if (!departure.isValid() || !arrival.isValid()) {
        return arrival;
    }
    const auto seconds = departure.secsTo(arrival);
    // Departure 23:30 and arrival 00:15 on the same date are -83700 seconds apart, so the arrival
    // moves to 00:15 on the next day. A gap of a whole day or more is no missed midnight and
    // stays.
    return seconds > -86400 && seconds < 0 ? arrival.addDays(1) : arrival;
}

QString defaultCountry()
{
    // A default-constructed QLocale is the application's default locale, so this depends on the
    // environment and not on the document.
    return LocaleData::Country::fromQLocale(QLocale().country()).alpha2();
}

QUrl actionTarget(const QVariant &action)
{
    return JsonLd::convert<Action>(action).target();
}

bool isSameActionType(const QVariant &lhs, const QVariant &rhs)
{
    // Compares the exact stored type, so a general action and a view action with the same target
    // are different kinds.
    return lhs.userType() == rhs.userType();
}

}

void ElementNormalizer::Detail::normalizeReservationData(Reservation &reservation)
{
    reservation.setUnderName(normalizePerson(JsonLd::convert<Person>(reservation.underName())));
    reservation.setPotentialAction(tidyActions(reservation.potentialAction()));
    reservation.setReservationNumber(trimmed(reservation.reservationNumber()));
    reservation.setProgramMembershipUsed(normalizeProgramMembership(reservation.programMembershipUsed()));
    // The ticket is held in a variant; a value of another type stays as it came.
    if (JsonLd::isA<Ticket>(reservation.reservedTicket())) {
        reservation.setReservedTicket(normalizeTicket(reservation.reservedTicket().value<Ticket>()));
    }
}

// Places and businesses are different families with the same three properties.
template <typename T> static void normalizeNameAddressAndTelephone(T &value)
{
    value.setName(cleaned(value.name()));
    // The coordinates go along because normalizePostalAddress() can derive a missing country from
    // them.
    value.setAddress(ElementNormalizer::normalizePostalAddress(value.address(), value.geo()));
    value.setTelephone(simplified(value.telephone()));
}

void ElementNormalizer::Detail::normalizePlaceData(Place &place)
{
    normalizeNameAddressAndTelephone(place);
}

void ElementNormalizer::Detail::normalizeBusinessData(Organization &business)
{
    normalizeNameAddressAndTelephone(business);
}

TrainReservation ElementNormalizer::normalizeTrainReservation(TrainReservation reservation)
{
    // The returned trip can be ignored, as the helper has already stored it in the reservation.
    normalizeReservationFor<TrainTrip>(reservation, normalizeTrainTrip);
    return normalizeReservation(reservation);
}

BusReservation ElementNormalizer::normalizeBusReservation(BusReservation reservation)
{
    normalizeReservationFor<BusTrip>(reservation, normalizeBusTrip);
    return normalizeReservation(reservation);
}

BoatReservation ElementNormalizer::normalizeBoatReservation(BoatReservation reservation)
{
    normalizeReservationFor<BoatTrip>(reservation, normalizeBoatTrip);
    return normalizeReservation(reservation);
}

EventReservation ElementNormalizer::normalizeEventReservation(EventReservation reservation)
{
    normalizeReservationFor<Event>(reservation, normalizeEvent);
    return normalizeReservation(reservation);
}

LodgingReservation ElementNormalizer::normalizeLodgingReservation(LodgingReservation reservation)
{
    // Has to precede the times, which are normalised against this copy of the hotel. If the
    // reservation is for something else, the copy is a default-constructed LodgingBusiness.
    const auto hotel = normalizeReservationFor<LodgingBusiness>(reservation, normalizeBusiness<LodgingBusiness>);
    reservation.setCheckinTime(normalizeTimeFromLocation(reservation.checkinTime(), hotel));
    reservation.setCheckoutTime(normalizeTimeFromLocation(reservation.checkoutTime(), hotel));
    return normalizeReservation(reservation);
}

FoodEstablishmentReservation ElementNormalizer::normalizeFoodEstablishmentReservation(FoodEstablishmentReservation reservation)
{
    const auto restaurant = normalizeReservationFor<FoodEstablishment>(reservation, normalizeBusiness<FoodEstablishment>);
    reservation.setStartTime(normalizeTimeFromLocation(reservation.startTime(), restaurant));
    reservation.setEndTime(normalizeTimeFromLocation(reservation.endTime(), restaurant));
    return normalizeReservation(reservation);
}

RentalCarReservation ElementNormalizer::normalizeRentalCarReservation(RentalCarReservation reservation)
{
    normalizeReservationFor<RentalCar>(reservation, normalizeRentalCar);
    // Both places come before the times, since the setters below read them back in normalised
    // form. Each time goes with its own place, as a car may be returned in another time zone.
    reservation.setPickupLocation(normalizePlace(reservation.pickupLocation()));
    reservation.setDropoffLocation(normalizePlace(reservation.dropoffLocation()));
    reservation.setPickupTime(normalizeTimeFromLocation(reservation.pickupTime(), reservation.pickupLocation()));
    reservation.setDropoffTime(normalizeTimeFromLocation(reservation.dropoffTime(), reservation.dropoffLocation()));
    return normalizeReservation(reservation);
}

TaxiReservation ElementNormalizer::normalizeTaxiReservation(TaxiReservation reservation)
{
    reservation.setPickupLocation(normalizePlace(reservation.pickupLocation()));
    reservation.setPickupTime(normalizeTimeFromLocation(reservation.pickupTime(), reservation.pickupLocation()));
    return normalizeReservation(reservation);
}

TouristAttractionVisit ElementNormalizer::normalizeTouristAttractionVisit(TouristAttractionVisit visit)
{
    // The times below read the attraction back from the visit, so it has to be stored first.
    visit.setTouristAttraction(normalizePlace(visit.touristAttraction()));
    visit.setArrivalTime(normalizeTimeFromLocation(visit.arrivalTime(), visit.touristAttraction()));
    visit.setDepartureTime(normalizeTimeFromLocation(visit.departureTime(), visit.touristAttraction()));
    return visit;
}

TrainTrip ElementNormalizer::normalizeTrainTrip(TrainTrip trip)
{
    trip.setArrivalPlatform(trimmed(trip.arrivalPlatform()));
    trip.setDeparturePlatform(trimmed(trip.departurePlatform()));
    // The stations are needed in their final form by the two applyDepartureDay() calls.
    trip.setDepartureStation(normalizeTrainStation(trip.departureStation()));
    trip.setArrivalStation(normalizeTrainStation(trip.arrivalStation()));
    const QDate departureDay = trip.departureDay();
    trip.setDepartureTime(applyDepartureDay(trip.departureTime(), departureDay, trip.departureStation()));
    // The arrival is given the departure day too, so a trip past midnight can come out before its
    // departure until the last step moves it on.
    trip.setArrivalTime(applyDepartureDay(trip.arrivalTime(), departureDay, trip.arrivalStation()));
    trip.setTrainNumber(simplified(trip.trainNumber()));
    trip.setTrainName(simplified(trip.trainName()));
    // A zone-bound time and a floating one differ by an unknown offset; only like ones compare.
    if (trip.departureTime().timeSpec() == trip.arrivalTime().timeSpec()) {
        trip.setArrivalTime(arrivalAfterDeparture(trip.departureTime(), trip.arrivalTime()));
    }
    return trip;
}

BusTrip ElementNormalizer::normalizeBusTrip(BusTrip trip)
{
    // The stops are stored before the times, which are read against them.
    trip.setDepartureBusStop(normalizePlace(trip.departureBusStop()));
    trip.setArrivalBusStop(normalizePlace(trip.arrivalBusStop()));
    trip.setDepartureTime(normalizeTimeFromLocation(trip.departureTime(), trip.departureBusStop()));
    trip.setArrivalTime(normalizeTimeFromLocation(trip.arrivalTime(), trip.arrivalBusStop()));
    trip.setBusNumber(simplified(trip.busNumber()));
    trip.setBusName(simplified(trip.busName()));
    return trip;
}

BoatTrip ElementNormalizer::normalizeBoatTrip(BoatTrip trip)
{
    trip.setDepartureBoatTerminal(normalizePlace(trip.departureBoatTerminal()));
    trip.setArrivalBoatTerminal(normalizePlace(trip.arrivalBoatTerminal()));
    trip.setDepartureTime(normalizeTimeFromLocation(trip.departureTime(), trip.departureBoatTerminal()));
    trip.setArrivalTime(normalizeTimeFromLocation(trip.arrivalTime(), trip.arrivalBoatTerminal()));
    // Comes last because it needs both times in their final form. Within one zone, a crossing from
    // 22:00 to 06:00 on the same date is -57600 seconds long, so its arrival moves to the next
    // day.
    trip.setArrivalTime(arrivalAfterDeparture(trip.departureTime(), trip.arrivalTime()));
    return trip;
}

RentalCar ElementNormalizer::normalizeRentalCar(RentalCar car)
{
    // Only the ends are trimmed; runs of spaces inside the name stay, unlike with simplified().
    car.setName(trimmed(car.name()));
    return car;
}

Event ElementNormalizer::normalizeEvent(Event event)
{
    event.setName(cleaned(event.name()));
    // A bare address is wrapped in a place and stored back, so that the next test finds it and
    // treats it like any other venue. The two tests must stay in this order.
    if (JsonLd::isA<PostalAddress>(event.location())) {
        Place venue;
        venue.setAddress(event.location().value<PostalAddress>());
        event.setLocation(venue);
    }
    // For any other kind of location, the event's times stay unchanged as well, as there is no
    // place to read them against.
    if (JsonLd::isA<Place>(event.location())) {
        const auto venue = normalizePlace(event.location().value<Place>());
        event.setLocation(venue);
        event.setStartDate(normalizeTimeFromLocation(event.startDate(), venue));
        event.setEndDate(normalizeTimeFromLocation(event.endDate(), venue));
        event.setDoorTime(normalizeTimeFromLocation(event.doorTime(), venue));
    }
    return event;
}

Ticket ElementNormalizer::normalizeTicket(Ticket ticket)
{
    ticket.setName(cleaned(ticket.name()));
    ticket.setTicketNumber(simplified(ticket.ticketNumber()));
    ticket.setUnderName(normalizePerson(ticket.underName()));
    ticket.setTicketedSeat(normalizeSeat(ticket.ticketedSeat()));
    return ticket;
}

Seat ElementNormalizer::normalizeSeat(Seat seat)
{
    seat.setSeatSection(simplified(seat.seatSection()));
    seat.setSeatRow(simplified(seat.seatRow()));
    seat.setSeatNumber(simplified(seat.seatNumber()));
    return seat;
}

ProgramMembership ElementNormalizer::normalizeProgramMembership(ProgramMembership membership)
{
    QString name = membership.programName();
    // A name without a single letter, such as "1234 5", is dropped. So is an empty one or one of
    // spaces only, and all of these end up as a null string.
    if (std::none_of(name.begin(), name.end(), TextUtil::isLetter)) {
        name.clear();
    }
    name = simplified(name);
    membership.setProgramName(name.isEmpty() ? QString() : name);
    membership.setMember(normalizePerson(membership.member()));
    return membership;
}

Person ElementNormalizer::normalizePerson(Person person)
{
    // Honorifics go first, so that the comparisons below see the bare names: "MR DOE" then counts
    // as equal to the family name "DOE".
    person.setName(stripNameHonorific(person.name()));
    person.setFamilyName(stripNameHonorific(person.familyName()));
    person.setGivenName(stripNameHonorific(person.givenName()));
    const QString name = person.name();
    const QString familyName = person.familyName();
    const QString givenName = person.givenName();
    // With given name "JANE" and family name "DOE", a name that is empty, "JANE" or "DOE" becomes
    // "JANE DOE". A fuller name is kept, and without both parts nothing is composed.
    if ((name.isEmpty() || name == familyName || name == givenName) && !familyName.isEmpty() && !givenName.isEmpty()) {
        person.setName(givenName + QLatin1Char(' ') + familyName);
    }
    return person;
}

QString ElementNormalizer::stripNameHonorific(const QString &name)
{
    static constexpr const char *honorifics[] = { "DR", "MR", "MRS", "MS" };
    // Leaves single spaces only, so looking at one separator character is enough below.
    const QString text = simplified(name);
    const auto isNameSeparator = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char(' '); };
    for (const char *honorific : honorifics) {
        const QLatin1String h(honorific);
        // Longer than the honorific, its separator and one more letter: "MR X" is kept whole.
        if (text.size() <= h.size() + 2) {
            continue;
        }
        // The separator test keeps "MR" from matching "MRS DOE", where an "S" follows; the loop
        // then gets to "MRS". Only one honorific is removed: "MR DR DOE" becomes "DR DOE".
        if (text.startsWith(h, Qt::CaseInsensitive) && isNameSeparator(text[h.size()])) {
            return text.mid(h.size() + 1);
        }
        // The trailing form: in "DOE/JANE MR" the character at 11 - 2 - 1 = 8 is the space, and
        // the first 8 characters, "DOE/JANE", remain.
        if (text.endsWith(h, Qt::CaseInsensitive) && isNameSeparator(text[text.size() - h.size() - 1])) {
            return text.left(text.size() - h.size() - 1);
        }
    }
    return text;
}

PostalAddress ElementNormalizer::normalizePostalAddress(PostalAddress address, const GeoCoordinates &geo)
{
    const QString country = address.addressCountry();
    // Longer texts are country names or three-letter codes. Three characters are tried as a code
    // first and, if that finds nothing, as a name. A text that neither look-up knows is kept, so
    // the country is not certain to be a two-letter code afterwards.
    if (country.size() > 2) {
        LocaleData::Country found;
        if (country.size() == 3) {
            found = LocaleData::Country::fromAlpha3(country);
        }
        if (found.alpha2().isEmpty()) {
            found = LocaleData::Country::fromName(country);
        }
        if (!found.alpha2().isEmpty()) {
            address.setAddressCountry(found.alpha2());
        }
    } else if (country.size() == 2) {
        // Two characters are taken as a code without a look-up: "de" becomes "DE".
        address.setAddressCountry(country.toUpper());
    }

    address.setStreetAddress(simplified(address.streetAddress()));
    address.setPostalCode(simplified(address.postalCode()));
    address.setAddressLocality(simplified(address.addressLocality()));
    address.setAddressRegion(simplified(address.addressRegion()));

    // Coordinates only fill a gap and never replace a country the address names. This precedes the
    // splitter's set-up, so that they take precedence over the locale's country, which is the last
    // resort.
    if (geo.isValid() && address.addressCountry().isEmpty()) {
        const QString located = LocaleData::Country::fromLocation(geo.latitude(), geo.longitude()).alpha2();
        if (!located.isEmpty()) {
            address.setAddressCountry(located);
        }
    }

    PostalCodeSplitter splitter;
    // Looking the locale's country up costs a walk over all locales; only addresses without a
    // country of their own need it.
    if (address.addressCountry().isEmpty()) {
        splitter.setDefaultCountry(defaultCountry());
    }
    // Runs last, on simplified fields and with the country settled; the result is fetched from the
    // splitter, not from the address passed in.
    splitter.split(address);
    return splitter.address();
}

QVariantList ElementNormalizer::tidyActions(const QVariantList &actions)
{
    QVariantList candidates;
    QUrl viewTarget;
    for (const auto &action : actions) {
        // An empty URL is not valid, so actions without a target are dropped here too.
        if (!JsonLd::canConvert<Action>(action) || !actionTarget(action).isValid()) {
            continue;
        }
        if (JsonLd::isA<ViewAction>(action)) {
            // With several view actions, the last one in the input sets the page used for the test
            // below.
            viewTarget = actionTarget(action);
        }
        candidates.push_back(action);
    }

    // Sorted by type name and target, so duplicates meet and the one kept does not depend on
    // the order the document listed them in.
    std::stable_sort(candidates.begin(), candidates.end(), [](const QVariant &lhs, const QVariant &rhs) {
        // Type names are compared as text, since the numeric ids of registered types can depend on
        // the order of registration.
        if (const int order = std::strcmp(lhs.typeName(), rhs.typeName()); order != 0) {
            return order < 0;
        }
        return actionTarget(lhs) < actionTarget(rhs);
    });

    // A view action on page A, another kind of action on A and two of that kind on B come out as
    // the view action and one action on B.
    QVariantList result;
    for (const auto &action : candidates) {
        const QUrl target = actionTarget(action);
        // Sorting puts duplicates side by side, so a look at the last action kept is enough.
        // Duplicates of an action dropped by the next test are dropped by that test as well.
        if (!result.isEmpty() && isSameActionType(result.last(), action) && actionTarget(result.last()) == target) {
            continue;
        }
        // Another kind of action on the view action's page adds nothing to it.
        if (!JsonLd::isA<ViewAction>(action) && target == viewTarget) {
            continue;
        }
        result.push_back(action);
    }
    return result;
}

}
