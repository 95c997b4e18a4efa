// The PDF processor through the extraction engine, as a caller hands over a PDF file: image
// nodes with their barcode scan, the text node, the extractors and the name refinement.
// ThoroughImageScan is on, as during a script's nested extraction, so that full-page images are
// taken and scanned without the size and aspect-ratio limits as well.
#include "fuzzsetup.h"

#include "engine/extractorengine.h"

#include <QJsonDocument>

#include <cstdint>

using namespace Trivaro;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    Fuzz::useFuzzScripts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ExtractorEngine engine;
    engine.setHints(ExtractorEngine::ThoroughImageScan);
    engine.setData(Fuzz::bytes(data, size), {}, u"application/pdf");
    (void)QJsonDocument(engine.extract()).toJson(QJsonDocument::Compact);
    return 0;
}
