#include "uperdecoder_p.h"

#include <algorithm>
#include <limits>

using namespace Trivaro;

namespace {
// Number of significant bits of an unsigned 64-bit value.
int significantBits(uint64_t value)
{
    return value == 0 ? 0 : 64 - __builtin_clzll(value);
}
}

UPERDecoder::UPERDecoder(BitView data)
    : m_view(data)
{
}

const BitView &UPERDecoder::view() const
{
    return m_view;
}

int UPERDecoder::offset() const
{
    return m_offset;
}

void UPERDecoder::seek(int offset)
{
    m_offset = offset;
}

// Reads past the end keep advancing; saturating keeps the offset defined on hostile lengths,
// where every further read yields zero bits anyway.
void UPERDecoder::advance(int64_t bits)
{
    m_offset = int(std::clamp<int64_t>(int64_t(m_offset) + bits, std::numeric_limits<int>::min(),
                                       std::numeric_limits<int>::max()));
}

uint64_t UPERDecoder::readBits(int count)
{
    const auto value = m_view.bitsAt(uint64_t(int64_t(m_offset)), count);
    advance(count);
    return value;
}

bool UPERDecoder::readBoolean()
{
    return readBits(1) != 0;
}

int64_t UPERDecoder::readConstrainedWholeNumber(int64_t minimum, int64_t maximum)
{
    const auto width = significantBits(uint64_t(maximum) - uint64_t(minimum));
    return int64_t(uint64_t(minimum) + readBits(width));
}

int UPERDecoder::readLengthDeterminant()
{
    const auto first = int(readBits(8));
    if (first < 0x80) {
        return first;
    }
    if (first < 0xC0) {
        return (first - 0x80) * 256 + int(readBits(8));
    }
    // A fragment count is taken as the whole length; the determinant following it is not read.
    if (first >= 0xC1 && first <= 0xC4) {
        return (first - 0xC0) * 16384;
    }
    setError("Encountered invalid length determinant.");
    return 0;
}

int64_t UPERDecoder::readUnconstrainedWholeNumber()
{
    const auto octets = readLengthDeterminant();
    if (octets > 8) {
        setError("Encountered INTEGER bigger than 64bit, not implemented.");
        return 0;
    }
    if (octets == 0) {
        return 0;
    }
    const auto bits = octets * 8;
    auto value = readBits(bits);
    if (bits < 64 && (value >> (bits - 1)) & 1) {
        value |= ~uint64_t(0) << bits;
    }
    return int64_t(value);
}

QByteArray UPERDecoder::readIA5String(int count)
{
    QByteArray result(std::max(count, 0), '\0');
    for (int i = 0; i < result.size(); ++i) {
        result[i] = char(readBits(7));
    }
    return result;
}

QByteArray UPERDecoder::readIA5String()
{
    return readIA5String(readLengthDeterminant());
}

QByteArray UPERDecoder::readIA5String(int minimumSize, int maximumSize)
{
    if (minimumSize == maximumSize) {
        return readIA5String(minimumSize);
    }
    return readIA5String(int(readConstrainedWholeNumber(minimumSize, maximumSize)));
}

QString UPERDecoder::readUtf8String()
{
    const auto octets = readOctetString();
    const auto end = octets.indexOf('\0');
    auto text = QString::fromUtf8(octets.constData(), end < 0 ? octets.size() : end);
    if (text.isNull()) {
        text = QLatin1String("");
    }
    return text;
}

QByteArray UPERDecoder::readOctetString()
{
    const auto octets = readLengthDeterminant();
    auto result = m_view.bytesAt(uint64_t(int64_t(m_offset)), octets);
    advance(int64_t(octets) * 8);
    return result;
}

int UPERDecoder::readSequenceOfCount()
{
    const auto count = readLengthDeterminant();
    if (count > 0 && count > remainingBits()) {
        setError("SEQUENCE OF longer than the remaining data.");
        return 0;
    }
    return count;
}

bool UPERDecoder::sequenceOfDataExhausted()
{
    if (remainingBits() > 0) {
        return false;
    }
    setError("SEQUENCE OF longer than the remaining data.");
    return true;
}

int64_t UPERDecoder::remainingBits() const
{
    return m_view.bitCount() - int64_t(m_offset);
}

QList<int> UPERDecoder::readSequenceOfConstrainedWholeNumber(int64_t minimum, int64_t maximum)
{
    return readSequenceOf<QList<int>>([&] { return int(readConstrainedWholeNumber(minimum, maximum)); });
}

QList<int> UPERDecoder::readSequenceOfUnconstrainedWholeNumber()
{
    return readSequenceOf<QList<int>>([this] { return int(readUnconstrainedWholeNumber()); });
}

QByteArrayList UPERDecoder::readSequenceOfIA5String()
{
    return readSequenceOf<QByteArrayList>([this] { return readIA5String(); });
}

QStringList UPERDecoder::readSequenceOfUtf8String()
{
    return readSequenceOf<QStringList>([this] { return readUtf8String(); });
}

void UPERDecoder::setError(const char *message)
{
    m_error = "uPER decoding error at offset " + QByteArray::number(m_offset) + ": " + message;
}

bool UPERDecoder::hasError() const
{
    return !m_error.isEmpty();
}

QByteArray UPERDecoder::errorMessage() const
{
    return m_error;
}
