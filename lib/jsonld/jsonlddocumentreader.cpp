#include "jsonlddocument.h"
#include "jsonlddocument_p.h"

#include "datatypes/dynamicclass_p.h"
#include "jsonldfilterengine_p.h"
#include "jsonldpreprocessor_p.h"
#include "perclasstables_p.h"
#include "schemaorg_p.h"
#include "util/logging_p.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QTimeZone>
#include <QUrl>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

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

namespace {

// The entries of one object, each key built once. Looking a key up in a QJsonObject decodes
// the stored keys it compares with, which costs more than reading all of a small object.
class ObjectEntries
{
public:
    explicit ObjectEntries(const QJsonObject &obj)
        : ObjectEntries(obj, {})
    {
    }
    /// With the object's @p keys in the order of its entries, where they have been read
    /// already; empty to read them here.
    ObjectEntries(const QJsonObject &obj, const QVector<QString> &keys)
    {
        const bool hasKeys = keys.size() == obj.size();
        m_entries.reserve(obj.size());
        int index = 0;
        for (auto it = obj.begin(); it != obj.end(); ++it, ++index) {
            m_entries.push_back({ hasKeys ? keys[index] : it.key(), it.value() });
            if (m_typeIndex < 0 && m_entries.back().key == QLatin1String("@type")) {
                m_typeIndex = m_entries.size() - 1;
            }
        }
    }

    struct Entry {
        QString key;
        QJsonValue value;
    };
    const Entry *begin() const { return m_entries.begin(); }
    const Entry *end() const { return m_entries.end(); }

    QJsonValue value(QLatin1String key) const
    {
        const auto it = std::find_if(begin(), end(), [key](const Entry &entry) { return entry.key == key; });
        return it == end() ? QJsonValue(QJsonValue::Undefined) : it->value;
    }

    /// As JsonLd::bareTypeName() of the object.
    QString typeName() const
    {
        return m_typeIndex < 0 ? QString() : SchemaOrg::withoutPrefix(m_entries[m_typeIndex].value.toString());
    }

    /// As JsonLdDocument::hasOnlyTypeKeys() of the object. Values that are no objects are
    /// looked at first: one of them settles it without reading any nested object.
    bool hasOnlyTypeKeys() const
    {
        for (int i = 0; i < m_entries.size(); ++i) {
            if (i != m_typeIndex && !m_entries[i].value.isObject()) {
                return false;
            }
        }
        for (int i = 0; i < m_entries.size(); ++i) {
            const QJsonValue &value = m_entries[i].value;
            if (i != m_typeIndex && !JsonLdDocument::hasOnlyTypeKeys(value.toObject())) {
                return false;
            }
        }
        return true;
    }

private:
    QVarLengthArray<Entry, 8> m_entries;
    int m_typeIndex = -1;
};

}

// The id names a file of the zone database, so it must stay a relative path inside it. Only
// ASCII characters are allowed, so the id's characters are its bytes.
static bool isPlausibleZoneId(QStringView id)
{
    if (id.isEmpty() || id.size() > 64) {
        return false;
    }
    int segmentStart = 0;
    for (int i = 0; i <= id.size(); ++i) {
        const char16_t c = i < id.size() ? id[i].unicode() : u'/';
        if (c == u'/') {
            const QStringView segment = id.mid(segmentStart, i - segmentStart);
            if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")) {
                return false;
            }
            segmentStart = i + 1;
            continue;
        }
        const bool allowed = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_'
            || c == u'-' || c == u'+' || c == u':' || c == u'.';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// Creating a zone reads its rules anew each time, and documents name the same few zones over and
// over: a handful are kept per thread, unknown ids included. @p id is a plausible zone id.
static QTimeZone zoneNamed(QStringView id)
{
    struct Entry {
        QString id;
        QTimeZone zone;
    };
    thread_local std::array<Entry, 8> zones;
    thread_local std::size_t next = 0;
    for (const Entry &entry : zones) {
        if (!entry.id.isEmpty() && entry.id == id) {
            return entry.zone;
        }
    }
    Entry &entry = zones[next++ % zones.size()];
    entry = { id.toString(), QTimeZone(id.toLatin1()) };
    return entry.zone;
}

// The number in the @p count digits of @p text from @p from; false when one of them is no digit.
static bool readDigits(QStringView text, int from, int count, int *value)
{
    int result = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            return false;
        }
        result = result * 10 + (c - u'0');
    }
    *value = result;
    return true;
}

