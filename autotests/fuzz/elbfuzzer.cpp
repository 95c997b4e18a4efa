// ERA ELB tickets: the input is the barcode content. A ticket that parses is read in full:
// every field of the header and both segments, and every date against context dates.
#include "fuzzsetup.h"
#include "reflectionwalk.h"

#include "tickets/era/elbticket.h"

#include <QByteArray>

#include <cstdint>
#include <limits>

using namespace Trivaro;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto bytes = Fuzz::bytes(data, size);
    if (!ELBTicket::maybeELBTicket(bytes)) {
        return 0;
    }
    const auto ticket = ELBTicket::parse(bytes);
    if (!ticket) {
        return 0;
    }
    Fuzz::ReflectionWalk walk;
    walk.dateTimes = {QDateTime(QDate(2023, 6, 15), QTime(8, 0)), QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC), QDateTime()};
    // Columns and widths inside, at and past the end of the data; -1 reads to the end.
    walk.integers = {0, 1, 35, 84, 85, 120, 121, -1, -2, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    walk.walk(QVariant::fromValue(*ticket));
    return 0;
}
