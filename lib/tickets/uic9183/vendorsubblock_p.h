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

    /// The first sub-block with the id @p id, walking from content offset @p offset; a null one
    /// when there is none. Each sub-block on the way is checked as its view would check it,
    /// warnings included, without building the views.
    template <typename SubBlock>
    SubBlock find(const Uic9183Block &block, int offset, const char *id) const
    {
        const char *content = block.content();
        const int available = block.contentSize();
        // The checks of startsAt() on the bytes; startsAt() itself words a failure.
        const auto sizeAt = [&](int at) {
            if (block.isNull()) {
                return 0;
            }
            const int size = completeSizeAt(content, available, at);
            if (size == 0) {
                startsAt(block, at);
            }
            return size;
        };
        int size = sizeAt(offset);
        if (!id || qstrnlen(id, uint(idSize)) < uint(idSize)) {
            return {};
        }
        while (size > 0) {
            if (std::memcmp(content + offset + idOffset(), id, std::size_t(idSize)) == 0) {
                return SubBlock(block, offset);
            }
            offset += size;
            if (offset >= available) {
                return {};
            }
            size = sizeAt(offset);
        }
        return {};
    }

    /// Header and content of the sub-block at @p offset of @p available content bytes, when
    /// startsAt() would accept it; else 0.
    int completeSizeAt(const char *content, int available, int offset) const
    {
        if (offset < 0 || available < qint64(offset) + headerSize()) {
            return 0;
        }
        const char *header = content + offset;
        if (marker && *header != marker) {
            return 0;
        }
        int size = 0;
        for (int i = sizeOffset(); i < headerSize(); ++i) {
            if (header[i] < '0' || header[i] > '9') {
                return 0;
            }
            size = size * 10 + (header[i] - '0');
        }
        return available < qint64(offset) + headerSize() + size ? 0 : headerSize() + size;
    }

    /// find() for scripts: a null variant when there is no such sub-block.
    template <typename SubBlock>
    QVariant findVariant(const Uic9183Block &block, int offset, const QString &id) const
    {
        // An id of another length finds nothing, after the same checks of the first sub-block.
        const auto key = id.size() == idSize ? id.toLatin1() : QByteArray();
        const auto subBlock = find<SubBlock>(block, offset, key.constData());
        return subBlock.isNull() ? QVariant() : QVariant::fromValue(subBlock);
    }
};

}
