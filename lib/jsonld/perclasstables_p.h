#pragma once

#include "jsonlddocument_p.h"

#include <QMetaProperty>
#include <QMetaType>
#include <QReadWriteLock>
#include <QVariant>

#include <cstddef>
#include <memory>
#include <unordered_map>

struct QMetaObject;

namespace Trivaro::Internal {

/// How a property's value is read and written, decided once from the property's type.
enum class ValueKind : quint8 {
    Enumeration,
    Int,
    Double,
    Float,
    List,
    String,
    Date,
    Time,
    DateTime,
    Url,
    Variant,
    Gadget,
    Other,
};

inline ValueKind valueKindOf(const QMetaProperty &property, int type)
{
    if (property.isEnumType()) {
        return ValueKind::Enumeration;
    }
    switch (type) {
    case QMetaType::Int:
        return ValueKind::Int;
    case QMetaType::Double:
        return ValueKind::Double;
    case QMetaType::Float:
        return ValueKind::Float;
    case QMetaType::QVariantList:
        return ValueKind::List;
    case QMetaType::QString:
        return ValueKind::String;
    case QMetaType::QDate:
        return ValueKind::Date;
    case QMetaType::QTime:
        return ValueKind::Time;
    case QMetaType::QDateTime:
        return ValueKind::DateTime;
    case QMetaType::QUrl:
        return ValueKind::Url;
    case QMetaType::QVariant:
        return ValueKind::Variant;
    default:
        return gadgetMetaObject(type) ? ValueKind::Gadget : ValueKind::Other;
    }
}

/// What the reader and the writer work out once per class and keep: there is one table per
/// class they meet, built on first use under a write lock and found under a read lock after that.
/// @p Table is constructed from the class's meta-object.
template <typename Table> class PerClassTables
{
public:
    const Table &of(const QMetaObject *metaObject)
    {
        {
            const QReadLocker locker(&m_lock);
            const auto it = m_tables.find(metaObject);
            if (it != m_tables.end()) {
                return *it->second;
            }
        }
        return add(metaObject);
    }

private:
    Q_NEVER_INLINE const Table &add(const QMetaObject *metaObject)
    {
        const QWriteLocker locker(&m_lock);
        auto &table = m_tables[metaObject];
        if (!table) {
            table = std::make_unique<const Table>(metaObject);
        }
        return *table;
    }

    QReadWriteLock m_lock;
    std::unordered_map<const QMetaObject *, std::unique_ptr<const Table>> m_tables;
};

/// A default value of a gadget type, on the stack where it fits: the value classes are one
/// pointer wide, and a variant would put each on the heap.
class GadgetValue
{
public:
    GadgetValue(const QMetaType &metaType, int type)
        : m_metaType(metaType)
    {
        if (m_metaType.sizeOf() <= int(sizeof(m_buffer))) {
            m_data = m_metaType.construct(m_buffer);
        } else {
            m_variant = QVariant(type, nullptr);
            m_data = m_variant.data();
        }
    }
    ~GadgetValue()
    {
        if (!m_variant.isValid()) {
            m_metaType.destruct(m_data);
        }
    }
    GadgetValue(const GadgetValue &) = delete;
    GadgetValue &operator=(const GadgetValue &) = delete;

    void *data() const { return m_data; }

private:
    const QMetaType &m_metaType;
    alignas(std::max_align_t) char m_buffer[32];
    QVariant m_variant;
    void *m_data = nullptr;
};

}
