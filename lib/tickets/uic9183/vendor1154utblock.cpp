/*
 * Splits a 1154UT record into its tagged text sub-blocks, which start at content offset 0. A
 * sub-block view checks header and size once, when it is built, and then reads the bytes on demand
 * through the shared format description. Callers walk with firstBlock() and nextBlock() until a
 * null view, or search by id.
 */
#include "vendor1154utblock.h"

#include "vendorsubblock_p.h"
#include "tickets/utf8text_p.h"

namespace Trivaro {

// Without a marker the marker check is skipped, so its warning can be null.
static constexpr Internal::VendorSubBlockFormat subBlockFormat {
    '\0', 2, 3, // no marker, a two-character id, three size digits
    "1154UT sub-block too small",
    nullptr,
    "1154UT invalid sub-block size",
    "1154UT sub-block size exceeds 1154UT block size",
};

Vendor1154UTSubBlock::Vendor1154UTSubBlock() = default;

Vendor1154UTSubBlock::Vendor1154UTSubBlock(const Uic9183Block &block, int offset)
{
    if (subBlockFormat.startsAt(block, offset)) {
        m_block = block;
        m_offset = offset;
    }
}

bool Vendor1154UTSubBlock::isNull() const
{
    return m_block.isNull();
}

const char *Vendor1154UTSubBlock::id() const
{
    return isNull() ? nullptr : subBlockFormat.id(m_block, m_offset);
}

const char *Vendor1154UTSubBlock::content() const
{
    return isNull() ? nullptr : subBlockFormat.content(m_block, m_offset);
}

int Vendor1154UTSubBlock::contentSize() const
{
    return isNull() ? 0 : subBlockFormat.contentSize(m_block, m_offset);
}

int Vendor1154UTSubBlock::size() const
{
    return isNull() ? 0 : subBlockFormat.size(m_block, m_offset);
}

Vendor1154UTSubBlock Vendor1154UTSubBlock::nextBlock() const
{
    if (isNull()) {
        return {};
    }
    // size() includes the five header bytes: size digits 012 at offset 0 put the next sub-block at
    // 17. The end is tested here so that a walk past the last one logs no warning.
    const int next = m_offset + size();
    return next < m_block.contentSize() ? Vendor1154UTSubBlock(m_block, next) : Vendor1154UTSubBlock();
}

QString Vendor1154UTSubBlock::toString() const
{
    return isNull() ? QString() : utf8Text(content(), contentSize());
}

Vendor1154UTBlock::Vendor1154UTBlock() = default;

Vendor1154UTBlock::Vendor1154UTBlock(const Uic9183Block &block)
    : m_block(block)
{
}

bool Vendor1154UTBlock::isValid() const
{
    return !m_block.isNull();
}

Vendor1154UTSubBlock Vendor1154UTBlock::firstBlock() const
{
    // A null record gives a null view silently; content shorter than a header also logs a warning.
    return Vendor1154UTSubBlock(m_block, 0);
}

Vendor1154UTSubBlock Vendor1154UTBlock::findSubBlock(const char *id) const
{
    return subBlockFormat.find<Vendor1154UTSubBlock>(m_block, 0, id);
}

QVariant Vendor1154UTBlock::findSubBlock(const QString &id) const
{
    return subBlockFormat.findVariant<Vendor1154UTSubBlock>(m_block, 0, id);
}

}
