/*
 * Writes PNG files by hand, chunk by chunk, so that header and image data can disagree, or lets Qt
 * encode a QImage.
 */
#include "pngwriter.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <zlib.h>

namespace Trivaro::Test::PngWriter {

// The length covers the data alone, while the checksum covers type and data; both are stored
// big-endian.
static QByteArray chunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray length(4, '\0');
    qToBigEndian(quint32(data.size()), length.data());
    const QByteArray body = type + data;
    QByteArray crc(4, '\0');
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))), crc.data());
    return length + body + crc;
}

QByteArray png(quint32 width, quint32 height, quint8 bitDepth, quint8 colourType, const QByteArray &rows)
{
    // The last three bytes stay 0: deflate compression, the standard filter method and no
    // interlacing.
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = char(bitDepth);
    header[9] = char(colourType);

    // compressBound() gives the worst-case size, so the output fits; the unused, uninitialized
    // rest is cut off once the real size is known.
    QByteArray compressed(int(compressBound(uLong(rows.size()))), Qt::Uninitialized);
    auto compressedSize = uLongf(compressed.size());
    compress(reinterpret_cast<Bytef *>(compressed.data()), &compressedSize, reinterpret_cast<const Bytef *>(rows.constData()),
        uLong(rows.size()));
    compressed.truncate(int(compressedSize));

    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", compressed) + chunk("IEND", {});
}

QByteArray fromImage(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

}
