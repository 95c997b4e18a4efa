#include "plistreader_p.h"

#include "plist/plistarray_p.h"
#include "plist/plistdict_p.h"
#include "util/logging_p.h"

#include <QString>

#include <algorithm>
#include <cstring>

using namespace Trivaro;

namespace {

// "bplist" and two version characters; the trailer holds the sizes and positions.
constexpr qint64 HeaderSize = 8;
constexpr qint64 TrailerSize = 32;
constexpr qint64 OffsetSizeField = 6;
constexpr qint64 ObjectReferenceSizeField = 7;
constexpr qint64 ObjectCountField = 8;
constexpr qint64 RootObjectField = 16;
constexpr qint64 OffsetTableField = 24;

uint8_t byteAt(const QByteArray &data, qint64 position)
{
    return static_cast<uint8_t>(data.at(int(position)));
}

// @p width (at most 8) bytes big-endian, which the caller has checked against the data.
quint64 readBigEndian(const QByteArray &data, qint64 position, int width)
{
    quint64 value = 0;
    for (int i = 0; i < width; ++i) {
        value = (value << 8) | byteAt(data, position + i);
    }
    return value;
}

quint64 trailerField(const QByteArray &data, qint64 field)
{
    return readBigEndian(data, data.size() - TrailerSize + field, 8);
}

int trailerByte(const QByteArray &data, qint64 field)
{
    return byteAt(data, data.size() - TrailerSize + field);
}

// A number inside an object: numbers wider than 8 bytes, or reaching past the data, read as 0.
quint64 readNumber(const QByteArray &data, qint64 position, qint64 width)
{
    if (width > 8) {
        qCDebug(generalLogCategory) << "oversized int not supported" << position << width;
        return 0;
    }
    if (width > data.size() - position) {
        qCDebug(generalLogCategory) << "attempting to read number beyond input data" << position << width;
        return 0;
    }
    return readBigEndian(data, position, int(width));
}

PListObjectType typeOfMarker(uint8_t marker)
{
    switch (marker) {
    case 0x00:
        return PListObjectType::Null;
    case 0x08:
    case 0x09:
        return PListObjectType::Boolean;
    case 0x0C:
    case 0x0D:
        return PListObjectType::Url;
    case 0x0E:
        return PListObjectType::Uuid;
    case 0x0F:
        return PListObjectType::Fill;
    case 0x33:
        return PListObjectType::Date;
    }
    switch (marker & 0xF8) {
    case 0x10:
        return PListObjectType::Integer;
    case 0x20:
        return PListObjectType::Real;
    }
    switch (marker & 0xF0) {
    case 0x40:
        return PListObjectType::Data;
    case 0x50:
    case 0x60:
    case 0x70:
        return PListObjectType::String;
    case 0x80:
        return PListObjectType::Uid;
    case 0xA0:
        return PListObjectType::Array;
    case 0xB0:
        return PListObjectType::OrderedSet;
    case 0xC0:
        return PListObjectType::Set;
    case 0xD0:
        return PListObjectType::Dict;
    }
    return PListObjectType::Invalid;
}

// Where the content of a data, string or collection object begins, and how many units it has.
struct Extent {
    qint64 begin;
    quint64 length;

    // Whether @p unitSize bytes per unit fit into what remains of @p data.
    bool fits(const QByteArray &data, quint64 unitSize) const { return length <= quint64(data.size() - begin) / unitSize; }
};

// The length is the marker's low 4 bits, or, when they are all set, an integer object after
// the marker.
Extent readExtent(const QByteArray &data, qint64 position)
{
    const int length = byteAt(data, position) & 0x0F;
    if (length != 0x0F) {
        return { position + 1, quint64(length) };
    }
    if (position + 1 < data.size()) {
        const qint64 width = qint64(1) << (byteAt(data, position + 1) & 0x07);
        if (width <= data.size() - position - 2) {
            return { position + 2 + width, readNumber(data, position + 2, width) };
        }
    }
    qCDebug(generalLogCategory) << "attempt to read data beyond bounds" << position;
    return { data.size(), 0 };
}

QString fromUtf16BigEndian(const QByteArray &data, qint64 begin, int length)
{
    QString text(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i) {
        text[i] = QChar(char16_t(byteAt(data, begin + 2 * i) << 8 | byteAt(data, begin + 2 * i + 1)));
    }
    return text;
}

}

