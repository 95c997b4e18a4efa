// Image files through the extraction engine: the image processor's size check against the
// header, the decoding by Qt's image plugins (whatever format the data is), the barcode scan and
// the payload nodes below the image.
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
    // The image processor takes every format its plugins read, whatever the MIME type says.
    engine.setData(Fuzz::bytes(data, size), {}, u"image/png");
    (void)QJsonDocument(engine.extract()).toJson(QJsonDocument::Compact);
    return 0;
}
