/*
 * Reads the binary 0080VU record: 7 bytes of common data, then ticket entries of varying length.
 * The views hold the record and an offset, decode a number on each call, and are null unless their
 * fixed bytes lie inside the content. An entry's position depends on the sizes of those before it,
 * so ticketData() walks from the first entry to the requested one, with the ticket count from the
 * common data as the limit for the index.
 */
#include "vendor0080vublock.h"

#include "tickets/vdv/vdvutils_p.h"

namespace Trivaro {

enum : int {
    FirstTicketDataOffset = 7,
    // The byte that gives the size of what follows an entry's 28 bytes.
    NextEntryOffsetByte = 27,
    // The 26 fixed bytes of Vendor0080VUTicketData and two more, of which only the second is read
    // here.
    EntryHeaderSize = 28,
};

static bool isInside(const Uic9183Block &block, int offset, int size)
{
    // The 64-bit sum keeps an offset near the int limit from wrapping round and passing.
    return !block.isNull() && offset >= 0 && qint64(offset) + size <= block.contentSize();
}

// 0 for what the record does not hold.
static quint32 readBlockNumber(const Uic9183Block &block, int offset, int length)
{
    return block.isNull() ? 0 : VdvUtils::readNumber(block.content(), block.contentSize(), offset, length);
}

Vendor0080VUCommonData::Vendor0080VUCommonData() = default;

Vendor0080VUCommonData::Vendor0080VUCommonData(const Uic9183Block &block, int offset)
{
    if (isInside(block, offset, Size)) {
        m_block = block;
        m_offset = offset;
    }
}

bool Vendor0080VUCommonData::isNull() const
{
    return m_block.isNull();
}

int Vendor0080VUCommonData::terminalNumber() const { return int(readBlockNumber(m_block, m_offset, 2)); }
int Vendor0080VUCommonData::samNumber() const { return int(readBlockNumber(m_block, m_offset + 2, 3)); }
int Vendor0080VUCommonData::numberOfPersons() const { return int(readBlockNumber(m_block, m_offset + 5, 1)); }
int Vendor0080VUCommonData::numberOfTickets() const { return int(readBlockNumber(m_block, m_offset + 6, 1)); }

Vendor0080VUTicketData::Vendor0080VUTicketData() = default;

Vendor0080VUTicketData::Vendor0080VUTicketData(const Uic9183Block &block, int offset)
{
    if (isInside(block, offset, Size)) {
        m_block = block;
        m_offset = offset;
    }
}

bool Vendor0080VUTicketData::isNull() const
{
    return m_block.isNull();
}

quint32 Vendor0080VUTicketData::readNumber(int position, int length) const
{
    return readBlockNumber(m_block, m_offset + position, length);
}

uint Vendor0080VUTicketData::authorizationNumber() const { return readNumber(0, 4); }
int Vendor0080VUTicketData::kvpOrgId() const { return int(readNumber(4, 2)); }
int Vendor0080VUTicketData::productNumber() const { return int(readNumber(6, 2)); }
int Vendor0080VUTicketData::pvOrgId() const { return int(readNumber(8, 2)); }
// A null view reads as 0, so it is tested first; otherwise that 0 would be decoded as if it were a
// packed date-time.
QDateTime Vendor0080VUTicketData::validFrom() const { return isNull() ? QDateTime() : VdvUtils::decodePackedDateTime(readNumber(10, 4)); }
QDateTime Vendor0080VUTicketData::validUntil() const { return isNull() ? QDateTime() : VdvUtils::decodePackedDateTime(readNumber(14, 4)); }
int Vendor0080VUTicketData::price() const { return int(readNumber(18, 3)); }
uint Vendor0080VUTicketData::samSequnceNumber() const { return readNumber(21, 4); }
// The last of the 26 fixed bytes. The walk in ticketData() does not use it.
int Vendor0080VUTicketData::areaListLength() const { return int(readNumber(25, 1)); }

Vendor0080VUBlock::Vendor0080VUBlock() = default;

Vendor0080VUBlock::Vendor0080VUBlock(const Uic9183Block &block)
{
    if (!block.isNull() && block.size() > 18) {
        m_block = block;
    }
}

bool Vendor0080VUBlock::isValid() const
{
    return !m_block.isNull();
}

Vendor0080VUCommonData Vendor0080VUBlock::commonData() const
{
    return Vendor0080VUCommonData(m_block, 0);
}

Vendor0080VUTicketData Vendor0080VUBlock::ticketData(int i) const
{
    // A null common data view reports 0 tickets, so a record that is not valid refuses every index
    // here.
    if (i < 0 || i >= commonData().numberOfTickets()) {
        return {};
    }
    // Each entry is followed by its area list; the byte at 27 says how far the next one is.
    int offset = FirstTicketDataOffset;
    // If the byte at 27 of the first entry holds 10, the second entry starts at 7 + 28 + 10 = 45.
    for (int k = 0; k < i; ++k) {
        // The size byte has to lie inside the record before it is read; an entry cut short ends
        // the walk.
        if (!isInside(m_block, offset, EntryHeaderSize)) {
            return {};
        }
        offset += EntryHeaderSize + int(readBlockNumber(m_block, offset + NextEntryOffsetByte, 1));
    }
    // The requested entry needs only its 26 fixed bytes, which the view checks, not the 28 asked
    // of those skipped.
    return Vendor0080VUTicketData(m_block, offset);
}

}
