#pragma once

#include "trivaro_export.h"

#include "plist/plistreader_p.h"

#include <QMetaType>
#include <QStringView>
#include <QVariant>

#include <optional>

namespace Trivaro {

/// The object references of a property-list array (or of any run of references).
class TRIVARO_AUTOTEST_EXPORT PListArray
{
public:
    /// An empty array.
    PListArray() = default;
    /// @p length bytes of references from @p begin on, which the caller has checked against the data.
    PListArray(const PListReader &reader, qint64 begin, qint64 length);

    int size() const;
    /// Of the object the @p index-th reference names; invalid beyond the array.
    PListObjectType objectType(int index) const;
    /// The object the @p index-th reference names; invalid beyond the array.
    QVariant value(int index) const;
    /// The object when it is of @p type; invalid, and nothing decoded, otherwise.
    QVariant value(int index, PListObjectType type) const;
    /// Whether value(@p index).toString() equals @p text, decoding only what could.
    bool valueEquals(int index, QStringView text) const;

private:
    /// The @p index-th reference; logs and returns nothing beyond the array.
    std::optional<quint64> referenceAt(int index) const;

    PListReader m_reader;
    qint64 m_begin = 0;
    qint64 m_length = 0;
};

}

Q_DECLARE_METATYPE(Trivaro::PListArray)
