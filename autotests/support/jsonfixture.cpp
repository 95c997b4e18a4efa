/*
 * Parses and prints JSON for tests, going through QJsonDocument both ways.
 */
#include "jsonfixture.h"

#include <QJsonDocument>

namespace Trivaro::Test {

QJsonValue json(const char *text)
{
    QByteArray data(text);
    // Apostrophes inside strings are replaced too, so a fixture cannot contain them literally.
    data.replace('\'', '"');
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        // Prints the text as passed in, with its single quotes.
        qFatal("bad JSON fixture (%s): %s", qPrintable(error.errorString()), text);
    }
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

QByteArray compactJson(const QJsonValue &value)
{
    if (value.isArray()) {
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    }
    if (value.isObject()) {
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    }
    // Scalars: wrapped and unwrapped again, so that the text is the one JSON would use.
    const QByteArray wrapped = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    // Dropping the first and last byte turns [true] into true and ["a"] into "a".
    return wrapped.mid(1, wrapped.size() - 2);
}

}
