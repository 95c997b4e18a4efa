// Data of unknown type: the node factory probes every processor, and the MIME database guesses
// for what none claims, as for a file a program is handed without its name.
#include "fuzzsetup.h"

#include "engine/extractorengine.h"

#include <QJsonDocument>

#include <cstdint>

using namespace Trivaro;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    Fuzz::useSystemMimeDatabase();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ExtractorEngine engine;
    engine.setData(Fuzz::bytes(data, size));
    (void)QJsonDocument(engine.extract()).toJson(QJsonDocument::Compact);
    return 0;
}
