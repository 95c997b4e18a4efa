#include "passjson_p.h"

#include <QJsonDocument>
#include <QJsonValue>

using namespace Trivaro::Wallet;

namespace {

bool isJsonWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Drops every comma outside strings that only whitespace separates from a closing bracket or
// brace. Each stretch of whitespace is looked at once, so this stays linear.
QByteArray withoutTrailingCommas(const QByteArray &data)
{
    QByteArray result;
    result.reserve(data.size());
    bool inString = false;
    for (int i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (inString) {
            if (c == '\\' && i + 1 < data.size()) {
                result.append(c).append(data[++i]);
                continue;
            }
            inString = c != '"';
        } else if (c == '"') {
            inString = true;
        } else if (c == ',') {
            int next = i + 1;
            while (next < data.size() && isJsonWhitespace(data[next])) {
                ++next;
            }
            if (next < data.size() && (data[next] == '}' || data[next] == ']')) {
                continue;
            }
        }
        result.append(c);
    }
    return result;
}

}

QJsonObject PassJson::parse(const QByteArray &data)
{
    static constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";
    const QByteArray text = data.startsWith(ByteOrderMark) ? data.mid(3) : data;
    QJsonParseError error;
    auto document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        document = QJsonDocument::fromJson(withoutTrailingCommas(text), &error);
    }
    return document.object();
}

QDateTime PassJson::dateTime(const QJsonValue &value)
{
    if (!value.isString()) {
        return {};
    }
    return QDateTime::fromString(value.toString(), Qt::ISODate);
}
