/*
 * Parses pass JSON strictly first and tries a repaired copy only on error, leaving well-formed
 * text untouched.
 */
#include "passjson_p.h"

#include "util/jsonrepair_p.h"

#include <QJsonDocument>
#include <QJsonValue>

using namespace Trivaro::Wallet;

QJsonObject PassJson::parse(const QByteArray &data)
{
    static constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";
    const QByteArray text = data.startsWith(ByteOrderMark) ? data.mid(3) : data;
    QJsonParseError error;
    auto document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        document = QJsonDocument::fromJson(JsonRepair::withoutTrailingCommas(text), &error);
    }
    // Without a top-level object this is empty, which Pass::fromData() takes as failure.
    return document.object();
}

QDateTime PassJson::dateTime(const QJsonValue &value)
{
    if (!value.isString()) {
        return {};
    }
    return QDateTime::fromString(value.toString(), Qt::ISODate);
}
