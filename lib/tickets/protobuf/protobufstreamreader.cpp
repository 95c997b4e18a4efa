/*
 * Walks protobuf wire-format bytes with one cursor that only moves forward. Field number and wire
 * type are peeked, so a caller tests for the end, inspects the tag, then makes one read or skip
 * call that consumes tag and value together. Sub-messages become readers of their own over the
 * same bytes, while the parent's cursor moves past them at once.
 */
#include "protobufstreamreader.h"

#include "util/scripttyperegistration_p.h"

#include <QDebug>
#include <QMetaEnum>

#include <algorithm>

using namespace Trivaro;

// Scripts call readSubMessage() by name, which needs its return type known to the meta-type
// system, also before a script has been handed a reader.
static void registerScriptTypes()
{
    qRegisterMetaType<ProtobufStreamReader>();
}
static const Internal::ScriptTypeRegistration scriptTypes(&registerScriptTypes);

ProtobufStreamReader::ProtobufStreamReader() = default;

ProtobufStreamReader::ProtobufStreamReader(const QByteArray &data)
    : m_data(data)
    , m_begin(m_data.constData())
    , m_size(m_data.size())
{
}

// Keeps no reference to the bytes, as m_data stays empty. Null data or a negative size gives an
// empty window.
ProtobufStreamReader::ProtobufStreamReader(const char *data, int size)
    : m_begin(data)
    , m_size(data ? std::max(size, 0) : 0)
{
}

quint64 ProtobufStreamReader::readVarint()
{
    quint64 value = 0;
    int shift = 0;
    while (m_cursor < m_size) {
        const auto byte = static_cast<unsigned char>(m_begin[m_cursor++]);
        // Groups beyond 64 bits are consumed but contribute nothing.
        if (shift < 64) {
            // Seven bits per byte, lowest group first: AC 02 gives 44 + (2 << 7) = 300.
            value |= quint64(byte & 0x7F) << shift;
            shift += 7;
        }
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    return value;
}

// Decodes on a copy, so this reader's cursor stays put. At the end the result is 0, which looks
// like a VARINT field 0.
quint64 ProtobufStreamReader::peekTag() const
{
    auto reader = *this;
    return reader.readVarint();
}

quint64 ProtobufStreamReader::fieldNumber() const
{
    return peekTag() >> 3;
}

ProtobufStreamReader::WireType ProtobufStreamReader::wireType() const
{
    return static_cast<WireType>(peekTag() & 0x07);
}

quint64 ProtobufStreamReader::readVarintField()
{
    readVarint();
    return readVarint();
}

ProtobufStreamReader::Window ProtobufStreamReader::readLengthDelimited()
{
    // A field of another type is left unread, so the caller can still skip() it.
    if (wireType() != LEN) {
        return {};
    }
    readVarint();
    const auto length = readVarint();
    // Compared in 64 bits before the narrowing to int, so an oversized length cannot wrap into a
    // small or negative one.
    if (length > quint64(m_size - m_cursor)) {
        return {};
    }
    Window window{m_begin + m_cursor, int(length)};
    m_cursor += int(length);
    return window;
}

QString ProtobufStreamReader::readString()
{
    const auto window = readLengthDelimited();
    return window.data ? QString::fromUtf8(window.data, window.size) : QString();
}

ProtobufStreamReader ProtobufStreamReader::readSubMessage()
{
    const auto window = readLengthDelimited();
    if (!window.data) {
        return {};
    }
    ProtobufStreamReader reader(window.data, window.size);
    // Shares the parent's buffer, so the window stays valid after the parent is gone.
    reader.m_data = m_data;
    return reader;
}

bool ProtobufStreamReader::atEnd() const
{
    return m_cursor >= m_size;
}

void ProtobufStreamReader::skipBytes(int count)
{
    // Clamping keeps m_cursor within m_size, which the subtraction in readLengthDelimited() relies
    // on.
    m_cursor += std::min(count, m_size - m_cursor);
}

void ProtobufStreamReader::skip()
{
    const auto type = wireType();
    switch (type) {
    case VARINT:
        readVarintField();
        return;
    case LEN:
        readLengthDelimited();
        return;
    case I64:
        readVarint();
        skipBytes(8);
        return;
    case I32:
        readVarint();
        skipBytes(4);
        return;
    case SGROUP:
    case EGROUP:
        qWarning() << "encountered deprecated or unsupported protobuf wire type!"
                   << QMetaEnum::fromType<WireType>().valueToKey(type);
        break;
    default:
        qWarning() << "encountered deprecated or unsupported protobuf wire type!" << int(type);
        break;
    }
    // Without a way past the field, ending the window ends the caller's reading loop.
    m_cursor = m_size;
}