// The forms documents use, yyyy-MM-ddTHH:mm[:ss[.zzz]] followed by nothing, Z or +HH:mm, read
// without Qt's locale-aware number parsing into what QDateTime::fromString(text, Qt::ISODate)
// makes of them. False for anything else (other separators, 24:00, leap seconds, invalid days),
// which is left to Qt.
namespace {
struct DateTimeParts {
    QDate date;
    QTime time;
    Qt::TimeSpec spec = Qt::LocalTime;
    int offset = 0;

    QDateTime toDateTime() const { return QDateTime(date, time, spec, offset); }
};
}

static bool readCommonIsoDateTime(QStringView text, DateTimeParts *result)
{
    const int size = text.size();
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    if (size < 16 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-')
        || (text[10] != QLatin1Char('T') && text[10] != QLatin1Char(' ')) || text[13] != QLatin1Char(':')
        || !readDigits(text, 0, 4, &year) || !readDigits(text, 5, 2, &month) || !readDigits(text, 8, 2, &day)
        || !readDigits(text, 11, 2, &hour) || !readDigits(text, 14, 2, &minute)) {
        return false;
    }
    int second = 0;
    int millisecond = 0;
    int pos = 16;
    if (pos < size && text[pos] == QLatin1Char(':')) {
        if (size < 19 || !readDigits(text, 17, 2, &second)) {
            return false;
        }
        pos = 19;
        if (pos < size && text[pos] == QLatin1Char('.')) {
            int digits = 0;
            while (digits < 4 && pos + 1 + digits < size && readDigits(text, pos + 1 + digits, 1, &millisecond)) {
                ++digits;
            }
            // Qt rounds a fourth digit; that and a bare point take its path.
            if (digits == 0 || digits == 4 || !readDigits(text, pos + 1, digits, &millisecond)) {
                return false;
            }
            millisecond *= digits == 1 ? 100 : digits == 2 ? 10 : 1;
            pos += 1 + digits;
        }
    }
    Qt::TimeSpec spec = Qt::LocalTime;
    int offset = 0;
    if (pos == size - 1 && text[pos] == QLatin1Char('Z')) {
        spec = Qt::UTC;
    } else if (pos == size - 6 && (text[pos] == QLatin1Char('+') || text[pos] == QLatin1Char('-'))
               && text[pos + 3] == QLatin1Char(':')) {
        int offsetHours = 0;
        int offsetMinutes = 0;
        if (!readDigits(text, pos + 1, 2, &offsetHours) || !readDigits(text, pos + 4, 2, &offsetMinutes)
            || offsetHours > 23 || offsetMinutes > 59) {
            return false;
        }
        spec = Qt::OffsetFromUTC;
        offset = (text[pos] == QLatin1Char('-') ? -1 : 1) * (offsetHours * 60 + offsetMinutes) * 60;
    } else if (pos != size) {
        return false;
    }
    const QDate date(year, month, day);
    if (year == 0 || !date.isValid() || hour > 23 || minute > 59 || second > 59) {
        return false;
    }
    *result = { date, QTime(hour, minute, second, millisecond), spec, offset };
    return true;
}

static QDateTime isoDateTime(const QString &text)
{
    DateTimeParts parts;
    if (readCommonIsoDateTime(text, &parts)) {
        return parts.toDateTime();
    }
    return QDateTime::fromString(text, Qt::ISODate);
}

// yyyy-MM-dd as QDate::fromString(text, Qt::ISODate) reads it; other forms are left to Qt.
static QDate isoDate(const QString &text)
{
    int year = 0;
    int month = 0;
    int day = 0;
    if (text.size() == 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-') && readDigits(text, 0, 4, &year)
        && readDigits(text, 5, 2, &month) && readDigits(text, 8, 2, &day) && year > 0) {
        return QDate(year, month, day);
    }
    return QDate::fromString(text, Qt::ISODate);
}

