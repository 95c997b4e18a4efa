/*
 * Turns the binary contents of ticket barcodes into forms a script can use: decompressed bytes,
 * text, Base64, or a reader object over the bytes. The methods share no state and need no order of
 * calls; the result of one, such as inflate, can be the input of the next.
 */
#include "bytearray_p.h"

#include "jsapi/bitarray_p.h"
#include "platform/codecs/zlibinflater_p.h"
#include "tickets/protobuf/protobufstreamreader.h"
#include "tickets/rsp6/rsp6decoder.h"
#include "util/logging_p.h"

using namespace Trivaro;

namespace {

QByteArray upToFirstNul(const QByteArray &input)
{
    // The scan stops at the input's size, so bytes without a NUL are taken whole; "AB", NUL, "C"
    // gives "AB".
    return input.left(static_cast<int>(qstrnlen(input.constData(), static_cast<uint>(input.size()))));
}

}

JsApi::ByteArray::ByteArray(QObject *parent)
    : QObject(parent)
{ }

JsApi::ByteArray::~ByteArray() = default;

QVariant JsApi::ByteArray::inflate(const QByteArray &input) const
{
    Codecs::ZlibInflater inflater(input.constData(), input.size(), Codecs::ZlibInflater::Header::ZlibOrGzip);
    if (!inflater.isValid()) {
        qCWarning(generalLogCategory) << "zlib decompression failed " << inflater.errorText() << input.size();
        return {};
    }
    const QByteArray output = inflater.inflate(maximumInflatedSize);
    // Checked again because damage further into the stream shows only while inflating; the bytes
    // decoded until then are dropped.
    if (!inflater.isValid()) {
        qCWarning(generalLogCategory) << "zlib decompression failed " << inflater.errorText() << inflater.remainingInput();
        return {};
    }
    // A full buffer may hold all there is; one more byte of room tells.
    if (!inflater.atEnd() && output.size() == maximumInflatedSize) {
        // The probed byte serves the warning alone: it is not appended, and a failure here does
        // not discard the 4096 bytes already inflated.
        const QByteArray probe = inflater.inflate(1);
        if (inflater.isValid() && !inflater.atEnd() && probe.size() == 1) {
            qCWarning(generalLogCategory) << "zlib decompression output cut at" << maximumInflatedSize << "bytes";
        }
    }
    return output;
}

QString JsApi::ByteArray::toBase64(const QByteArray &input) const
{
    return QString::fromLatin1(input.toBase64());
}

QByteArray JsApi::ByteArray::fromBase64(const QString &b64) const
{
    return QByteArray::fromBase64(b64.toUtf8());
}

QString JsApi::ByteArray::decodeUtf8(const QByteArray &input) const
{
    return QString::fromUtf8(upToFirstNul(input));
}

QString JsApi::ByteArray::decodeLatin1(const QByteArray &input) const
{
    return QString::fromLatin1(upToFirstNul(input));
}

QVariant JsApi::ByteArray::toBitArray(const QByteArray &input) const
{
    return QVariant::fromValue(BitArray(input));
}

QVariant JsApi::ByteArray::toProtobufStreamReader(const QByteArray &input) const
{
    return QVariant::fromValue(ProtobufStreamReader(input));
}

QByteArray JsApi::ByteArray::decodeRsp6Ticket(const QString &text) const
{
    return Rsp6Decoder::decode(text.toLatin1());
}

QByteArray JsApi::ByteArray::toArrayBuffer(const QByteArray &input) const
{
    return input;
}
