#pragma once

#include "pdf/pdfdocumentsource_p.h"
#include "pdf/pdfimage.h"
#include "pdf/pdflink.h"

#include <QRectF>
#include <QSharedData>
#include <QString>
#include <QVector>

namespace Trivaro {

class PdfDocumentPrivate;

class PdfPagePrivate : public QSharedData
{
public:
    /// Renders the page once, collecting its text, images and links.
    void load();
    /// The document's reader; null for an empty page.
    const Internal::PdfDocumentSource *source() const;
    /// The page as poppler lays it out: the crop box turned by the page's rotation, in points
    /// from the top left corner. Texts, images and links are all placed in this space.
    QRectF deviceBox() const;

    int pageIndex = -1;
    bool loaded = false;
    QString text;
    QVector<PdfImage> images;
    QVector<PdfLink> links;
    PdfDocumentPrivate *doc = nullptr;
};

}
