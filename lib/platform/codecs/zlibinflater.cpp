/*
 * Inflates one compressed stream from the caller's memory, over as many inflate() calls as the
 * caller makes. The z_stream in Private keeps the input position and the window between calls, so
 * output continues where the last call stopped. A failure is final: from then on isValid() is
 * false and inflate() returns nothing.
 */
#include "zlibinflater_p.h"

#include <zlib.h>

namespace Trivaro::Codecs {

struct ZlibInflater::Private {
    z_stream stream {};
    // Set only after inflateInit2() succeeded, so that the destructor ends no stream that was not
    // set up.
    bool initialized = false;
    bool failed = false;
    bool atEnd = false;
    const char *errorText = nullptr;
};

ZlibInflater::ZlibInflater(const char *data, int size, Header header)
    : d(std::make_unique<Private>())
{
    // 32 added to the window bits makes zlib detect the kind of header by itself.
    const int windowBits = header == Header::ZlibOrGzip ? MAX_WBITS + 32 : MAX_WBITS;
    if (inflateInit2(&d->stream, windowBits) != Z_OK) {
        d->failed = true;
        d->errorText = d->stream.msg;
        return;
    }
    d->initialized = true;
    d->stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    d->stream.avail_in = uInt(size);
}

ZlibInflater::~ZlibInflater()
{
    if (d->initialized) {
        inflateEnd(&d->stream);
    }
}

bool ZlibInflater::isValid() const
{
    return !d->failed;
}

const char *ZlibInflater::errorText() const
{
    return d->errorText;
}

bool ZlibInflater::atEnd() const
{
    return d->atEnd;
}

int ZlibInflater::remainingInput() const
{
    return int(d->stream.avail_in);
}

QByteArray ZlibInflater::inflate(int maximumSize)
{
    if (d->failed || maximumSize <= 0) {
        return {};
    }
    QByteArray output(maximumSize, Qt::Uninitialized);
    d->stream.next_out = reinterpret_cast<Bytef *>(output.data());
    d->stream.avail_out = uInt(maximumSize);
    const int result = ::inflate(&d->stream, Z_NO_FLUSH);
    // Z_BUF_ERROR, meaning no progress was possible, counts as a failure too; zlib sets no message
    // for it, hence zError() below.
    if (result != Z_OK && result != Z_STREAM_END) {
        d->failed = true;
        d->errorText = d->stream.msg ? d->stream.msg : zError(result);
        return {};
    }
    d->atEnd = result == Z_STREAM_END;
    // avail_out is the room left: with 100 bytes asked for and 30 left, 70 are kept.
    output.truncate(maximumSize - int(d->stream.avail_out));
    return output;
}

}
