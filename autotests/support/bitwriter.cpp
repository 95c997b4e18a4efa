/*
 * Appends bits to a byte array, with m_bitCount as the position of the next one. The other writers
 * all end in writeBit(), so values may straddle bytes, and each returns the writer for chaining.
 */
#include "bitwriter.h"

#include <QtGlobal>

using namespace Trivaro::Test;

BitWriter &BitWriter::writeBit(bool bit)
{
    // A new zero byte starts at every eighth bit, so only one bits need setting.
    if (m_bitCount % 8 == 0) {
        m_data.append('\0');
    }
    if (bit) {
        m_data[m_data.size() - 1] = char(m_data.back() | (0x80 >> (m_bitCount % 8)));
    }
    ++m_bitCount;
    return *this;
}

BitWriter &BitWriter::writeBits(uint64_t value, int count)
{
    Q_ASSERT(count >= 0 && count <= 64);
    for (int i = count - 1; i >= 0; --i) {
        writeBit((value >> i) & 1);
    }
    return *this;
}

BitWriter &BitWriter::writeBytes(const QByteArray &bytes)
{
    for (const auto byte : bytes) {
        writeBits(uint8_t(byte), 8);
    }
    return *this;
}

BitWriter &BitWriter::writeConstrainedWholeNumber(int64_t value, int64_t minimum, int64_t maximum)
{
    int width = 0;
    // For 1..366 the range 365 takes 9 bits; equal bounds take none. Unsigned subtraction keeps
    // wide ranges from overflowing.
    for (auto range = uint64_t(maximum) - uint64_t(minimum); range; range >>= 1) {
        ++width;
    }
    return writeBits(uint64_t(value) - uint64_t(minimum), width);
}

BitWriter &BitWriter::writeLengthDeterminant(int length)
{
    Q_ASSERT(length >= 0 && length < 16384);
    if (length < 0x80) {
        return writeBits(uint64_t(length), 8);
    }
    // The top bit marks the two-octet form: 200 becomes 80 C8.
    return writeBits(0x8000 | uint64_t(length), 16);
}

BitWriter &BitWriter::writeIA5Characters(const QByteArray &characters)
{
    for (const auto c : characters) {
        writeBits(uint8_t(c) & 0x7F, 7);
    }
    return *this;
}

int BitWriter::bitCount() const
{
    return m_bitCount;
}

QByteArray BitWriter::data() const
{
    return m_data;
}
