#include "bitview_p.h"

#include <algorithm>

using namespace Trivaro;

BitView::BitView(const char *data, int size)
    : m_data(reinterpret_cast<const unsigned char *>(data))
    , m_size(data ? std::max(size, 0) : 0)
{
}

int64_t BitView::bitCount() const
{
    return int64_t(m_size) * 8;
}

int BitView::bitAt(uint64_t pos) const
{
    const auto byteIndex = pos / 8;
    if (byteIndex >= uint64_t(m_size)) {
        return 0;
    }
    return (m_data[byteIndex] >> (7 - pos % 8)) & 1;
}

uint64_t BitView::bitsAt(uint64_t pos, int count) const
{
    Q_ASSERT(count >= 0 && count <= 64);
    count = std::clamp(count, 0, 64);
    uint64_t result = 0;
    for (int i = 0; i < count; ++i) {
        result = (result << 1) | uint64_t(bitAt(pos + i));
    }
    return result;
}

QByteArray BitView::bytesAt(uint64_t pos, int count) const
{
    QByteArray result(std::max(count, 0), '\0');
    for (int i = 0; i < result.size(); ++i) {
        result[i] = char(bitsAt(pos + uint64_t(i) * 8, 8));
    }
    return result;
}
