#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace Trivaro::Test {

/// JSON written with single quotes for readability: every ' becomes ". Aborts on malformed
/// fixtures, so a typo shows up as such and not as a failing assertion.
QJsonValue json(const char *text);
inline QJsonObject jsonObject(const char *text)
{
    return json(text).toObject();
}
inline QJsonArray jsonArray(const char *text)
{
    return json(text).toArray();
}

/// Compact JSON text of an object or array, for comparisons with readable failure output.
QByteArray compactJson(const QJsonValue &value);

}
