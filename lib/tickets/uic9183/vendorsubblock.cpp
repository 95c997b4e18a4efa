#include "vendorsubblock_p.h"

#include "uic9183utils.h"
#include "util/logging_p.h"

namespace Trivaro::Internal {

static bool isDigits(const char *data, int length)
{
    for (int i = 0; i < length; ++i) {
        if (data[i] < '0' || data[i] > '9') {
            return false;
        }
    }
    return true;
}

bool VendorSubBlockFormat::startsAt(const Uic9183Block &block, int offset) const
{
    if (block.isNull()) {
        return false;
    }
    // The checks below one by one, each with its warning, only for a sub-block that fails them.
    if (completeSizeAt(block.content(), block.contentSize(), offset) > 0) {
        return true;
    }
    if (offset < 0 || block.contentSize() < qint64(offset) + headerSize()) {
        qCWarning(generalLogCategory) << tooSmallWarning;
        return false;
    }
    const char *header = block.content() + offset;
    if (marker && *header != marker) {
        qCWarning(generalLogCategory) << invalidMarkerWarning;
        return false;
    }
    // A size that is not a number would give a negative or wrong length.
    if (!isDigits(header + sizeOffset(), sizeDigits)) {
        qCWarning(generalLogCategory) << invalidSizeWarning;
        return false;
    }
    if (block.contentSize() < qint64(offset) + headerSize() + contentSize(block, offset)) {
        qCWarning(generalLogCategory) << sizeExceedsWarning;
        return false;
    }
    return true;
}

int VendorSubBlockFormat::contentSize(const Uic9183Block &block, int offset) const
{
    const int size = completeSizeAt(block.content(), block.contentSize(), offset);
    return size > 0 ? size - headerSize() : Uic9183Utils::readAsciiEncodedNumber(block, offset + sizeOffset(), sizeDigits);
}

}
