#pragma once

#include "barcode/barcodedecoder.h"

#include <QHash>
#include <QVariant>

namespace Trivaro {

class BarcodeDecoderPrivate
{
public:
    /// What is known about one image.
    struct Result {
        enum ContentType {
            BinaryContent = 1,
            TextContent = 2,
        };
        Q_DECLARE_FLAGS(ContentTypes, ContentType)

        BarcodeDecoder::BarcodeTypes positive;
        BarcodeDecoder::BarcodeTypes negative;
        ContentTypes contentTypes;
        /// A byte array when binary use is allowed, else a string.
        QVariant content;
    };

    static BarcodeDecoderPrivate *get(const BarcodeDecoder &decoder) { return decoder.d.get(); }

    /// Decodes into @p result unless it already answers a request for @p types.
    void decodeIfNeeded(const QImage &image, BarcodeDecoder::BarcodeTypes types, Result &result);
    /// One decoding attempt, recorded in @p result.
    void decodeZxing(const QImage &image, BarcodeDecoder::BarcodeTypes types, Result &result);

    Result &cacheEntry(const QImage &image);

    QHash<qint64, Result> cache;
    /// Decoding attempts so far; tells tests whether the cache answered.
    int decodeCount = 0;
};

}

Q_DECLARE_OPERATORS_FOR_FLAGS(Trivaro::BarcodeDecoderPrivate::Result::ContentTypes)
