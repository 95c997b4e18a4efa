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
    return referenceSize == 0 ? 0 : int(m_length / referenceSize);
}

PListObjectType PListArray::objectType(int index) const
{
    if (index < 0 || index >= size()) {
        qCDebug(generalLogCategory) << "object reference read beyond data size" << index;
        return PListObjectType::Invalid;
    }
    return m_reader.objectType(m_reader.readObjectReference(m_begin + qint64(index) * m_reader.objectReferenceSize()));
}

QVariant PListArray::value(int index) const
{
    if (index < 0 || index >= size()) {
        qCDebug(generalLogCategory) << "object reference read beyond data size" << index;
        return {};
    }
    return m_reader.object(m_reader.readObjectReference(m_begin + qint64(index) * m_reader.objectReferenceSize()));
}
