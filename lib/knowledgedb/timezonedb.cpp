/*
 * Chooses a time zone from a position, a country and a subdivision that may disagree. The position
 * gives one located zone, the subdivision or else the country gives a list of candidates, and
 * timezoneForLocation() weighs them against each other. A valid located zone is given up only for
 * a candidate that keeps the same time; without one, a sole candidate decides. Ids become zones
 * through toTimeZone(), which also covers devices that know a zone only by its older name.
 */
#include "timezonedb.h"
#include "timezonedb_p.h"

#include "platform/localedata/country_p.h"
#include "platform/localedata/subdivision_p.h"
#include "platform/localedata/timezone_p.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace Trivaro::KnowledgeDb {

namespace {
struct RenamedZone {
    const char *current;
    const char *previous;
};
// Zones renamed or split off in recent time-zone database releases, for devices whose database
// predates them; sorted by current name.
constexpr RenamedZone renamedZones[] = {
    {"America/Ciudad_Juarez", "America/Ojinaga"},
    {"America/Coyhaique", "America/Santiago"},
    {"America/Nuuk", "America/Godthab"},
    {"Europe/Kyiv", "Europe/Kiev"},
    {"Pacific/Kanton", "Pacific/Enderbury"},
};

// Compares the text, since equal ids need not be the same pointer. Two nulls are equal; a null
// differs from any id.
bool sameId(const char *lhs, const char *rhs)
{
    return lhs == rhs || (lhs && rhs && std::strcmp(lhs, rhs) == 0);
}
}

QTimeZone toTimeZone(const char *ianaId)
{
    // Qt reads an empty id as the system zone.
    if (!ianaId || !*ianaId) {
        return {};
    }
    const QTimeZone zone{QByteArray(ianaId)};
    if (zone.isValid()) {
        return zone;
    }
    // Reached only when the device does not know the id. The binary search relies on the strcmp()
    // order of the table. "Europe/Kyiv" leads to "Europe/Kiev" here, and the result is still
    // invalid if that name is unknown too.
    const auto it = std::lower_bound(std::begin(renamedZones), std::end(renamedZones), ianaId,
                                     [](const RenamedZone &entry, const char *id) { return std::strcmp(entry.current, id) < 0; });
    if (it != std::end(renamedZones) && std::strcmp(it->current, ianaId) == 0) {
        return QTimeZone(QByteArray(it->previous));
    }
    return {};
}

bool isEquivalentTimezone(const QTimeZone &lhs, const QTimeZone &rhs)
{
    QDateTime now = QDateTime::currentDateTimeUtc();
    if (lhs.offsetFromUtc(now) != rhs.offsetFromUtc(now) || lhs.hasTransitions() != rhs.hasTransitions()) {
        return false;
    }
    for (int i = 0; i < 2 && now.isValid(); ++i) {
        const auto a = lhs.nextTransition(now);
        const auto b = rhs.nextTransition(now);
        // Abbreviations count as well, so zones with equal offsets and switching times but
        // different abbreviations are not equivalent.
        if (a.offsetFromUtc != b.offsetFromUtc || a.standardTimeOffset != b.standardTimeOffset
            || a.daylightTimeOffset != b.daylightTimeOffset || a.atUtc != b.atUtc || a.abbreviation != b.abbreviation) {
            return false;
        }
        now = a.atUtc;
    }
    return true;
}

QTimeZone Internal::timezoneForLocation(float latitude, float longitude, QStringView country, QStringView subdivision,
                                        const LocaleData::Tables &tables)
{
    using namespace LocaleData;
    const char *locatedId = TimeZone::fromLocation(latitude, longitude, tables);
    const QTimeZone located = toTimeZone(locatedId);
    const Country c = Country::fromAlpha2(country, tables);

    const QString subdivisionCode = country.toString() + QLatin1Char('-') + subdivision.toString();
    auto candidates = Subdivision::fromCode(subdivisionCode, tables).timeZoneIds();
    if (candidates.isEmpty()) {
        candidates = c.timeZoneIds();
        // Drops zones that are not assigned to this country. A list of one is left alone, so a
        // country whose only zone is assigned elsewhere keeps it. The filter may empty the list,
        // which then counts as having no candidates.
        if (candidates.size() > 1) {
            candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                            [&](const char *id) { return TimeZone::country(id, tables) != c; }),
                             candidates.end());
        }
    }
    const Country locatedCountry = TimeZone::country(locatedId, tables);

    // Just across a border: the one zone of the country that keeps the same time, if any.
    if (locatedId && locatedCountry.isValid() && c.isValid() && locatedCountry != c) {
        QTimeZone match;
        int matches = 0;
        for (const char *id : candidates) {
            const QTimeZone zone = toTimeZone(id);
            if (isEquivalentTimezone(zone, located)) {
                match = zone;
                ++matches;
            }
        }
        // Two or more equivalent candidates leave the choice open, so the decision passes to the
        // rules below.
        if (matches == 1) {
            return match;
        }
    }

    const bool locatedIsCandidate = std::any_of(candidates.begin(), candidates.end(), [locatedId](const char *id) { return sameId(id, locatedId); });
    if (located.isValid() && (candidates.isEmpty() || locatedIsCandidate)) {
        return located;
    }
    if (candidates.isEmpty()) {
        return located;
    }
    // Without a usable position only a sole candidate decides; several are ambiguous and give the
    // invalid zone.
    if (!located.isValid()) {
        return candidates.size() == 1 ? toTimeZone(candidates.front()) : located;
    }
    // The located zone is valid here but not among the candidates. It stands when it belongs to
    // the given country or when several candidates remain.
    if (c == locatedCountry || candidates.size() > 1) {
        return located;
    }
    const QTimeZone candidate = toTimeZone(candidates.front());
    // Equivalent zones of two known, different countries have already returned above, so a match
    // here means that one of the countries is unknown.
    return isEquivalentTimezone(candidate, located) ? candidate : located;
}

QTimeZone timezoneForLocation(float latitude, float longitude, QStringView country, QStringView subdivision)
{
    return Internal::timezoneForLocation(latitude, longitude, country, subdivision, LocaleData::Tables::builtIn());
}

}
