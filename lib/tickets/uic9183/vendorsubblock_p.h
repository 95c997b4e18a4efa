#pragma once

#include "uic9183block.h"

#include <QVariant>

#include <cstring>

namespace Trivaro::Internal {

/// The framing of the tagged text sub-blocks of the vendor records: an optional marker byte, an
/// id, the content size in ASCII digits, then the content. Both record kinds read it here, so
/// that every check against the size of the record is made in one place.
struct VendorSubBlockFormat {
    /// '\0' for none.
    char marker;
    int idSize;
    int sizeDigits;
    // Warnings, in each record kind's own words.
    const char *tooSmallWarning;
    const char *invalidMarkerWarning;
    const char *invalidSizeWarning;
    const char *sizeExceedsWarning;

    int idOffset() const { return marker ? 1 : 0; }
    int sizeOffset() const { return idOffset() + idSize; }
    int headerSize() const { return sizeOffset() + sizeDigits; }

    /// True when a complete sub-block starts at content offset @p offset; false, with a warning, otherwise.
    bool startsAt(const Uic9183Block &block, int offset) const;

    // For sub-blocks that startsAt() accepted.
    const char *id(const Uic9183Block &block, int offset) const { return block.content() + offset + idOffset(); }
    const char *content(const Uic9183Block &block, int offset) const { return block.content() + offset + headerSize(); }
    int contentSize(const Uic9183Block &block, int offset) const;
    int size(const Uic9183Block &block, int offset) const { return contentSize(block, offset) + headerSize(); }

    /// The first sub-block from @p first on with the id @p id, or a null one.
    template <typename SubBlock>
    SubBlock find(SubBlock first, const char *id) const
    {
        if (!id || qstrnlen(id, uint(idSize)) < uint(idSize)) {
            return {};
        }
        for (auto subBlock = first; !subBlock.isNull(); subBlock = subBlock.nextBlock()) {
            if (std::memcmp(subBlock.id(), id, std::size_t(idSize)) == 0) {
                return subBlock;
            }
        }
        return {};
    }

    /// find() for scripts: a null variant when there is no such sub-block.
    template <typename SubBlock>
    QVariant findVariant(SubBlock first, const QString &id) const
    {
        if (id.size() != idSize) {
            return {};
        }
        const auto subBlock = find(first, id.toLatin1().constData());
        return subBlock.isNull() ? QVariant() : QVariant::fromValue(subBlock);
    }
};

}
