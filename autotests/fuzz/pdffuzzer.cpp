// PDF documents: document information, then per page its text (whole and in rectangles), size,
// links and images: every raster image with each set of loading hints, through the image cache,
// its masks and colour maps, and every vector picture rendered.
#include "fuzzsetup.h"

#include "pdf/pdfbarcodeutil_p.h"
#include "pdf/pdfdocument.h"


#include <cstdint>
#include <memory>

using namespace Trivaro;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    return 0;
}

static void touch(PdfImage image)
{
    (void)image.sourceWidth();
    (void)image.sourceHeight();
    (void)image.objectId();
    (void)image.pathElementsCount();
    (void)PdfBarcodeUtil::barcodeTypesForImage(image, BarcodeDecoder::Any);

    // As the PDF processor asks first; a rejected colour image is not cached, so the second
    // request converts it in full, and the third is served from the cache.
    image.setLoadingHints(PdfImage::RejectColourImage | PdfImage::LoadAsGreyscale);
    const QImage grey = image.image();
    image.setLoadingHints(PdfImage::NoHint);
    (void)image.image();
    const QImage cached = image.image();
    if (image.hasAspectRatioTransform() && !grey.isNull()) {
        (void)image.applyAspectRatioTransform(grey);
    }
}

static void touch(const PdfPage &page)
{
    (void)page.width();
    (void)page.height();
    (void)page.text();
    (void)page.textInRect(0, 0, 1, 1);
    (void)page.textInRect(0.25, 0.5, 0.75, 1);
    for (int i = 0; i < page.imageCount(); ++i) {
        touch(page.image(i));
    }
    (void)page.imagesInRect(0, 0, 0.5, 1);
    for (const auto &value : page.linksInRect(0, 0, 1, 0.5)) {
        const auto link = value.value<PdfLink>();
        (void)link.url();
        (void)link.area();
    }
    (void)page.linksVariant();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    std::unique_ptr<PdfDocument> document(PdfDocument::fromData(input));
    if (!document) {
        return 0;
    }
    (void)document->title();
    (void)document->producer();
    (void)document->creator();
    (void)document->author();
    (void)document->creationTime();
    (void)document->modificationTime();
    (void)document->pagesVariant();
    for (int i = 0; i < document->pageCount(); ++i) {
        touch(document->page(i));
    }
    (void)document->text();
    return 0;
}
