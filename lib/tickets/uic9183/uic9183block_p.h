#pragma once

#include "uic9183block.h"

#include <cstring>

namespace Trivaro::Uic9183Records {

constexpr int HeaderSize = Uic9183Block::HeaderSize;

/// The length, header included, of the record at @p offset of a payload of @p size bytes; 0
/// unless a complete record starts there. Its four digits are read as every ASCII number of
/// the format is, without a digit check.
inline int lengthAt(const char *data, int size, int offset)
{
    if (offset < 0 || qint64(offset) + HeaderSize > size) {
        return 0;
    }
    quint32 value = 0;
    for (int i = offset + 8; i < offset + HeaderSize; ++i) {
        value = value * 10 + (quint32(quint8(data[i])) - 48);
    }
    const int length = int(value);
    return length < HeaderSize || qint64(offset) + length > size ? 0 : length;
}

/// The six characters of @p id, which must all be there, name the record at @p offset.
inline bool hasId(const char *data, int offset, const char *id)
{
    return id && qstrnlen(id, 6) == 6 && std::memcmp(data + offset, id, 6) == 0;
}

}
