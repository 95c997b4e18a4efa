// UIC 918.3 containers: the header, every record, and the records the parser interprets.
#include "tickets/uic9183/uic9183block.h"
#include "tickets/uic9183/uic9183parser.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Trivaro::Uic9183Parser parser;
    parser.parse(QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size)));
    for (auto block = parser.firstBlock(); !block.isNull(); block = block.nextBlock()) {
        (void)block.contentText();
    }
    return 0;
}