// The zone replaces the parsed offset and keeps the clock time. An unknown zone keeps the
// parsed value rather than losing the time altogether.
Q_NEVER_INLINE static QDateTime typedDateTimeFromJson(const ObjectEntries &obj)
{
    const QString text = obj.value(QLatin1String("@value")).toString();
    const QString zoneId = obj.value(QLatin1String("timezone")).toString();
    const QTimeZone zone = isPlausibleZoneId(zoneId) ? zoneNamed(zoneId) : QTimeZone();
    DateTimeParts parts;
    const bool isCommonForm = readCommonIsoDateTime(text, &parts);
    // With an offset or UTC the parsed value carries no daylight-time hint, so building it in the
    // zone right away gives what setting the zone on it gives, without a value in between. A local
    // clock time carries the system zone's hint, and takes the long way.
    if (zone.isValid() && isCommonForm && parts.spec != Qt::LocalTime) {
        return QDateTime(parts.date, parts.time, zone);
    }
    QDateTime dateTime = isCommonForm ? parts.toDateTime() : QDateTime::fromString(text, Qt::ISODate);
    if (!zone.isValid()) {
        if (!zoneId.isEmpty()) {
            qCDebug(generalLogCategory) << "Unknown time zone" << zoneId << "for" << dateTime;
        }
        return dateTime;
    }
    dateTime.setTimeZone(zone);
    return dateTime;
}

static QDateTime dateTimeFromText(const QString &text)
{
    QDateTime dateTime = isoDateTime(text);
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
        const ObjectEntries obj(value.toObject());
        if (obj.typeName() == QLatin1String("QDateTime")) {
            return typedDateTimeFromJson(obj);
        }
        return {};
    }
    return dateTimeFromText(textOf(value));
}

static std::optional<int> enumerationFromJson(const QMetaEnum &enumeration, const QJsonValue &value)
{
    // An unknown name leaves the property as it is: -1 would be written back as the bare prefix.
    if (value.isString()) {
        const QString key = SchemaOrg::withoutPrefix(value.toString());
        bool ok = false;
        const int number = enumeration.keyToValue(key.toUtf8().constData(), &ok);
        return ok ? std::optional<int>(number) : std::nullopt;
    }
    if (value.isDouble()) {
        const double number = value.toDouble();
        const int integer = clampedInt(number);
        if (number == integer && enumeration.valueToKey(integer)) {
            return integer;
        }
    }
    return std::nullopt;
}

static QVariantList listFromJson(const QJsonValue &value)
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

static std::optional<QString> stringFromJson(const QJsonValue &value)
{
    if (value.isDouble()) {
        return numberText(value.toDouble());
    }
    if (value.isString()) {
        // An empty JSON string is present, unlike a missing one.
        const QString text = value.toString();
        return text.isNull() ? QStringLiteral("") : text;
    }
    return std::nullopt;
}

namespace {

using Internal::ValueKind;
using Internal::valueKindOf;

// One property of a class with what reading it needs, looked up once: asking the meta-object
// for a property's type resolves it by name on every call.
struct PropertyInfo {
    QLatin1String name;
    // The name in UTF-16, as the keys it is compared with.
    QString text;
    QMetaProperty property;
    int type = QMetaType::UnknownType;
    ValueKind kind = ValueKind::Other;
    QMetaEnum enumeration;
    // For gadget types: the type's class and meta-type, and whether its handles may hold the
    // data of derived classes.
    const QMetaObject *typeClass = nullptr;
    std::unique_ptr<const QMetaType> metaType;
    bool takesDerivedData = false;
    // The type's registered name, which most nested objects carry: an object of that type is
    // read without searching the registry.
    QLatin1String typeName;
    // The setter call of the class's static meta-call, where the property can be written that way.
    decltype(QMetaObject::d)::StaticMetacallFunction metacall = nullptr;
    int localIndex = -1;

