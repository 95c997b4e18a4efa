#pragma once

#include "uic9183block.h"

#include <cstring>

namespace Trivaro::Uic9183Records {

constexpr int HeaderSize = Uic9183Block::HeaderSize;

/// @p length ASCII digits at @p digits as a number, the way every ASCII number of the format is
/// read: non-digits are not rejected and simply give a wrong number, long runs of them wrapping
/// in unsigned arithmetic instead of overflowing. The caller checks the bounds.
inline int asciiNumber(const char *digits, int length)
{
    quint32 value = 0;
    for (int i = 0; i < length; ++i) {
        value = value * 10 + (quint32(quint8(digits[i])) - 48);
    }
    return int(value);
}

/// The length, header included, of the record at @p offset of a payload of @p size bytes; 0
/// unless a complete record starts there. Its four digits are read by asciiNumber().
inline int lengthAt(const char *data, int size, int offset)
{
    if (offset < 0 || qint64(offset) + HeaderSize > size) {
        return 0;
    }
    const int length = asciiNumber(data + offset + 8, 4);
    return length < HeaderSize || qint64(offset) + length > size ? 0 : length;
}

/// The six characters of @p id, which must all be there, name the record at @p offset.
inline bool hasId(const char *data, int offset, const char *id)
{
    return id && qstrnlen(id, 6) == 6 && std::memcmp(data + offset, id, 6) == 0;
}

}
