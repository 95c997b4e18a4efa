#pragma once

#include "trivaro_export.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace Trivaro {

/// A view of one record of an inflated UIC 918.3 payload: a 12-byte header (6-character id,
/// 2-digit version, 4-digit length including the header) followed by the content.
/// The payload is shared, never copied.
class TRIVARO_EXPORT Uic9183Block
{
    Q_GADGET
    Q_PROPERTY(QString contentText READ contentText)
public:
    /// Id, version and length.
    static constexpr int HeaderSize = 12;

    Uic9183Block();
    /// A null block unless a complete record starts at @p offset of @p data.
    Uic9183Block(const QByteArray &data, int offset);
    Uic9183Block(const Uic9183Block &other);
    Uic9183Block(Uic9183Block &&other) noexcept;
    ~Uic9183Block();
    Uic9183Block &operator=(const Uic9183Block &other);
    Uic9183Block &operator=(Uic9183Block &&other) noexcept;

    // The accessors of the bytes are inline: the record views call them for every field they read.
    bool isNull() const
    {
        return m_data.isEmpty();
    }
    /// The six id characters, not zero-terminated; null for a null block.
    const char *name() const
    {
        return isNull() ? nullptr : m_data.constData() + m_offset;
    }
    /// True when the record id equals the first six characters of @p id, which need not be zero-terminated.
    bool isA(const char *id) const;
    int version() const;
    /// Record length including the 12-byte header.
    int size() const
    {
        return m_size;
    }

    /// The bytes after the header; null for a null block.
    const char *content() const
    {
        return isNull() ? nullptr : m_data.constData() + m_offset + HeaderSize;
    }
    int contentSize() const
    {
        return m_size > HeaderSize ? m_size - HeaderSize : 0;
    }
    /// The content as UTF-8, up to the first zero byte.
    QString contentText() const;

    /// The record following this one, or a null block when no complete record starts there.
    Uic9183Block nextBlock() const;

    /// Same length and the same bytes, header included.
    bool operator==(const Uic9183Block &other) const;
    bool operator!=(const Uic9183Block &other) const { return !(*this == other); }

private:
    QByteArray m_data;
    int m_offset = 0;
    // Read once: every field access of the record views needs it.
    int m_size = 0;
};

}

Q_DECLARE_METATYPE(Trivaro::Uic9183Block)