    // Sets the property to the value of its own type at @p value (a QVariant for variant
    // properties), as QMetaProperty::write does once it has converted the value.
    void write(void *gadget, const void *value) const
    {
        if (metacall) {
            int status = -1;
            int flags = 0;
            void *argv[] = { const_cast<void *>(value), nullptr, &status, &flags };
            metacall(reinterpret_cast<QObject *>(gadget), QMetaObject::WriteProperty, localIndex, argv);
        } else if (kind == ValueKind::Variant) {
            property.writeOnGadget(gadget, *static_cast<const QVariant *>(value));
        } else {
            property.writeOnGadget(gadget, QVariant(kind == ValueKind::Enumeration ? int(QMetaType::Int) : type, value));
        }
    }
};

// The registered name of the gadget class @p metaObject of meta-type @p type: its class name
// without the namespace, if that is how it is registered. Empty otherwise.
QLatin1String registeredNameOf(const QMetaObject *metaObject, int type)
{
    const char *className = metaObject->className();
    const char *separator = std::strrchr(className, ':');
    const QLatin1String name(separator ? separator + 1 : className);
    const Internal::JsonLdTypeEntry *entry = Internal::findJsonLdType(QString(name));
    return entry && entry->metaTypeId == type ? name : QLatin1String();
}

// Names ordered by length first, then by their UTF-16 bytes: a total order that settles most
// comparisons at the lengths and the rest in one memcmp.
int compareNames(QStringView lhs, QStringView rhs)
{
    if (lhs.size() != rhs.size()) {
        return lhs.size() < rhs.size() ? -1 : 1;
    }
    return std::memcmp(lhs.data(), rhs.data(), std::size_t(lhs.size()) * sizeof(QChar));
}

// The properties of one class by name, the most derived declaration of a name first, as
// QMetaObject::indexOfProperty finds it.
class PropertyTable
{
public:
    explicit PropertyTable(const QMetaObject *metaObject)
    {
        const bool isGadgetClass = !metaObject->inherits(&QObject::staticMetaObject);
        for (int i = metaObject->propertyCount() - 1; i >= 0; --i) {
            const QMetaProperty property = metaObject->property(i);
            PropertyInfo info;
            info.name = QLatin1String(property.name());
            info.text = info.name;
            info.property = property;
            info.type = property.userType();
            info.kind = valueKindOf(property, info.type);
            if (info.kind == ValueKind::Enumeration) {
                info.enumeration = property.enumerator();
            }
            if (info.kind == ValueKind::Gadget) {
                info.typeClass = Internal::gadgetMetaObject(info.type);
                info.metaType = std::make_unique<const QMetaType>(info.type);
                info.takesDerivedData = Internal::sharesDerivedData(info.typeClass);
                info.typeName = registeredNameOf(info.typeClass, info.type);
            }
            const QMetaObject *enclosing = property.enclosingMetaObject();
            if (isGadgetClass && property.isWritable() && enclosing && enclosing->d.static_metacall) {
                info.metacall = enclosing->d.static_metacall;
                info.localIndex = property.propertyIndex() - enclosing->propertyOffset();
            }
            m_properties.push_back(std::move(info));
        }
        std::stable_sort(m_properties.begin(), m_properties.end(), [](const PropertyInfo &lhs, const PropertyInfo &rhs) {
            return compareNames(lhs.text, rhs.text) < 0;
        });
        const auto duplicates = std::unique(m_properties.begin(), m_properties.end(),
            [](const PropertyInfo &lhs, const PropertyInfo &rhs) { return lhs.name == rhs.name; });
        m_properties.erase(duplicates, m_properties.end());
    }

