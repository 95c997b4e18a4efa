#pragma once

#include "trivaro_export.h"

#include "engine/extractordocumentprocessor.h"

#include <QDateTime>

namespace Trivaro {

class PdfDocument;
struct BarcodeScanContext;

/// PDF documents ("application/pdf") of up to 10 pages and 10,000,000 bytes: one image node per
/// image that may hold a barcode, scanned right away, and one text node with the whole text.
class TRIVARO_AUTOTEST_EXPORT PdfDocumentProcessor : public ExtractorDocumentProcessor
{
public:
    bool canHandle(const QByteArray &data, QStringView fileName) const override;
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override;
    ExtractorDocumentNode nodeFromContent(const QVariant &content) const override;
    void expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
    /// Spells person names in the results as the document's text does.
    void refineResults(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override;
    QJSValue contentForScript(const ExtractorDocumentNode &node, QJSEngine *engine) const override;
    void releaseContent(ExtractorDocumentNode &node) const override;

    /// Appends the image nodes of every page, then the text node, which is always the last child.
    void expandWith(ExtractorDocumentNode &node, const BarcodeScanContext &context) const;

    /// The date the document information gives for it; invalid when that date is implausible.
    static QDateTime contextDateTime(const PdfDocument *document);
};

}
