/*
 * Decodes numbers, dates and times at given offsets of binary ticket data, checking the range
 * before touching a byte. A packed date-time is read as one big-endian number and then split by
 * shifts, while a BCD date is taken byte by byte.
 */
#include "vdvutils_p.h"

namespace Trivaro::VdvUtils {

static bool isInside(qint64 size, qint64 offset, int length)
{
    return offset >= 0 && length >= 0 && offset + length <= size;
}

static bool isInside(const QByteArray &data, qint64 offset, int length)
{
    return isInside(data.size(), offset, length);
}

quint32 readNumber(const char *data, qint64 size, qint64 offset, int length)
{
    if (length < 1 || length > 4 || !isInside(size, offset, length)) {
        return 0;
    }
    quint32 value = 0;
    for (int i = 0; i < length; ++i) {
        // The cast keeps a signed char from spreading its sign bit: bytes 01 F0 give 0x01F0, or
        // 496.
        value = (value << 8) | quint8(data[offset + i]);
    }
    return value;
}

quint32 readNumber(const QByteArray &data, qint64 offset, int length)
{
    return readNumber(data.constData(), data.size(), offset, length);
}

QDateTime decodePackedDateTime(quint32 value)
{
    // 0x3E6F63CA gives 2021-03-15 12:30:20: 31 years after 1990, and a seconds field of 10,
    // doubled. Month 0 or day 0 makes the result invalid.
    const QDate date(1990 + int(value >> 25), int((value >> 21) & 0xF), int((value >> 16) & 0x1F));
    const QTime time(int((value >> 11) & 0x1F), int((value >> 5) & 0x3F), int(value & 0x1F) * 2);
    // QDateTime would turn an impossible time (hour 25, second 62) into midnight of a valid day.
    if (!time.isValid()) {
        return {};
    }
    return QDateTime(date, time, Qt::LocalTime);
}

QDateTime readPackedDateTime(const QByteArray &data, qint64 offset)
{
    if (!isInside(data, offset, 4)) {
        return {};
    }
    return decodePackedDateTime(readNumber(data, offset, 4));
}

static int bcdValue(quint8 byte)
{
    return (byte >> 4) * 10 + (byte & 0x0F);
}

QDate readBcdDate(const QByteArray &data, qint64 offset)
{
    if (!isInside(data, offset, 4)) {
        return {};
    }
    const auto byteAt = [&](int i) { return quint8(data[int(offset) + i]); };
    return QDate(bcdValue(byteAt(0)) * 100 + bcdValue(byteAt(1)), bcdValue(byteAt(2)), bcdValue(byteAt(3)));
}

}
