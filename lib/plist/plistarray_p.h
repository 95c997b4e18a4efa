#pragma once

#include "trivaro_export.h"

#include "plist/plistreader_p.h"

#include <QMetaType>
#include <QVariant>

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

private:
    PListReader m_reader;
    qint64 m_begin = 0;
    qint64 m_length = 0;
};

}

Q_DECLARE_METATYPE(Trivaro::PListArray)
