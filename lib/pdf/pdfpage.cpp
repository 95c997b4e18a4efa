#include "pdfpage.h"
#include "pdfdocument_p.h"
#include "pdfextractoroutputdevice_p.h"
#include "pdfimage_p.h"
#include "pdfpage_p.h"
#include "popplerglobalparams_p.h"

#include <PDFDoc.h>
#include <Page.h>
#include <TextOutputDev.h>

#include <algorithm>
#include <limits>
#include <memory>

using namespace Trivaro;

namespace {

constexpr double renderDpi = 72.0;

void renderPage(PDFDoc *doc, int pageIndex, OutputDev *device)
{
    doc->displayPage(device, pageIndex + 1, renderDpi, renderDpi, 0, false, true, false);
}

QString takeText(const TextOutputDev &device, const QRectF &rect)
{
    const std::unique_ptr<GooString> text(device.getText(rect.left(), rect.top(), rect.right(), rect.bottom()));
    return text ? QString::fromStdString(text->toStr()) : QString();
}

// Fractions of the page as displayed, turned into device coordinates.
QRectF toDeviceRect(const QRectF &box, double left, double top, double right, double bottom)
{
    return QRectF(QPointF(box.left() + box.width() * left, box.top() + box.height() * top),
                  QPointF(box.left() + box.width() * right, box.top() + box.height() * bottom));
}

// Page boxes come from the file unchecked: one wider than an int of millimetres is clamped.
int toMillimetres(double points)
{
    const double millimetres = points * 25.4 / 72.0;
    if (!(millimetres > 0.0)) {
        return 0;
    }
    return millimetres >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(millimetres);
}

}

Page *PdfPagePrivate::popplerPage() const
{
    return doc && doc->popplerDoc ? doc->popplerDoc->getPage(pageIndex + 1) : nullptr;
}

QRectF PdfPagePrivate::deviceBox() const
{
    Page *page = popplerPage();
    if (!page) {
        return {};
    }
    double ctm[6];
    page->getDefaultCTM(ctm, renderDpi, renderDpi, 0, false, true);
    const QTransform toDevice(ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]);
    const PDFRectangle *cropBox = page->getCropBox();
    return toDevice.mapRect(QRectF(QPointF(cropBox->x1, cropBox->y1), QPointF(cropBox->x2, cropBox->y2))).normalized();
}

void PdfPagePrivate::load()
{
    if (loaded) {
        return;
    }
    loaded = true;

    PopplerGlobalParams guard;
    if (!popplerPage()) {
        return;
    }
    PdfExtractorOutputDevice device;
    renderPage(doc->popplerDoc.get(), pageIndex, &device);
    doc->popplerDoc->processLinks(&device, pageIndex + 1);
    device.finalizePage();

    const auto box = deviceBox();
    text = takeText(device, box);
    images = std::move(device.images);
    for (auto &image : images) {
        PdfImagePrivate::get(image)->page = this;
    }
    links = std::move(device.links);
    for (auto &link : links) {
        link.convertToPageRect(box);
    }
}

PdfPage::PdfPage()
    : d(new PdfPagePrivate)
{
    d->loaded = true;
}

PdfPage::PdfPage(PdfPagePrivate *dd)
    : d(dd)
{
}

PdfPage::PdfPage(const PdfPage &) = default;
PdfPage::PdfPage(PdfPage &&) noexcept = default;
PdfPage::~PdfPage() = default;
PdfPage &PdfPage::operator=(const PdfPage &) = default;
PdfPage &PdfPage::operator=(PdfPage &&) noexcept = default;

QString PdfPage::text() const
{
    d->load();
    return d->text;
}

QString PdfPage::textInRect(double left, double top, double right, double bottom) const
{
    PopplerGlobalParams guard;
    if (!d->popplerPage()) {
        return {};
    }
    TextOutputDev device(nullptr, false, 0, false, false, false);
    renderPage(d->doc->popplerDoc.get(), d->pageIndex, &device);
    return takeText(device, toDeviceRect(d->deviceBox(), left, top, right, bottom));
}

int PdfPage::imageCount() const
{
    d->load();
    return d->images.size();
}

PdfImage PdfPage::image(int index) const
{
    d->load();
    return index >= 0 && index < d->images.size() ? d->images.at(index) : PdfImage();
}

QVariantList PdfPage::imagesVariant() const
{
    d->load();
    QVariantList result;
    result.reserve(d->images.size());
    for (const auto &image : qAsConst(d->images)) {
        result.push_back(QVariant::fromValue(image));
    }
    return result;
}

QVariantList PdfPage::imagesInRect(double left, double top, double right, double bottom) const
{
    d->load();
    QRectF rect;
    {
        PopplerGlobalParams guard;
        rect = toDeviceRect(d->deviceBox(), left, top, right, bottom);
    }
    QVariantList result;
    for (const auto &image : qAsConst(d->images)) {
        const auto transform = image.transform();
        if (transform.dx() >= rect.left() && transform.dx() <= rect.right() && transform.dy() >= rect.top() && transform.dy() <= rect.bottom()) {
            result.push_back(QVariant::fromValue(image));
        }
    }
    return result;
}

int PdfPage::linkCount() const
{
    d->load();
    return d->links.size();
}

PdfLink PdfPage::link(int index) const
{
    d->load();
    return index >= 0 && index < d->links.size() ? d->links.at(index) : PdfLink();
}

QVariantList PdfPage::linksVariant() const
{
    d->load();
    QVariantList result;
    result.reserve(d->links.size());
    for (const auto &link : qAsConst(d->links)) {
        result.push_back(QVariant::fromValue(link));
    }
    return result;
}

QVariantList PdfPage::linksInRect(double left, double top, double right, double bottom) const
{
    d->load();
    const QRectF rect(QPointF(left, top), QPointF(right, bottom));
    QVector<PdfLink> found;
    for (const auto &link : qAsConst(d->links)) {
        if (link.area().intersects(rect)) {
            found.push_back(link);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const PdfLink &lhs, const PdfLink &rhs) { return lhs.area().top() < rhs.area().top(); });
    QVariantList result;
    result.reserve(found.size());
    for (const auto &link : qAsConst(found)) {
        result.push_back(QVariant::fromValue(link));
    }
    return result;
}

int PdfPage::width() const
{
    PopplerGlobalParams guard;
    const Page *page = d->popplerPage();
    if (!page) {
        return 0;
    }
    const bool sideways = page->getRotate() == 90 || page->getRotate() == 270;
    return toMillimetres(sideways ? page->getCropHeight() : page->getCropWidth());
}

int PdfPage::height() const
{
    PopplerGlobalParams guard;
    const Page *page = d->popplerPage();
    if (!page) {
        return 0;
    }
    const bool sideways = page->getRotate() == 90 || page->getRotate() == 270;
    return toMillimetres(sideways ? page->getCropWidth() : page->getCropHeight());
}
