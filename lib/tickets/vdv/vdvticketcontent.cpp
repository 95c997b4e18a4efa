/*
 * Maps the fixed-layout blocks of a ticket to typed fields. The base view checks once that a block
 * lies inside the data, then bounds every read by the block's size and adds the block's offset.
 * Derived classes contribute only the block size and the position and length of each field.
 * Positions therefore count from the start of the block, not of the ticket. Decoding numbers and
 * dates is left to VdvUtils.
 */
#include "vdvticketcontent.h"

#include "vdvutils_p.h"

#include <algorithm>

namespace Trivaro {

// Stores the block only if it lies completely within the data; otherwise the members keep their
// defaults and the view is null. Derived classes pass a size of -1 to force that outcome. The sum
// is formed in 64 bits so that a large offset cannot overflow it. The byte array is implicitly
// shared, so the view keeps the bytes alive without copying them.
VdvTicketView::VdvTicketView(const QByteArray &data, int offset, int size)
{
    if (offset >= 0 && size >= 0 && qint64(offset) + size <= data.size()) {
        m_data = data;
        m_offset = offset;
        m_size = size;
    }
}

bool VdvTicketView::isNull() const
{
    return m_data.isNull();
}

quint32 VdvTicketView::readNumber(int position, int length) const
{
    // The bound is the block, not the whole data, so a field cannot reach into the next block. In
    // an 18-byte header, position 14 with length 4 just fits. A null view has size 0 and fails the
    // test for any field.
    return position + length <= m_size ? VdvUtils::readNumber(m_data, qint64(m_offset) + position, length) : 0;
}

QDateTime VdvTicketView::readPackedDateTime(int position) const
{
    // The packed form takes 4 bytes; without them the result is an invalid date and time, not a
    // zero value.
    return position + 4 <= m_size ? VdvUtils::readPackedDateTime(m_data, qint64(m_offset) + position) : QDateTime();
}

QDate VdvTicketView::readBcdDate(int position) const
{
    return position + 4 <= m_size ? VdvUtils::readBcdDate(m_data, qint64(m_offset) + position) : QDate();
}

const QByteArray &VdvTicketView::data() const
{
    return m_data;
}

int VdvTicketView::offset() const
{
    return m_offset;
}

int VdvTicketView::size() const
{
    return m_size;
}

VdvTicketHeader::VdvTicketHeader(const QByteArray &data, int offset)
    : VdvTicketView(data, offset, Size)
{
}

// Stays unsigned because four bytes can exceed the range of int; the two-byte fields below fit
// into it.
uint VdvTicketHeader::ticketId() const { return readNumber(0, 4); }
int VdvTicketHeader::kvpOrgId() const { return int(readNumber(4, 2)); }
int VdvTicketHeader::productId() const { return int(readNumber(6, 2)); }
int VdvTicketHeader::pvOrgId() const { return int(readNumber(8, 2)); }
QDateTime VdvTicketHeader::validityBegin() const { return readPackedDateTime(10); }
// Ends at 14 + 4 = 18, the full header size.
QDateTime VdvTicketHeader::validityEnd() const { return readPackedDateTime(14); }

// Turns a size below 17 into -1, which makes the view null. A longer block keeps its real size,
// and the bytes after the known fields go unread.
VdvTicketBasicData::VdvTicketBasicData(const QByteArray &data, int offset, int size)
    : VdvTicketView(data, offset, size >= Size ? size : -1)
{
}

int VdvTicketBasicData::paymentType() const { return int(readNumber(0, 1)); }
int VdvTicketBasicData::travelerType() const { return int(readNumber(1, 1)); }
int VdvTicketBasicData::includedTravelerType1() const { return int(readNumber(2, 1)); }
int VdvTicketBasicData::includedTravelerCount1() const { return int(readNumber(3, 1)); }
int VdvTicketBasicData::includedTravelerType2() const { return int(readNumber(4, 1)); }
int VdvTicketBasicData::includedTravelerCount2() const { return int(readNumber(5, 1)); }
int VdvTicketBasicData::category() const { return int(readNumber(6, 1)); }
int VdvTicketBasicData::serviceClass() const { return int(readNumber(7, 1)); }
int VdvTicketBasicData::price() const { return int(readNumber(8, 3)); }
int VdvTicketBasicData::vat() const { return int(readNumber(11, 2)); }
int VdvTicketBasicData::priceCategory() const { return int(readNumber(13, 1)); }
// The last field ends at 14 + 3 = 17, the minimum size asked for by the constructor.
int VdvTicketBasicData::productNumber() const { return int(readNumber(14, 3)); }

// At least one byte must remain for the name: 6 content bytes are accepted, 5 make the view null.
VdvTicketTravelerData::VdvTicketTravelerData(const QByteArray &data, int offset, int size)
    : VdvTicketView(data, offset, size > NameOffset ? size : -1)
{
}

int VdvTicketTravelerData::gender() const { return int(readNumber(0, 1)); }
// Covers bytes 1 to 4, which is why the name starts at 5.
QDate VdvTicketTravelerData::birthDate() const { return readBcdDate(1); }

QString VdvTicketTravelerData::name() const
{
    // A null view has offset and size 0, so begin would lie behind end and the search would run
    // out of bounds.
    if (isNull()) {
        return {};
    }
    const char *begin = data().constData() + offset() + NameOffset;
    const char *end = data().constData() + offset() + size();
    // Without a zero byte, find() returns the end of the block and the whole rest is the name. A
    // zero byte in first place gives an empty name.
    return QString::fromUtf8(begin, int(std::find(begin, end, '\0') - begin));
}

VdvTicketValidityAreaData::VdvTicketValidityAreaData(const QByteArray &data, int offset)
    : VdvTicketView(data, offset, Size)
{
}

// Lets a derived area type demand its own, larger size while sharing the type and organisation
// fields.
VdvTicketValidityAreaData::VdvTicketValidityAreaData(const QByteArray &data, int offset, int size)
    : VdvTicketView(data, offset, size)
{
}

int VdvTicketValidityAreaData::type() const { return int(readNumber(0, 1)); }
int VdvTicketValidityAreaData::orgId() const { return int(readNumber(1, 2)); }

// Size is the 19 of this class, which hides the 3 of the base. With the base size, every field
// from position 3 on would read 0. The type byte is not compared here, so callers have to choose
// the class by type().
VdvTicketValidityAreaDataType31::VdvTicketValidityAreaDataType31(const QByteArray &data, int offset)
    : VdvTicketValidityAreaData(data, offset, Size)
{
}

int VdvTicketValidityAreaDataType31::startId() const { return int(readNumber(3, 3)); }
int VdvTicketValidityAreaDataType31::destinationId() const { return int(readNumber(6, 3)); }
int VdvTicketValidityAreaDataType31::wayTextId() const { return int(readNumber(9, 2)); }
uint VdvTicketValidityAreaDataType31::ticketRelation() const { return readNumber(11, 4); }
// Ends at 15 + 4 = 19, the full block.
uint VdvTicketValidityAreaDataType31::pointCloudId() const { return readNumber(15, 4); }

VdvTicketCommonTransactionData::VdvTicketCommonTransactionData(const QByteArray &data, int offset)
    : VdvTicketView(data, offset, Size)
{
}

int VdvTicketCommonTransactionData::kvpOrgId() const { return int(readNumber(0, 2)); }
int VdvTicketCommonTransactionData::terminalTypeCode() const { return int(readNumber(2, 1)); }
int VdvTicketCommonTransactionData::terminalNumber() const { return int(readNumber(3, 2)); }
int VdvTicketCommonTransactionData::terminalOrganizationNumber() const { return int(readNumber(5, 2)); }
QDateTime VdvTicketCommonTransactionData::transactionDateTime() const { return readPackedDateTime(7); }
int VdvTicketCommonTransactionData::locationTypeCode() const { return int(readNumber(11, 1)); }
int VdvTicketCommonTransactionData::locationNumber() const { return int(readNumber(12, 3)); }
// Ends at 15 + 2 = 17. VdvTicket adds that size to find the next element, so the size and these
// positions must change together.
int VdvTicketCommonTransactionData::locationOrganizationNumber() const { return int(readNumber(15, 2)); }

VdvTicketIssueData::VdvTicketIssueData(const QByteArray &data, int offset)
    : VdvTicketView(data, offset, Size)
{
}

uint VdvTicketIssueData::samSeq1() const { return readNumber(0, 4); }
int VdvTicketIssueData::version() const { return int(readNumber(4, 1)); }
uint VdvTicketIssueData::samSeq2() const { return readNumber(5, 4); }
// Ends at 9 + 3 = 12, the full block.
int VdvTicketIssueData::samId() const { return int(readNumber(9, 3)); }

VdvTicketTrailer::VdvTicketTrailer(const QByteArray &data, int offset)
    : VdvTicketView(data, offset, Size)
{
}

QByteArray VdvTicketTrailer::identifier() const
{
    // Returns a copy of the three bytes, which the layout check of VdvTicket compares with "VDV".
    return isNull() ? QByteArray() : data().mid(offset(), 3);
}

int VdvTicketTrailer::version() const { return int(readNumber(3, 2)); }

}
