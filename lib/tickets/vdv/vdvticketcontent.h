#pragma once

#include "trivaro_export.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QObject>

namespace Trivaro {

/// A fixed-layout block of VDV ticket data, read field by field from the shared bytes.
/// A view whose block does not fit into the data is null, and every field of it reads 0.
class TRIVARO_EXPORT VdvTicketView
{
    Q_GADGET
public:
    bool isNull() const;

protected:
    VdvTicketView() = default;
    VdvTicketView(const QByteArray &data, int offset, int size);

    quint32 readNumber(int position, int length) const;
    QDateTime readPackedDateTime(int position) const;
    QDate readBcdDate(int position) const;
    const QByteArray &data() const;
    int offset() const;
    int size() const;

private:
    QByteArray m_data;
    int m_offset = 0;
    int m_size = 0;
};

/// The 18-byte header at the start of the ticket data.
class TRIVARO_EXPORT VdvTicketHeader : public VdvTicketView
{
    Q_GADGET
    Q_PROPERTY(uint ticketId READ ticketId)
    Q_PROPERTY(int kvpOrgId READ kvpOrgId)
    Q_PROPERTY(int productId READ productId)
    Q_PROPERTY(int pvOrgId READ pvOrgId)
    Q_PROPERTY(QDateTime validityBegin READ validityBegin)
    Q_PROPERTY(QDateTime validityEnd READ validityEnd)
public:
    static constexpr int Size = 18;

    VdvTicketHeader() = default;
    VdvTicketHeader(const QByteArray &data, int offset);

    uint ticketId() const;
    int kvpOrgId() const;
    int productId() const;
    int pvOrgId() const;
    QDateTime validityBegin() const;
    QDateTime validityEnd() const;
};

/// Basic product data (element 0xDA of the product data).
class TRIVARO_EXPORT VdvTicketBasicData : public VdvTicketView
{
    Q_GADGET
    Q_PROPERTY(int paymentType READ paymentType)
    Q_PROPERTY(int travelerType READ travelerType)
    Q_PROPERTY(int includedTravelerType1 READ includedTravelerType1)
    Q_PROPERTY(int includedTravelerCount1 READ includedTravelerCount1)
    Q_PROPERTY(int includedTravelerType2 READ includedTravelerType2)
    Q_PROPERTY(int includedTravelerCount2 READ includedTravelerCount2)
    // The reflected name keeps the spelling that scripts use.
    Q_PROPERTY(int categroy READ category)
    Q_PROPERTY(int serviceClass READ serviceClass)
    Q_PROPERTY(int price READ price)
    Q_PROPERTY(int vat READ vat)
    Q_PROPERTY(int priceCategory READ priceCategory)
    Q_PROPERTY(int productNumber READ productNumber)
public:
    static constexpr int Size = 17;

    VdvTicketBasicData() = default;
    /// The block in the @p size content bytes at @p offset.
    VdvTicketBasicData(const QByteArray &data, int offset, int size);

    int paymentType() const;
    int travelerType() const;
    int includedTravelerType1() const;
    int includedTravelerCount1() const;
    int includedTravelerType2() const;
    int includedTravelerCount2() const;
    int category() const;
    int serviceClass() const;
    int price() const;
    int vat() const;
    int priceCategory() const;
    int productNumber() const;
};

/// Traveller data (element 0xDB of the product data): gender, birth date, then the name text.
class TRIVARO_EXPORT VdvTicketTravelerData : public VdvTicketView
{
    Q_GADGET
    Q_PROPERTY(int gender READ gender)
    Q_PROPERTY(QDate birthDate READ birthDate)
public:
    static constexpr int NameOffset = 5;

    VdvTicketTravelerData() = default;
    /// The block in the @p size content bytes at @p offset; null without room for a name.
    VdvTicketTravelerData(const QByteArray &data, int offset, int size);

