/*
 * Builds a comparable text from a date-time's ISO form and its time specification.
 */
#include "datetimetext.h"

#include <QDateTime>
#include <QTimeZone>

namespace Trivaro::Test {

QString dateTimeText(const QDateTime &dateTime)
{
    if (!dateTime.isValid()) {
        return QStringLiteral("invalid");
    }
    const QString text = dateTime.toString(Qt::ISODate) + QLatin1Char(' ');
    // The ISO text can show the same offset for a fixed offset and a time zone, so the kind is
    // appended.
    switch (dateTime.timeSpec()) {
    case Qt::LocalTime:
        return text + QLatin1String("floating");
    case Qt::UTC:
        return text + QLatin1String("UTC");
    case Qt::OffsetFromUTC:
        return text + QLatin1String("offset");
    case Qt::TimeZone:
        return text + QString::fromUtf8(dateTime.timeZone().id());
    }
    return text;
}

}
