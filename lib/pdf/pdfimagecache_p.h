#pragma once

#include "pdf/pdfimage.h"

#include <QHash>
#include <QImage>

#include <deque>

namespace Trivaro {

/// The decoded raster images of one document, by object and loading hints, so that an image
/// drawn on several pages is decoded once. Bounded in bytes, the oldest going first, and with
/// a budget of pixels that the document may decode at all: a few kilobytes of PDF can describe
/// gigabytes of empty images.
class PdfImageCache
{
public:
    static constexpr qint64 MaximumCachedBytes = 64 * 1024 * 1024;
    static constexpr qint64 MaximumDecodedPixels = 100'000'000;

    /// A null image when the image is not cached.
    QImage find(const PdfImageRef &ref, PdfImage::LoadingHints hints) const;
    void insert(const PdfImageRef &ref, PdfImage::LoadingHints hints, const QImage &image);
    /// Takes @p pixels from the decoding budget; false, with one warning, once it is spent.
    bool takeDecodingBudget(qint64 pixels);

private:
    struct Key {
        PdfImageRef ref;
        PdfImage::LoadingHints hints;
        bool operator==(const Key &other) const { return ref == other.ref && hints == other.hints; }
    };
    friend uint qHash(const Key &key, uint seed) { return qHash(key.ref, seed) ^ uint(key.hints); }

    QHash<Key, QImage> m_images;
    std::deque<Key> m_insertionOrder;
    qint64 m_bytes = 0;
    qint64 m_remainingPixels = MaximumDecodedPixels;
    bool m_budgetWarned = false;
};

}
