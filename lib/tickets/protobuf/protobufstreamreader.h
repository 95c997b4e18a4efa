#pragma once

#include "trivaro_export.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <cstdint>

namespace Trivaro {

/// Forward-only reader of the protocol-buffers wire format, for scripts that walk messages
/// without a schema. A reader over a byte array keeps the bytes alive; sub-message readers are
/// windows into their parent's bytes. Malformed input reads as partial or empty values.
class TRIVARO_EXPORT ProtobufStreamReader
{
    Q_GADGET
public:
    enum WireType {
        VARINT = 0,
        I64 = 1,
        LEN = 2,
        SGROUP = 3,
        EGROUP = 4,
        I32 = 5,
    };
    Q_ENUM(WireType)

    /// An empty reader, at its end at once.
    ProtobufStreamReader();
    explicit ProtobufStreamReader(const QByteArray &data);
    /// A window of @p size bytes at @p data; the bytes must outlive the reader and its copies.
    ProtobufStreamReader(const char *data, int size);

    /// Field number of the tag at the cursor, without moving the cursor.
    Q_INVOKABLE quint64 fieldNumber() const;
    /// Wire type of the tag at the cursor, without moving the cursor.
    Q_INVOKABLE Trivaro::ProtobufStreamReader::WireType wireType() const;
    /// Reads the tag and a varint value, whatever the tag's wire type.
    Q_INVOKABLE quint64 readVarintField();
    /// The bytes of a LEN field as UTF-8; empty when the field is not LEN or does not fit.
    Q_INVOKABLE QString readString();
    /// A reader over the bytes of a LEN field; empty when the field is not LEN or does not fit.
    Q_INVOKABLE Trivaro::ProtobufStreamReader readSubMessage();
    Q_INVOKABLE bool atEnd() const;
    /// Moves past the current field; fields that cannot be skipped end the reading.
    Q_INVOKABLE void skip();

private:
    struct Window {
        const char *data = nullptr;
        int size = 0;
    };

    quint64 peekTag() const;
    quint64 readVarint();
    Window readLengthDelimited();
    void skipBytes(int count);

    QByteArray m_data;
    const char *m_begin = nullptr;
    int m_size = 0;
    int m_cursor = 0;
};

}

Q_DECLARE_METATYPE(Trivaro::ProtobufStreamReader)
