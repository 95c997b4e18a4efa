/*
 * Finds the zone at a point by descending a packed quadtree. The constructor accepts the bytes
 * only when the header is plausible and the tile table fits, and otherwise leaves the map empty.
 * zoneAt() turns the position into a cell at the finest depth, takes the tile from the high bits
 * and, unless the tile is uniform, walks its subtree with a NibbleReader. Nodes carry no child
 * offsets, so earlier siblings must be read through to reach a later one.
 */
#include "zonemap_p.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Trivaro::LocaleData {

namespace {
constexpr uint32_t uniformTile = 0x80000000u;
constexpr uint32_t zoneNumberMask = 0xfff;
constexpr int headerSize = 4;
constexpr int tileEntrySize = 4;
constexpr int maxDepth = 16;
constexpr int escapeNibble = 15;
// Leaf nibbles 1 to 14 name palette entries.
constexpr int maxPaletteSize = escapeNibble - 1;

class NibbleReader
{
public:
    NibbleReader(Internal::ByteSpan stream, uint64_t position)
        : m_stream(stream)
        , m_position(position)
    {
    }

    /// False once a read went past the end; every later read gives 0.
    bool isValid() const
    {
        return m_valid;
    }

    int next()
    {
        if (m_position >= uint64_t(m_stream.size) * 2) {
            m_valid = false;
            return 0;
        }
        // The position counts nibbles: position 5 is the low half of byte 2.
        const unsigned char byte = m_stream.data[m_position / 2];
        const int nibble = (m_position % 2 == 0) ? byte >> 4 : byte & 0xf;
        ++m_position;
        return nibble;
    }

    int next12()
    {
        // Separate statements fix the reading order, which the operands of | would leave open.
        const int high = next();
        const int middle = next();
        return (high << 8) | (middle << 4) | next();
    }

    void skipSubtree()
    {
        // Each nibble read either ends a pending subtree or replaces one by four.
        int64_t pending = 1;
        // For the nibbles 0 1 1 2 3, pending goes 1, 4, 3, 2, 1, 0. The validity check is
        // essential: past the end each read gives 0, a split, and pending would grow forever.
        while (pending > 0 && m_valid) {
            const int nibble = next();
            if (nibble == 0) {
                pending += 3;
            } else {
                if (nibble == escapeNibble) {
                    next12();
                }
                --pending;
            }
        }
    }

private:
    Internal::ByteSpan m_stream;
    uint64_t m_position;
    bool m_valid = true;
};

int cellIndex(double value, double minimum, double extent, int depth)
{
    const double cells = double(1 << depth);
    const double index = std::floor((value - minimum) / extent * cells);
    // Longitude 180 at depth 3 gives index 8, which is clamped to the last cell, 7.
    return int(std::min(cells - 1.0, std::max(0.0, index)));
}
}

ZoneMap::ZoneMap(Internal::ByteSpan bytes)
{
    if (bytes.size < headerSize) {
        return;
    }
    const int tileDepth = bytes.data[0];
    const int fineDepth = bytes.data[1];
    if (tileDepth > fineDepth || fineDepth > maxDepth) {
        return;
    }
    const uint64_t tileBytes = (uint64_t(1) << (2 * tileDepth)) * tileEntrySize;
    if (headerSize + tileBytes > bytes.size) {
        return;
    }
    m_bytes = bytes;
    m_tileDepth = tileDepth;
    m_fineDepth = fineDepth;
    m_stream = {bytes.data + headerSize + tileBytes, bytes.size - headerSize - std::size_t(tileBytes)};
}

int ZoneMap::zoneAt(float latitude, float longitude) const
{
    // The comparisons are negated so that NaN, for which each comparison is false, is rejected
    // too.
    if (!m_bytes.data || !(std::abs(latitude) <= 90.0f) || !(std::abs(longitude) <= 180.0f)) {
        return 0;
    }
    const int x = cellIndex(longitude, -180.0, 360.0, m_fineDepth);
    const int y = cellIndex(latitude, -90.0, 180.0, m_fineDepth);
    const int shift = m_fineDepth - m_tileDepth;
    // With F = 5 and T = 2, x = 21 (binary 10101) lies in tile column 2; the remaining bits 101
    // choose the children on the way down.
    const uint64_t tile = (uint64_t(y >> shift) << m_tileDepth) + uint64_t(x >> shift);
    const uint32_t entry = Internal::readUInt32LE(m_bytes.data + headerSize + tile * tileEntrySize);
    if (entry & uniformTile) {
        return int(entry & zoneNumberMask);
    }

    NibbleReader reader(m_stream, entry);
    int palette[maxPaletteSize];
    const int paletteSize = reader.next();
    if (paletteSize > maxPaletteSize) {
        return 0;
    }
    for (int i = 0; i < paletteSize; ++i) {
        palette[i] = reader.next12();
    }
    // The level is the coordinate bit that picks a child if this node splits. At -1 the cell has
    // its finest size, so only a leaf gives a zone there.
    for (int level = shift - 1; level >= -1 && reader.isValid(); --level) {
        const int nibble = reader.next();
        if (nibble == escapeNibble) {
            const int zone = reader.next12();
            return reader.isValid() ? zone : 0;
        }
        if (nibble != 0) {
            return reader.isValid() && nibble <= paletteSize ? palette[nibble - 1] : 0;
        }
        if (level < 0) {
            break;
        }
        // A y bit of 1 and an x bit of 0 give child 2, north-west, so two subtrees are skipped.
        const int child = ((y >> level) & 1) * 2 + ((x >> level) & 1);
        for (int i = 0; i < child; ++i) {
            reader.skipSubtree();
        }
    }
    return 0;
}

}
