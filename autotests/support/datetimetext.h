#pragma once

#include <QString>

class QDateTime;

namespace Trivaro::Test {

/// A date-time as ISO 8601 text followed by its kind, for comparing time specifications too:
/// "2024-01-15T09:00:00 floating", "...Z UTC", "...+02:00 offset", "...+01:00 Europe/Berlin";
/// "invalid" for an invalid one.
QString dateTimeText(const QDateTime &dateTime);

}
