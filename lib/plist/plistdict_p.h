#pragma once

#include "trivaro_export.h"

#include "plist/plistreader_p.h"

#include <QMetaType>
#include <QStringView>
#include <QVariant>

namespace Trivaro {

/// A property-list dictionary: the references of its keys, then those of its values.
class TRIVARO_AUTOTEST_EXPORT PListDict
{
public:
    /// An empty dictionary.
    PListDict() = default;
    /// @p length bytes of references from @p begin on, which the caller has checked against the data.
    PListDict(const PListReader &reader, qint64 begin, qint64 length);

    int size() const;
    /// Invalid beyond the dictionary.
    QVariant key(int index) const;
    QVariant value(int index) const;
    /// The value of the first key whose text equals @p key; invalid when there is none.
    QVariant value(QStringView key) const;
    /// The same when that value is of @p type; invalid, and nothing decoded, otherwise.
    QVariant value(QStringView key, PListObjectType type) const;

private:
    /// The slot of the value of the first key whose text equals @p key; -1 when there is none.
    int slotOf(QStringView key) const;
    /// The @p slot-th reference, keys and values counted together; checked by the caller.
    quint64 referenceAt(int slot) const;
    /// The object of the @p slot-th reference.
    QVariant objectAt(int slot) const;

    PListReader m_reader;
    qint64 m_begin = 0;
    qint64 m_length = 0;
};

}

Q_DECLARE_METATYPE(Trivaro::PListDict)
