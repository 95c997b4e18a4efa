#pragma once

#include <QByteArray>
#include <QDateTime>

namespace Trivaro::Test {

/// @p value as @p size (1 to 4) big-endian bytes.
QByteArray vdvBigEndian(quint32 value, int size);
/// The packed date-time of VDV tickets: 7 bits year since 1990, month, day, hour, minute, half-seconds.
QByteArray vdvPackedDateTime(const QDateTime &dateTime);

/// VDV ticket data (the bytes a barcode's signature recovers to) with every block in place;
/// each field can be changed before build().
struct VdvTicketDataBuilder {
    quint32 ticketId = 3141592653u;
    quint16 issuerId = 6262;
    quint16 productId = 9999;
    quint16 operatorId = 6310;
    QDateTime validFrom{QDate(2021, 5, 3), QTime(14, 30, 58)};
    QDateTime validUntil{QDate(2021, 6, 1), QTime(3, 0)};
    quint8 serviceClass = 2;
    QByteArray travelerName = "Jürgen#Schäfer";
    bool terminateName = true;
    quint32 productTag = 0x85;
    quint32 transactionTag = 0x8A;
    QByteArray transactionContent = QByteArray::fromHex("0102030405");
    QByteArray issueData = vdvBigEndian(1001, 4) + QByteArray::fromHex("02") + vdvBigEndian(2002, 4) + vdvBigEndian(303030, 3);
    QByteArray padding = QByteArray(16, '\0');
    QByteArray trailerIdentifier = "VDV";

    QByteArray basicData() const;
    QByteArray travelerData() const;
    QByteArray build() const;
};

}
