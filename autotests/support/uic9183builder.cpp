/*
 * Assembles UIC 918.3 ticket bytes from the inside out: block or field contents, then records with
 * their headers, then the zlib stream, then the container around it. Uic9183LayoutBuilder collects
 * layout fields and wraps them as a record, and Rct2Layout drives it with named cells. Fixed-width
 * parts go through digits() and padded(), which cut as well as fill, so that the parts after them
 * keep their positions.
 */
#include "uic9183builder.h"

#include <zlib.h>

namespace Trivaro::Test {

// Fills with zeros on the left: 53 in width 4 becomes "0053". A number that is too long loses its
// last digits, so 12345 becomes "1234".
static QByteArray digits(int value, int width)
{
    return QByteArray::number(value).rightJustified(width, '0', true);
}

// Fills with NUL bytes on the right and cuts longer text at the width.
static QByteArray padded(const QByteArray &text, int width)
{
    return text.leftJustified(width, '\0', true);
}

QByteArray Uic9183Builder::record(const QByteArray &id, int version, const QByteArray &content)
{
    // The declared length includes the header of 6 + 2 + 4 = 12 bytes.
    return recordWithLength(id, version, content.size() + 12, content);
}

QByteArray Uic9183Builder::recordWithLength(const QByteArray &id, int version, int length, const QByteArray &content)
{
    return padded(id, 6) + digits(version, 2) + digits(length, 4) + content;
}

QByteArray Uic9183Builder::headContent(const QByteArray &issuerCode, const QByteArray &ticketKey, const QDateTime &issuingDateTime,
                                       char flags, const QByteArray &languages)
{
    // 4 + 20 + 12 + 1 + 4 = 41 bytes. The time is written to the minute: 2 January 2024, 08:15
    // becomes "020120240815".
    return padded(issuerCode, 4) + padded(ticketKey, 20) + issuingDateTime.toString(QStringLiteral("ddMMyyyyhhmm")).toLatin1() + flags
        + padded(languages, 4);
}

QByteArray Uic9183Builder::head(const QByteArray &issuerCode, const QByteArray &ticketKey, const QDateTime &issuingDateTime)
{
    return record("U_HEAD", 1, headContent(issuerCode, ticketKey, issuingDateTime));
}

QByteArray Uic9183Builder::vendor0080BLSubBlocks(const SubBlocks &blocks)
{
    QByteArray out;
    for (const auto &[id, content] : blocks) {
        // The size counts the content alone: id "001" with "ABC" gives "S0010003ABC". The id is
        // written as given, so it must already have its three characters.
        out += 'S' + id + digits(content.size(), 4) + content;
    }
    return out;
}

QByteArray Uic9183Builder::vendor0080BLOrderBlock(int version, const QByteArray &from, const QByteArray &to, const QByteArray &serial)
{
    // Version 2 has 22 more bytes in front of the dates; any other version gets the short form.
    return version == 2 ? QByteArray(22, '-') + from + to + serial : from + to + serial;
}

QByteArray Uic9183Builder::vendor0080BLContent(const QVector<QByteArray> &orderBlocks, const QByteArray &subBlocks)
{
    // The block count is not padded, so it takes one digit for up to nine blocks.
    QByteArray content = "10" + QByteArray::number(orderBlocks.size());
    for (const auto &block : orderBlocks) {
        content += block;
    }
    return content + "03" + subBlocks;
}

QByteArray Uic9183Builder::vendor0080BL(int version, const QVector<QByteArray> &orderBlocks, const QByteArray &subBlocks)
{
    return record("0080BL", version, vendor0080BLContent(orderBlocks, subBlocks));
}

QByteArray Uic9183Builder::vendor1154UTSubBlocks(const SubBlocks &blocks)
{
    QByteArray out;
    for (const auto &[id, content] : blocks) {
        // No leading letter and only three size digits here: id "OD" with "ABC" gives "OD003ABC".
        out += id + digits(content.size(), 3) + content;
    }
    return out;
}

QByteArray Uic9183Builder::vendor1154UT(const SubBlocks &blocks)
{
    return record("1154UT", 1, vendor1154UTSubBlocks(blocks));
}

QByteArray Uic9183Builder::compress(const QByteArray &payload, int level)
{
    // compressBound() gives the worst-case size, so the buffer suffices. compress2() then replaces
    // size with the number of bytes written, to which the result is cut.
    uLongf size = compressBound(uLong(payload.size()));
    QByteArray result(int(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(result.data()), &size, reinterpret_cast<const Bytef *>(payload.constData()), uLong(payload.size()), level)
        != Z_OK) {
        // An invalid compression level, for example, ends here with an empty stream.
        return {};
    }
    result.resize(int(size));
    return result;
}

QByteArray Uic9183Builder::container(const QByteArray &payload, const ContainerOptions &options)
{
    return containerWithStream(compress(payload, options.compressionLevel), options);
}

QByteArray Uic9183Builder::containerWithStream(const QByteArray &stream, const ContainerOptions &options)
{
    // With the default options 3 + 2 + 4 + 5 + 50 + 4 = 68 bytes precede the stream. The version
    // does not follow from signatureSize; a caller who changes one has to set the other to match.
    return options.messageType + options.version + padded(options.signerCode, 4) + padded(options.keyId, 5)
        + padded(options.signature, options.signatureSize) + digits(stream.size(), 4) + stream;
}

Uic9183LayoutBuilder::Uic9183LayoutBuilder(const QByteArray &type)
    : m_type(type)
{
}

Uic9183LayoutBuilder &Uic9183LayoutBuilder::addField(int row, int column, int height, int width, const QString &text, int format)
{
    const auto utf8 = text.toUtf8();
    // The text length counts UTF-8 bytes, not characters: "MÜNCHEN" has 7 characters and is
    // declared as "0008".
    m_fields += digits(row, 2) + digits(column, 2) + digits(height, 2) + digits(width, 2) + digits(format, 1) + digits(utf8.size(), 4) + utf8;
    ++m_fieldCount;
    return *this;
}

Uic9183LayoutBuilder &Uic9183LayoutBuilder::addBytes(const QByteArray &bytes)
{
    // Leaves the field count alone, so the count in the record still covers only what addField()
    // added.
    m_fields += bytes;
    return *this;
}

QByteArray Uic9183LayoutBuilder::content() const
{
    // The count is written only when the content is asked for, so fields can still be added after
    // a call.
    return padded(m_type, 4) + digits(m_fieldCount, 4) + m_fields;
}

QByteArray Uic9183LayoutBuilder::record(int version) const
{
    return Uic9183Builder::record("U_TLAY", version, content());
}

QByteArray Rct2Layout::record() const
{
    Uic9183LayoutBuilder builder;
    // Each cell is one row high, and empty texts add no field and are not counted.
    const auto add = [&builder](int row, int column, int width, const QString &text) {
        if (!text.isEmpty()) {
            builder.addField(row, column, 1, width, text);
        }
    };
    add(0, 18, 33, title);
    add(0, 52, 19, passenger);
    add(3, 1, 48, validity);
    add(6, 1, 5, departureDate);
    add(6, 7, 5, departureTime);
    add(6, 13, 17, from);
    add(6, 34, 17, to);
    add(6, 52, 5, arrivalDate);
    add(6, 58, 5, arrivalTime);
    add(6, 66, 5, travelClass);
    // The return leg repeats the columns of row 6 one row below, without a class cell.
    add(7, 1, 5, returnDepartureDate);
    add(7, 7, 5, returnDepartureTime);
    add(7, 13, 17, returnFrom);
    add(7, 34, 17, returnTo);
    add(7, 52, 5, returnArrivalDate);
    add(7, 58, 5, returnArrivalTime);
    add(8, 0, 72, reservation);
    return builder.record();
}

Rct2Layout Rct2Layout::journey(const QString &title)
{
    // Passenger, return leg and reservation stay empty, so record() leaves their cells out.
    Rct2Layout layout;
    layout.title = title;
    layout.validity = QStringLiteral("VOM 24.12.23 BIS 23.01.24");
    layout.departureDate = QStringLiteral("02.01");
    layout.departureTime = QStringLiteral("08:15");
    layout.from = QStringLiteral("BERLIN HBF");
    layout.to = QStringLiteral("MUENCHEN HBF");
    layout.arrivalDate = QStringLiteral("02.01");
    layout.arrivalTime = QStringLiteral("12:41");
    layout.travelClass = QStringLiteral("2");
    return layout;
}

}
