/*
 * Writes a tag, a length and the content, with tag and length sharing one big-endian helper.
 */
#include "berwriter.h"

namespace Trivaro::Test::Ber {

static QByteArray bigEndianSignificantBytes(quint32 value)
{
    // The loop runs at least once, so 0 still gives one byte.
    QByteArray bytes;
    do {
        bytes.prepend(char(value & 0xFF));
        value >>= 8;
    } while (value);
    return bytes;
}

QByteArray element(quint32 tag, const QByteArray &content)
{
    QByteArray out = bigEndianSignificantBytes(tag);
    const auto size = quint32(content.size());
    if (size < 0x80) {
        out.append(char(size));
    } else {
        // A size of 300 becomes 82 01 2C.
        const QByteArray sizeBytes = bigEndianSignificantBytes(size);
        out.append(char(0x80 | sizeBytes.size()));
        out.append(sizeBytes);
    }
    return out + content;
}

}
