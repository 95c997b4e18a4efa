/*
 * Lays out the ticket bytes a barcode signature carries, from fields a test can change beforehand.
 * build() writes the fixed header, the nested product element, the transaction part and the
 * trailer in that order. It takes the product content from basicData() and travelerData() and
 * gives each number a fixed width through vdvBigEndian().
 */
#include "support/vdvticketbuilder.h"

#include "support/berwriter.h"

#include <QtEndian>

namespace Trivaro::Test {

// Converts all four bytes and copies the last ones, so higher bytes are dropped: 6262 is 0x1876
// and gives 18 76 at size 2. A size above 4 would start the copy before the array.
QByteArray vdvBigEndian(quint32 value, int size)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes + 4 - size, size);
}

QByteArray vdvPackedDateTime(const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    // Seconds are halved to fit five bits, so 14:30:58 stores 14, 30 and 29.
    const quint32 value = quint32(date.year() - 1990) << 25 | quint32(date.month()) << 21 | quint32(date.day()) << 16
        | quint32(time.hour()) << 11 | quint32(time.minute()) << 5 | quint32(time.second() / 2);
    return vdvBigEndian(value, 4);
}

QByteArray VdvTicketDataBuilder::basicData() const
{
    // payment type, traveller type, two included traveller types with counts, category
    return QByteArray::fromHex("0a0b0001000007") + char(serviceClass)
        + QByteArray::fromHex("00120c") + QByteArray::fromHex("0013") + QByteArray::fromHex("01") + QByteArray::fromHex("00270f");
}

QByteArray VdvTicketDataBuilder::travelerData() const
{
    return QByteArray::fromHex("01") + QByteArray::fromHex("19851224") + travelerName + (terminateName ? QByteArray(1, '\0') : QByteArray());
}

QByteArray VdvTicketDataBuilder::build() const
{
    QByteArray data = vdvBigEndian(ticketId, 4) + vdvBigEndian(issuerId, 2) + vdvBigEndian(productId, 2) + vdvBigEndian(operatorId, 2)
        + vdvPackedDateTime(validFrom) + vdvPackedDateTime(validUntil);
    data += Ber::element(productTag, Ber::element(0xDA, basicData()) + Ber::element(0xDB, travelerData()) + Ber::element(0xDC, QByteArray(8, 'p')));
    // common transaction data
    data += vdvBigEndian(issuerId, 2) + QByteArray::fromHex("09") + vdvBigEndian(4711, 2) + vdvBigEndian(6262, 2)
        + vdvPackedDateTime(QDateTime(QDate(2021, 5, 2), QTime(9, 15, 20))) + QByteArray::fromHex("01") + vdvBigEndian(123456, 3)
        + vdvBigEndian(6262, 2);
    data += Ber::element(transactionTag, transactionContent);
    data += issueData + padding + trailerIdentifier + vdvBigEndian(0x1234, 2);
    return data;
}

}
