#include "jsonlddocument.h"
#include "jsonlddocument_p.h"

#include "datatypes/dynamicclass_p.h"
#include "jsonldfilterengine_p.h"
#include "jsonldpreprocessor_p.h"
#include "schemaorg_p.h"
#include "util/logging_p.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace Trivaro {

// Formatted from the double itself: telephone numbers and the like exceed 32 bits.
static QString numberText(double number)
{
    double integral = 0.0;
    if (std::modf(number, &integral) != 0.0) {
        return QString::number(number, 'g', 6);
    }
    if (number == 0.0) {
        return QStringLiteral("0");
    }
    return QString::number(number, 'f', 0);
}

static QString textOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return numberText(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

static int clampedInt(double number)
{
    if (std::isnan(number)) {
        return 0;
    }
    return qRound(qBound(double(INT_MIN), number, double(INT_MAX)));
}

// A double beyond the float range does not convert to a float.
static float toFloat(double number)
{
    if (std::abs(number) > double(std::numeric_limits<float>::max())) {
        return number > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    return float(number);
}

// The id names a file of the zone database, so it must stay a relative path inside it.
static bool isPlausibleZoneId(const QByteArray &id)
{
    if (id.isEmpty() || id.size() > 64 || id.startsWith('/')) {
        return false;
    }
    for (const char c : id) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '_'
            || c == '-' || c == '+' || c == ':' || c == '.';
        if (!allowed) {
            return false;
        }
    }
    const auto segments = id.split('/');
    return std::none_of(segments.begin(), segments.end(),
        [](const QByteArray &segment) { return segment.isEmpty() || segment == "." || segment == ".."; });
}

// The zone replaces the parsed offset and keeps the clock time. An unknown zone keeps the
// parsed value rather than losing the time altogether.
static QDateTime typedDateTimeFromJson(const QJsonObject &obj)
{
    QDateTime dateTime = QDateTime::fromString(obj.value(QLatin1String("@value")).toString(), Qt::ISODate);
    const QByteArray zoneId = obj.value(QLatin1String("timezone")).toString().toUtf8();
    const QTimeZone zone = isPlausibleZoneId(zoneId) ? QTimeZone(zoneId) : QTimeZone();
    if (!zone.isValid()) {
        if (!zoneId.isEmpty()) {
            qCDebug(generalLogCategory) << "Unknown time zone" << QString::fromUtf8(zoneId) << "for" << dateTime;
        }
        return dateTime;
    }
    dateTime.setTimeZone(zone);
    return dateTime;
}

static QDateTime dateTimeFromText(const QString &text)
{
    QDateTime dateTime = QDateTime::fromString(text, Qt::ISODate);
    if (dateTime.isNull()) {
        QString compact = text.simplified();
        compact.remove(QLatin1Char(' '));
        dateTime = QDateTime::fromString(compact, Qt::ISODate);
    }
    static const char *const fallbackFormats[]
        = { "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "MM-dd-yyyy HH:mm", "yyyyMMddTHHmmsst" };
    for (const char *format : fallbackFormats) {
        if (!dateTime.isNull()) {
            break;
        }
        dateTime = QDateTime::fromString(text, QLatin1String(format));
    }
    if (dateTime.isValid() && dateTime.timeSpec() == Qt::LocalTime && text.endsWith(QLatin1Char('Z'))) {
        dateTime = dateTime.toUTC();
    }
    if (dateTime.isNull()) {
        qCDebug(generalLogCategory) << "Datetime parsing failed for" << text;
    }
    return dateTime;
}

static QDateTime dateTimeFromJson(const QJsonValue &value)
{
    if (value.isObject()) {
        const QJsonObject obj = value.toObject();
        if (JsonLd::bareTypeName(obj) == QLatin1String("QDateTime")) {
            return typedDateTimeFromJson(obj);
        }
        return {};
    }
    return dateTimeFromText(textOf(value));
}

// A typed object gives a value of its own type; an untyped one a value of the property's type.
static QVariant nestedValueFromJson(const QJsonObject &obj, int propertyType)
{
    const QString typeName = JsonLd::bareTypeName(obj);
    if (!typeName.isEmpty()) {
        return JsonLdDocument::valueForTypeName(obj, typeName);
    }
    const QMetaObject *metaObject = Internal::gadgetMetaObject(propertyType);
    if (!metaObject) {
        return {};
    }
    QVariant value(propertyType, nullptr);
    JsonLdDocument::populateFromJson(metaObject, value.data(), obj);
    return value;
}

static QVariant enumerationFromJson(const QMetaEnum &enumeration, const QJsonValue &value)
{
    // An unknown name leaves the property as it is: -1 would be written back as the bare prefix.
    if (value.isString()) {
        const QString key = SchemaOrg::withoutPrefix(value.toString());
        bool ok = false;
        const int number = enumeration.keyToValue(key.toUtf8().constData(), &ok);
        return ok ? QVariant(number) : QVariant();
    }
    if (value.isDouble()) {
        const double number = value.toDouble();
        const int integer = clampedInt(number);
        if (number == integer && enumeration.valueToKey(integer)) {
            return integer;
        }
    }
    return {};
}

static QVariant listFromJson(const QJsonValue &value)
{
    QVariantList list;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array) {
        if (element.isObject()) {
            const QVariant item = JsonLdDocument::valueFromJsonObject(element.toObject());
            if (item.isValid()) {
                list.push_back(item);
            }
        } else if (element.isString()) {
            list.push_back(element.toString());
        }
    }
    return list;
}

static QVariant stringFromJson(const QJsonValue &value)
{
    if (value.isDouble()) {
        return numberText(value.toDouble());
    }
    if (value.isString()) {
        // An empty JSON string is present, unlike a missing one.
        const QString text = value.toString();
        return text.isNull() ? QStringLiteral("") : text;
    }
    return {};
}

static QVariant propertyValueFromJson(const QMetaProperty &property, const QJsonValue &value)
{
    if (property.isEnumType()) {
        return enumerationFromJson(property.enumerator(), value);
    }

    const int type = property.userType();
    switch (type) {
    case QMetaType::Int:
        return value.isDouble() ? clampedInt(value.toDouble()) : textOf(value).toInt();
    case QMetaType::Double:
    case QMetaType::Float: {
        if (value.isDouble()) {
            return type == QMetaType::Float ? QVariant(toFloat(value.toDouble())) : QVariant(value.toDouble());
        }
        bool ok = false;
        const double number = textOf(value).toDouble(&ok);
        if (!ok) {
            return {};
        }
        return type == QMetaType::Float ? QVariant(toFloat(number)) : QVariant(number);
    }
    case QMetaType::QVariantList:
        return listFromJson(value);
    case QMetaType::QString:
        return stringFromJson(value);
    case QMetaType::QDate: {
        const QDate date = QDate::fromString(textOf(value), Qt::ISODate);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case QMetaType::QTime: {
        const QTime time = QTime::fromString(textOf(value), Qt::ISODate);
        return time.isValid() ? QVariant(time) : QVariant();
    }
    case QMetaType::QDateTime: {
        const QDateTime dateTime = dateTimeFromJson(value);
        return dateTime.isNull() ? QVariant() : QVariant(dateTime);
    }
    case QMetaType::QUrl:
        return QUrl(textOf(value), QUrl::TolerantMode);
    case QMetaType::QVariant: {
        const QJsonObject obj = value.toObject();
        if (JsonLdDocument::hasOnlyTypeKeys(obj)) {
            return {};
        }
        return nestedValueFromJson(obj, type);
    }
    default:
        return nestedValueFromJson(value.toObject(), type);
    }
}

// A value of a class derived from the property's own is stored as a base-class handle over the
// derived data, which the meta-type system refuses to write for want of converters. Values of
// other classes are left to the meta-type system, which refuses them too.
static QVariant asPropertyType(const QMetaProperty &property, const QVariant &value)
{
    const int type = property.userType();
    if (value.userType() == type) {
        return value;
    }
    const QMetaObject *propertyClass = Internal::gadgetMetaObject(type);
    const QMetaObject *valueClass = Internal::gadgetMetaObject(value.userType());
    if (!propertyClass || !valueClass || !valueClass->inherits(propertyClass) || !Internal::sharesDerivedData(propertyClass)) {
        return value;
    }
    return QVariant(type, value.constData());
}

void JsonLdDocument::populateFromJson(const QMetaObject *metaObject, void *value, const QJsonObject &obj)
{
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (it.key().startsWith(QLatin1Char('@'))) {
            continue;
        }
        const QByteArray name = it.key().toLatin1();
        const int index = name.contains('\0') ? -1 : metaObject->indexOfProperty(name.constData());
        if (index < 0) {
            qCDebug(generalLogCategory) << "property" << it.key() << "could not be set on object of type"
                                        << metaObject->className();
            continue;
        }
        const QMetaProperty property = metaObject->property(index);
        const QVariant propertyValue = asPropertyType(property, propertyValueFromJson(property, it.value()));
        if (propertyValue.isValid() && (Internal::gadgetMetaObject(propertyValue.userType()) || !propertyValue.isNull())) {
            property.writeOnGadget(value, propertyValue);
        }
    }
}

bool JsonLdDocument::hasOnlyTypeKeys(const QJsonObject &obj)
{
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (it.key() == QLatin1String("@type")) {
            continue;
        }
        if (!it.value().isObject() || !hasOnlyTypeKeys(it.value().toObject())) {
            return false;
        }
    }
    return true;
}

