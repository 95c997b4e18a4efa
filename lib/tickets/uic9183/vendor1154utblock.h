#pragma once

#include "uic9183block.h"

#include <QVariant>

namespace Trivaro {

/// One sub-block of a 1154UT record: a two-character id, three size digits, the content.
class TRIVARO_EXPORT Vendor1154UTSubBlock
{
    Q_GADGET
    Q_PROPERTY(QString content READ toString)
public:
    Vendor1154UTSubBlock();
    /// Null, with a warning, unless a complete sub-block starts at content offset @p offset.
    Vendor1154UTSubBlock(const Uic9183Block &block, int offset);

    bool isNull() const;
    /// The two id characters, not zero-terminated.
    const char *id() const;
    const char *content() const;
    int contentSize() const;
    /// Header and content.
    int size() const;
    /// The sub-block after this one, or a null one at the end of the record.
    Vendor1154UTSubBlock nextBlock() const;
    /// The content as UTF-8, exactly contentSize() bytes.
    QString toString() const;

private:
    Uic9183Block m_block;
    int m_offset = 0;
};

/// The 1154UT vendor record: a list of tagged text sub-blocks.
class TRIVARO_EXPORT Vendor1154UTBlock
{
    Q_GADGET
public:
    static constexpr const char RecordId[] = "1154UT";

    Vendor1154UTBlock();
    explicit Vendor1154UTBlock(const Uic9183Block &block);

    bool isValid() const;
    Vendor1154UTSubBlock firstBlock() const;
    /// The first sub-block with the two-character @p id, or a null one.
    Vendor1154UTSubBlock findSubBlock(const char *id) const;
    /// The sub-block with @p id as a variant; a null variant when there is none.
    Q_INVOKABLE QVariant findSubBlock(const QString &id) const;

private:
    Uic9183Block m_block;
};

}

Q_DECLARE_METATYPE(Trivaro::Vendor1154UTSubBlock)
Q_DECLARE_METATYPE(Trivaro::Vendor1154UTBlock)
