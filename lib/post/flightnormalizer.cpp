/*
 * Completes and cleans flight reservations: decoded boarding-pass data is laid under what the
 * reservation says, then the flight's airports, times, terminals and number are put in order. Each
 * airport becomes a list of candidate codes, which decides the time zone and the code, position
 * and country that can be filled in. The flight's duration prunes candidates out of reach, but a
 * good duration needs zones, so zones are looked up first and again when a list shrinks. One
 * AirportTimeZones object is handed through by reference to serve the look-ups of a run.
 */
#include "flightnormalizer_p.h"

#include "airporttimezones_p.h"
#include "elementnormalizer_p.h"
#include "extractorutil.h"
#include "flightutil_p.h"
#include "locationnormalizer_p.h"
#include "mergeutil.h"

#include "datatypes/ticket.h"
#include "jsonld/jsonlddocument.h"
#include "knowledgedb/airportdb.h"
#include "knowledgedb/airportnamesearch.h"
#include "tickets/iata/iatabcbpparser.h"
#include "util/locationutil.h"

#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace Trivaro {

using namespace KnowledgeDb;

namespace {

// The zone of every airport in @p candidates; invalid when they have none or several.
QTimeZone sharedTimeZone(const FlightNormalizer::AirportCandidates &candidates, AirportTimeZones &zones)
{
    // front() and begin() + 1 below need at least one candidate.
    if (candidates.empty()) {
        return {};
    }
    const QTimeZone zone = zones.zone(candidates.front());
    const bool shared = std::all_of(
        candidates.begin() + 1, candidates.end(), [&zone, &zones](IataCode code) { return zones.zone(code) == zone; });
    return shared ? zone : QTimeZone();
}

// Between instants when both times have one; a floating time is a wall-clock time whose zone is
// not known, so then only the wall-clock times can be compared. 0 when a time is missing.
qint64 secondsBetween(const QDateTime &from, const QDateTime &to)
{
    // The 0 also switches off what depends on a duration: pruneAirportsByFlightSpeed() returns at
    // once and normalizeFlight() moves no arrival to the next day.
    if (!from.isValid() || !to.isValid()) {
        return 0;
    }
    if (from.timeSpec() != Qt::LocalTime && to.timeSpec() != Qt::LocalTime) {
        return from.secsTo(to);
    }
    // Read as UTC, so that no daylight-saving change of the system's zone comes in between.
    const auto wallClock = [](const QDateTime &time) { return QDateTime(time.date(), time.time(), Qt::UTC); };
    return wallClock(from).secsTo(wallClock(to));
}

QDateTime timeInZone(const QDateTime &time, const QDate &departureDay, const QTimeZone &zone)
{
    // The day has to be set before the zone, because a zone's offset depends on the date.
    // 14:00+02:00 still on a day in January 1970 would clash with Europe/Berlin (+01:00 then) and
    // stay unbound; moved to a day in July it matches.
    return LocationNormalizer::bindToTimeZone(LocationNormalizer::withDepartureDay(time, departureDay), zone);
}

int distanceInMetres(const Coordinate &from, const Coordinate &to)
{
    // No two points on Earth are much more than 20 million metres apart, so the value fits an int.
    return int(LocationUtil::distance(from.latitude, from.longitude, to.latitude, to.longitude));
}

// The leg of a boarding pass that @p reservation describes, laid under it.
FlightReservation applyBoardingPass(FlightReservation reservation, const QDateTime &contextDate)
{
    const QString token = JsonLd::convert<Ticket>(reservation.reservedTicket()).ticketTokenData().toString();
    if (token.isEmpty()) {
        return reservation;
    }
    const auto legs = IataBcbpParser::parseString(token, contextDate.isValid() ? contextDate : reservation.modifiedTime());
    // A single leg is taken without comparing it, so it also serves a reservation that names no
    // flight yet. Values of the reservation win over those of the pass, except for the number
    // below.
    if (legs.size() == 1) {
        const auto pass = legs.front().value<FlightReservation>();
        reservation = JsonLdDocument::apply(pass, reservation).value<FlightReservation>();
        // The pass knows the booking under the operating carrier's code; a blank one says nothing.
        if (!pass.reservationNumber().isEmpty()) {
            reservation.setReservationNumber(pass.reservationNumber());
        }
        return reservation;
    }
    // With several legs the right one has to be recognised. isSame() rejects conflicting
    // reservation numbers, so here the number is not replaced; when no leg matches, or nothing was
    // decoded, the reservation comes back unchanged.
    const QVariant current = reservation;
    const auto leg = std::find_if(
        legs.begin(), legs.end(), [&current](const QVariant &decoded) { return MergeUtil::isSame(current, decoded); });
    return leg == legs.end() ? reservation : JsonLdDocument::apply(*leg, current).value<FlightReservation>();
}

}

