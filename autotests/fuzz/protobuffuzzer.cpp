// Protocol-buffers stream reader: every field of a message read the way a script would, with
// length-delimited fields read both as text and as sub-messages.
#include "fuzzsetup.h"

#include "tickets/protobuf/protobufstreamreader.h"

#include <QByteArray>

#include <cstdint>

using namespace Trivaro;

namespace {

constexpr int MaxDepth = 32;

void walk(ProtobufStreamReader reader, int depth)
{
    while (!reader.atEnd()) {
        (void)reader.fieldNumber();
        switch (reader.wireType()) {
        case ProtobufStreamReader::VARINT:
            (void)reader.readVarintField();
            break;
        case ProtobufStreamReader::LEN: {
            auto copy = reader;
            (void)copy.readString();
            auto subMessage = reader.readSubMessage();
            if (depth < MaxDepth) {
                walk(subMessage, depth + 1);
            }
            break;
        }
        default:
            reader.skip();
            break;
        }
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
    walk(ProtobufStreamReader(input), 0);

    // skip() alone must get through any message too.
    ProtobufStreamReader skipping(input.constData(), input.size());
    while (!skipping.atEnd()) {
        skipping.skip();
    }
    return 0;
}
