#pragma once

#include <QByteArray>
#include <QList>

namespace Trivaro::Test {

/// Writes MSB-first bit fields at given positions into a buffer of fixed size: SSB fields sit
/// at fixed, partly overlapping positions, which a sequential writer cannot express.
class PositionalBitWriter
{
public:
    explicit PositionalBitWriter(int size, char fill = 0);

    PositionalBitWriter &write(int start, int length, quint64 value);
    /// Six bits per character, each the given value.
    PositionalBitWriter &writeSixBit(int start, const QList<int> &values);
    /// Six bits per character of ASCII @p text, each the character minus 32 (the SSB version 3 alphabet).
    PositionalBitWriter &writeSsbText(int start, const QByteArray &text);

    QByteArray data() const;

    /// An SSB ticket of @p version (1 to 3) in its smallest size, with the version nibble set and
    /// all other bits 0, or 1 for @p onesBackground; passenger counts are zeroed for version 2,
    /// which refuses more than 99.
    static PositionalBitWriter ssbTicket(int version, bool onesBackground = false);

private:
    QByteArray m_data;
};

}
