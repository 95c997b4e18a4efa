#pragma once

#include "pdf/pdfdocumentsource_p.h"
#include "pdf/pdfimage.h"
#include "pdf/pdfimagecache_p.h"
#include "pdf/pdfpage.h"

#include <QByteArray>
#include <QVector>

#include <memory>

namespace Trivaro {

class PdfDocumentPrivate
{
public:
    PdfDocumentPrivate();
    ~PdfDocumentPrivate();

    /// The bytes the document was opened from, which the source reads for its whole life.
    QByteArray data;
    std::unique_ptr<Internal::PdfDocumentSource> source;
    QVector<PdfPage> pages;
    PdfImageCache imageCache;
};

}
