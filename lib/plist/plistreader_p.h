#pragma once

#include "trivaro_export.h"

#include <QByteArray>
#include <QMetaType>
#include <QStringView>
#include <QVariant>

#include <cstdint>

namespace Trivaro {

/// The kinds of object a binary property list holds, by marker byte.
enum class PListObjectType : uint8_t {
    Null = 0,
    Boolean = 1,
    Url = 2,
    Uuid = 3,
    Fill = 4,
    Integer = 5,
    Real = 6,
    Date = 7,
    Data = 8,
    String = 9,
    Uid = 10,
    Array = 11,
    OrderedSet = 12,
    Set = 13,
    Dict = 14,
    Invalid = 15,
};

/// A keyed archive's reference to one of its archived objects.
struct PListUid {
    quint64 value = 0;
};

/// Reads a binary property list on access, without building a tree: objects are found through
/// the offset table and decoded when asked for. Arrays and dictionaries come as views
/// (PListArray, PListDict) onto the same bytes.
class TRIVARO_AUTOTEST_EXPORT PListReader
{
public:
    PListReader() = default;
    /// Keeps @p data when it passes isBinaryPList(); the reader is empty otherwise.
    explicit PListReader(const QByteArray &data);

    /// Header, trailer field sizes, and an offset table that fits between the objects and the
    /// trailer.
    static bool isBinaryPList(const QByteArray &data);

    bool isEmpty() const { return m_data.isEmpty(); }
    quint64 objectCount() const;
    quint64 rootObjectIndex() const;

    /// Invalid for an index beyond the objects or an offset beyond the data.
    PListObjectType objectType(quint64 index) const;
    /// Integers as qint64, data as QByteArray, strings as QString, PListUid, PListArray,
    /// PListDict, booleans; an invalid variant for null, fill, unsupported and unreadable objects.
    QVariant object(quint64 index) const;
    /// The object when it is of @p type; invalid, and nothing decoded, otherwise.
    QVariant object(quint64 index, PListObjectType type) const;

private:
    friend class PListArray;
    friend class PListDict;

    int objectReferenceSize() const;
    /// The object index stored at @p position, which the caller has checked.
    quint64 readObjectReference(qint64 position) const;
    /// The position of the object's marker byte; -1 when there is none.
    qint64 objectPosition(quint64 index) const;
    /// Whether object(@p index).toString() equals @p text; a string or data object is decoded
    /// only when its stored length allows that.
    bool objectEqualsText(quint64 index, QStringView text) const;

    QByteArray m_data;
    // The trailer's fields; all 0 for an empty reader.
    int m_offsetSize = 0;
    int m_referenceSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_rootObject = 0;
    quint64 m_offsetTable = 0;
};

}

Q_DECLARE_METATYPE(Trivaro::PListUid)
Q_DECLARE_METATYPE(Trivaro::PListReader)
