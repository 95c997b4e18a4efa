#include "bitview_p.h"

#include <algorithm>
#include <cstring>
#include <limits>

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

QByteArray BitView::bytesAt(uint64_t pos, int count) const
{
    QByteArray result(std::max(count, 0), '\0');
    if (pos % 8 == 0 && pos / 8 < uint64_t(m_size)) {
        // Aligned: the bytes inside the view as they are, zeros past its end.
        const auto available = std::min<uint64_t>(uint64_t(m_size) - pos / 8, uint64_t(result.size()));
        std::memcpy(result.data(), m_data + pos / 8, std::size_t(available));
        return result;
    }
    if (pos > std::numeric_limits<uint64_t>::max() - uint64_t(result.size()) * 8) {
        for (int i = 0; i < result.size(); ++i) {
            result[i] = char(bitsAt(pos + uint64_t(i) * 8, 8));
        }
        return result;
    }
    // Each byte from the end of one and the start of the next, written through the pointer:
    // QByteArray's operator[] checks for sharing on every byte.
    const auto byteAt = [this](uint64_t index) { return index < uint64_t(m_size) ? unsigned(m_data[index]) : 0u; };
    const auto first = pos / 8;
    const int shift = int(pos % 8);
    char *bytes = result.data();
    for (int i = 0; i < result.size(); ++i) {
        bytes[i] = char(((byteAt(first + uint64_t(i)) << shift) | (byteAt(first + uint64_t(i) + 1) >> (8 - shift))) & 0xFF);
    }
    return result;
}