    int gender() const;
    QDate birthDate() const;
    /// The name text, UTF-8 up to the first zero byte or the end of the block.
    QString name() const;
};

class TRIVARO_EXPORT VdvTicketValidityAreaData : public VdvTicketView
{
    Q_GADGET
    Q_PROPERTY(int type READ type)
    Q_PROPERTY(int orgId READ orgId)
public:
    static constexpr int Size = 3;

    VdvTicketValidityAreaData() = default;
    VdvTicketValidityAreaData(const QByteArray &data, int offset);

    int type() const;
    int orgId() const;

protected:
    VdvTicketValidityAreaData(const QByteArray &data, int offset, int size);
};

/// Validity area of type 0x31: a relation between two stops.
class TRIVARO_EXPORT VdvTicketValidityAreaDataType31 : public VdvTicketValidityAreaData
{
    Q_GADGET
    Q_PROPERTY(int startId READ startId)
    Q_PROPERTY(int destinationId READ destinationId)
    Q_PROPERTY(int wayTextId READ wayTextId)
    Q_PROPERTY(uint ticketRelation READ ticketRelation)
    Q_PROPERTY(uint pointCloudId READ pointCloudId)
public:
    static constexpr int Size = 19;

    VdvTicketValidityAreaDataType31() = default;
    VdvTicketValidityAreaDataType31(const QByteArray &data, int offset);

    int startId() const;
    int destinationId() const;
    int wayTextId() const;
    uint ticketRelation() const;
    uint pointCloudId() const;
};

/// The 17 bytes after the product data.
class TRIVARO_EXPORT VdvTicketCommonTransactionData : public VdvTicketView
{
    Q_GADGET
    Q_PROPERTY(int kvpOrgId READ kvpOrgId)
    Q_PROPERTY(int terminalTypeCode READ terminalTypeCode)
    Q_PROPERTY(int terminalNumber READ terminalNumber)
    Q_PROPERTY(int terminalOrganizationNumber READ terminalOrganizationNumber)
    Q_PROPERTY(QDateTime transactionDateTime READ transactionDateTime)
    Q_PROPERTY(int locationTypeCode READ locationTypeCode)
    Q_PROPERTY(int locationNumber READ locationNumber)
    Q_PROPERTY(int locationOrganizationNumber READ locationOrganizationNumber)
public:
    static constexpr int Size = 17;

    VdvTicketCommonTransactionData() = default;
    VdvTicketCommonTransactionData(const QByteArray &data, int offset);

    int kvpOrgId() const;
    int terminalTypeCode() const;
    int terminalNumber() const;
    int terminalOrganizationNumber() const;
    QDateTime transactionDateTime() const;
    int locationTypeCode() const;
    int locationNumber() const;
    int locationOrganizationNumber() const;
};

/// The 12 bytes after the product-specific transaction data.
class TRIVARO_EXPORT VdvTicketIssueData : public VdvTicketView
{
    Q_GADGET
    Q_PROPERTY(uint samSeq1 READ samSeq1)
    Q_PROPERTY(int version READ version)
    Q_PROPERTY(uint samSeq2 READ samSeq2)
    Q_PROPERTY(int samId READ samId)
public:
    static constexpr int Size = 12;

    VdvTicketIssueData() = default;
    VdvTicketIssueData(const QByteArray &data, int offset);

    uint samSeq1() const;
    int version() const;
    uint samSeq2() const;
    int samId() const;
};

/// The last 5 bytes of the ticket data: "VDV" and the format version.
class TRIVARO_EXPORT VdvTicketTrailer : public VdvTicketView
{
    Q_GADGET
    Q_PROPERTY(int version READ version)
public:
    static constexpr int Size = 5;

    VdvTicketTrailer() = default;
    VdvTicketTrailer(const QByteArray &data, int offset);

    /// The three identifier bytes, "VDV" in a well-formed ticket.
    QByteArray identifier() const;
    int version() const;
};

}
