/*
 * Answers where a reservation starts, ends or takes place, and whether two such places are the
 * same. Locations travel as QVariant, and geo(), address() and name() read them alike whether they
 * convert to a Place or an Organization. isSameLocation() builds on these: it prefers coordinates,
 * then addresses, then names, with tolerance set by the accuracy. Names are compared in several
 * normalized spellings, and geoUri() turns a location into a geo: link from its coordinates or,
 * failing that, its address.
 */
#include "locationutil.h"

#include "datatypes/event.h"
#include "datatypes/flight.h"
#include "datatypes/organization.h"
#include "datatypes/place.h"
#include "datatypes/reservation.h"
#include "datatypes/touristattractionvisit.h"
#include "datatypes/traintrip.h"
#include "datatypes/bustrip.h"
#include "datatypes/boattrip.h"
#include "platform/contacts/address.h"
#include "util/textutil_p.h"

#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace Trivaro {

using namespace JsonLd;

QVariant LocationUtil::departureLocation(const QVariant &res)
{
    if (isA<FlightReservation>(res)) {
        return res.value<FlightReservation>().reservationFor().value<Flight>().departureAirport();
    }
    if (isA<TrainReservation>(res)) {
        return res.value<TrainReservation>().reservationFor().value<TrainTrip>().departureStation();
    }
    if (isA<BusReservation>(res)) {
        return res.value<BusReservation>().reservationFor().value<BusTrip>().departureBusStop();
    }
    if (isA<BoatReservation>(res)) {
        return res.value<BoatReservation>().reservationFor().value<BoatTrip>().departureBoatTerminal();
    }
    if (isA<RentalCarReservation>(res)) {
        return res.value<RentalCarReservation>().pickupLocation();
    }
    if (isA<TaxiReservation>(res)) {
        return res.value<TaxiReservation>().pickupLocation();
    }
    return {};
}

// Has no branch for taxis, so a taxi reservation has a departure but gives an empty variant here.
QVariant LocationUtil::arrivalLocation(const QVariant &res)
{
    if (isA<FlightReservation>(res)) {
        return res.value<FlightReservation>().reservationFor().value<Flight>().arrivalAirport();
    }
    if (isA<TrainReservation>(res)) {
        return res.value<TrainReservation>().reservationFor().value<TrainTrip>().arrivalStation();
    }
    if (isA<BusReservation>(res)) {
        return res.value<BusReservation>().reservationFor().value<BusTrip>().arrivalBusStop();
    }
    if (isA<BoatReservation>(res)) {
        return res.value<BoatReservation>().reservationFor().value<BoatTrip>().arrivalBoatTerminal();
    }
    if (isA<RentalCarReservation>(res)) {
        return res.value<RentalCarReservation>().dropoffLocation();
    }
    return {};
}

QVariant LocationUtil::location(const QVariant &elem)
{
    if (isA<LodgingReservation>(elem)) {
        return elem.value<LodgingReservation>().reservationFor();
    }
    if (isA<FoodEstablishmentReservation>(elem)) {
        return elem.value<FoodEstablishmentReservation>().reservationFor();
    }
    if (isA<TouristAttractionVisit>(elem)) {
        return elem.value<TouristAttractionVisit>().touristAttraction();
    }
    if (isA<EventReservation>(elem)) {
        return elem.value<EventReservation>().reservationFor().value<Event>().location();
    }
    // A rental car is located by its pick-up, the same place that departureLocation() gives for
    // it.
    if (isA<RentalCarReservation>(elem)) {
        return elem.value<RentalCarReservation>().pickupLocation();
    }
    return {};
}

bool LocationUtil::isLocationChange(const QVariant &res)
{
    if (isA<RentalCarReservation>(res)) {
        const auto rental = res.value<RentalCarReservation>();
        const auto dropoff = rental.dropoffLocation();
        // A drop-off without a name counts as no change of location, whatever else it holds.
        // SamePlace is the strictest accuracy, so a drop-off elsewhere in the same city can still
        // be a change.
        return !dropoff.name().isEmpty() && !isSameLocation(rental.pickupLocation(), dropoff, SamePlace);
    }
    return isA<FlightReservation>(res) || isA<TrainReservation>(res) || isA<BusReservation>(res) || isA<TaxiReservation>(res)
        || isA<BoatReservation>(res);
}

// A value that converts to neither type gives default coordinates, which callers test with
// isValid().
GeoCoordinates LocationUtil::geo(const QVariant &loc)
{
    if (canConvert<Place>(loc)) {
        return convert<Place>(loc).geo();
    }
    if (canConvert<Organization>(loc)) {
        return convert<Organization>(loc).geo();
    }
    return {};
}

PostalAddress LocationUtil::address(const QVariant &loc)
{
    if (canConvert<Place>(loc)) {
        return convert<Place>(loc).address();
    }
    if (canConvert<Organization>(loc)) {
        return convert<Organization>(loc).address();
    }
    return {};
}

