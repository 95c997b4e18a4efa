// ERA SSB tickets: the input is the barcode content. The reader picks the version; each
// version's ticket is also built directly, and every bit field, text and date is read.
#include "fuzzsetup.h"
#include "reflectionwalk.h"

#include "tickets/era/ssbticketreader.h"
#include "tickets/era/ssbv1ticket.h"
#include "tickets/era/ssbv2ticket.h"
#include "tickets/era/ssbv3ticket.h"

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
    Fuzz::ReflectionWalk walk;
    walk.dateTimes = {QDateTime(QDate(2023, 1, 20), QTime(8, 0)), QDateTime(QDate(2029, 12, 31), QTime(23, 0), Qt::UTC), QDateTime()};
    // Bit positions and lengths inside, at and past the end of the data.
    walk.integers = {0, 4, 6, 63, 64, -1, 8 * bytes.size() - 8, 8 * bytes.size() - 1, std::numeric_limits<int>::max(),
                     std::numeric_limits<int>::min()};

    walk.walk(SSBTicketReader::read(bytes));
    for (const auto &ticket : {QVariant::fromValue(SSBv1Ticket(bytes)), QVariant::fromValue(SSBv2Ticket(bytes)), QVariant::fromValue(SSBv3Ticket(bytes))}) {
        walk.walk(ticket);
    }
    return 0;
}
