#include "bytearray_p.h"

#include "jsapi/bitarray_p.h"
#include "tickets/protobuf/protobufstreamreader.h"
#include "tickets/rsp6/rsp6decoder.h"
#include "util/logging_p.h"

#include <zlib.h>

#include <memory>

using namespace Trivaro;

namespace {

struct InflateStreamDeleter {
    void operator()(z_stream *stream) const
    {
        inflateEnd(stream);
        delete stream;
    }
};
using InflateStream = std::unique_ptr<z_stream, InflateStreamDeleter>;

// The window bits that make zlib detect a zlib or a gzip header by itself.
constexpr int detectHeaderWindowBits = MAX_WBITS + 32;

QByteArray upToFirstNul(const QByteArray &input)
{
    return input.left(static_cast<int>(qstrnlen(input.constData(), static_cast<uint>(input.size()))));
}

}

JsApi::ByteArray::ByteArray(QObject *parent)
    : QObject(parent)
{ }

JsApi::ByteArray::~ByteArray() = default;

QVariant JsApi::ByteArray::inflate(const QByteArray &input) const
{
    auto rawStream = new z_stream {};
    if (inflateInit2(rawStream, detectHeaderWindowBits) != Z_OK) {
        qCWarning(generalLogCategory) << "zlib decompression failed " << rawStream->msg << input.size();
        delete rawStream;
        return {};
    }
    InflateStream stream(rawStream);

    QByteArray output(maximumInflatedSize, Qt::Uninitialized);
    stream->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    stream->avail_in = static_cast<uInt>(input.size());
    stream->next_out = reinterpret_cast<Bytef *>(output.data());
    stream->avail_out = static_cast<uInt>(output.size());
    const int result = ::inflate(stream.get(), Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END) {
        qCWarning(generalLogCategory) << "zlib decompression failed " << (stream->msg ? stream->msg : zError(result)) << stream->avail_in;
        return {};
    }
    output.truncate(maximumInflatedSize - static_cast<int>(stream->avail_out));

    if (result == Z_OK && stream->avail_out == 0) {
        // A full buffer may hold all there is; one more byte of room tells.
        char probe;
        stream->next_out = reinterpret_cast<Bytef *>(&probe);
        stream->avail_out = 1;
        if (::inflate(stream.get(), Z_NO_FLUSH) == Z_OK && stream->avail_out == 0) {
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