    const PropertyInfo *find(QStringView name) const
    {
        const auto it = std::lower_bound(m_properties.begin(), m_properties.end(), name,
            [](const PropertyInfo &info, QStringView name) { return compareNames(info.text, name) < 0; });
        return it != m_properties.end() && compareNames(name, it->text) == 0 ? &*it : nullptr;
    }

private:
    std::vector<PropertyInfo> m_properties;
};

const PropertyTable &propertyTableOf(const QMetaObject *metaObject)
{
    static Internal::PerClassTables<PropertyTable> tables;
    return tables.of(metaObject);
}

void populate(const QMetaObject *metaObject, void *value, const ObjectEntries &obj);
QVariant valueForTypeName(const ObjectEntries &obj, QStringView typeName);

// A nested object under a property of a gadget type. An untyped object is read as the property's
// type; a value of a derived class is stored as a base-class handle over the derived data. Values
// of other classes are refused, as the meta-type system (without converters) refuses them.
Q_NEVER_INLINE void readGadgetProperty(const PropertyInfo &info, void *gadget, const ObjectEntries &obj)
{
    const QString typeName = obj.typeName();
    const bool isDeclaredType = typeName.isEmpty() || (!info.typeName.isEmpty() && typeName == info.typeName);
    const Internal::JsonLdTypeEntry *entry = isDeclaredType ? nullptr : Internal::findJsonLdType(typeName);
    if (isDeclaredType || (entry && entry->metaTypeId == info.type)) {
        const Internal::GadgetValue value(*info.metaType, info.type);
        populate(info.typeClass, value.data(), obj);
        info.write(gadget, value.data());
        return;
    }
    if (!entry) {
        if (typeName == QLatin1String("QDateTime")) {
            typedDateTimeFromJson(obj);
        }
        return;
    }
    QVariant value(entry->metaTypeId, nullptr);
    populate(entry->metaObject, value.data(), obj);
    if (info.takesDerivedData && entry->metaObject->inherits(info.typeClass)) {
        info.write(gadget, value.constData());
    }
}

// A nested object under a property of type QVariant: only typed objects carrying data are read.
Q_NEVER_INLINE void readVariantProperty(const PropertyInfo &info, void *gadget, const ObjectEntries &obj)
{
    if (obj.hasOnlyTypeKeys()) {
        return;
    }
    const QString typeName = obj.typeName();
    if (typeName.isEmpty()) {
        return;
    }
    if (const auto *entry = Internal::findJsonLdType(typeName)) {
        QVariant value(entry->metaTypeId, nullptr);
        populate(entry->metaObject, value.data(), obj);
        info.write(gadget, &value);
    } else if (typeName == QLatin1String("QDateTime")) {
        const QVariant value = typedDateTimeFromJson(obj);
        if (!value.isNull()) {
            info.write(gadget, &value);
        }
    }
}

// Properties of types the reader has no rule for take what a typed object gives, if the
// meta-type system converts it.
Q_NEVER_INLINE void readOtherProperty(const PropertyInfo &info, void *gadget, const ObjectEntries &obj)
{
    const QString typeName = obj.typeName();
    if (typeName.isEmpty()) {
        return;
    }
    const QVariant value = valueForTypeName(obj, typeName);
    if (value.isValid() && (Internal::gadgetMetaObject(value.userType()) || !value.isNull())) {
        info.property.writeOnGadget(gadget, value);
    }
}

bool isNested(ValueKind kind)
{
    return kind == ValueKind::List || kind == ValueKind::Variant || kind == ValueKind::Gadget || kind == ValueKind::Other;
}

// Values that hold values: apart from the others, whose locals would otherwise add to the stack
// of every nesting level.
Q_NEVER_INLINE void readNestedProperty(const PropertyInfo &info, void *gadget, const QJsonValue &value)
{
    if (info.kind == ValueKind::List) {
        const QVariantList list = listFromJson(value);
        info.write(gadget, &list);
        return;
    }
    const ObjectEntries entries(value.toObject());
    if (info.kind == ValueKind::Gadget) {
        readGadgetProperty(info, gadget, entries);
    } else if (info.kind == ValueKind::Variant) {
        readVariantProperty(info, gadget, entries);
    } else {
        readOtherProperty(info, gadget, entries);
    }
}

Q_NEVER_INLINE void readScalarProperty(const PropertyInfo &info, void *gadget, const QJsonValue &value)
{
    switch (info.kind) {
    case ValueKind::Enumeration:
        if (const auto number = enumerationFromJson(info.enumeration, value)) {
            info.write(gadget, &*number);
        }
        return;
    case ValueKind::Int: {
        const int number = value.isDouble() ? clampedInt(value.toDouble()) : textOf(value).toInt();
        info.write(gadget, &number);
        return;
    }
    case ValueKind::Double:
    case ValueKind::Float: {
        double number = value.toDouble();
        if (!value.isDouble()) {
            bool ok = false;
            number = textOf(value).toDouble(&ok);
            if (!ok) {
                return;
            }
        }
        if (info.kind == ValueKind::Float) {
            const float single = toFloat(number);
            info.write(gadget, &single);
        } else {
            info.write(gadget, &number);
        }
        return;
    }
    case ValueKind::String:
        if (const auto text = stringFromJson(value)) {
            info.write(gadget, &*text);
        }
        return;
    case ValueKind::Date: {
        const QDate date = isoDate(textOf(value));
        if (date.isValid()) {
            info.write(gadget, &date);
        }
        return;
    }
    case ValueKind::Time: {
        const QTime time = QTime::fromString(textOf(value), Qt::ISODate);
        if (time.isValid()) {
            info.write(gadget, &time);
        }
        return;
    }
    case ValueKind::DateTime: {
        const QDateTime dateTime = dateTimeFromJson(value);
        if (!dateTime.isNull()) {
            info.write(gadget, &dateTime);
        }
        return;
    }
    case ValueKind::Url: {
        const QUrl url(textOf(value), QUrl::TolerantMode);
        info.write(gadget, &url);
        return;
    }
    case ValueKind::List:
    case ValueKind::Variant:
    case ValueKind::Gadget:
    case ValueKind::Other:
        Q_UNREACHABLE();
    }
}


// Apart from populate(), whose stack every nesting level adds.
Q_NEVER_INLINE void logUnknownProperty(const QString &key, const QMetaObject *metaObject)
{
    qCDebug(generalLogCategory) << "property" << key << "could not be set on object of type" << metaObject->className();
}

void populate(const QMetaObject *metaObject, void *value, const ObjectEntries &obj)
{
    const PropertyTable &table = propertyTableOf(metaObject);
    for (const auto &entry : obj) {
        if (entry.key.startsWith(QLatin1Char('@'))) {
            continue;
        }
        const PropertyInfo *info = table.find(entry.key);
        if (!info) {
            logUnknownProperty(entry.key, metaObject);
            continue;
        }
        if (isNested(info->kind)) {
            readNestedProperty(*info, value, entry.value);
        } else {
            readScalarProperty(*info, value, entry.value);
        }
    }
}

QVariant valueForTypeName(const ObjectEntries &obj, QStringView typeName)
{
    if (const auto *entry = Internal::findJsonLdType(typeName)) {
        QVariant value(entry->metaTypeId, nullptr);
        populate(entry->metaObject, value.data(), obj);
        return value;
    }
    if (typeName == QLatin1String("QDateTime")) {
        return typedDateTimeFromJson(obj);
    }
    return {};
}

}