QString LocationUtil::name(const QVariant &loc)
{
    // Has to precede the Place branch, which has no fallback to the IATA code.
    if (isA<Airport>(loc)) {
        const auto airport = loc.value<Airport>();
        return airport.name().isEmpty() ? airport.iataCode() : airport.name();
    }
    if (canConvert<Place>(loc)) {
        return convert<Place>(loc).name();
    }
    if (canConvert<Organization>(loc)) {
        return convert<Organization>(loc).name();
    }
    return {};
}

double LocationUtil::distance(const GeoCoordinates &coord1, const GeoCoordinates &coord2)
{
    return distance(coord1.latitude(), coord1.longitude(), coord2.latitude(), coord2.longitude());
}

// Haversine formula, with the earth's diameter of 12,742 km.
double LocationUtil::distance(float lat1, float lon1, float lat2, float lon2)
{
    constexpr double degToRad = 0.017453292519943295;
    // Widened before subtracting, so that the difference of two close coordinates is not rounded
    // to float again.
    const double sinLat = std::sin((double(lat1) - double(lat2)) * degToRad / 2.0);
    const double sinLon = std::sin((double(lon1) - double(lon2)) * degToRad / 2.0);
    const double a = std::cos(double(lat1) * degToRad) * std::cos(double(lat2) * degToRad) * sinLon * sinLon + sinLat * sinLat;
    // A NaN coordinate ends up here and is passed on as NaN, not turned into a distance.
    if (std::isnan(a)) {
        return NAN;
    }
    // Rounding can push a just past 1 for antipodal points.
    const double clamped = std::clamp(a, 0.0, 1.0);
    // atan2 gives half the angle between the points, which times the diameter is the arc in
    // meters, cut to whole ones. Points one degree of latitude apart on a meridian give 111194.
    return std::trunc(std::atan2(std::sqrt(clamped), std::sqrt(1.0 - clamped)) * 12742000.0);
}

static bool hasLocalityOrName(const QVariant &loc)
{
    return !LocationUtil::address(loc).addressLocality().isEmpty() || !LocationUtil::name(loc).isEmpty();
}

// With two valid coordinates the distance decides, helped by locality or name at SameCity.
// Otherwise addresses are compared, and names when lhs lacks the address parts needed. It is lhs
// that selects which property is compared, so the order of the arguments can matter.
bool LocationUtil::isSameLocation(const QVariant &lhs, const QVariant &rhs, Accuracy accuracy)
{
    const auto lhsGeo = geo(lhs);
    const auto rhsGeo = geo(rhs);
    const auto lhsAddress = address(lhs);
    const auto rhsAddress = address(rhs);

    if (lhsGeo.isValid() && rhsGeo.isValid()) {
        const auto d = distance(lhsGeo, rhsGeo);
        switch (accuracy) {
        case SamePlace:
            return d < 100;
        case Nearby:
            // Airports get twice the radius: 1500 m apart is nearby if either side is an airport,
            // and not otherwise.
            return d < (isA<Airport>(lhs) || isA<Airport>(rhs) ? 2000 : 1000);
        case SameCity:
            // From 50 km on the answer is no, even for equal names. Below 2 km it is yes without
            // looking at them; in between, the text decides, unless lhs has neither locality nor
            // name to contradict the distance.
            if (d >= 50000) {
                return false;
            }
            if (d < 2000 || !hasLocalityOrName(lhs)) {
                return true;
            }
            if (!lhsAddress.addressLocality().isEmpty()) {
                // SamePlace turns off prefix matching, so localities have to match in full. An
                // empty locality on the rhs side gives false.
                return locationNamesMatch(lhsAddress.addressLocality(), rhsAddress.addressLocality(), SamePlace);
            }
            return locationNamesMatch(name(lhs), name(rhs), accuracy);
        }
    } else if (accuracy == SamePlace || accuracy == Nearby) {
        if (!lhsAddress.streetAddress().isEmpty() && !lhsAddress.addressLocality().isEmpty()) {
            // Exact and case-sensitive, unlike the name comparison. Once lhs has both street and
            // locality, a mismatch is final and names are not consulted.
            return lhsAddress.streetAddress() == rhsAddress.streetAddress() && lhsAddress.addressLocality() == rhsAddress.addressLocality();
        }
    } else if (accuracy == SameCity && !lhsAddress.addressLocality().isEmpty()) {
        return locationNamesMatch(lhsAddress.addressLocality(), rhsAddress.addressLocality(), SamePlace);
    }
    return locationNamesMatch(name(lhs), name(rhs), accuracy);
}

