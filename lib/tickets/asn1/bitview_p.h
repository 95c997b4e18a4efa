#pragma once

#include "trivaro_export.h"

#include <QByteArray>

#include <bitset>
#include <cstddef>
#include <cstdint>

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
    int bitAt(uint64_t pos) const;
    /// @p count bits (0 to 64) starting at @p pos, the bit at @p pos most significant.
    uint64_t bitsAt(uint64_t pos, int count) const;
    /// @p count bytes starting at any bit position @p pos; never a null byte array.
    QByteArray bytesAt(uint64_t pos, int count) const;

    /// @p N bits starting at @p pos, the bit at @p pos in member N - 1: the layout of UPER
    /// presence maps, whose first bit belongs to the first optional field.
    template <std::size_t N>
    std::bitset<N> valueAtMSB(uint64_t pos) const
    {
        std::bitset<N> result;
        for (std::size_t i = 0; i < N; ++i) {
            result[N - 1 - i] = bitAt(pos + i);
        }
        return result;
    }

private:
    const unsigned char *m_data = nullptr;
    int m_size = 0;
};

}
