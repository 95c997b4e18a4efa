#include "jsonldfilterengine_p.h"
#include "schemaorg_p.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cstring>

namespace Trivaro {

JsonLdFilterEngine::JsonLdFilterEngine() = default;
JsonLdFilterEngine::~JsonLdFilterEngine() = default;

void JsonLdFilterEngine::setTypeMappings(const TypeMapping *mappings, std::size_t count)
{
    m_typeMappings = mappings;
    m_typeMappingsSize = count;
}

void JsonLdFilterEngine::setTypeFilters(const TypeFilter *filters, std::size_t count)
{
    m_typeFilters = filters;
    m_typeFiltersSize = count;
}

void JsonLdFilterEngine::setPropertyMappings(const PropertyMapping *mappings, std::size_t count)
{
    m_propertyMappings = mappings;
    m_propertyMappingsSize = count;
}

namespace {
struct FirstColumnLess {
    template <typename Row> bool operator()(const Row &row, const char *key) const
    {
        return std::strcmp(Internal::firstColumn(row), key) < 0;
    }
    template <typename Row> bool operator()(const char *key, const Row &row) const
    {
        return std::strcmp(key, Internal::firstColumn(row)) < 0;
    }
};

template <typename Row> const Row *findRow(const Row *rows, std::size_t count, const char *key)
{
    const auto end = rows + count;
    const auto it = std::lower_bound(rows, end, key, FirstColumnLess());
    return it != end && std::strcmp(Internal::firstColumn(*it), key) == 0 ? it : nullptr;
}
}

void JsonLdFilterEngine::filterRecursive(QJsonObject &obj) const
{
    QByteArray type = JsonLd::bareTypeName(obj).toUtf8();

    if (const auto mapping = findRow(m_typeMappings, m_typeMappingsSize, type.constData())) {
        obj.insert(QStringLiteral("@type"), QString::fromUtf8(mapping->targetType));
        type = mapping->targetType;
    }

    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (it.value().isObject()) {
            QJsonObject child = it.value().toObject();
            filterRecursive(child);
            it.value() = child;
        } else if (it.value().isArray()) {
            QJsonArray child = it.value().toArray();
            filterRecursive(child);
            it.value() = child;
        }
    }

    const auto mappingsEnd = m_propertyMappings + m_propertyMappingsSize;
    const auto range = std::equal_range(m_propertyMappings, mappingsEnd, type.constData(), FirstColumnLess());
    for (auto it = range.first; it != range.second; ++it) {
        JsonLd::moveProperty(obj, it->sourceName, it->targetName);
    }

    if (const auto filter = findRow(m_typeFilters, m_typeFiltersSize, type.constData())) {
        filter->filter(obj);
    }
}

void JsonLdFilterEngine::filterRecursive(QJsonArray &array) const
{
    for (auto it = array.begin(); it != array.end(); ++it) {
        if ((*it).isObject()) {
            QJsonObject child = (*it).toObject();
            filterRecursive(child);
            *it = child;
        } else if ((*it).isArray()) {
            QJsonArray child = (*it).toArray();
            filterRecursive(child);
            *it = child;
        }
    }
}

void JsonLd::moveProperty(QJsonObject &obj, const char *from, const char *to)
{
    const auto source = QString::fromUtf8(from);
    const auto target = QString::fromUtf8(to);
    const auto it = obj.constFind(source);
    if (it == obj.constEnd() || obj.contains(target)) {
        return;
    }
    const QJsonValue value = it.value();
    obj.remove(source);
    obj.insert(target, value);
}

QString JsonLd::bareTypeName(const QJsonObject &obj)
{
    return SchemaOrg::withoutPrefix(obj.value(QLatin1String("@type")).toString());
}

}
