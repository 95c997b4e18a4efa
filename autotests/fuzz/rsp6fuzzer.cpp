// RSP-6 ticket texts: the decoder as scripts call it. An input that does not start like a
// ticket ("06") is taken as the RSA block and written as the base-26 payload of a ticket of
// the issuer "ZZ", whose one key is the identity (exponent 1, a modulus of 0xFF bytes), so that
// mutations reach the padding checks.
#include "fuzzsetup.h"

#include "tickets/rsp6/rsp6decoder.h"

#include <QByteArray>
#include <QResource>
#include <QtEndian>

#include <algorithm>
#include <cstdint>

using namespace Trivaro;

namespace {

// rcc -binary -no-compress framing of a bundle with the one file
// /org.norvel.orvenna/trivaro/rsp6/keys/ZZ.json of 193 bytes.
const QByteArray &keyBundle()
{
    static const QByteArray bundle = []() -> QByteArray {
        const QByteArray keyFile = "[{\"n\":\"" + QByteArray(128, '\xFF').toBase64() + "\",\"e\":\"AQ==\"}]";
        QByteArray size(4, '\0');
        qToBigEndian<quint32>(keyFile.size(), size.data());
        return QByteArray::fromHex("71726573000000030000014b00000018000000dd00000000") + size + keyFile
            + QByteArray::fromHex(
                "001206076e81006f00720067002e006e006f007200760065006c002e006f007200760065006e006e006100070b90c86f"
                "007400720069007600610072006f000400079a360072007300700036000400071d03006b00650079007300070fd51afe"
                "005a005a002e006a0073006f006e00000000000200000001000000010000000000000000000000000002000000010000"
                "000200000000000000000000002a0002000000010000000300000000000000000000003e000200000001000000040000"
                "0000000000000000004c0002000000010000000500000000000000000000005a00000000000100000000000001a29b30"
                "1ca4");
    }();
    return bundle;
}

// The ticket holds the RSA input's bytes in reverse order as a base-26 number, least
// significant digit first.
QByteArray ticketText(QByteArray number)
{
    std::reverse(number.begin(), number.end());
    QByteArray digits;
    while (std::any_of(number.begin(), number.end(), [](char c) { return c != 0; })) {
        unsigned int remainder = 0;
        for (auto &byte : number) {
            const auto value = remainder * 256 + uint8_t(byte);
            byte = char(value / 26);
            remainder = value % 26;
        }
        digits.append(char('A' + remainder));
    }
    return QByteArray("06FUZZTICKET0ZZ") + digits.leftJustified(5, 'A');
}

}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    QResource::registerResource(reinterpret_cast<const uchar *>(keyBundle().constData()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    if (input.startsWith("06")) {
        (void)Rsp6Decoder::decode(input);
    } else if (size <= 256) {
        // Larger blocks exceed the modulus anyway; the base-26 conversion is quadratic.
        (void)Rsp6Decoder::decode(ticketText(input));
    }
    return 0;
}
