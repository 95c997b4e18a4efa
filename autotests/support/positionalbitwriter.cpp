/*
 * Sets bit fields at absolute positions in a preallocated buffer, bit 0 being the top bit of the
 * first byte. The text and six-bit writers both end up in write(), which doesn't grow the buffer,
 * so a field must lie within its size.
 */
#include "support/positionalbitwriter.h"

namespace Trivaro::Test {

PositionalBitWriter::PositionalBitWriter(int size, char fill)
    : m_data(size, fill)
{
}

// Zero bits are cleared explicitly, so a field also overwrites earlier fields or a background of
// ones. Value bits above length are ignored. In a zeroed buffer, write(6, 4, 11) puts 10 at the
// end of byte 0 and 11 at the start of byte 1: 02 C0.
PositionalBitWriter &PositionalBitWriter::write(int start, int length, quint64 value)
{
    for (int i = 0; i < length; ++i) {
        const int bit = start + i;
        const auto mask = static_cast<char>(0x80 >> (bit % 8));
        if ((value >> (length - 1 - i)) & 1) {
            m_data[bit / 8] = static_cast<char>(m_data[bit / 8] | mask);
        } else {
            m_data[bit / 8] = static_cast<char>(m_data[bit / 8] & ~mask);
        }
    }
    return *this;
}

PositionalBitWriter &PositionalBitWriter::writeSixBit(int start, const QList<int> &values)
{
    for (int i = 0; i < values.size(); ++i) {
        write(start + 6 * i, 6, static_cast<quint64>(values.at(i)));
    }
    return *this;
}

PositionalBitWriter &PositionalBitWriter::writeSsbText(int start, const QByteArray &text)
{
    QList<int> values;
    for (const char c : text) {
        // Characters 32 to 95 fit into six bits; 'A' becomes 33.
        values.push_back(c - 32);
    }
    return writeSixBit(start, values);
}

QByteArray PositionalBitWriter::data() const
{
    return m_data;
}

static int ssbTicketSize(int version)
{
    switch (version) {
    case 1:
        return 107;
    case 2:
        return 67;
    default:
        return 114;
    }
}

PositionalBitWriter PositionalBitWriter::ssbTicket(int version, bool onesBackground)
{
    PositionalBitWriter writer(ssbTicketSize(version), onesBackground ? '\xff' : '\0');
    writer.write(0, 4, static_cast<quint64>(version));
    if (version == 2) {
        // On a background of ones these seven-bit counts would read as 127.
        writer.write(29, 7, 0).write(36, 7, 0);
    }
    return writer;
}

}
