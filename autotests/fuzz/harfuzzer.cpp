// HTTP archives: the responses the HAR reader finds, with all their fields, then the archive
// through the extraction engine, whose response nodes hand their bodies to probing.
#include "fuzzsetup.h"

#include "engine/extractorengine.h"
#include "http/harreader_p.h"
#include "http/httpresponse.h"

#include <QJsonDocument>

#include <cstdint>

using namespace Trivaro;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    Fuzz::useFuzzScripts();
    Fuzz::useSystemMimeDatabase();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    for (const auto &response : HarReader::readResponses(input)) {
        Fuzz::readProperties(response);
    }

    ExtractorEngine engine;
    engine.setData(input, u"capture.har");
    (void)QJsonDocument(engine.extract()).toJson(QJsonDocument::Compact);
    return 0;
}
