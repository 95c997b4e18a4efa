#pragma once

#include "trivaro_export.h"

#include <QString>

namespace Trivaro::LocaleData {

/// The form in which country names are looked up: whitespace simplified, case folded, Latin
/// diacritics removed. The table generator stores names in this form through trivaro-kbtool.
TRIVARO_AUTOTEST_EXPORT QString normalizedCountryName(QStringView name);

}
