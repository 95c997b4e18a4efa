/*
 * Scans the bytes once, skipping ASCII quickly and decoding the rest: the lead byte sets the
 * length, each continuation byte adds six bits, and the finished code point is checked against its
 * permitted range. Empty input is valid.
 */
#include "utf8validation_p.h"

#include <cstdint>
#include <cstring>

namespace Trivaro {

bool Utf8::isValid(const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto *end = p + size;
    while (p < end) {
        // Markup is mostly ASCII: eight bytes at a time while no byte has its high bit set.
        if (end - p >= 8) {
            std::uint64_t word;
            // Copied because the position need not be aligned for a 64-bit read.
            std::memcpy(&word, p, sizeof(word));
            if ((word & 0x8080808080808080u) == 0) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        char32_t minimum = 0;
        char32_t c = 0;
        if ((*p & 0xe0) == 0xc0) {
            length = 2;
            minimum = 0x80;
            c = *p & 0x1f;
        } else if ((*p & 0xf0) == 0xe0) {
            length = 3;
            minimum = 0x800;
            c = *p & 0x0f;
        } else if ((*p & 0xf8) == 0xf0) {
            length = 4;
            minimum = 0x10000;
            c = *p & 0x07;
        } else {
            // A continuation byte without a lead byte, or a lead byte of 0xf8 and above.
            return false;
        }
        if (end - p < length) {
            return false;
        }
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xc0) != 0x80) {
                return false;
            }
            c = (c << 6) | (p[i] & 0x3f);
        }
        // C0 80 decodes to 0, below the two-byte minimum 0x80, so it is overlong; ED A0 80 decodes
        // to the surrogate 0xd800.
        if (c < minimum || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) {
            return false;
        }
        p += length;
    }
    return true;
}

}
