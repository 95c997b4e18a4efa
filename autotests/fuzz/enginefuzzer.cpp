// Data of unknown type: the node factory probes every processor, and the MIME database guesses
// for what none claims, as for a file a program is handed without its name. The fuzz extractor
// scripts run on the nodes their filters match.
//
// A VDV CA certificate with the identity key (exponent 1, a modulus of 0xFF bytes) is installed,
// so that VDV barcodes in the input get past the certificate chain and reach the VDV processor.
#include "fuzzsetup.h"

#include "support/testresourcebundle.h"
#include "support/vdvtestpki.h"

#include "engine/extractorengine.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <cstdint>

using namespace Trivaro;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    Fuzz::useFuzzScripts();
    Fuzz::useSystemMimeDatabase();
    // Inputs that extractor scripts handle run them, and the script engine needs an application.
    static int argc = 1;
    static char name[] = "enginefuzzer";
    static char *argv[] = { name, nullptr };
    static QCoreApplication application(argc, argv);
    static Test::TestResourceBundle certificates;
    Test::IdentityPki::addCaCertificates(certificates);
    certificates.registerBundle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ExtractorEngine engine;
    engine.setData(Fuzz::bytes(data, size));
    (void)QJsonDocument(engine.extract()).toJson(QJsonDocument::Compact);
    return 0;
}