// Without valid coordinates and with an empty address the result is an empty URL.
QUrl LocationUtil::geoUri(const QVariant &loc)
{
    QUrl url;
    const auto coordinates = geo(loc);
    if (coordinates.isValid()) {
        url.setScheme(QStringLiteral("geo"));
        // Six significant digits: 52.52 and 13.405 give the path 52.52,13.405.
        url.setPath(QString::number(double(coordinates.latitude()), 'g', 6) + QLatin1Char(',')
                    + QString::number(double(coordinates.longitude()), 'g', 6));
        return url;
    }
    const auto addr = address(loc);
    if (addr.isEmpty()) {
        return url;
    }
    url.setScheme(QStringLiteral("geo"));
    // The path needs coordinates even when they are unknown; the place itself is given by the q
    // parameter.
    url.setPath(QStringLiteral("0,0"));
    // Query values are taken as partly encoded: a literal "%" or "+" must be encoded by hand,
    // or it would read as an escape or as a space.
    QString query = toContactAddress(addr).formatted(Contacts::AddressFormatStyle::GeoUriQuery);
    // The percent sign has to go first, or the one in a freshly written %2B would be encoded
    // again. A+B 5% becomes A%2BB 5%25.
    query.replace(QLatin1Char('%'), QLatin1String("%25")).replace(QLatin1Char('+'), QLatin1String("%2B"));
    QUrlQuery urlQuery;
    urlQuery.addQueryItem(QStringLiteral("q"), query);
    url.setQuery(urlQuery);
    return url;
}

bool LocationUtil::locationNamesMatch(const QString &lhs, const QString &rhs, Accuracy accuracy)
{
    // Two missing names are no evidence of the same place, so even empty against empty is no
    // match.
    if (lhs.isEmpty() || rhs.isEmpty()) {
        return false;
    }
    if (lhs.compare(rhs, Qt::CaseInsensitive) == 0) {
        return true;
    }
    // Each name gets two spellings, and the four pairings are compared so that sources which write
    // accented letters differently still agree.
    const auto lhsPlain = withoutDiacritics(lhs);
    const auto rhsPlain = withoutDiacritics(rhs);
    const auto lhsExpanded = TextUtil::expandUmlauts(lhs);
    const auto rhsExpanded = TextUtil::expandUmlauts(rhs);
    if (isEqualIgnoringSpaceAndCase(lhsPlain, rhsPlain) || isEqualIgnoringSpaceAndCase(lhsPlain, rhsExpanded)
        || isEqualIgnoringSpaceAndCase(lhsExpanded, rhsPlain) || isEqualIgnoringSpaceAndCase(lhsExpanded, rhsExpanded)) {
        return true;
    }
    // Prefixes are compared within the same spelling on both sides, and just for SameCity, where
    // different stations of a city should match.
    return accuracy == SameCity && (isLocationPrefixMatch(lhsPlain, rhsPlain) || isLocationPrefixMatch(lhsExpanded, rhsExpanded));
}

QString LocationUtil::withoutDiacritics(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        result.append(TextUtil::baseCharacter(c));
    }
    return result;
}

bool LocationUtil::isEqualIgnoringSpaceAndCase(QStringView lhs, QStringView rhs)
{
    auto l = lhs.begin();
    auto r = rhs.begin();
    while (true) {
        // Skipping spaces before the end test makes trailing ones harmless: "Bad Homburg " equals
        // "badhomburg".
        l = std::find_if_not(l, lhs.end(), [](QChar c) { return c.isSpace(); });
        r = std::find_if_not(r, rhs.end(), [](QChar c) { return c.isSpace(); });
        if (l == lhs.end() || r == rhs.end()) {
            // Equal only if both ran out together; leftover text on one side is a difference.
            return l == lhs.end() && r == rhs.end();
        }
        if ((*l).toCaseFolded() != (*r).toCaseFolded()) {
            return false;
        }
        ++l;
        ++r;
    }
}

// Matches when the shorter text begins the longer one, or when the texts part after a shared
// non-letter. "Berlin Hbf" and "Berlin Ost" match, as the space comes before the first difference;
// "Hamburg" and "Hamm" differ at the fourth letter and do not.
bool LocationUtil::isLocationPrefixMatch(QStringView lhs, QStringView rhs)
{
    const auto length = std::min(lhs.size(), rhs.size());
    bool nonLetterSeen = false;
    for (qsizetype i = 0; i < length; ++i) {
        if (lhs[i].toCaseFolded() != rhs[i].toCaseFolded()) {
            return nonLetterSeen;
        }
        // Updated after the comparison, so a non-letter counts once both texts have it at the same
        // position.
        nonLetterSeen |= !TextUtil::isLetter(lhs[i]);
    }
    return true;
}

// Bridges to the type that can format an address, which geoUri() needs for its query.
Contacts::Address LocationUtil::toContactAddress(const PostalAddress &address)
{
    Contacts::Address result;
    result.setStreet(address.streetAddress());
    result.setPostalCode(address.postalCode());
    result.setLocality(address.addressLocality());
    result.setRegion(address.addressRegion());
    result.setCountry(address.addressCountry());
    return result;
}

// Wraps the object in a variant to share the coordinate and address fallback of
// LocationUtil::geoUri().
QUrl Place::geoUri() const
{
    const QVariant value = *this;
    return LocationUtil::geoUri(value);
}

QUrl Organization::geoUri() const
{
    const QVariant value = *this;
    return LocationUtil::geoUri(value);
}

}
