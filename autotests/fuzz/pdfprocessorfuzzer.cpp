// The PDF processor through the extraction engine, as a caller hands over a PDF file: image
// nodes with their barcode scan, the text node, the extractors and the name refinement.
// ThoroughImageScan is on, as during a script's nested extraction, so that full-page images are
// taken and scanned without the size and aspect-ratio limits as well.
#include "engine/extractorengine.h"

#include <QJsonDocument>
#include <QLoggingCategory>

#include <cstdint>

using namespace Trivaro;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Diagnostics, ours and Qt's, cost more than the parsing they describe.
    QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro*=false\ndefault.warning=false"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ExtractorEngine engine;
    engine.setHints(ExtractorEngine::ThoroughImageScan);
    engine.setData(QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size)), {}, u"application/pdf");
    (void)QJsonDocument(engine.extract()).toJson(QJsonDocument::Compact);
    return 0;
}
