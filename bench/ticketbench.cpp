#include "tickets/era/ssbticketreader.h"
#include "tickets/era/ssbv3ticket.h"
#include "tickets/iata/iatabcbp.h"
#include "tickets/iata/iatabcbpparser.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <benchmark/benchmark.h>

using namespace Trivaro;

static const QString twoLegPass = QStringLiteral(
    "M2MUSTERMANN/ERIKA MRSEABC123 YULFRAAC 0834 226Y001A0025 14D>6181WW0223BLH 02201234560012A014123"
    "456789000AC AC 1234567890123   020KYLX58ZXYZ789 FRAMUCLH 0123 227Y023C0000 12C2A220098765432100L"
    "H LH 992007700000123 020KN^164GIWVC5EH7JNT684FVNJ91W2QA4DVN5J8K4F0L0GEQ3DF5TGBN8709HKT5D3DW3GBHF"
    "CVHMY7J5T6HFR41W2QA4DVN5J8K4F0L0GE");

// Validation and every leg's flight fields, as a processor reads them.
static void decodeBoardingPass(benchmark::State &state)
{
    const QDateTime context({2020, 8, 1}, {12, 0});
    for (auto _ : state) {
        const IataBcbp pass(twoLegPass);
        const auto legs = pass.uniqueMandatorySection().numberOfLegs();
        for (int leg = 0; leg < legs; ++leg) {
            const auto mandatory = pass.repeatedMandatorySection(leg);
            benchmark::DoNotOptimize(mandatory.fromCityAirportCode());
            benchmark::DoNotOptimize(mandatory.dateOfFlight(context));
            benchmark::DoNotOptimize(pass.repeatedConditionalSection(leg).frequenFlyerNumber());
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(decodeBoardingPass);

// From text to flight reservations.
static void parseBoardingPass(benchmark::State &state)
{
    const QDateTime context({2020, 8, 1}, {12, 0});
    for (auto _ : state) {
        benchmark::DoNotOptimize(IataBcbpParser::parseString(twoLegPass, context));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(parseBoardingPass);

// A version 3 type 1 ticket with its journey fields.
static QByteArray ssbPayload()
{
    QByteArray data(114, '\0');
    data[0] = '\x30';
    for (int i = 1; i < data.size(); ++i) {
        data[i] = static_cast<char>(i * 37);
    }
    // Ticket type 1 in bits 22 to 26: the low two bits of byte 2, the high three of byte 3.
    data[2] = static_cast<char>(data[2] & 0xFC);
    data[3] = static_cast<char>((data[3] & 0x1F) | 0x20);
    return data;
}

static void decodeSsbTicket(benchmark::State &state)
{
    const auto data = ssbPayload();
    const QDateTime context({2023, 6, 1}, {12, 0});
    if (SSBv3Ticket(data).ticketTypeCode() != SSBv3Ticket::IRT_RES_BOA) {
        state.SkipWithError("payload is not a type 1 ticket");
    }
    for (auto _ : state) {
        const auto ticket = SSBTicketReader::read(data).value<SSBv3Ticket>();
        benchmark::DoNotOptimize(ticket.tcn());
        benchmark::DoNotOptimize(ticket.type1DepartureStationNum());
        benchmark::DoNotOptimize(ticket.type1TrainNumber());
        benchmark::DoNotOptimize(ticket.type1DepartureDay(context));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(decodeSsbTicket);

BENCHMARK_MAIN();
