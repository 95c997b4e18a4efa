/*
 * Turns an index into a run of packed object references into the object it names. The one bounds
 * check is in referenceAt(), which the accessors go through before they ask the reader. Nothing
 * decoded is kept, so asking twice decodes twice.
 */
#include "plistarray_p.h"

#include "util/logging_p.h"

using namespace Trivaro;

PListArray::PListArray(const PListReader &reader, qint64 begin, qint64 length)
    : m_reader(reader)
    , m_begin(begin)
    , m_length(length)
{
}

int PListArray::size() const
{
    const int referenceSize = m_reader.objectReferenceSize();
    // An empty reader has a reference size of 0, which must not reach the division.
    return referenceSize == 0 ? 0 : int(m_length / referenceSize);
}

std::optional<quint64> PListArray::referenceAt(int index) const
{
    if (index < 0 || index >= size()) {
        qCDebug(generalLogCategory) << "object reference read beyond data size" << index;
        return std::nullopt;
    }
    return m_reader.readObjectReference(m_begin + qint64(index) * m_reader.objectReferenceSize());
}

PListObjectType PListArray::objectType(int index) const
{
    const auto reference = referenceAt(index);
    return reference ? m_reader.objectType(*reference) : PListObjectType::Invalid;
}

QVariant PListArray::value(int index) const
{
    const auto reference = referenceAt(index);
    return reference ? m_reader.object(*reference) : QVariant();
}

QVariant PListArray::value(int index, PListObjectType type) const
{
    const auto reference = referenceAt(index);
    return reference ? m_reader.object(*reference, type) : QVariant();
}

bool PListArray::valueEquals(int index, QStringView text) const
{
    const auto reference = referenceAt(index);
    // A missing object reads as an invalid variant, whose toString() is empty.
    return reference ? m_reader.objectEqualsText(*reference, text) : text.isEmpty();
}
