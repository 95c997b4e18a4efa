#pragma once

#include <QByteArray>

#include <cstdint>

namespace Trivaro::Test {

/// Builds bit strings most significant bit first, as unaligned PER and SSB lay them out.
/// The last byte is filled up with zero bits.
class BitWriter
{
public:
    /// The lowest @p count bits of @p value (0 to 64), most significant first.
    BitWriter &writeBits(uint64_t value, int count);
    BitWriter &writeBit(bool bit);
    /// Every byte in 8 bits, at the current (not necessarily aligned) position.
    BitWriter &writeBytes(const QByteArray &bytes);

    /// A number constrained to min..max, in the bits that max - min needs.
    BitWriter &writeConstrainedWholeNumber(int64_t value, int64_t minimum, int64_t maximum);
    /// An unaligned PER length determinant of the one- or two-octet form (below 16384).
    BitWriter &writeLengthDeterminant(int length);
    /// Characters of 7 bits each, without a count.
    BitWriter &writeIA5Characters(const QByteArray &characters);

    int bitCount() const;
    QByteArray data() const;

private:
    QByteArray m_data;
    int m_bitCount = 0;
};

}
