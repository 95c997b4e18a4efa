#pragma once

#include "trivaro_export.h"

#include <QSet>
#include <QString>

#include <cstddef>

class QJsonArray;
class QJsonObject;

namespace Trivaro {

/// A table-driven rewriter of JSON-LD object trees: maps types, renames properties and
/// runs per-type callbacks. The tables are constant, sorted by their first column in byte
/// order and owned by the caller.
class TRIVARO_AUTOTEST_EXPORT JsonLdFilterEngine
{
public:
    struct TypeMapping {
        const char *sourceType;
        const char *targetType;
    };
    struct TypeFilter {
        const char *type;
        void (*filter)(QJsonObject &obj);
    };
    struct PropertyMapping {
        const char *type;
        const char *sourceName;
        const char *targetName;
    };

    JsonLdFilterEngine();
    ~JsonLdFilterEngine();

    void setTypeMappings(const TypeMapping *mappings, std::size_t count);
    void setTypeFilters(const TypeFilter *filters, std::size_t count);
    void setPropertyMappings(const PropertyMapping *mappings, std::size_t count);

    template <std::size_t N> void setTypeMappings(const TypeMapping (&mappings)[N]) { setTypeMappings(mappings, N); }
    template <std::size_t N> void setTypeFilters(const TypeFilter (&filters)[N]) { setTypeFilters(filters, N); }
    template <std::size_t N> void setPropertyMappings(const PropertyMapping (&mappings)[N]) { setPropertyMappings(mappings, N); }

    /// Rewrites @p obj and everything nested in it; nested objects are finished before their parent.
    /// Returns whether anything changed: what is left alone is not copied.
    bool filterRecursive(QJsonObject &obj) const;
    /// As filterRecursive(obj), for an object whose JsonLd::bareTypeName() the caller has read.
    bool filterRecursive(QJsonObject &obj, QString type) const;
    bool filterRecursive(QJsonArray &array) const;

private:
    const TypeMapping *m_typeMappings = nullptr;
    std::size_t m_typeMappingsSize = 0;
    const TypeFilter *m_typeFilters = nullptr;
    std::size_t m_typeFiltersSize = 0;
    const PropertyMapping *m_propertyMappings = nullptr;
    std::size_t m_propertyMappingsSize = 0;
    // The types some row names: most objects have none, and one lookup tells so.
    QSet<QString> m_typesWithRows;

    void collectTypesWithRows();
};

namespace JsonLd {
/// Moves the value under @p from to @p to, unless @p to is already present.
TRIVARO_AUTOTEST_EXPORT void moveProperty(QJsonObject &obj, const char *from, const char *to);
/// The object's "@type" text without the schema.org prefix (http or https); empty when the type
/// is not a string.
TRIVARO_AUTOTEST_EXPORT QString bareTypeName(const QJsonObject &obj);
}

namespace Internal {
/// strcmp usable in constant expressions, for asserting the order of filter tables at compile time.
constexpr int compareBytes(const char *lhs, const char *rhs)
{
    for (; *lhs && *lhs == *rhs; ++lhs, ++rhs) {}
    return static_cast<unsigned char>(*lhs) - static_cast<unsigned char>(*rhs);
}

constexpr const char *firstColumn(const JsonLdFilterEngine::TypeMapping &row) { return row.sourceType; }
constexpr const char *firstColumn(const JsonLdFilterEngine::TypeFilter &row) { return row.type; }
constexpr const char *firstColumn(const JsonLdFilterEngine::PropertyMapping &row) { return row.type; }

enum class Order { Ascending, StrictlyAscending };

template <typename Row, std::size_t N>
constexpr bool isSortedByFirstColumn(const Row (&rows)[N], Order order)
{
    for (std::size_t i = 1; i < N; ++i) {
        const int cmp = compareBytes(firstColumn(rows[i - 1]), firstColumn(rows[i]));
        if (cmp > 0 || (order == Order::StrictlyAscending && cmp == 0)) {
            return false;
        }
    }
    return true;
}
}

}
