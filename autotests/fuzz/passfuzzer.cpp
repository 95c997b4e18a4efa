// Wallet passes: the input is read as a pass archive, and also as the pass.json of one, so
// that mutations reach the JSON reading past the archive's checksums. Every property of the
// pass, its barcodes, places and fields is read, then the wallet-pass processor runs on it
// with everything below it through the extraction engine.
#include "fuzzsetup.h"
#include "reflectionwalk.h"

#include "engine/extractorengine.h"
#include "platform/pass/pass.h"
#include "support/zipbuilder.h"

#include <QJsonDocument>
#include <QMetaObject>
#include <QMetaProperty>

#include <cstdint>
#include <memory>

using namespace Trivaro;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    Fuzz::useFuzzScripts();
    return 0;
}

static void readPass(const QByteArray &data)
{
    std::unique_ptr<Wallet::Pass> pass(Wallet::Pass::fromData(data));
    if (!pass) {
        return;
    }
    const Fuzz::ReflectionWalk walk;
    const QMetaObject *metaObject = pass->metaObject();
    for (int i = metaObject->propertyOffset(); i < metaObject->propertyCount(); ++i) {
        walk.walk(metaObject->property(i).read(pass.get()));
    }

    ExtractorEngine engine;
    engine.setData(data, {}, u"application/vnd.apple.pkpass");
    (void)QJsonDocument(engine.extract()).toJson(QJsonDocument::Compact);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    readPass(input);
    readPass(Test::ZipBuilder().addEntry({"pass.json", input, false}).build());
    return 0;
}
