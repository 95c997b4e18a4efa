#pragma once

#include "trivaro_export.h"

#include <QStringView>

class QTimeZone;

namespace Trivaro::KnowledgeDb {

/// The time zone at a point, reconciled with the zones of the given country (ISO 3166-1 alpha-2)
/// and, when known, of its subdivision (the ISO 3166-2 code after the country, may be empty):
/// a point just across a border, or without a position, gets the zone its country says it
/// should have. Invalid when neither position nor country decide.
TRIVARO_EXPORT QTimeZone timezoneForLocation(float latitude, float longitude, QStringView country, QStringView subdivision);

/// The zone of an IANA id; invalid for a null or empty id and for one the time-zone database
/// does not know. Ids renamed in recent releases fall back to their older names.
TRIVARO_EXPORT QTimeZone toTimeZone(const char *ianaId);

/// Whether the two zones keep the same time from now on: the same offset now and the same next
/// two transitions. Zones that differ only in their history count as equivalent; the answer may
/// change with the date on which it is asked.
TRIVARO_EXPORT bool isEquivalentTimezone(const QTimeZone &lhs, const QTimeZone &rhs);

}
