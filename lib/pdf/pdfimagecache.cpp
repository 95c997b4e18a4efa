/*
 * Keeps decoded images within a byte limit and rations the pixels decoded. PdfImagePrivate::load()
 * calls find(), then takeDecodingBudget(), then insert(), so a hit costs no budget.
 */
#include "pdfimagecache_p.h"

#include "util/logging_p.h"

using namespace Trivaro;

QImage PdfImageCache::find(const PdfImageRef &ref, PdfImage::LoadingHints hints) const
{
    return m_images.value(Key { ref, hints });
}

void PdfImageCache::insert(const PdfImageRef &ref, PdfImage::LoadingHints hints, const QImage &image)
{
    const qint64 size = image.sizeInBytes();
    const Key key { ref, hints };
    // A repeated key would stand in the eviction queue twice and be counted twice.
    if (size > MaximumCachedBytes || m_images.contains(key)) {
        return;
    }
    while (m_bytes + size > MaximumCachedBytes && !m_insertionOrder.empty()) {
        m_bytes -= m_images.take(m_insertionOrder.front()).sizeInBytes();
        m_insertionOrder.pop_front();
    }
    m_images.insert(key, image);
    m_insertionOrder.push_back(key);
    m_bytes += size;
}

bool PdfImageCache::takeDecodingBudget(qint64 pixels)
{
    // With 10 million pixels left, an image of 20 million is refused without lowering the budget,
    // so one of 5 million still passes.
    if (pixels <= m_remainingPixels) {
        m_remainingPixels -= pixels;
        return true;
    }
    if (!m_budgetWarned) {
        m_budgetWarned = true;
        qCWarning(generalLogCategory) << "PDF images exceed" << MaximumDecodedPixels << "pixels, not decoding the rest";
    }
    return false;
}
