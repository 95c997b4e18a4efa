#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QPair>
#include <QString>
#include <QVector>

namespace Trivaro::Test {

/// Builds UIC 918.3 containers and their records, so that each test shows only the field it varies.
namespace Uic9183Builder {

/// A record: 6-character id, 2-digit version and a 4-digit length that counts the 12-byte header.
QByteArray record(const QByteArray &id, int version, const QByteArray &content);
/// A record header declaring @p length whatever the content, for malformed records.
QByteArray recordWithLength(const QByteArray &id, int version, int length, const QByteArray &content);

/// The 41 content bytes of a U_HEAD record.
QByteArray headContent(const QByteArray &issuerCode, const QByteArray &ticketKey, const QDateTime &issuingDateTime,
                       char flags = '0', const QByteArray &languages = "DEEN");
/// A complete U_HEAD record (version 1, length 53).
QByteArray head(const QByteArray &issuerCode, const QByteArray &ticketKey, const QDateTime &issuingDateTime);

/// zlib stream at @p level: 6 gives the header 0x78 0x9C, 9 gives 0x78 0xDA, 1 gives 0x78 0x01.
QByteArray compress(const QByteArray &payload, int level = 6);

/// Tagged text blocks of the vendor records, as (id, content) pairs in record order.
using SubBlocks = QVector<QPair<QByteArray, QByteArray>>;

/// 0080BL S-blocks: 'S', the three-character id, four size digits, the content.
QByteArray vendor0080BLSubBlocks(const SubBlocks &blocks);
/// A 0080BL order block of record @p version (2 or 3): validity as "ddMMyyyy" and a serial number.
QByteArray vendor0080BLOrderBlock(int version, const QByteArray &from, const QByteArray &to, const QByteArray &serial);
/// 0080BL content: two unread bytes, the order-block count, the order blocks, two unread bytes, the S-blocks.
QByteArray vendor0080BLContent(const QVector<QByteArray> &orderBlocks, const QByteArray &subBlocks);
QByteArray vendor0080BL(int version, const QVector<QByteArray> &orderBlocks, const QByteArray &subBlocks);
/// 1154UT sub-blocks: the two-character id, three size digits, the content.
QByteArray vendor1154UTSubBlocks(const SubBlocks &blocks);
/// A 1154UT record (version 1).
QByteArray vendor1154UT(const SubBlocks &blocks);

struct ContainerOptions {
    QByteArray messageType = "#UT";
    QByteArray version = "01";
    QByteArray signerCode = "1080";
    QByteArray keyId = "00007";
    /// 50 or 64; the signature bytes are zero unless given.
    int signatureSize = 50;
    QByteArray signature;
    int compressionLevel = 6;
};

/// A container around the compressed @p payload.
QByteArray container(const QByteArray &payload, const ContainerOptions &options = {});
/// A container around an already compressed (or deliberately broken) stream.
QByteArray containerWithStream(const QByteArray &stream, const ContainerOptions &options = {});

}

/// Builds the content of a U_TLAY record field by field, in record order.
class Uic9183LayoutBuilder
{
public:
    explicit Uic9183LayoutBuilder(const QByteArray &type = "RCT2");

    /// A field in record notation: row, column, height, width, then the UTF-8 text.
    Uic9183LayoutBuilder &addField(int row, int column, int height, int width, const QString &text, int format = 0);
    /// Bytes between fields, such as stray garbage.
    Uic9183LayoutBuilder &addBytes(const QByteArray &bytes);

    QByteArray content() const;
    /// A U_TLAY record of @p version.
    QByteArray record(int version = 1) const;

private:
    QByteArray m_type;
    QByteArray m_fields;
    int m_fieldCount = 0;
};

/// An RCT2 layout with the cells a railway prints them in; empty texts leave their cell out.
struct Rct2Layout {
    QString title = QStringLiteral("FAHRKARTE");
    QString passenger;
    QString validity;
    QString departureDate;
    QString departureTime;
    QString from;
    QString to;
    QString arrivalDate;
    QString arrivalTime;
    QString travelClass;
    QString returnDepartureDate;
    QString returnDepartureTime;
    QString returnFrom;
    QString returnTo;
    QString returnArrivalDate;
    QString returnArrivalTime;
    /// Train, coach and seats: "ZUG 12345 ICE WAGEN 7 PLATZ 45, 46".
    QString reservation;

    /// A U_TLAY record of the layout.
    QByteArray record() const;

    /// A journey from BERLIN HBF (2 January 08:15) to MUENCHEN HBF (12:41) in second class,
    /// valid "VOM 24.12.23 BIS 23.01.24", on a ticket titled @p title.
    static Rct2Layout journey(const QString &title = QStringLiteral("FAHRKARTE"));
};

}
