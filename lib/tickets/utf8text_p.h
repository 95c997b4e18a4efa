#pragma once

#include <QString>

namespace Trivaro {

/// @p size bytes of UTF-8 as text. ASCII, what ticket fields nearly always hold, reads the same
/// as Latin-1, whose conversion costs a fraction of the UTF-8 one.
inline QString utf8Text(const char *data, int size)
{
    for (int i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80) {
            return QString::fromUtf8(data, size);
        }
    }
    return QString::fromLatin1(data, size);
}

}
