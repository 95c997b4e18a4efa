/*
 * Turns a HAR log into HttpResponse objects: readResponses parses the JSON and walks log.entries,
 * and responseOf fills one response from an entry.
 */
#include "harreader_p.h"

#include "util/logging_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Trivaro;

static HttpResponse responseOf(const QJsonObject &entry)
{
    HttpResponse response;
    response.setUrl(QUrl(entry.value(QLatin1String("request")).toObject().value(QLatin1String("url")).toString(), QUrl::TolerantMode));

    const auto content = entry.value(QLatin1String("response")).toObject().value(QLatin1String("content")).toObject();
    const QByteArray text = content.value(QLatin1String("text")).toString().toUtf8();
    // Any other encoding name is taken for text stored as it is.
    if (content.value(QLatin1String("encoding")).toString() == QLatin1String("base64")) {
        response.setContent(QByteArray::fromBase64(text));
    } else {
        response.setContent(text);
    }

    // A missing or malformed time gives an invalid QDateTime, and the entry is still kept.
    response.setRequestDateTime(QDateTime::fromString(entry.value(QLatin1String("startedDateTime")).toString(), Qt::ISODateWithMs));
    return response;
}

QVector<HttpResponse> HarReader::readResponses(const QByteArray &data)
{
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(generalLogCategory) << "Failed to parse HAR archive:" << error.errorString() << "at offset" << error.offset;
        return {};
    }

    // A missing or wrongly typed member turns into an empty object or array, so valid JSON without
    // log.entries gives an empty list and no warning.
    const auto entries = document.object().value(QLatin1String("log")).toObject().value(QLatin1String("entries")).toArray();
    QVector<HttpResponse> responses;
    responses.reserve(entries.size());
    for (const auto &entry : entries) {
        // Entries of another type are skipped, so the result can be shorter than the array.
        if (entry.isObject()) {
            responses.push_back(responseOf(entry.toObject()));
        }
    }
    return responses;
}
