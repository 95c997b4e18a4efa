#pragma once

#include "uic9183block.h"

#include <QDateTime>

namespace Trivaro {

/// The common data at the start of a 0080VU record.
class TRIVARO_EXPORT Vendor0080VUCommonData
{
    Q_GADGET
    Q_PROPERTY(int terminalNumber READ terminalNumber)
    Q_PROPERTY(int samNumber READ samNumber)
    Q_PROPERTY(int numberOfPersons READ numberOfPersons)
    Q_PROPERTY(int numberOfTickets READ numberOfTickets)
public:
    static constexpr int Size = 7;

    Vendor0080VUCommonData();
    /// Null unless the 7 bytes at content offset @p offset lie inside the record.
    Vendor0080VUCommonData(const Uic9183Block &block, int offset);

    bool isNull() const;
    int terminalNumber() const;
    int samNumber() const;
    int numberOfPersons() const;
    int numberOfTickets() const;

private:
    Uic9183Block m_block;
    int m_offset = 0;
};

/// One ticket entry of a 0080VU record, followed by its list of validity areas.
class TRIVARO_EXPORT Vendor0080VUTicketData
{
    Q_GADGET
    Q_PROPERTY(uint authorizationNumber READ authorizationNumber)
    Q_PROPERTY(int kvpOrgId READ kvpOrgId)
    Q_PROPERTY(int productNumber READ productNumber)
    Q_PROPERTY(int pvOrgId READ pvOrgId)
    Q_PROPERTY(QDateTime validFrom READ validFrom)
    Q_PROPERTY(QDateTime validUntil READ validUntil)
    Q_PROPERTY(int price READ price)
    Q_PROPERTY(uint samSequnceNumber READ samSequnceNumber)
    Q_PROPERTY(int areaListLength READ areaListLength)
public:
    /// The fixed fields of an entry.
    static constexpr int Size = 26;

    Vendor0080VUTicketData();
    /// Null unless the fixed fields at content offset @p offset lie inside the record.
    Vendor0080VUTicketData(const Uic9183Block &block, int offset);

    bool isNull() const;
    uint authorizationNumber() const;
    int kvpOrgId() const;
    int productNumber() const;
    int pvOrgId() const;
    QDateTime validFrom() const;
    QDateTime validUntil() const;
    int price() const;
    uint samSequnceNumber() const;
    int areaListLength() const;

private:
    quint32 readNumber(int position, int length) const;

    Uic9183Block m_block;
    int m_offset = 0;
};

/// The 0080VU vendor record: binary data of regional transport tickets, big-endian numbers
/// and VDV packed date-times.
class TRIVARO_EXPORT Vendor0080VUBlock
{
public:
    static constexpr const char RecordId[] = "0080VU";

    Vendor0080VUBlock();
    explicit Vendor0080VUBlock(const Uic9183Block &block);

    bool isValid() const;
    Vendor0080VUCommonData commonData() const;
    /// Entry @p i, for 0 <= i < numberOfTickets; a null view when the record does not hold it.
    Vendor0080VUTicketData ticketData(int i) const;

private:
    Uic9183Block m_block;
};

}

Q_DECLARE_METATYPE(Trivaro::Vendor0080VUBlock)
