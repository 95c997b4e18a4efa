#include "vendor1154utblock.h"

#include "uic9183utils.h"
#include "util/logging_p.h"

#include <cstring>

namespace Trivaro {

enum : int {
    SubBlockHeaderSize = 5,
    SubBlockIdSize = 2,
    SubBlockSizeDigits = 3,
};

Vendor1154UTSubBlock::Vendor1154UTSubBlock() = default;

Vendor1154UTSubBlock::Vendor1154UTSubBlock(const Uic9183Block &block, int offset)
{
    if (block.isNull()) {
        return;
    }
    if (offset < 0 || block.contentSize() < qint64(offset) + SubBlockHeaderSize) {
        qCWarning(generalLogCategory) << "1154UT sub-block too small";
        return;
    }
    // A size that is not a number would give a negative or wrong length.
    const char *size = block.content() + offset + SubBlockIdSize;
    for (int i = 0; i < SubBlockSizeDigits; ++i) {
        if (size[i] < '0' || size[i] > '9') {
            qCWarning(generalLogCategory) << "1154UT invalid sub-block size";
            return;
        }
    }
    const int contentSize = Uic9183Utils::readAsciiEncodedNumber(block, offset + SubBlockIdSize, SubBlockSizeDigits);
    if (block.contentSize() < qint64(offset) + SubBlockHeaderSize + contentSize) {
        qCWarning(generalLogCategory) << "1154UT sub-block size exceeds 1154UT block size";
        return;
    }
    m_block = block;
    m_offset = offset;
}

bool Vendor1154UTSubBlock::isNull() const
{
    return m_block.isNull();
}

const char *Vendor1154UTSubBlock::id() const
{
    return isNull() ? nullptr : m_block.content() + m_offset;
}

const char *Vendor1154UTSubBlock::content() const
{
    return isNull() ? nullptr : m_block.content() + m_offset + SubBlockHeaderSize;
}

int Vendor1154UTSubBlock::contentSize() const
{
    return isNull() ? 0 : Uic9183Utils::readAsciiEncodedNumber(m_block, m_offset + SubBlockIdSize, SubBlockSizeDigits);
}

int Vendor1154UTSubBlock::size() const
{
    return isNull() ? 0 : contentSize() + SubBlockHeaderSize;
}

Vendor1154UTSubBlock Vendor1154UTSubBlock::nextBlock() const
{
    if (isNull()) {
        return {};
    }
    const int next = m_offset + size();
    return next < m_block.contentSize() ? Vendor1154UTSubBlock(m_block, next) : Vendor1154UTSubBlock();
}

QString Vendor1154UTSubBlock::toString() const
{
    return isNull() ? QString() : QString::fromUtf8(content(), contentSize());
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
    return Vendor1154UTSubBlock(m_block, 0);
}

Vendor1154UTSubBlock Vendor1154UTBlock::findSubBlock(const char *id) const
{
    if (!id || qstrnlen(id, SubBlockIdSize) < SubBlockIdSize) {
        return {};
    }
    for (auto subBlock = firstBlock(); !subBlock.isNull(); subBlock = subBlock.nextBlock()) {
        if (std::memcmp(subBlock.id(), id, SubBlockIdSize) == 0) {
            return subBlock;
        }
    }
    return {};
}

QVariant Vendor1154UTBlock::findSubBlock(const QString &id) const
{
    if (id.size() != SubBlockIdSize || !isValid()) {
        return {};
    }
    const auto subBlock = findSubBlock(id.toLatin1().constData());
    return subBlock.isNull() ? QVariant() : QVariant::fromValue(subBlock);
}

}
