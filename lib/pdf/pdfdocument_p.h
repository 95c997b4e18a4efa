#pragma once

#include "pdf/pdfimage.h"
#include "pdf/pdfimagecache_p.h"
#include "pdf/pdfpage.h"

#include <QByteArray>
#include <QVector>

#include <memory>

class PDFDoc;

namespace Trivaro {

class PdfDocumentPrivate
{
public:
    PdfDocumentPrivate();
    ~PdfDocumentPrivate();

    /// poppler reads from these bytes for the document's whole life.
    QByteArray data;
    std::unique_ptr<PDFDoc> popplerDoc;
    QVector<PdfPage> pages;
    PdfImageCache imageCache;
};

}
