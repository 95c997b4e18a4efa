#pragma once

#include "pdf/pdfimage.h"
#include "pdf/pdfpage.h"

#include <QByteArray>
#include <QHash>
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
    /// Converted raster images, by object: an image on several pages is converted once.
    QHash<PdfImageRef, QImage> imageCache;
};

}
