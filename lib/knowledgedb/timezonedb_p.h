/*
 * Lets the choice of a time zone run on locale-data tables supplied by the caller.
 */
#pragma once

#include "knowledgedb/timezonedb.h"

namespace Trivaro::LocaleData {
struct Tables;
}

namespace Trivaro::KnowledgeDb::Internal {

/// timezoneForLocation() on the given locale-data tables.
TRIVARO_AUTOTEST_EXPORT QTimeZone timezoneForLocation(
    float latitude, float longitude, QStringView country, QStringView subdivision, const LocaleData::Tables &tables);

}
