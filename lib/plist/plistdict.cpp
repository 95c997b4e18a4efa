/*
 * Looks up entries of a dictionary stored as all its key references followed by all its value
 * references. Both halves are addressed through one slot number: access by index computes the
 * slot, access by text gets it from slotOf(), and objectAt() decodes what it names. Look-up by
 * text is a linear scan that builds no index.
 */
#include "plistdict_p.h"

#include "util/logging_p.h"

#include <QString>

using namespace Trivaro;

PListDict::PListDict(const PListReader &reader, qint64 begin, qint64 length)
    : m_reader(reader)
    , m_begin(begin)
    , m_length(length)
{
}

int PListDict::size() const
{
    const int referenceSize = m_reader.objectReferenceSize();
    // An entry takes two references: 12 bytes of 2-byte references make 3 entries.
    return referenceSize == 0 ? 0 : int(m_length / (2 * referenceSize));
}

// The key references come first, then the value references in the same order.
static bool isInRange(int index, int size)
{
    if (index < 0 || index >= size) {
        qCDebug(generalLogCategory) << "object reference read beyond data size" << index;
        return false;
    }
    return true;
}

QVariant PListDict::key(int index) const
{
    return isInRange(index, size()) ? objectAt(index) : QVariant();
}

QVariant PListDict::value(int index) const
{
    const int count = size();
    // With 3 entries, value 1 is in slot 4.
    return isInRange(index, count) ? objectAt(count + index) : QVariant();
}

int PListDict::slotOf(QStringView key) const
{
    const int count = size();
    for (int i = 0; i < count; ++i) {
        if (m_reader.objectEqualsText(referenceAt(i), key)) {
            // The slot returned is already the value's, so callers must not add the count again.
            return count + i;
        }
    }
    return -1;
}

QVariant PListDict::value(QStringView key) const
{
    const int slot = slotOf(key);
    return slot < 0 ? QVariant() : objectAt(slot);
}

QVariant PListDict::value(QStringView key, PListObjectType type) const
{
    const int slot = slotOf(key);
    return slot < 0 ? QVariant() : m_reader.object(referenceAt(slot), type);
}

quint64 PListDict::referenceAt(int slot) const
{
    return m_reader.readObjectReference(m_begin + qint64(slot) * m_reader.objectReferenceSize());
}

QVariant PListDict::objectAt(int slot) const
{
    return m_reader.object(referenceAt(slot));
}
