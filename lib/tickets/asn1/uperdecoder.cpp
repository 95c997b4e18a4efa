/*
 * Decodes numbers, strings and lists one after another from a bit buffer. Each read starts at the
 * shared bit offset and moves it on, so fields must be read in the order they were encoded.
 * Variable-sized values start with a length determinant, and the list readers pass their element
 * reader to readSequenceOf(), which uses the count and exhaustion checks here.
 */
#include "uperdecoder_p.h"

#include "tickets/utf8text_p.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace Trivaro;

UPERDecoder::UPERDecoder(BitView data)
    : m_view(data)
{
}

int UPERDecoder::readLongLength(int first)
{
    if (first < 0xC0) {
        // The first octet is already consumed; 0x81 then 0x2C gives 1 * 256 + 44 = 300.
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
    // Extends the sign of a shorter two's complement number: the single octet 0xFE becomes -2. A
    // full 64-bit value needs no extension, and shifting by 64 would be undefined.
    if (bits < 64 && (value >> (bits - 1)) & 1) {
        value |= ~uint64_t(0) << bits;
    }
    return int64_t(value);
}

QByteArray UPERDecoder::readIA5String(int count)
{
    QByteArray result(std::max(count, 0), Qt::Uninitialized);
    // Written through the pointer: QByteArray's operator[] checks for sharing on every byte.
    char *characterData = result.data();
    // Nine characters of seven bits per read of 63.
    for (int i = 0; i < result.size();) {
        // 20 characters are read as 9, 9 and 2; the first of each group sits in the highest bits.
        const int characters = std::min(9, int(result.size()) - i);
        const auto bits = readBits(characters * 7);
        for (int k = characters - 1; k >= 0; --k) {
            characterData[i + k] = char((bits >> ((characters - 1 - k) * 7)) & 0x7F);
        }
        i += characters;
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

// Up to the first zero byte.
static QString textOf(const char *data, int size)
{
    const auto end = static_cast<const char *>(std::memchr(data, '\0', std::size_t(size)));
    return utf8Text(data, end ? int(end - data) : size);
}

QString UPERDecoder::readUtf8String()
{
    // Most texts start on a byte: read in place, without a copy of their bytes first.
    const auto size = readLengthDeterminant();
    QString text;
    if (const char *inPlace = m_view.bytesInPlace(uint64_t(int64_t(m_offset)), size)) {
        text = textOf(inPlace, size);
    } else {
        // Reached when the text starts inside a byte or runs past the end. Missing bytes come back
        // as zeros, so textOf() cuts the text there.
        const auto octets = m_view.bytesAt(uint64_t(int64_t(m_offset)), size);
        text = textOf(octets.constData(), octets.size());
    }
    // Skips the full encoded size even if the text ended at an earlier zero byte, so that the next
    // field starts in the right place.
    advance(int64_t(size) * 8);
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
    // The remaining bits can be negative after reads past the end, so an empty list is let through
    // first without an error.
    if (count > 0 && count > remainingBits()) {
        setError("SEQUENCE OF longer than the remaining data.");
        return 0;
    }
    return count;
}

bool UPERDecoder::sequenceOfDataExhausted()
{
    // Asked before each element, because elements wider than one bit can run out even when the
    // count passed readSequenceOfCount(). Elements read so far are kept.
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
    // The offset is the position at the time of the call: for a bad length determinant, 8 bits
    // behind its start.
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
