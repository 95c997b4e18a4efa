#pragma once

#include "datatypes/flight.h"
#include "datatypes/organization.h"
#include "datatypes/place.h"
#include "datatypes/reservation.h"
#include "knowledgedb/alphaid.h"
#include "trivaro_export.h"

#include <QDate>
#include <QDateTime>

#include <vector>

namespace Trivaro {

class AirportTimeZones;

/// The clean-up of flights: the airports meant by codes or names, completed from the knowledge
/// base, times on the departure day in the airports' zones, terminals out of airport names.
namespace FlightNormalizer {

using AirportCandidates = std::vector<KnowledgeDb::IataCode>;

/// normalizeFlightReservation() and normalizeFlight() with the airports' zones taken from @p zones,
/// which the flights of one post-processing run share.
FlightReservation normalizeFlightReservation(
    FlightReservation reservation, const QDateTime &contextDate, AirportTimeZones &zones);
Flight normalizeFlight(Flight flight, AirportTimeZones &zones);

/// @p reservation laid over what its boarding-pass token decodes to, its flight normalised, then
/// cleaned as any reservation. Boarding-pass days of flight are placed after @p contextDate, or
/// after the reservation's modification time when that is invalid.
TRIVARO_AUTOTEST_EXPORT FlightReservation normalizeFlightReservation(FlightReservation reservation, const QDateTime &contextDate);
TRIVARO_AUTOTEST_EXPORT Flight normalizeFlight(Flight flight);

/// The airports @p airport may stand for: its IATA code, else those its name may denote.
TRIVARO_AUTOTEST_EXPORT AirportCandidates airportCandidates(const Airport &airport);
/// Removes from @p otherSide the airports that no airport of @p thisSide lies at a plausible
/// flight distance from, for a flight of @p duration seconds. Airports of unknown position stay;
/// nothing is removed when the duration is not positive or a position of @p thisSide is unknown.
TRIVARO_AUTOTEST_EXPORT void pruneAirportsByFlightSpeed(
    qint64 duration, const AirportCandidates &thisSide, AirportCandidates &otherSide);
/// The IATA code, position and country of the one airport meant, where @p airport lacks them;
/// the country also when all candidates share it.
TRIVARO_AUTOTEST_EXPORT Airport normalizeAirport(Airport airport, const AirportCandidates &candidates);
TRIVARO_AUTOTEST_EXPORT Airline normalizeAirline(Airline airline);
/// @p time on @p departureDay when it carries no real date, and in the zone all @p candidates share.
TRIVARO_AUTOTEST_EXPORT QDateTime normalizeFlightTime(
    const QDateTime &time, const QDate &departureDay, const AirportCandidates &candidates);

}
}
