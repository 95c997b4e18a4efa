// BER elements: the tree under every top-level element, walked through first(), next() and
// find() the way the VDV code walks certificates and tickets; lengths written read back.
#include "fuzzsetup.h"

#include "tickets/asn1/berelement.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace Trivaro;

namespace {

// Deeper nesting than any VDV structure; keeps the harness itself from recursing without end.
constexpr int MaxDepth = 32;

void walk(const BER::Element &element, int depth)
{
    (void)element.type();
    (void)element.typeSize();
    (void)element.lengthSize();
    (void)QByteArray(element.rawData(), element.size());
    (void)QByteArray(element.contentData(), element.contentSize());
    (void)element.find(0x5F4E);
    if (depth >= MaxDepth) {
        return;
    }
    for (auto child = element.first(); child.isValid(); child = child.next()) {
        walk(child, depth + 1);
    }
}

// A length written reads back: in the shortest form, as an element around that much content
// where the reader takes that many length bytes.
void checkSizeRoundTrip(quint32 size)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    BER::Element::writeSize(&out, size);
    const QByteArray length = out.data();
    int valueBytes = 0;
    for (quint32 rest = size; rest != 0; rest >>= 8) {
        ++valueBytes;
    }
    const int expectedSize = size < 0x80 ? 1 : 1 + valueBytes;
    if (length.size() != expectedSize) {
        std::abort();
    }
    if (size > 0xFFFF) {
        return;
    }
    const QByteArray element = "\x04" + length + QByteArray(int(size), '\x5A');
    const BER::Element parsed(element);
    if (!parsed.isValid() || parsed.type() != 0x04 || parsed.lengthSize() != length.size() || parsed.contentSize() != int(size)
        || parsed.size() != element.size()) {
        std::abort();
    }
}

}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    for (auto element = BER::Element(input); element.isValid(); element = element.next()) {
        walk(element, 0);
    }
    // A window that ends inside the data, as a parent's content does.
    if (input.size() > 2) {
        walk(BER::Element(input, 1, input.size() / 2), 0);
    }

    if (size >= 4) {
        checkSizeRoundTrip(quint32(data[0]) << 24 | quint32(data[1]) << 16 | quint32(data[2]) << 8 | data[3]);
        checkSizeRoundTrip(quint32(data[2]) << 8 | data[3]);
    }
    return 0;
}
