/*
 * Reads one pass field from JSON and formats its value for display. The constructor decides the
 * type held in the QVariant, and valueDisplayString() chooses the formatting by that type, so the
 * two must change together.
 */
#include "passfield.h"

#include "passjson_p.h"

#include <QJsonObject>
#include <QLocale>

#include <optional>

using namespace Trivaro::Wallet;

namespace {

// How a date or time style shows its part of a date-time; nothing for "none" and unknown styles.
std::optional<QLocale::FormatType> formatForStyle(const QString &style)
{
    // QLocale has no medium format, so medium shares the short one.
    if (style == QLatin1String("PKDateStyleShort") || style == QLatin1String("PKDateStyleMedium")) {
        return QLocale::ShortFormat;
    }
    if (style == QLatin1String("PKDateStyleLong") || style == QLatin1String("PKDateStyleFull")) {
        return QLocale::LongFormat;
    }
    return std::nullopt;
}

}

PassField::PassField(const QJsonObject &field)
    : m_key(field.value(QLatin1String("key")).toString())
    , m_label(field.value(QLatin1String("label")).toString())
    , m_dateStyle(field.value(QLatin1String("dateStyle")).toString())
    , m_timeStyle(field.value(QLatin1String("timeStyle")).toString())
    , m_currencyCode(field.value(QLatin1String("currencyCode")).toString())
{
    // Booleans, null and a missing value match neither branch and leave the variant invalid, which
    // is displayed as an empty string.
    const QJsonValue value = field.value(QLatin1String("value"));
    if (value.isDouble()) {
        m_value = value.toDouble();
    } else if (value.isString()) {
        // Only a declared style makes text a date: "2024-05-01" without one stays a string, as
        // does styled text that does not parse.
        const QDateTime dateTime = m_dateStyle.isEmpty() && m_timeStyle.isEmpty() ? QDateTime() : PassJson::dateTime(value);
        m_value = dateTime.isValid() ? QVariant(dateTime) : QVariant(value.toString());
    }
}

QString PassField::valueDisplayString() const
{
    const QLocale locale;
    if (m_value.userType() == QMetaType::QDateTime) {
        // Shown as written, in the zone of the place the pass is for.
        const QDateTime dateTime = m_value.toDateTime();
        const auto dateFormat = formatForStyle(m_dateStyle);
        const auto timeFormat = formatForStyle(m_timeStyle);
        if (dateFormat && timeFormat) {
            return locale.toString(dateTime.date(), *dateFormat) + QLatin1Char(' ') + locale.toString(dateTime.time(), *timeFormat);
        }
        if (dateFormat) {
            return locale.toString(dateTime.date(), *dateFormat);
        }
        if (timeFormat) {
            return locale.toString(dateTime.time(), *timeFormat);
        }
        // Reached when neither style gives a format, for instance when both are "PKDateStyleNone":
        // the constructor still parsed the date because the style strings are not empty.
        return dateTime.toString(Qt::ISODate);
    }
    if (m_value.userType() == QMetaType::Double) {
        const double number = m_value.toDouble();
        // The code is passed as the currency symbol, so an amount shows "EUR" itself.
        return m_currencyCode.isEmpty() ? locale.toString(number) : locale.toCurrencyString(number, m_currencyCode);
    }
    return m_value.toString();
}
