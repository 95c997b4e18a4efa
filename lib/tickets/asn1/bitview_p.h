#pragma once

#include "trivaro_export.h"

#include <QByteArray>

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace Trivaro {

/// Read-only view of a byte buffer addressed bit by bit, bit 0 being the most significant bit
/// of the first byte. Bits past the end read as 0, so a truncated record decodes to zeros.
/// The buffer must outlive the view.
class TRIVARO_AUTOTEST_EXPORT BitView
{
public:
    BitView() = default;
    BitView(const char *data, int size);

    /// Number of bits in the view.
    int64_t bitCount() const;

    /// The bit at @p pos; 0 past the end.
    int bitAt(uint64_t pos) const
    {
        const auto byteIndex = pos / 8;
        if (byteIndex >= uint64_t(m_size)) {
            return 0;
        }
        return (m_data[byteIndex] >> (7 - pos % 8)) & 1;
    }

    /// @p count bits (0 to 64) starting at @p pos, the bit at @p pos most significant.
    /// Inline: decoders read a few bits at a time, thousands of times per record.
    uint64_t bitsAt(uint64_t pos, int count) const
    {
        Q_ASSERT(count >= 0 && count <= 64);
        count = std::clamp(count, 0, 64);
        // Positions that wrap around the end of the address range read bit by bit, as they always did.
        if (pos > std::numeric_limits<uint64_t>::max() - uint64_t(count)) {
            uint64_t result = 0;
            for (int i = 0; i < count; ++i) {
                result = (result << 1) | uint64_t(bitAt(pos + uint64_t(i)));
            }
            return result;
        }
        // Whole bytes at a time: a field of n bits touches at most n / 8 + 2 of them.
        uint64_t result = 0;
        uint64_t byteIndex = pos / 8;
        int skip = int(pos % 8);
        for (int remaining = count; remaining > 0; ++byteIndex) {
            const unsigned byte = byteIndex < uint64_t(m_size) ? m_data[byteIndex] : 0u;
            const int available = 8 - skip;
            const int taken = std::min(available, remaining);
            result = (result << taken) | ((byte >> (available - taken)) & ((1u << taken) - 1));
            remaining -= taken;
            skip = 0;
        }
        return result;
    }

    /// @p count bytes starting at any bit position @p pos; never a null byte array.
    QByteArray bytesAt(uint64_t pos, int count) const;

    /// The @p count bytes at @p pos in place, when @p pos starts a byte and all of them lie
    /// inside the view; else null, and bytesAt() gives them.
    const char *bytesInPlace(uint64_t pos, int count) const
    {
        if (pos % 8 != 0 || count < 0 || pos / 8 > uint64_t(m_size) || uint64_t(count) > uint64_t(m_size) - pos / 8) {
            return nullptr;
        }
        return reinterpret_cast<const char *>(m_data) + pos / 8;
    }

    /// @p N bits starting at @p pos, the bit at @p pos in member N - 1: the layout of UPER
    /// presence maps, whose first bit belongs to the first optional field.
    template <std::size_t N>
    std::bitset<N> valueAtMSB(uint64_t pos) const
    {
        std::bitset<N> result;
        for (std::size_t i = 0; i < N; i += 64) {
            const auto count = int(std::min<std::size_t>(64, N - i));
            const auto bits = bitsAt(pos + i, count);
            for (int k = 0; k < count; ++k) {
                result[N - 1 - i - std::size_t(k)] = (bits >> (count - 1 - k)) & 1;
            }
        }
        return result;
    }

private:
    const unsigned char *m_data = nullptr;
    int m_size = 0;
};

}
