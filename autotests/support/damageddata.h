#pragma once

#include <QByteArray>

namespace Trivaro::Test {

/// Calls @p check with every prefix of @p data (from the empty one to @p data itself) and with
/// every copy of @p data that differs from it in one bit: the damage a decoder must survive.
template <typename Check>
void forEachDamagedCopy(const QByteArray &data, Check check)
{
    for (int size = 0; size <= data.size(); ++size) {
        check(data.left(size));
    }
    for (int bit = 0; bit < data.size() * 8; ++bit) {
        QByteArray flipped = data;
        flipped[bit / 8] = char(flipped[bit / 8] ^ (0x80 >> (bit % 8)));
        check(flipped);
    }
}

}