PListReader::PListReader(const QByteArray &data)
{
    if (!isBinaryPList(data)) {
        return;
    }
    // Read once: keyed archives look up objects by the hundred thousand.
    m_data = data;
    m_offsetSize = trailerByte(data, OffsetSizeField);
    m_referenceSize = trailerByte(data, ObjectReferenceSizeField);
    m_objectCount = trailerField(data, ObjectCountField);
    m_rootObject = trailerField(data, RootObjectField);
    m_offsetTable = trailerField(data, OffsetTableField);
}

bool PListReader::isBinaryPList(const QByteArray &data)
{
    if (data.size() < HeaderSize + TrailerSize || !data.startsWith("bplist")) {
        return false;
    }
    qCDebug(generalLogCategory) << "found plist version:" << data.mid(6, 2);

    const int offsetSize = trailerByte(data, OffsetSizeField);
    const int referenceSize = trailerByte(data, ObjectReferenceSizeField);
    if (offsetSize < 1 || offsetSize > 8 || referenceSize < 1 || referenceSize > 8) {
        return false;
    }
    // The offset table lies between the objects and the trailer; checked by division, as
    // count and position are the input's own 64-bit numbers.
    const quint64 room = quint64(data.size() - TrailerSize);
    const quint64 tableOffset = trailerField(data, OffsetTableField);
    return tableOffset <= room && trailerField(data, ObjectCountField) <= (room - tableOffset) / quint64(offsetSize);
}

quint64 PListReader::objectCount() const
{
    return m_objectCount;
}

quint64 PListReader::rootObjectIndex() const
{
    return m_rootObject;
}

int PListReader::objectReferenceSize() const
{
    return m_referenceSize;
}

quint64 PListReader::readObjectReference(qint64 position) const
{
    return readBigEndian(m_data, position, objectReferenceSize());
}

qint64 PListReader::objectPosition(quint64 index) const
{
    if (index >= m_objectCount) {
        return -1;
    }
    const quint64 entry = m_offsetTable + index * quint64(m_offsetSize);
    const quint64 position = readBigEndian(m_data, qint64(entry), m_offsetSize);
    return position < quint64(m_data.size()) ? qint64(position) : -1;
}

PListObjectType PListReader::objectType(quint64 index) const
{
    const qint64 position = objectPosition(index);
    return position < 0 ? PListObjectType::Invalid : typeOfMarker(byteAt(m_data, position));
}

// Whether @p bytes of UTF-8 can decode to @p size UTF-16 units: at most one unit per byte, and at
// least one per four bytes, invalid ones included, after a byte-order mark of three.
static bool utf8LengthAllows(quint64 bytes, quint64 size)
{
    return size <= bytes && bytes <= 4 * size + 3;
}

