/*
 * Reads numbers and text at given positions of a byte array or of a record's content. Both kinds
 * of source are reduced to a pointer and a size, so the overloads share one range check and one
 * way of answering a request that fails it.
 */
#include "uic9183utils.h"

#include "uic9183block.h"
#include "uic9183block_p.h"
#include "tickets/utf8text_p.h"
#include "util/logging_p.h"

#include <QByteArray>

namespace Trivaro::Uic9183Utils {

static bool isInRange(int size, int offset, int length)
{
    // Summed in 64 bits so that a large offset cannot overflow int and pass. With size 10, offset
    // 8 and length 2 fit, length 3 does not.
    return size > 0 && offset >= 0 && length >= 1 && qint64(offset) + length <= size;
}

static void warnInvalidRead(int offset, int length, int size)
{
    qCWarning(generalLogCategory) << "Invalid UIC 918.3 read" << offset << length << size;
}

static int readNumber(const char *data, int size, int offset, int length)
{
    if (!isInRange(size, offset, length)) {
        warnInvalidRead(offset, length, size);
        return 0;
    }
    return Uic9183Records::asciiNumber(data + offset, length);
}

static QString readString(const char *data, int size, int offset, int length)
{
    // Comes before the range check, which refuses length 0 and would log a warning for a field
    // that is merely empty.
    if (length == 0) {
        return {};
    }
    if (!isInRange(size, offset, length)) {
        warnInvalidRead(offset, length, size);
        return {};
    }
    return utf8Text(data + offset, int(qstrnlen(data + offset, uint(length))));
}

int readAsciiEncodedNumber(const QByteArray &data, int offset, int length)
{
    return readNumber(data.constData(), data.size(), offset, length);
}

QString readUtf8String(const QByteArray &data, int offset, int length)
{
    return readString(data.constData(), data.size(), offset, length);
}

int readAsciiEncodedNumber(const Uic9183Block &block, int offset, int length)
{
    return readNumber(block.content(), block.contentSize(), offset, length);
}

QString readUtf8String(const Uic9183Block &block, int offset, int length)
{
    return readString(block.content(), block.contentSize(), offset, length);
}

}
