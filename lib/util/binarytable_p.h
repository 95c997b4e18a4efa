#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Trivaro::Internal {

/// Constant bytes compiled into the library (or, in tests, made up for the case at hand).
struct ByteSpan {
    const unsigned char *data = nullptr;
    std::size_t size = 0;
};

inline uint16_t readUInt16LE(const unsigned char *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

inline uint32_t readUInt24LE(const unsigned char *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
}

inline uint32_t readUInt32LE(const unsigned char *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline float readFloatLE(const unsigned char *p)
{
    const uint32_t bits = readUInt32LE(p);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

/// Fixed-width rows over constant bytes; a trailing partial row is not part of the table.
class RowTable
{
public:
    constexpr RowTable() = default;
    constexpr RowTable(ByteSpan bytes, int rowSize)
        : m_bytes(bytes)
        , m_rowSize(rowSize)
    {
    }

    int rowCount() const
    {
        return m_rowSize > 0 ? int(m_bytes.size / std::size_t(m_rowSize)) : 0;
    }
    int rowSize() const
    {
        return m_rowSize;
    }
    /// The row's first byte; @p row must be below rowCount().
    const unsigned char *row(int row) const
    {
        return m_bytes.data + std::size_t(row) * std::size_t(m_rowSize);
    }

    /// First row for which @p isBelow (row bytes) is false; rows must be sorted so that isBelow
    /// holds for a prefix of them.
    template<typename IsBelow>
    int lowerBound(IsBelow isBelow) const
    {
        int first = 0;
        int count = rowCount();
        while (count > 0) {
            const int step = count / 2;
            if (isBelow(row(first + step))) {
                first += step + 1;
                count -= step + 1;
            } else {
                count = step;
            }
        }
        return first;
    }

private:
    ByteSpan m_bytes;
    int m_rowSize = 0;
};

}
