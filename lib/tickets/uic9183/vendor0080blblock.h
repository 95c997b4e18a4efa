#pragma once

#include "uic9183block.h"

#include <QDate>
#include <QVariant>

namespace Trivaro {

/// One order block of a 0080BL record: validity and serial number.
class TRIVARO_EXPORT Vendor0080BLOrderBlock
{
    Q_GADGET
    Q_PROPERTY(QDate validFrom READ validFrom)
    Q_PROPERTY(QDate validTo READ validTo)
    Q_PROPERTY(QString serialNumber READ serialNumber)
public:
    Vendor0080BLOrderBlock();
    /// The order block at content offset @p offset of a record of version 2 or 3.
    Vendor0080BLOrderBlock(const Uic9183Block &block, int offset);

    bool isNull() const;
    QDate validFrom() const;
    QDate validTo() const;
    QString serialNumber() const;

private:
    Uic9183Block m_block;
    int m_offset = 0;
};

/// One S-block of a 0080BL record: 'S', a three-character id, four size digits, the content.
class TRIVARO_EXPORT Vendor0080BLSubBlock
{
    Q_GADGET
    Q_PROPERTY(QString content READ toString)
public:
    Vendor0080BLSubBlock();
    /// Null, with a warning, unless a complete S-block starts at content offset @p offset.
    Vendor0080BLSubBlock(const Uic9183Block &block, int offset);

    bool isNull() const;
    /// The three id characters, not zero-terminated.
    const char *id() const;
    const char *content() const;
    int contentSize() const;
    /// Header and content.
    int size() const;
    /// The S-block after this one, or a null one at the end of the record.
    Vendor0080BLSubBlock nextBlock() const;
    /// The content as UTF-8, exactly contentSize() bytes, zero bytes included.
    QString toString() const;

private:
    Uic9183Block m_block;
    int m_offset = 0;
};

/// The 0080BL vendor record: order blocks followed by tagged text S-blocks.
class TRIVARO_EXPORT Vendor0080BLBlock
{
    Q_GADGET
    Q_PROPERTY(int orderBlockCount READ orderBlockCount)
public:
    static constexpr const char RecordId[] = "0080BL";

    Vendor0080BLBlock();
    /// Null unless @p block is a record of version 2 or 3 that holds its order blocks.
    explicit Vendor0080BLBlock(const Uic9183Block &block);

    bool isValid() const;
    int orderBlockCount() const;
    Q_INVOKABLE Trivaro::Vendor0080BLOrderBlock orderBlock(int i) const;

    Vendor0080BLSubBlock firstBlock() const;
    /// The first S-block with the three-character @p id, or a null one.
    Vendor0080BLSubBlock findSubBlock(const char *id) const;
    /// The S-block with @p id as a variant; a null variant when there is none.
    Q_INVOKABLE QVariant findSubBlock(const QString &id) const;

    /// Content offset of the first S-block.
    static int subblockOffset(const Uic9183Block &block);

private:
    Uic9183Block m_block;
};

}

Q_DECLARE_METATYPE(Trivaro::Vendor0080BLOrderBlock)
Q_DECLARE_METATYPE(Trivaro::Vendor0080BLSubBlock)
Q_DECLARE_METATYPE(Trivaro::Vendor0080BLBlock)