void JsonLdDocument::populateFromJson(const QMetaObject *metaObject, void *value, const QJsonObject &obj)
{
    populate(metaObject, value, ObjectEntries(obj));
}

// Keys are built only where the answer depends on them.
bool JsonLdDocument::hasOnlyTypeKeys(const QJsonObject &obj)
{
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const QJsonValue value = it.value();
        if ((!value.isObject() || !hasOnlyTypeKeys(value.toObject())) && it.key() != QLatin1String("@type")) {
            return false;
        }
    }
    return true;
}

QVariant JsonLdDocument::valueForTypeName(const QJsonObject &obj, QStringView typeName)
{
    return Trivaro::valueForTypeName(ObjectEntries(obj), typeName);
}

QVariant JsonLdDocument::valueFromJsonObject(const QJsonObject &obj)
{
    const ObjectEntries entries(obj);
    return Trivaro::valueForTypeName(entries, entries.typeName());
}

// Appends to @p values directly: a vector of values per element of a large array costs more
// than reading a small element. Top-level keys the preprocessor has read are not read again.
static void appendFromJson(const QJsonObject &obj, QVector<QVariant> &values)
{
    std::vector<JsonLdPreprocessor::NormalizedObject> normalized;
    JsonLdPreprocessor::normalizeInto(obj, normalized);
    for (const JsonLdPreprocessor::NormalizedObject &element : normalized) {
        const ObjectEntries entries(element.object, element.keys);
        QVariant value = Trivaro::valueForTypeName(entries, entries.typeName());
        if (value.isValid()) {
            values.push_back(std::move(value));
        }
    }
}

QVector<QVariant> JsonLdDocument::fromJson(const QJsonObject &obj)
{
    QVector<QVariant> values;
    appendFromJson(obj, values);
    return values;
}

QVector<QVariant> JsonLdDocument::fromJson(const QJsonArray &array)
{
    QVector<QVariant> values;
    values.reserve(array.size());
    for (const QJsonValue &element : array) {
        appendFromJson(element.toObject(), values);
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
