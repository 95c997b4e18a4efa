/*
 * Completes stations and other places with coordinates and a country, and ties times to the zone
 * of the place they belong to. A station identifier is matched against a table of schemes, whose
 * entry supplies the station look-up and often a second source for the country; both only fill
 * gaps. Zones are found from a place's coordinates and address, so a place completed first gives
 * its times a better chance of a zone. withDepartureDay() and bindToTimeZone() hold the parts of
 * the time rules that need no place.
 */
#include "locationnormalizer_p.h"

#include "elementnormalizer_p.h"

#include "datatypes/organization.h"
#include "datatypes/place.h"
#include "knowledgedb/airportdb.h"
#include "knowledgedb/countrydb.h"
#include "knowledgedb/stationdb.h"
#include "knowledgedb/timezonedb.h"
#include "util/logging_p.h"

#include <QTimeZone>

#include <limits>

namespace Trivaro {

using namespace KnowledgeDb;

namespace {

// The first two letters of SNCF and Benerail codes are the country.
QString countryFromCodePrefix(QStringView code)
{
    const auto isAsciiLetter = [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    };
    // The size is tested first because the indexing after it needs two characters. "frabc" gives
    // "FR", "1abcd" gives nothing.
    if (code.size() < 2 || !isAsciiLetter(code[0]) || !isAsciiLetter(code[1])) {
        return {};
    }
    return code.left(2).toString().toUpper();
}

// IBNR and UIC station numbers begin with the UIC number of the country.
QString countryFromUicNumber(QStringView code)
{
    bool ok = false;
    // For "8000105" this reads 80. Anything but digits clears ok and yields no country.
    const auto uicCountry = code.left(2).toString().toUShort(&ok);
    return ok ? countryIdForUicCode(uicCountry).toString() : QString();
}

QString countryOfAirport(QStringView code)
{
    return countryForAirport(IataCode(code)).toString();
}

/// An identifier scheme: its prefix, the allowed total length of the identifier (prefix
/// included), the lookup of the code after the prefix and where the country comes from
/// besides the station record (nullptr: nowhere).
struct StationScheme
{
    const char *prefix;
    int minimumLength;
    int maximumLength;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    Station (*lookup)(QStringView code);
    QString (*country)(QStringView code);
};

constexpr int unlimited = std::numeric_limits<int>::max();

// Lengths count the prefix: "ibnr:" and seven digits make 12, "vrfi:" takes two to four
// characters. No prefix is the beginning of another, so at most one entry fits an identifier and
// the order of entries does not matter.
const StationScheme stationSchemes[] = {
    { "sncf:", 10, 10, [](QStringView code) { return stationForSncfStationId(SncfStationId(code)); }, countryFromCodePrefix },
    { "ibnr:", 12, 12, [](QStringView code) { return stationForIbnr(IBNR(code)); }, countryFromUicNumber },
    { "uic:", 11, 11, [](QStringView code) { return stationForUic(UICStation(code)); }, countryFromUicNumber },
    { "ir:", 5, unlimited, [](QStringView code) { return stationForIndianRailwaysStationCode(code.toString()); }, nullptr },
    { "benerail:", 14, 14, [](QStringView code) { return stationForBenerailId(BenerailStationId(code)); },
        countryFromCodePrefix },
    { "vrfi:", 7, 9, [](QStringView code) { return stationForVRStationCode(VRStationCode(code)); }, nullptr },
    { "iata:", 8, 8, [](QStringView code) { return stationForIataCode(IataCode(code)); }, countryOfAirport },
    { "amtrak:", 10, 10, [](QStringView code) { return stationForAmtrakStationCode(AmtrakStationCode(code)); }, nullptr },
    { "via:", 8, 8, [](QStringView code) { return stationForViaRailStationCode(ViaRailStationCode(code)); }, nullptr },
    { "uk:", 6, 6, [](QStringView code) { return stationForUkRailwayStationCode(UkRailwayStationCode(code)); }, nullptr },
};

void applyStationIdentifier(const QString &identifier, Place &station)
{
    for (const auto &scheme : stationSchemes) {
        const QLatin1String prefix(scheme.prefix);
        // An identifier of the wrong length, such as "ibnr:80001", fits no entry and leaves the
        // station as it was.
        if (identifier.size() < scheme.minimumLength || identifier.size() > scheme.maximumLength
            || !identifier.startsWith(prefix, Qt::CaseSensitive)) {
            continue;
        }
        // A view into identifier, which has to outlive it.
        const QStringView code = QStringView(identifier).mid(prefix.size());
        // The station record goes first, so its country wins over the one derived from the code.
        // The latter still helps when the record has none.
        LocationNormalizer::applyKnowledgeDbStation(scheme.lookup(code), station);
        if (scheme.country) {
            LocationNormalizer::applyCountryIfMissing(scheme.country(code), station);
        }
        return;
    }
}

bool isBoundToUtc(const QDateTime &time)
{
    if (time.timeSpec() == Qt::UTC) {
        return true;
    }
    if (time.timeSpec() != Qt::TimeZone) {
        return false;
    }
    // UTC can also come as a named zone. It counts as UTC here, so that such times are converted
    // and not taken for times already bound to a place.
    const QByteArray id = time.timeZone().id();
    return id == "UTC" || id == "Etc/UTC";
}

bool offsetClashes(const QDateTime &time, const QTimeZone &zone)
{
    // The zone's offset is taken at that very time: +02:00 suits Europe/Berlin in July but clashes
    // in January.
    return time.timeSpec() == Qt::OffsetFromUTC && time.offsetFromUtc() != zone.offsetFromUtc(time);
}

QDateTime timeAtLocation(const QDateTime &time, const GeoCoordinates &geo, const PostalAddress &address)
{
    // bindToTimeZone() would return these times unchanged as well; leaving here saves the zone
    // look-up.
    if (!time.isValid() || (time.timeSpec() == Qt::TimeZone && !isBoundToUtc(time))) {
        return time;
    }
    const QTimeZone zone
        = timezoneForLocation(geo.latitude(), geo.longitude(), address.addressCountry(), address.addressRegion());
    if (!zone.isValid()) {
        return time;
    }
    // bindToTimeZone() makes the same check silently; it is repeated here for the message.
    if (offsetClashes(time, zone)) {
        qCDebug(generalLogCategory) << "UTC offset clashes with expected timezone!" << time << time.offsetFromUtc() << zone.id()
                                    << zone.offsetFromUtc(time);
        return time;
    }
    return LocationNormalizer::bindToTimeZone(time, zone);
}

}

TrainStation LocationNormalizer::normalizeTrainStation(TrainStation station)
{
    const QString identifier = station.identifier();
    if (identifier.isEmpty()) {
        // isEmpty() also holds for a text that is empty but not null; this makes both forms null.
        station.setIdentifier(QString());
    } else {
        applyStationIdentifier(identifier, station);
    }
    return ElementNormalizer::normalizePlace(station);
}

void LocationNormalizer::applyKnowledgeDbStation(const Station &station, Place &place)
{
    // Coordinates and country are filled in independently, so a place that has one can still gain
    // the other.
    if (!place.geo().isValid() && station.coordinate.isValid()) {
        place.setGeo(GeoCoordinates(station.coordinate.latitude, station.coordinate.longitude));
    }
    if (station.country.isValid()) {
        applyCountryIfMissing(station.country.toString(), place);
    }
}

void LocationNormalizer::applyCountryIfMissing(const QString &country, Place &place)
{
    // A scheme that yields no country leaves an absent one absent.
    if (country.isEmpty() || !place.address().addressCountry().isEmpty()) {
        return;
    }
    auto address = place.address();
    address.setAddressCountry(country.toUpper());
    place.setAddress(address);
}

QDateTime LocationNormalizer::normalizeTimeFromLocation(const QDateTime &time, const Place &place)
{
    return timeAtLocation(time, place.geo(), place.address());
}

QDateTime LocationNormalizer::normalizeTimeFromLocation(const QDateTime &time, const Organization &organization)
{
    return timeAtLocation(time, organization.geo(), organization.address());
}

QDateTime LocationNormalizer::applyDepartureDay(const QDateTime &time, const QDate &departureDay, const Place &station)
{
    // The day goes first, since the zone's offset is that of the date.
    return normalizeTimeFromLocation(withDepartureDay(time, departureDay), station);
}

QDateTime LocationNormalizer::withDepartureDay(QDateTime time, const QDate &departureDay)
{
    // Times decoded from a time of day alone sit on the zero time stamp's day.
    if (time.isValid() && time.date().year() <= 1970 && departureDay.isValid()) {
        time.setDate(departureDay);
    }
    return time;
}

QDateTime LocationNormalizer::bindToTimeZone(const QDateTime &time, const QTimeZone &zone)
{
    // The zone's validity is tested before offsetClashes() asks it for an offset.
    if (!time.isValid() || !zone.isValid() || offsetClashes(time, zone)) {
        return time;
    }
    if (isBoundToUtc(time)) {
        // The instant stays and the wall clock moves: 10:00 UTC becomes 12:00 in Berlin in summer.
        return time.toTimeZone(zone);
    }
    // Has to follow the UTC check, because a zone named "UTC" has this time spec too.
    if (time.timeSpec() == Qt::TimeZone) {
        return time;
    }
    // What is left is floating or has the zone's own offset, so 10:00 stays 10:00 and only the
    // zone is attached.
    return QDateTime(time.date(), time.time(), zone);
}

}
