#include "jsonldfilterengine_p.h"
#include "schemaorg_p.h"

#include <QCborMap>
#include <QJsonArray>
#include <QJsonObject>
#include <QVarLengthArray>

#include <algorithm>

namespace Trivaro {

JsonLdFilterEngine::JsonLdFilterEngine() = default;
JsonLdFilterEngine::~JsonLdFilterEngine() = default;

void JsonLdFilterEngine::setTypeMappings(const TypeMapping *mappings, std::size_t count)
{
    m_typeMappings = mappings;
    m_typeMappingsSize = count;
    collectTypesWithRows();
}

void JsonLdFilterEngine::setTypeFilters(const TypeFilter *filters, std::size_t count)
{
    m_typeFilters = filters;
    m_typeFiltersSize = count;
    collectTypesWithRows();
}

void JsonLdFilterEngine::setPropertyMappings(const PropertyMapping *mappings, std::size_t count)
{
    m_propertyMappings = mappings;
    m_propertyMappingsSize = count;
    collectTypesWithRows();
}

// As Latin-1, each byte one code unit: a name matches a row exactly when the rows' byte-wise
// comparison below says so.
void JsonLdFilterEngine::collectTypesWithRows()
{
    m_typesWithRows.clear();
    for (std::size_t i = 0; i < m_typeMappingsSize; ++i) {
        m_typesWithRows.insert(QString::fromLatin1(m_typeMappings[i].sourceType));
    }
    for (std::size_t i = 0; i < m_typeFiltersSize; ++i) {
        m_typesWithRows.insert(QString::fromLatin1(m_typeFilters[i].type));
    }
    for (std::size_t i = 0; i < m_propertyMappingsSize; ++i) {
        m_typesWithRows.insert(QString::fromLatin1(m_propertyMappings[i].type));
    }
}

namespace {
// Type names and the tables' columns are ASCII, so comparing UTF-16 code units with bytes keeps
// the tables' byte order; a name with other characters matches no row.
int compareName(QStringView name, const char *column)
{
    for (const QChar c : name) {
        const auto byte = static_cast<unsigned char>(*column++);
        if (byte == 0) {
            return 1;
        }
        if (c.unicode() != byte) {
            return c.unicode() < byte ? -1 : 1;
        }
    }
    return *column ? -1 : 0;
}

struct FirstColumnLess {
    template <typename Row> bool operator()(const Row &row, QStringView name) const
    {
        return compareName(name, Internal::firstColumn(row)) > 0;
    }
    template <typename Row> bool operator()(QStringView name, const Row &row) const
    {
        return compareName(name, Internal::firstColumn(row)) < 0;
    }
};

template <typename Row> const Row *findRow(const Row *rows, std::size_t count, QStringView name)
{
    const auto end = rows + count;
    const auto it = std::lower_bound(rows, end, name, FirstColumnLess());
    return it != end && compareName(name, Internal::firstColumn(*it)) == 0 ? it : nullptr;
}

bool isAscii(const char *text)
{
    for (; *text; ++text) {
        if (static_cast<unsigned char>(*text) >= 0x80) {
            return false;
        }
    }
    return true;
}

template <typename Name> bool moveIfAbsent(QJsonObject &obj, Name source, Name target)
{
    const auto it = obj.constFind(source);
    if (it == obj.constEnd() || obj.contains(target)) {
        return false;
    }
    const QJsonValue value = it.value();
    obj.remove(source);
    obj.insert(target, value);
    return true;
}

// The names are literals; ASCII ones are looked up without building strings.
bool movePropertyIfAbsent(QJsonObject &obj, const char *from, const char *to)
{
    if (isAscii(from) && isAscii(to)) {
        return moveIfAbsent(obj, QLatin1String(from), QLatin1String(to));
    }
    return moveIfAbsent(obj, QString::fromUtf8(from), QString::fromUtf8(to));
}
}

// The positions of the objects and arrays among the values of @p obj. Their types are read
// through the CBOR map that shares the object's data, without building a QJsonValue of each
// value; the map is gone before anything is written back, which would otherwise copy the object.
static QVarLengthArray<int, 16> nestedValueIndexes(const QJsonObject &obj)
{
    QVarLengthArray<int, 16> indexes;
    const QCborMap map = QCborMap::fromJsonObject(obj);
    int index = 0;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it, ++index) {
        const QCborValue::Type type = it.value().type();
        if (type == QCborValue::Map || type == QCborValue::Array) {
            indexes.push_back(index);
        }
    }
    return indexes;
}

// Children are read through constant iterators and written back only when they changed: taking
// mutable access to every level would copy the whole tree.
bool JsonLdFilterEngine::filterRecursive(QJsonObject &obj) const
{
    return filterRecursive(obj, JsonLd::bareTypeName(obj));
}

bool JsonLdFilterEngine::filterRecursive(QJsonObject &obj, QString type) const
{
    bool changed = false;
    bool hasRows = m_typesWithRows.contains(type);

    if (const auto mapping = hasRows ? findRow(m_typeMappings, m_typeMappingsSize, type) : nullptr) {
        type = QString::fromUtf8(mapping->targetType);
        obj.insert(QStringLiteral("@type"), type);
        changed = true;
        hasRows = m_typesWithRows.contains(type);
    }

    for (const int index : nestedValueIndexes(obj)) {
        const QJsonValue value = (obj.constBegin() + index).value();
        if (value.isObject()) {
            QJsonObject child = value.toObject();
            if (filterRecursive(child)) {
                QJsonObject::iterator(&obj, index).value() = child;
                changed = true;
            }
        } else {
            QJsonArray child = value.toArray();
            if (filterRecursive(child)) {
                QJsonObject::iterator(&obj, index).value() = child;
                changed = true;
            }
        }
    }

    if (!hasRows) {
        return changed;
    }

    const auto mappingsEnd = m_propertyMappings + m_propertyMappingsSize;
    const auto range = std::equal_range(m_propertyMappings, mappingsEnd, QStringView(type), FirstColumnLess());
    for (auto it = range.first; it != range.second; ++it) {
        changed = movePropertyIfAbsent(obj, it->sourceName, it->targetName) || changed;
    }

    if (const auto filter = findRow(m_typeFilters, m_typeFiltersSize, type)) {
        // Unchanged, the object still shares its data with the copy, and comparing is immediate.
        const QJsonObject before = obj;
        filter->filter(obj);
        changed = changed || obj != before;
    }
    return changed;
}

bool JsonLdFilterEngine::filterRecursive(QJsonArray &array) const
{
    bool changed = false;
    for (int i = 0; i < array.size(); ++i) {
        const QJsonValue value = array.at(i);
        if (value.isObject()) {
            QJsonObject child = value.toObject();
            if (filterRecursive(child)) {
                array.replace(i, child);
                changed = true;
            }
        } else if (value.isArray()) {
            QJsonArray child = value.toArray();
            if (filterRecursive(child)) {
                array.replace(i, child);
                changed = true;
            }
        }
    }
    return changed;
}

void JsonLd::moveProperty(QJsonObject &obj, const char *from, const char *to)
{
    movePropertyIfAbsent(obj, from, to);
}

// Read through the CBOR map that shares the object's data: its lookup compares the stored keys as
// they are, where QJsonObject's decodes each one it compares with.
QString JsonLd::bareTypeName(const QJsonObject &obj)
{
    return SchemaOrg::withoutPrefix(QCborMap::fromJsonObject(obj).value(QLatin1String("@type")).toString());
}

}
