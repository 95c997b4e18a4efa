#pragma once

#include "util/binarytable_p.h"

namespace Trivaro::LocaleData {

/// The map of time zones: a quadtree over longitude and latitude whose leaves hold zone numbers.
///
/// At depth d, cell (x, y) spans longitude -180 + x * 360 / 2^d and latitude -90 + y * 180 / 2^d.
/// Format: byte 0 the tile depth T, byte 1 the finest depth F (T <= F <= 16), two bytes of
/// padding; 4^T 32-bit little-endian tile entries in row-major order from the south-west
/// (y * 2^T + x): bit 31 set means the tile is one zone, its number in bits 0-11, otherwise the
/// entry is the offset in nibbles of the tile's subtree in the nibble stream that follows.
/// The stream holds two nibbles per byte, the high one first. A subtree starts with its palette:
/// a nibble n (0 to 14), then n zone numbers of three nibbles each, most significant first.
/// Its nodes follow in depth-first order: 0 is a split followed by the four children
/// (south-west, south-east, north-west, north-east), 1 to 14 a leaf holding that palette entry,
/// 15 a leaf whose zone number follows in three nibbles.
class ZoneMap
{
public:
    explicit ZoneMap(Internal::ByteSpan bytes);

    /// The zone number at the point; 0 for the open sea, a malformed map or a position that is
    /// not on the globe (NaN included).
    int zoneAt(float latitude, float longitude) const;

private:
    Internal::ByteSpan m_bytes;
    int m_tileDepth = 0;
    int m_fineDepth = 0;
    Internal::ByteSpan m_stream;
};

}