FlightReservation FlightNormalizer::normalizeFlightReservation(FlightReservation reservation, const QDateTime &contextDate)
{
    AirportTimeZones zones;
    return normalizeFlightReservation(reservation, contextDate, zones);
}

FlightReservation FlightNormalizer::normalizeFlightReservation(
    FlightReservation reservation, const QDateTime &contextDate, AirportTimeZones &zones)
{
    // Comes first, so that a flight known only from the boarding pass is normalised too.
    reservation = applyBoardingPass(reservation, contextDate);
    if (JsonLd::isA<Flight>(reservation.reservationFor())) {
        reservation.setReservationFor(normalizeFlight(reservation.reservationFor().value<Flight>(), zones));
    }
    return ElementNormalizer::normalizeReservation(reservation);
}

Flight FlightNormalizer::normalizeFlight(Flight flight)
{
    AirportTimeZones zones;
    return normalizeFlight(flight, zones);
}

Flight FlightNormalizer::normalizeFlight(Flight flight, AirportTimeZones &zones)
{
    // Candidates are taken from the airports as they came in, before normalizeAirport() and
    // extractTerminals() change them.
    auto departureCandidates = airportCandidates(flight.departureAirport());
    auto arrivalCandidates = airportCandidates(flight.arrivalAirport());
    const QDate departureDay = flight.departureDay();
    // Zones are looked up once per side and list, for several times.
    auto departureZone = sharedTimeZone(departureCandidates, zones);
    auto arrivalZone = sharedTimeZone(arrivalCandidates, zones);

    // Bound to the airports' zones where that is possible: a long flight east or west is hours
    // longer or shorter than its wall-clock times say.
    const auto scheduledDuration = secondsBetween(timeInZone(flight.departureTime(), departureDay, departureZone),
        timeInZone(flight.arrivalTime(), departureDay, arrivalZone));
    const auto departureCount = departureCandidates.size();
    const auto arrivalCount = arrivalCandidates.size();
    // The first call narrows the arrivals, the second the departures against the arrivals that are
    // left. A duration that is not positive, such as that of an arrival after midnight still on
    // the departure's day, leaves both lists whole.
    pruneAirportsByFlightSpeed(scheduledDuration, departureCandidates, arrivalCandidates);
    pruneAirportsByFlightSpeed(scheduledDuration, arrivalCandidates, departureCandidates);
    // Pruning only removes entries, so an equal size means an equal list and the zone still holds.
    // A shorter list may share a zone that the longer one did not.
    if (departureCandidates.size() != departureCount) {
        departureZone = sharedTimeZone(departureCandidates, zones);
    }
    if (arrivalCandidates.size() != arrivalCount) {
        arrivalZone = sharedTimeZone(arrivalCandidates, zones);
    }

    flight.setDepartureAirport(normalizeAirport(flight.departureAirport(), departureCandidates));
    flight.setArrivalAirport(normalizeAirport(flight.arrivalAirport(), arrivalCandidates));
    flight.setAirline(normalizeAirline(flight.airline()));
    flight.setBoardingTime(timeInZone(flight.boardingTime(), departureDay, departureZone));
    flight.setDepartureTime(timeInZone(flight.departureTime(), departureDay, departureZone));
    // A bare arrival time also goes on the departure day; the check at the end moves it on when it
    // falls before the departure.
    flight.setArrivalTime(timeInZone(flight.arrivalTime(), departureDay, arrivalZone));

    flight = ExtractorUtil::extractTerminals(flight);
    flight.setDepartureTerminal(flight.departureTerminal().simplified());
    flight.setArrivalTerminal(flight.arrivalTerminal().simplified());
    flight.setFlightNumber(flight.flightNumber().simplified());

    // An arrival given with the departure's date, after midnight.
    const auto duration = secondsBetween(flight.departureTime(), flight.arrivalTime());
    // Departure 23:10 and arrival 00:40 in one zone give -81000 seconds; a day later the flight
    // takes 5400. Within these bounds the added day makes the duration positive. With both zones
    // known, a flight over the date line that lands at an earlier wall-clock time has a positive
    // duration already and is not moved.
    if (duration > -86400 && duration < 0) {
        flight.setArrivalTime(flight.arrivalTime().addDays(1));
    }
    return flight;
}