QVariant JsonLdDocument::valueForTypeName(const QJsonObject &obj, QStringView typeName)
{
    if (const auto *entry = Internal::findJsonLdType(typeName)) {
        QVariant value(entry->metaTypeId, nullptr);
        populateFromJson(entry->metaObject, value.data(), obj);
        return value;
    }
    if (typeName == QLatin1String("QDateTime")) {
        return typedDateTimeFromJson(obj);
    }
    return {};
}

QVariant JsonLdDocument::valueFromJsonObject(const QJsonObject &obj)
{
    return valueForTypeName(obj, JsonLd::bareTypeName(obj));
}

QVector<QVariant> JsonLdDocument::fromJson(const QJsonObject &obj)
{
    QVector<QVariant> values;
    const QJsonArray normalized = JsonLdPreprocessor::normalize(obj);
    values.reserve(normalized.size());
    for (const QJsonValue &element : normalized) {
        const QVariant value = valueFromJsonObject(element.toObject());
        if (value.isValid()) {
            values.push_back(value);
        }
    }
    return values;
}

QVector<QVariant> JsonLdDocument::fromJson(const QJsonArray &array)
{
    QVector<QVariant> values;
    values.reserve(array.size());
    for (const QJsonValue &element : array) {
        values += fromJson(element.toObject());
    }
    return values;
}

QVariant JsonLdDocument::fromJsonSingular(const QJsonObject &obj)
{
    const QJsonArray normalized = JsonLdPreprocessor::normalize(obj);
    if (normalized.isEmpty()) {
        return {};
    }
    return valueFromJsonObject(normalized.first().toObject());
}

}
