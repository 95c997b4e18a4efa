#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>

class QJsonValue;

namespace Trivaro::Wallet::PassJson {

/// The object of a pass.json file; empty when the file holds none. Read tolerantly, as passes
/// are made by many tools: a leading byte order mark and commas before a closing bracket or
/// brace are accepted.
QJsonObject parse(const QByteArray &data);

/// A date-time in the ISO 8601 form passes use (seconds optional); invalid for anything else.
QDateTime dateTime(const QJsonValue &value);

}