bool PListReader::objectEqualsText(quint64 index, QStringView text) const
{
    const qint64 position = objectPosition(index);
    const uint8_t marker = position < 0 ? 0 : byteAt(m_data, position);
    const PListObjectType type = position < 0 ? PListObjectType::Invalid : typeOfMarker(marker);
    if (type != PListObjectType::String && type != PListObjectType::Data) {
        return object(index).toString() == text;
    }
    // Strings and data may be long, and are decoded only where their length allows a match.
    const Extent extent = readExtent(m_data, position);
    const quint64 size = quint64(text.size());
    const bool utf16 = (marker & 0xF0) == 0x60;
    if (!extent.fits(m_data, utf16 ? 2 : 1)) {
        return text.isEmpty();
    }
    const char *begin = m_data.constData() + extent.begin;
    switch (marker & 0xF0) {
    case 0x40: {
        // Data reads as UTF-8 text up to its first NUL.
        const auto window = std::min<quint64>(extent.length, 4 * size + 4);
        const void *nul = std::memchr(begin, 0, window);
        const quint64 bytes = nul ? quint64(static_cast<const char *>(nul) - begin) : extent.length;
        return utf8LengthAllows(bytes, size) && QString::fromUtf8(begin, int(bytes)) == text;
    }
    case 0x50:
        return extent.length == size && QLatin1String(begin, int(size)) == text;
    case 0x60:
        return extent.length == size && fromUtf16BigEndian(m_data, extent.begin, int(size)) == text;
    default:
        return utf8LengthAllows(extent.length, size) && QString::fromUtf8(begin, int(extent.length)) == text;
    }
}

QVariant PListReader::object(quint64 index, PListObjectType type) const
{
    return objectType(index) == type ? object(index) : QVariant();
}

QVariant PListReader::object(quint64 index) const
{
    const qint64 position = objectPosition(index);
    if (position < 0) {
        return {};
    }
    const uint8_t marker = byteAt(m_data, position);
    const PListObjectType type = typeOfMarker(marker);
    switch (type) {
    case PListObjectType::Null:
    case PListObjectType::Fill:
    case PListObjectType::Invalid:
        return {};
    case PListObjectType::Boolean:
        return marker == 0x09;
    case PListObjectType::Integer:
        // Integers of up to 4 bytes are unsigned, those of 8 bytes signed.
        return static_cast<qint64>(readNumber(m_data, position + 1, qint64(1) << (marker & 0x07)));
    case PListObjectType::Uid:
        return QVariant::fromValue(PListUid { readNumber(m_data, position + 1, (marker & 0x0F) + 1) });
    case PListObjectType::Data: {
        const Extent extent = readExtent(m_data, position);
        return extent.fits(m_data, 1) ? m_data.mid(int(extent.begin), int(extent.length)) : QByteArray();
    }
    case PListObjectType::String: {
        const Extent extent = readExtent(m_data, position);
        // The length of a UTF-16 string counts characters, of the others bytes.
        const bool utf16 = (marker & 0xF0) == 0x60;
        if (!extent.fits(m_data, utf16 ? 2 : 1)) {
            return QString();
        }
        const char *begin = m_data.constData() + extent.begin;
        switch (marker & 0xF0) {
        case 0x50:
            return QString::fromLatin1(begin, int(extent.length));
        case 0x60:
            return fromUtf16BigEndian(m_data, extent.begin, int(extent.length));
        default:
            return QString::fromUtf8(begin, int(extent.length));
        }
    }
    case PListObjectType::Array: {
        const Extent extent = readExtent(m_data, position);
        const int referenceSize = objectReferenceSize();
        if (!extent.fits(m_data, referenceSize)) {
            return QVariant::fromValue(PListArray());
        }
        return QVariant::fromValue(PListArray(*this, extent.begin, qint64(extent.length) * referenceSize));
    }
    case PListObjectType::Dict: {
        const Extent extent = readExtent(m_data, position);
        const int referenceSize = objectReferenceSize();
        if (!extent.fits(m_data, 2 * referenceSize)) {
            return QVariant::fromValue(PListDict());
        }
        return QVariant::fromValue(PListDict(*this, extent.begin, qint64(extent.length) * 2 * referenceSize));
    }
    case PListObjectType::Url:
    case PListObjectType::Uuid:
    case PListObjectType::Real:
    case PListObjectType::Date:
    case PListObjectType::OrderedSet:
    case PListObjectType::Set:
        break;
    }
    qCDebug(generalLogCategory) << "unsupposed plist object type:" << int(type) << Qt::hex << int(marker);
    return {};
}
