// RSP-6 ticket texts: the decoder as scripts call it. An input that does not start like a
// ticket ("06") is taken as the RSA block and written as the base-26 payload of a ticket of
// the issuer "ZZ", whose one key is the identity (exponent 1, a modulus of 0xFF bytes), so that
// mutations reach the padding checks.
#include "fuzzsetup.h"

#include "support/rsp6ticket.h"
#include "support/testresourcebundle.h"

#include "tickets/rsp6/rsp6decoder.h"

#include <QByteArray>
#include <cstdint>

using namespace Trivaro;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    static Test::TestResourceBundle keys;
    keys.addFile(QStringLiteral("/org.norvel.orvenna/trivaro/rsp6/keys/ZZ.json"),
                 "[{\"n\":\"" + QByteArray(128, '\xFF').toBase64() + "\",\"e\":\"AQ==\"}]");
    keys.registerBundle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    if (input.startsWith("06")) {
        (void)Rsp6Decoder::decode(input);
    } else if (size <= 256) {
        // Larger blocks exceed the modulus anyway; the base-26 conversion is quadratic.
        (void)Rsp6Decoder::decode(Test::Rsp6Ticket::text(input, "ZZ"));
    }
    return 0;
}
