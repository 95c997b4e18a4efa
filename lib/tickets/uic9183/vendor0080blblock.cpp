/*
 * Gives access to a 0080BL record: a one-digit count, that many order blocks of a size fixed by
 * the version, then S-blocks that carry their own size. The record constructor checks version,
 * count and room for the order blocks once, and keeps the record only if they hold, so later calls
 * need only test for null. Order blocks and S-blocks are views that hold the record and an offset
 * and read the bytes on each call. The S-block view and both searches share one format
 * description.
 */
#include "vendor0080blblock.h"

#include "uic9183utils.h"
#include "vendorsubblock_p.h"
#include "tickets/digitdate_p.h"
#include "tickets/utf8text_p.h"
#include "util/logging_p.h"
#include "util/scripttyperegistration_p.h"

#include <algorithm>

namespace Trivaro {

enum : int {
    OrderBlockCountOffset = 2,
    OrderBlocksOffset = 3,
    // Two bytes that are not read stand between the order blocks and the S-blocks.
    SubBlocksGap = 2,
};

static constexpr Internal::VendorSubBlockFormat subBlockFormat {
    'S', 3, 4, // the marker 'S', a three-character id, four size digits
    "0080BL S-block too small",
    "0080BL invalid S-block header",
    "0080BL invalid S-block size",
    "0080BL S-block size exceeds 0080BL block size",
};

static bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Bytes per order block. The 0 for other versions is what makes the record constructor reject
// them.
static int orderBlockSize(int version)
{
    switch (version) {
    case 2:
        return 46;
    case 3:
        return 26;
    }
    return 0;
}

// The one-digit count; -1 when the record has none.
static int orderBlockCountOf(const Uic9183Block &block)
{
    // The size is tested first because the digit is read straight from the content, not through
    // the range-checked readers.
    if (block.contentSize() <= OrderBlockCountOffset || !isDigit(block.content()[OrderBlockCountOffset])) {
        return -1;
    }
    return block.content()[OrderBlockCountOffset] - '0';
}

Vendor0080BLOrderBlock::Vendor0080BLOrderBlock() = default;

// Keeps the offset unchecked; one outside the record shows up only when a getter reads, as a
// warning from the readers.
Vendor0080BLOrderBlock::Vendor0080BLOrderBlock(const Uic9183Block &block, int offset)
    : m_block(block)
    , m_offset(offset)
{
}

bool Vendor0080BLOrderBlock::isNull() const
{
    return m_block.isNull();
}

static QDate readDate(const Uic9183Block &block, int offset)
{
    return DigitDate::date(Uic9183Utils::readUtf8String(block, offset, 8), QLatin1String("ddMMyyyy"));
}

QDate Vendor0080BLOrderBlock::validFrom() const
{
    if (isNull()) {
        return {};
    }
    // In version 2 the dates come after 22 bytes that are not read here; any other version is read
    // as version 3, which starts with them.
    return readDate(m_block, m_offset + (m_block.version() == 2 ? 22 : 0));
}

QDate Vendor0080BLOrderBlock::validTo() const
{
    if (isNull()) {
        return {};
    }
    return readDate(m_block, m_offset + (m_block.version() == 2 ? 30 : 8));
}

QString Vendor0080BLOrderBlock::serialNumber() const
{
    if (isNull()) {
        return {};
    }
    // The serial number closes the block in both layouts: 38 + 8 = 46 bytes in version 2, 16 + 10
    // = 26 in version 3, matching orderBlockSize().
    if (m_block.version() == 2) {
        return Uic9183Utils::readUtf8String(m_block, m_offset + 38, 8);
    }
    return Uic9183Utils::readUtf8String(m_block, m_offset + 16, 10);
}

Vendor0080BLSubBlock::Vendor0080BLSubBlock() = default;

Vendor0080BLSubBlock::Vendor0080BLSubBlock(const Uic9183Block &block, int offset)
{
    // The view stays null if the check fails, so a view that is not null has a complete header and
    // content for the getters to read.
    if (subBlockFormat.startsAt(block, offset)) {
        m_block = block;
        m_offset = offset;
    }
}

bool Vendor0080BLSubBlock::isNull() const
{
    return m_block.isNull();
}

const char *Vendor0080BLSubBlock::id() const
{
    return isNull() ? nullptr : subBlockFormat.id(m_block, m_offset);
}

const char *Vendor0080BLSubBlock::content() const
{
    return isNull() ? nullptr : subBlockFormat.content(m_block, m_offset);
}

int Vendor0080BLSubBlock::contentSize() const
{
    return isNull() ? 0 : subBlockFormat.contentSize(m_block, m_offset);
}

int Vendor0080BLSubBlock::size() const
{
    return isNull() ? 0 : subBlockFormat.size(m_block, m_offset);
}

Vendor0080BLSubBlock Vendor0080BLSubBlock::nextBlock() const
{
    if (isNull()) {
        return {};
    }
    // size() includes the eight header bytes, so each step moves forward and a walk ends. With
    // size digits 0012 at offset 50, the next S-block is at 70. Testing for the end here keeps the
    // constructor from logging a warning after the last one.
    const int next = m_offset + size();
    return next < m_block.contentSize() ? Vendor0080BLSubBlock(m_block, next) : Vendor0080BLSubBlock();
}

QString Vendor0080BLSubBlock::toString() const
{
    return isNull() ? QString() : utf8Text(content(), contentSize());
}

// Scripts call orderBlock() by name, which needs its return type known to the meta-type system;
// nothing else registers it, since no property has this type.
static void registerScriptTypes()
{
    qRegisterMetaType<Vendor0080BLOrderBlock>();
}
static const Internal::ScriptTypeRegistration scriptTypes(&registerScriptTypes);

Vendor0080BLBlock::Vendor0080BLBlock() = default;

Vendor0080BLBlock::Vendor0080BLBlock(const Uic9183Block &block)
{
    if (block.isNull()) {
        return;
    }
    // Must precede the call of subblockOffset(), which would count the order blocks of an
    // unsupported version as 0 bytes long.
    if (orderBlockSize(block.version()) == 0) {
        qCWarning(generalLogCategory) << "Unsupported version of 0080BL vendor block." << block.version();
        return;
    }
    // The S-blocks start behind the order blocks, inside the content.
    if (block.size() <= 14 || orderBlockCountOf(block) < 0 || block.contentSize() < subblockOffset(block)) {
        return;
    }
    m_block = block;
}

bool Vendor0080BLBlock::isValid() const
{
    return !m_block.isNull();
}

int Vendor0080BLBlock::orderBlockCount() const
{
    return isValid() ? orderBlockCountOf(m_block) : 0;
}

Vendor0080BLOrderBlock Vendor0080BLBlock::orderBlock(int i) const
{
    // A record that is not valid counts 0 order blocks, so it refuses every index here.
    if (i < 0 || i >= orderBlockCount()) {
        return {};
    }
    // The record constructor made sure that all counted order blocks lie inside the content, so
    // the index check is enough.
    return Vendor0080BLOrderBlock(m_block, OrderBlocksOffset + i * orderBlockSize(m_block.version()));
}

Vendor0080BLSubBlock Vendor0080BLBlock::firstBlock() const
{
    // The content may end exactly where the S-blocks would start; the view then logs a warning and
    // is null.
    return isValid() ? Vendor0080BLSubBlock(m_block, subblockOffset(m_block)) : Vendor0080BLSubBlock();
}

Vendor0080BLSubBlock Vendor0080BLBlock::findSubBlock(const char *id) const
{
    // A record that is not valid holds no block, and so no sub-blocks.
    return subBlockFormat.find<Vendor0080BLSubBlock>(m_block, m_block.isNull() ? 0 : subblockOffset(m_block), id);
}

QVariant Vendor0080BLBlock::findSubBlock(const QString &id) const
{
    return subBlockFormat.findVariant<Vendor0080BLSubBlock>(m_block, m_block.isNull() ? 0 : subblockOffset(m_block), id);
}

int Vendor0080BLBlock::subblockOffset(const Uic9183Block &block)
{
    // Version 3 with two order blocks gives 3 + 2 * 26 + 2 = 57. A missing count, -1, is raised to
    // 0 so that it cannot pull the offset below zero.
    return OrderBlocksOffset + std::max(orderBlockCountOf(block), 0) * orderBlockSize(block.version()) + SubBlocksGap;
}

}