FlightNormalizer::AirportCandidates FlightNormalizer::airportCandidates(const Airport &airport)
{
    const QString code = airport.iataCode();
    if (!code.isEmpty()) {
        // A code settles the matter: the name is not consulted, and pruning cannot remove a lone
        // candidate.
        return { IataCode(code) };
    }
    return iataCodesFromName(airport.name());
}

void FlightNormalizer::pruneAirportsByFlightSpeed(
    qint64 duration, const AirportCandidates &thisSide, AirportCandidates &otherSide)
{
    // Fewer than two candidates leave nothing to choose between, so a lone airport stays even when
    // the duration speaks against it.
    if (duration <= 0 || thisSide.empty() || otherSide.size() < 2) {
        return;
    }
    std::vector<Coordinate> origins;
    origins.reserve(thisSide.size());
    for (const auto code : thisSide) {
        const auto position = coordinateForAirport(code);
        if (!position.isValid()) {
            // The other side might be within reach of just this airport, so without its position
            // nobody can be ruled out.
            return;
        }
        origins.push_back(position);
    }
    // Clamped before the cast, since a duration beyond the range of int would otherwise turn into
    // an unrelated number.
    const int seconds = int(std::min<qint64>(duration, std::numeric_limits<int>::max()));
    // One origin at a plausible distance is enough to keep an airport. For 7200 seconds that means
    // more than 500 km and less than 4280 km.
    const auto isOutOfReach = [&origins, seconds](IataCode code) {
        const auto position = coordinateForAirport(code);
        return position.isValid() && std::none_of(origins.begin(), origins.end(), [&position, seconds](const Coordinate &origin) {
            return FlightUtil::isPlausibleFlightDistance(distanceInMetres(origin, position), seconds);
        });
    };
    // The order of the remaining airports is kept. The list can end up empty, which leaves that
    // side without a zone or a code from here.
    otherSide.erase(std::remove_if(otherSide.begin(), otherSide.end(), isOutOfReach), otherSide.end());
}

Airport FlightNormalizer::normalizeAirport(Airport airport, const AirportCandidates &candidates)
{
    // Code and position need a single candidate; with several, filling them in would be a guess.
    if (candidates.size() == 1) {
        const IataCode code = candidates.front();
        if (airport.iataCode().isEmpty()) {
            airport.setIataCode(code.toString());
        }
        const auto position = coordinateForAirport(code);
        // A position of the airport's own may well be a terminal's; one farther off is wrong.
        constexpr double maximumOffset = 5000;
        if (position.isValid()) {
            const GeoCoordinates tablePosition(position.latitude, position.longitude);
            if (!airport.geo().isValid() || LocationUtil::distance(airport.geo(), tablePosition) > maximumOffset) {
                airport.setGeo(tablePosition);
            }
        }
    }
    // Several candidates can still agree on the country, so this stands outside the block above.
    // One candidate with another country, or with none, prevents it.
    if (airport.address().addressCountry().isEmpty() && !candidates.empty()) {
        const CountryId country = countryForAirport(candidates.front());
        const bool shared = std::all_of(
            candidates.begin(), candidates.end(), [country](IataCode code) { return countryForAirport(code) == country; });
        if (country.isValid() && shared) {
            auto address = airport.address();
            address.setAddressCountry(country.toString());
            airport.setAddress(address);
        }
    }
    return ElementNormalizer::normalizePlace(airport);
}

Airline FlightNormalizer::normalizeAirline(Airline airline)
{
    airline.setName(airline.name().trimmed());
    return airline;
}

QDateTime FlightNormalizer::normalizeFlightTime(
    const QDateTime &time, const QDate &departureDay, const AirportCandidates &candidates)
{
    AirportTimeZones zones;
    return timeInZone(time, departureDay, sharedTimeZone(candidates, zones));
}

}
