// Image files through the extraction engine: the image processor's size check against the
// header, the decoding by Qt's image plugins (whatever format the data is), the barcode scan and
// the payload nodes below the image.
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
    // The image processor takes every format its plugins read, whatever the MIME type says.
    engine.setData(QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size)), {}, u"image/png");
    (void)QJsonDocument(engine.extract()).toJson(QJsonDocument::Compact);
    return 0;
}
