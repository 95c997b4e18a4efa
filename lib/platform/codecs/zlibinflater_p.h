#pragma once

#include <QByteArray>

#include <memory>

namespace Trivaro::Codecs {

/// One compressed stream inflated in calls whose output size the caller caps: the size that
/// the data claims for itself is never trusted.
class ZlibInflater
{
public:
    enum class Header {
        Zlib,
        /// A zlib or a gzip header, whichever the data has.
        ZlibOrGzip,
    };

    /// Reads from @p data, which must outlive the inflater.
    ZlibInflater(const char *data, int size, Header header);
    ~ZlibInflater();
    ZlibInflater(const ZlibInflater &) = delete;
    ZlibInflater &operator=(const ZlibInflater &) = delete;

    /// False once zlib refused to set up the stream or to inflate it.
    bool isValid() const;
    /// zlib's text for the failure; may be null.
    const char *errorText() const;
    /// True once the end of the compressed stream has been inflated.
    bool atEnd() const;
    /// Compressed bytes not consumed yet.
    int remainingInput() const;

    /// One inflate call into at most @p maximumSize bytes; null on failure.
    QByteArray inflate(int maximumSize);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}
