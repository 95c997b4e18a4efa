#pragma once

#include "trivaro_export.h"

#include <QString>

#include <utility>

namespace Trivaro::ExtractorUtil {

/// Splits a terminal mention off an airport name: ("Paris CDG", "2E") for "Paris CDG - Terminal 2E".
/// The leftmost mention wins and everything from it on is cut; without one the terminal is null.
TRIVARO_AUTOTEST_EXPORT std::pair<QString, QString> splitTerminal(const QString &text);

}
