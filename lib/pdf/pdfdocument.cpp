/*
 * Opens PDF data through a separately loaded module and keeps the bytes, the opened source and one
 * page object per page together in the private data. fromData() is the way to a document, as the
 * constructor is private; it returns one only after the source is set, so the other methods use
 * the source without a test.
 */
#include "pdfdocument.h"
#include "pdfdocument_p.h"
#include "pdfpage_p.h"

#include "util/logging_p.h"
#include "util/modulelibrary_p.h"

using namespace Trivaro;

PdfDocumentPrivate::PdfDocumentPrivate() = default;
PdfDocumentPrivate::~PdfDocumentPrivate() = default;

PdfDocument::PdfDocument(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<PdfDocumentPrivate>())
{
}

// Defined here because std::unique_ptr needs the complete private class to delete it.
PdfDocument::~PdfDocument() = default;

PdfDocument *PdfDocument::fromData(const QByteArray &data, QObject *parent)
{
    // Looked up once: the module stays loaded for the process.
    static const auto open = Internal::moduleFunction<Internal::PdfDocumentOpener>("pdf", TRIVARO_PDF_OPENER_ENTRY);
    // A failed lookup is kept in the static as well, so it is not repeated, and no warning is
    // logged here.
    if (!open) {
        return nullptr;
    }
    std::unique_ptr<PdfDocument> document(new PdfDocument(parent));
    auto d = document->d.get();
    d->data = data;
    int errorCode = 0;
    // Opens from the stored copy, not from the argument, so the bytes stay with the document. On
    // failure the unique_ptr deletes the document, which also removes it from its parent.
    d->source.reset(open(d->data, &errorCode));
    if (!d->source) {
        qCWarning(generalLogCategory) << "Got invalid PDF document!" << errorCode;
        return nullptr;
    }

    const int pageCount = d->source->pageCount();
    d->pages.reserve(pageCount);
    for (int i = 0; i < pageCount; ++i) {
        auto page = new PdfPagePrivate;
        page->pageIndex = i;
        // The private data keeps its address when release() hands the document over, so this
        // pointer stays valid as long as the document lives.
        page->doc = d;
        d->pages.push_back(PdfPage(page));
    }
    return document.release();
}

bool PdfDocument::maybePdf(const QByteArray &data)
{
    return data.startsWith("%PDF");
}

int PdfDocument::pageCount() const
{
    return d->pages.size();
}

PdfPage PdfDocument::page(int index) const
{
    return index >= 0 && index < d->pages.size() ? d->pages.at(index) : PdfPage();
}

QVariantList PdfDocument::pagesVariant() const
{
    QVariantList result;
    result.reserve(d->pages.size());
    for (const auto &page : d->pages) {
        result.push_back(QVariant::fromValue(page));
    }
    return result;
}

int PdfDocument::fileSize() const
{
    return d->data.size();
}

QString PdfDocument::text() const
{
    QString result;
    for (const auto &page : d->pages) {
        // No separator is added between the texts of two pages.
        result += page.text();
    }
    return result;
}

QString PdfDocument::infoString(const char *key) const
{
    return d->source->infoString(key);
}

QDateTime PdfDocument::infoDate(const char *key) const
{
    return d->source->infoDate(key);
}

QDateTime PdfDocument::creationTime() const
{
    return infoDate("CreationDate");
}

QDateTime PdfDocument::modificationTime() const
{
    return infoDate("ModDate");
}

QString PdfDocument::title() const
{
    return infoString("Title");
}

QString PdfDocument::producer() const
{
    return infoString("Producer");
}

QString PdfDocument::creator() const
{
    return infoString("Creator");
}

QString PdfDocument::author() const
{
    return infoString("Author");
}
