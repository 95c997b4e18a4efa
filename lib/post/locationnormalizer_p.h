#pragma once

#include "trivaro_export.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class QTimeZone;

namespace Trivaro {

class Organization;
class Place;
class TrainStation;

namespace KnowledgeDb {
struct Station;
}

/// Completion of places from the knowledge base, and the time zones of the times spent there.
namespace LocationNormalizer {

/// Resolves a station identifier of a known scheme ("ibnr:8000105") into coordinates and a
/// country where the station lacks them, then cleans the station as any place.
TRIVARO_AUTOTEST_EXPORT TrainStation normalizeTrainStation(TrainStation station);
/// Fills in the coordinates and the country of @p place from @p station where the place has none.
TRIVARO_AUTOTEST_EXPORT void applyKnowledgeDbStation(const KnowledgeDb::Station &station, Place &place);
/// Sets the address country of @p place to @p country (upper-cased) when it has none.
TRIVARO_AUTOTEST_EXPORT void applyCountryIfMissing(const QString &country, Place &place);

/// @p time in the time zone of the place: floating times and times of the zone's offset keep
/// their wall-clock time, UTC times are converted. Times bound to another named zone, and places
/// of no known zone, leave it as it is; a fixed offset that clashes with the zone is kept too,
/// with a debug line.
TRIVARO_AUTOTEST_EXPORT QDateTime normalizeTimeFromLocation(const QDateTime &time, const Place &place);
TRIVARO_AUTOTEST_EXPORT QDateTime normalizeTimeFromLocation(const QDateTime &time, const Organization &organization);

/// A time without a real date (1970 or earlier) on @p departureDay, in the station's zone.
TRIVARO_AUTOTEST_EXPORT QDateTime applyDepartureDay(const QDateTime &time, const QDate &departureDay, const Place &station);

/// The parts of the rules above that times at other places (airports) share.
/// @p time moved onto @p departureDay when it carries no real date (1970 or earlier) and the
/// day is valid; the time of day and its zone or offset stay.
TRIVARO_AUTOTEST_EXPORT QDateTime withDepartureDay(QDateTime time, const QDate &departureDay);
/// @p time bound to @p zone by the rule of normalizeTimeFromLocation(), without any message:
/// unchanged for an invalid zone, a time bound to a named zone other than UTC and a clashing offset.
TRIVARO_AUTOTEST_EXPORT QDateTime bindToTimeZone(const QDateTime &time, const QTimeZone &zone);

}
}
