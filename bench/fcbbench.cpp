/*
 * Times the decoding of FCB ticket data from unaligned PER bits, for valid records and for hostile
 * ones. Each benchmark passes its bytes to decode(), along with whether they should decode without
 * error; that is checked once before the timed loop.
 */
#include "fcbrecords.h"

#include "tickets/asn1/bitview_p.h"
#include "tickets/asn1/uperdecoder_p.h"
#include "tickets/era/fcb/fcbticket.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

#include <benchmark/benchmark.h>


using namespace Trivaro;
using namespace Trivaro::Bench;

namespace {

// Nested routes as deep as 4 KB allow.
QByteArray deepRoutes()
{
    Bits bits;
    bits.bit(false).map(4, {1}).bit(false).map(14, {}).number(0, 20);
    bits.number(1, 8).bit(false).bit(false).bit(false).number(2, 4);
    bits.bit(false).map(38, {16}).bit(false).number(1, 8).bit(false).number(1, 3);
    // Each level adds 1 + 9 + 8 = 18 bits. After the 107 bits written above, 1814 levels fit below
    // 32,768 bits, giving 4095 bytes. The data ends while routes are still open, so decoding must
    // report an error.
    while (bits.count() + 18 <= 4096 * 8) {
        bits.bit(false).map(9, {4}).number(1, 8);
    }
    return bits.data();
}

void decode(benchmark::State &state, const QByteArray &data, bool wellFormed)
{
    UPERDecoder check(BitView(data.constData(), data.size()));
    Fcb::UicRailTicketData().decode(check);
    // Equality means the wrong outcome: an error in a well-formed record, or none in a hostile
    // one.
    if (check.hasError() == wellFormed) {
        state.SkipWithError(wellFormed ? check.errorMessage().constData() : "hostile input decoded without error");
        return;
    }
    for (auto _ : state) {
        // Reading uses up the decoder, so every iteration needs a new one at the first bit.
        UPERDecoder decoder(BitView(data.constData(), data.size()));
        Fcb::UicRailTicketData ticket;
        ticket.decode(decoder);
        benchmark::DoNotOptimize(ticket);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}

}

static void decodeReservation(benchmark::State &state)
{
    decode(state, reservationRecord(1), true);
}
BENCHMARK(decodeReservation);

// As large as a container's payload can be.
static void decodeReservations4K(benchmark::State &state)
{
    int documents = 1;
    // Tries one more reservation until the record would pass 4096 bytes, which leaves the largest
    // count that fits.
    while (reservationRecord(documents + 1).size() <= 4096) {
        ++documents;
    }
    decode(state, reservationRecord(documents), true);
}
BENCHMARK(decodeReservations4K);

// Hostile input: random bits announce long lists and strings everywhere.
static void decodeRandom4K(benchmark::State &state)
{
    // The fixed seed gives the same bytes in every run, so results stay comparable.
    QRandomGenerator random(918);
    QByteArray data(4096, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
    decode(state, data, false);
}
BENCHMARK(decodeRandom4K);

static void decodeDeepRoutes(benchmark::State &state)
{
    decode(state, deepRoutes(), false);
}
BENCHMARK(decodeDeepRoutes);

BENCHMARK_MAIN();
