#include "pdfdocument.h"
#include "pdfdocument_p.h"
#include "pdfpage_p.h"
#include "popplerglobalparams_p.h"

#include "util/logging_p.h"

#include <DateInfo.h>
#include <PDFDoc.h>
#include <PDFDocEncoding.h>
#include <Stream.h>

#include <algorithm>

using namespace Trivaro;

PdfDocumentPrivate::PdfDocumentPrivate() = default;
PdfDocumentPrivate::~PdfDocumentPrivate() = default;

namespace {

QString fromUtf16(const std::string &bytes, bool bigEndian)
{
    QString result = QStringLiteral("");
    result.reserve(static_cast<int>(bytes.size() / 2));
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto high = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        const auto low = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        result.push_back(QChar(static_cast<char16_t>((high << 8) | low)));
    }
    return result;
}

// Text strings in PDF are UTF-16 with a byte-order mark, or PDFDocEncoding.
QString decodeTextString(const GooString &text)
{
    const std::string &bytes = text.toStr();
    if (text.hasUnicodeMarker()) {
        return fromUtf16(bytes, true);
    }
    if (text.hasUnicodeMarkerLE()) {
        return fromUtf16(bytes, false);
    }
    QString result = QStringLiteral("");
    result.reserve(static_cast<int>(bytes.size()));
    for (const char byte : bytes) {
        result.push_back(QChar(static_cast<char16_t>(pdfDocEncoding[static_cast<unsigned char>(byte)] & 0xffff)));
    }
    return result;
}

QDateTime parseDate(const GooString &text)
{
    int year, month, day, hour, minute, second, zoneHours, zoneMinutes;
    char zoneSign;
    if (!parseDateString(&text, &year, &month, &day, &hour, &minute, &second, &zoneSign, &zoneHours, &zoneMinutes)) {
        return {};
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    if (zoneSign == '+' || zoneSign == '-') {
        const int offset = zoneHours * 3600 + zoneMinutes * 60;
        return QDateTime(date, time, Qt::OffsetFromUTC, zoneSign == '+' ? offset : -offset);
    }
    return QDateTime(date, time, Qt::UTC);
}

// The page count is the file's own claim, bounded only by the number of objects its
// cross-reference declares, which a compressed cross-reference stream makes as large as it
// likes. Pages are found in page-tree order, so the pages present are counted by bisection.
int existingPageCount(PDFDoc &doc)
{
    int present = 0;
    int claimed = std::max(0, doc.getNumPages());
    while (present < claimed) {
        const int middle = present + (claimed - present + 1) / 2;
        if (doc.getPage(middle)) {
            present = middle;
        } else {
            claimed = middle - 1;
        }
    }
    return present;
}

}

PdfDocument::PdfDocument(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<PdfDocumentPrivate>())
{
}

PdfDocument::~PdfDocument()
{
    PopplerGlobalParams guard;
    d.reset();
}

PdfDocument *PdfDocument::fromData(const QByteArray &data, QObject *parent)
{
    PopplerGlobalParams guard;
    std::unique_ptr<PdfDocument> document(new PdfDocument(parent));
    auto d = document->d.get();
    d->data = data;
    auto stream = new MemStream(d->data.constData(), 0, d->data.size(), Object(objNull));
    d->popplerDoc = std::make_unique<PDFDoc>(stream);
    if (!d->popplerDoc->isOk()) {
        qCWarning(generalLogCategory) << "Got invalid PDF document!" << d->popplerDoc->getErrorCode();
        return nullptr;
    }

    const int pageCount = existingPageCount(*d->popplerDoc);
    d->pages.reserve(pageCount);
    for (int i = 0; i < pageCount; ++i) {
        auto page = new PdfPagePrivate;
        page->pageIndex = i;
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
        result += page.text();
    }
    return result;
}

QString PdfDocument::infoString(const char *key) const
{
    PopplerGlobalParams guard;
    const auto value = d->popplerDoc->getDocInfoStringEntry(key);
    return value ? decodeTextString(*value) : QString();
}

QDateTime PdfDocument::infoDate(const char *key) const
{
    PopplerGlobalParams guard;
    const auto value = d->popplerDoc->getDocInfoStringEntry(key);
    return value ? parseDate(*value) : QDateTime();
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
