/*
 * Renders a page on first use and answers queries on its text, images and links.
 * PdfPagePrivate::load() asks the document's source for one record, turns raster entries and
 * groups of black paths into images, and converts link areas to page fractions. Copies of a page
 * share the result through one private object, which the images point back to. Images stay in
 * device space while links are fractions, so imagesInRect() converts its rectangle and
 * linksInRect() does not. textInRect(), width() and height() ask the source directly and need no
 * load().
 */
#include "pdfpage.h"
#include "pdfbarcodeutil_p.h"
#include "pdfdocument_p.h"
#include "pdfimage_p.h"
#include "pdfpage_p.h"

#include <algorithm>
#include <limits>
#include <optional>

using namespace Trivaro;

namespace {

// Fractions of the page as displayed, turned into device coordinates.
QRectF toDeviceRect(const QRectF &box, double left, double top, double right, double bottom)
{
    // For a box 600 wide starting at 0, fractions 0.25 and 0.5 give 150 and 300.
    return QRectF(QPointF(box.left() + box.width() * left, box.top() + box.height() * top),
                  QPointF(box.left() + box.width() * right, box.top() + box.height() * bottom));
}

// Page boxes come from the file unchecked: one wider than an int of millimetres is clamped.
int toMillimetres(double points)
{
    // A width of 595 points is 209.9 millimetres and gives 209.
    const double millimetres = points * 25.4 / 72.0;
    // Written as a negation so that NaN gives 0 too.
    if (!(millimetres > 0.0)) {
        return 0;
    }
    return millimetres >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(millimetres);
}

// The page pointer is left null here; PdfPagePrivate::load() sets it once the images are in place,
// and until then PdfImagePrivate::load() gives no pixels.
PdfImage rasterImage(Internal::PdfRasterRecord &&record)
{
    auto d = new PdfImagePrivate;
    d->objectRef = PdfImageRef(record.objectNumber, record.generation, record.isMask ? PdfImageRef::Mask : PdfImageRef::Image);
    d->format = record.format;
    d->colours = std::move(record.colours);
    d->transform = record.transform;
    d->width = record.width;
    d->height = record.height;
    d->sourceWidth = record.sourceWidth;
    d->sourceHeight = record.sourceHeight;
    return PdfImagePrivate::create(d);
}

void addVectorPicture(const QVector<PdfVectorPicture::PathStroke> &strokes, const QTransform &transform, QVector<PdfImage> &images)
{
    const PdfVectorPicture picture(strokes, transform);
    // Counted before anything is rendered, so a group whose number of path elements fits no
    // barcode type costs no drawing and adds no image.
    if (!PdfBarcodeUtil::barcodeTypesForPathCount(picture.pathElementsCount(), BarcodeDecoder::Any)) {
        return;
    }
    auto d = new PdfImagePrivate;
    // The object reference stays null, so the picture is neither put in the document's cache nor
    // charged to its decoding budget.
    d->vectorPicture = picture;
    d->transform = transform;
    d->width = picture.width();
    d->height = picture.height();
    d->sourceWidth = picture.sourceWidth();
    d->sourceHeight = picture.sourceHeight();
    images.push_back(PdfImagePrivate::create(d));
}

// The recorded black paths that share a transformation, as vector pictures: a barcode printed as
// vector graphics is one such group.
void addVectorPictures(const QVector<Internal::PdfPathRecord> &paths, QVector<PdfImage> &images)
{
    using PathRecord = Internal::PdfPathRecord;
    // A path wrapped in its own save/restore pair belongs to the drawing around it.
    QVector<PathRecord> simplified;
    simplified.reserve(paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        // Save, path, restore becomes just the path. Left in, the markers would close the group at
        // each bar of a code whose bars are wrapped one by one.
        if (paths[i].type == PathRecord::SaveMarker && i + 2 < paths.size() && paths[i + 1].type == PathRecord::Path && paths[i + 2].type == PathRecord::RestoreMarker) {
            simplified.push_back(paths[i + 1]);
            i += 2;
        } else {
            simplified.push_back(paths[i]);
        }
    }

    std::optional<QTransform> groupTransform;
    QVector<PdfVectorPicture::PathStroke> group;
    const auto closeGroup = [&]() {
        if (!group.isEmpty()) {
            addVectorPicture(group, *groupTransform, images);
            group.clear();
            groupTransform.reset();
        }
    };
    for (const auto &record : qAsConst(simplified)) {
        if (record.type != PathRecord::Path) {
            closeGroup();
            continue;
        }
        // The first path after a marker sets the transformation of the whole group.
        if (!groupTransform) {
            groupTransform = record.transform;
        }
        if (record.transform == *groupTransform) {
            group.push_back({record.path, record.pen, record.brush});
        }
    }
    // Paths after the last marker have no marker to close their group.
    closeGroup();
}

}

const Internal::PdfDocumentSource *PdfPagePrivate::source() const
{
    return doc ? doc->source.get() : nullptr;
}

QRectF PdfPagePrivate::deviceBox() const
{
    return source() ? source()->deviceBox(pageIndex) : QRectF();
}

void PdfPagePrivate::load()
{
    if (loaded) {
        return;
    }
    // Set before rendering, so a page that fails is not rendered again and stays empty.
    loaded = true;

    Internal::PdfPageRecord record;
    if (!source() || !source()->renderPage(pageIndex, record)) {
        return;
    }
    images.reserve(record.images.size());
    for (auto &image : record.images) {
        images.push_back(rasterImage(std::move(image)));
    }
    addVectorPictures(record.paths, images);
    // Done after both kinds are added; raster images need the page to reach the document's cache
    // and source.
    for (auto &image : images) {
        PdfImagePrivate::get(image)->page = this;
    }
    text = std::move(record.text);
    for (const auto &link : qAsConst(record.links)) {
        links.push_back(PdfLink(link.first, link.second));
        // Uses the box recorded by the same rendering, which is the space the link areas are in.
        links.last().convertToPageRect(record.deviceBox);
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
    if (!d->source()) {
        return {};
    }
    return d->source()->textInRect(d->pageIndex, toDeviceRect(d->deviceBox(), left, top, right, bottom));
}

int PdfPage::imageCount() const
{
    d->load();
    return d->images.size();
}

PdfImage PdfPage::image(int index) const
{
    d->load();
    // An index out of range, negative included, gives an empty image.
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
    const QRectF rect = toDeviceRect(d->deviceBox(), left, top, right, bottom);
    QVariantList result;
    for (const auto &image : qAsConst(d->images)) {
        const auto transform = image.transform();
        // Tests only the point where the transformation puts the image's origin, edges included;
        // the image's extent plays no part.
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
        // Areas that merely touch the rectangle's edge do not count.
        if (link.area().intersects(rect)) {
            found.push_back(link);
        }
    }
    // Stable, so links with the same top keep the order in which they were recorded.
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
    // An empty page or an unreadable one gives 0.
    return d->source() ? toMillimetres(d->source()->displayedSize(d->pageIndex).width()) : 0;
}

int PdfPage::height() const
{
    return d->source() ? toMillimetres(d->source()->displayedSize(d->pageIndex).height()) : 0;
}
