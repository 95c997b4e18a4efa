/*
 * Parses one tag-length-value element from a shared byte array and steps to its children and
 * following siblings. The constructor sets the range the element may use, then checkValidity()
 * runs the unchecked helpers in the order tag, length, content. Public accessors test isValid()
 * and recompute from those helpers. first() and next() build new elements through the same
 * constructor, so each is checked when reached.
 */
#include "berelement.h"

#include <QIODevice>

#include <algorithm>

namespace Trivaro::BER {

enum : quint8 {
    MultiByteTagMask = 0x1F,
    ContinuationBit = 0x80,
    IndefiniteLength = 0x80,
};
// Two length bytes cover every size the VDV formats use.
constexpr int MaxLengthBytes = 2;
constexpr int MaxTypeSize = 3;

Element::Element() = default;

Element::Element(const QByteArray &data, int offset, int size)
    : m_data(data)
    , m_offset(offset)
{
    const qint64 dataSize = data.size();
    // Added in 64 bits, so a large offset plus size cannot overflow before it is cut to the data's
    // end.
    m_rangeEnd = int(size < 0 ? dataSize : std::min<qint64>(dataSize, qint64(offset) + size));
    if (!checkValidity()) {
        *this = Element();
    }
}

bool Element::isValid() const
{
    return m_offset >= 0;
}

int Element::typeSizeUnchecked() const
{
    const auto first = quint8(m_data[m_offset]);
    if ((first & MultiByteTagMask) != MultiByteTagMask) {
        return 1;
    }
    // The tag runs up to the first following byte with a clear top bit: 7F 85 01 gives 3. With
    // none in range the result is 0, which checkValidity() rejects.
    for (int i = m_offset + 1; i < m_rangeEnd; ++i) {
        if ((quint8(m_data[i]) & ContinuationBit) == 0) {
            return i - m_offset + 1;
        }
    }
    return 0;
}

int Element::lengthSizeUnchecked() const
{
    const auto first = quint8(m_data[m_offset + typeSizeUnchecked()]);
    if (first <= IndefiniteLength) {
        return 1;
    }
    // 0x82 announces two more length bytes, so this gives 3.
    return 1 + (first & ~IndefiniteLength);
}

qint64 Element::contentSizeUnchecked() const
{
    const int lengthOffset = m_offset + typeSizeUnchecked();
    const auto first = quint8(m_data[lengthOffset]);
    if (first < IndefiniteLength) {
        return first;
    }
    if (first == IndefiniteLength) {
        const int contentStart = lengthOffset + 1;
        for (int i = contentStart; i + 1 < m_rangeEnd; ++i) {
            if (m_data[i] == 0 && m_data[i + 1] == 0) {
                return i - contentStart;
            }
        }
        return -1;
    }
    qint64 size = 0;
    for (int i = 1; i <= (first & ~IndefiniteLength); ++i) {
        size = (size << 8) | quint8(m_data[lengthOffset + i]);
    }
    return size;
}

bool Element::checkValidity() const
{
    if (m_offset < 0 || m_rangeEnd < 1 || qint64(m_offset) + 2 > m_rangeEnd) {
        return false;
    }
    const int typeSize = typeSizeUnchecked();
    if (typeSize < 1 || typeSize > MaxTypeSize || m_offset + typeSize >= m_rangeEnd) {
        return false;
    }
    const int lengthSize = lengthSizeUnchecked();
    // Must pass before contentSizeUnchecked() loads the length bytes. The limit of two also keeps
    // a definite size at 65535 or less.
    if (lengthSize > 1 + MaxLengthBytes || m_offset + typeSize + lengthSize > m_rangeEnd) {
        return false;
    }
    const qint64 contentSize = contentSizeUnchecked();
    return contentSize >= 0 && m_offset + typeSize + lengthSize + contentSize <= m_rangeEnd;
}

quint32 Element::type() const
{
    if (!isValid()) {
        return 0;
    }
    quint32 type = 0;
    for (int i = 0; i < typeSizeUnchecked(); ++i) {
        type = (type << 8) | quint8(m_data[m_offset + i]);
    }
    return type;
}

int Element::typeSize() const
{
    return isValid() ? typeSizeUnchecked() : 0;
}

int Element::lengthSize() const
{
    return isValid() ? lengthSizeUnchecked() : 0;
}

int Element::contentSize() const
{
    return isValid() ? int(contentSizeUnchecked()) : 0;
}

int Element::size() const
{
    if (!isValid()) {
        return 0;
    }
    // The end marker is not part of the content: 30 80 01 01 05 00 00 has size 1 + 1 + 3 + 2 = 7.
    const bool indefinite = quint8(m_data[m_offset + typeSizeUnchecked()]) == IndefiniteLength;
    return typeSizeUnchecked() + lengthSizeUnchecked() + contentSize() + (indefinite ? 2 : 0);
}

const char *Element::rawData() const
{
    return isValid() ? m_data.constData() + m_offset : nullptr;
}

int Element::contentOffset() const
{
    return isValid() ? m_offset + typeSizeUnchecked() + lengthSizeUnchecked() : 0;
}

const char *Element::contentData() const
{
    return isValid() ? m_data.constData() + contentOffset() : nullptr;
}

Element Element::first() const
{
    // Empty content passes size 0, which makes an empty range and so an invalid child.
    return isValid() ? Element(m_data, contentOffset(), contentSize()) : Element();
}

Element Element::next() const
{
    if (!isValid()) {
        return {};
    }
    const int nextOffset = m_offset + size();
    return nextOffset < m_rangeEnd ? Element(m_data, nextOffset, m_rangeEnd - nextOffset) : Element();
}

Element Element::find(quint32 type) const
{
    // Looks at direct children only. A child that fails its check ends the search, so later ones
    // are not reached.
    for (auto child = first(); child.isValid(); child = child.next()) {
        if (child.type() == type) {
            return child;
        }
    }
    return {};
}

void Element::writeSize(QIODevice *out, quint32 size)
{
    if (size < 0x80) {
        out->putChar(char(size));
        return;
    }
    int byteCount = 1;
    // 300 needs two bytes and becomes 82 01 2C. The limit of 4 is tested first because shifting a
    // 32-bit value by 32 is undefined.
    while (byteCount < 4 && (size >> (8 * byteCount)) != 0) {
        ++byteCount;
    }
    out->putChar(char(0x80 | byteCount));
    for (int i = byteCount - 1; i >= 0; --i) {
        out->putChar(char((size >> (8 * i)) & 0xFF));
    }
}

}
