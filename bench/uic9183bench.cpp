/*
 * Times the stages of reading a UIC 918.3 ticket: parsing the container, reading its RCT2 layout,
 * reading the facts a ticket processor needs, and extraction through the engine. The helpers build
 * the input from the inside out: fields form a layout, records wrap the contents, and the joined
 * records are compressed behind a container header. Benchmarks that read from a parsed ticket
 * parse it once before timing, while the others start from the container bytes in each turn.
 */
#include "fcbrecords.h"
#include "uic9183facts.h"

#include "engine/extractorengine.h"
#include "tickets/uic9183/rct2ticket.h"
#include "tickets/uic9183/uic9183block.h"
#include "tickets/uic9183/uic9183head.h"
#include "tickets/uic9183/uic9183parser.h"
#include "tickets/uic9183/uic9183ticketlayout.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>
#include <zlib.h>

using namespace Trivaro;

// The four-digit length includes the record's own 12-byte header: six characters of id, two of
// version and four of length. The 41 bytes of U_HEAD content below give "0053". An id of another
// length would make that 12 wrong.
static QByteArray record(const char *id, const QByteArray &content, const QByteArray &version = "01")
{
    return QByteArray(id) + version + QByteArray::number(content.size() + 12).rightJustified(4, '0') + content;
}

// The length counts UTF-8 bytes, not characters: "MÜNCHEN HBF" has 11 characters but 12 bytes, so
// field(6, 34, 17, ...) gives "063401170" and "0012" before the text.
static QByteArray field(int row, int column, int width, const QString &text)
{
    const auto utf8 = text.toUtf8();
    return QByteArray::number(row).rightJustified(2, '0') + QByteArray::number(column).rightJustified(2, '0') + "01"
        + QByteArray::number(width).rightJustified(2, '0') + "0" + QByteArray::number(utf8.size()).rightJustified(4, '0') + utf8;
}

// A reservation ticket as a railway prints it: header, RCT2 layout, a vendor record and,
// with @p flex, FCB data.
static QByteArray typicalContainer(bool flex = false)
{
    const QByteArray head = QByteArray("1080ABC123-1") + QByteArray(12, '\0') + "2012202309410DEEN";
    // Fifteen fields, the number written as "0015" after "RCT2" below; adding or removing one
    // means changing it there.
    const QByteArray fields = field(0, 14, 38, QStringLiteral("FAHRSCHEIN+RESERVIERUNG")) + field(0, 52, 19, QStringLiteral("MUSTERMANN/ERIKA"))
        + field(1, 0, 80, QStringLiteral("Erwachsene: 1")) + field(3, 1, 48, QStringLiteral("VOM 24.12.23 BIS 23.01.24"))
        + field(6, 1, 5, QStringLiteral("02.01")) + field(6, 7, 5, QStringLiteral("08:15")) + field(6, 13, 17, QStringLiteral("BERLIN HBF"))
        + field(6, 34, 17, QStringLiteral("MÜNCHEN HBF")) + field(6, 52, 5, QStringLiteral("02.01")) + field(6, 58, 5, QStringLiteral("12:41"))
        + field(6, 66, 5, QStringLiteral("2")) + field(7, 12, 18, QStringLiteral("*****")) + field(7, 34, 17, QStringLiteral("*****"))
        + field(8, 0, 72, QStringLiteral("ZUG 12345 ICE WAGEN 7 PLATZ 45, 46")) + field(12, 0, 72, QStringLiteral("Preis: 49,90 EUR"));
    // Unlike in record(), the length covers the content alone: id 014 with "S2" becomes
    // "S0140002S2".
    const auto subBlock = [](const char *id, const QByteArray &content) {
        return 'S' + QByteArray(id) + QByteArray::number(content.size()).rightJustified(4, '0') + content;
    };
    const QByteArray vendorRecord = "101" + QByteArray("0201202423012024ABCDEF1234") + "03" + subBlock("001", "Flexpreis") + subBlock("014", "S2")
        + subBlock("015", "Berlin Hbf") + subBlock("016", "Muenchen Hbf") + subBlock("023", "MUSTERMANN ERIKA") + subBlock("035", "8011160")
        + subBlock("036", "8000261");
    auto payload = record("U_HEAD", head) + record("U_TLAY", "RCT20015" + fields) + record("0080BL", vendorRecord, "03");
    if (flex) {
        payload += record("U_FLEX", Bench::reservationRecord(1), "13");
    }

    // compressBound gives the largest size the result can have, so the buffer is big enough.
    // compress2 then sets size to the bytes really written, and resize drops the unused rest.
    uLongf size = compressBound(uLong(payload.size()));
    QByteArray stream(int(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(stream.data()), &size, reinterpret_cast<const Bytef *>(payload.constData()), uLong(payload.size()), 6);
    stream.resize(int(size));
    // The 14-character prefix and 50 filler bytes put the stream length at offset 64 and the
    // stream at 68. The length has four digits, so the stream must stay below 10000 bytes.
    return "#UT01108000001" + QByteArray(50, '\0') + QByteArray::number(stream.size()).rightJustified(4, '0') + stream;
}

static void parseContainer(benchmark::State &state)
{
    const auto data = typicalContainer();
    for (auto _ : state) {
        Uic9183Parser parser;
        parser.parse(data);
        benchmark::DoNotOptimize(parser.findBlock("0080BL"));
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(parseContainer);

static void readRct2Layout(benchmark::State &state)
{
    Uic9183Parser parser;
    parser.parse(typicalContainer());
    for (auto _ : state) {
        Rct2Ticket ticket(Uic9183TicketLayout(parser.findBlock(Uic9183TicketLayout::RecordId)));
        // The layout gives travel dates as day and month only, such as 02.01, so the ticket needs
        // a date to complete them; the header's 20.12.2023 09:41 supplies it.
        ticket.setContextDate(Uic9183Head(parser.findBlock(Uic9183Head::RecordId)).issuingDateTime());
        benchmark::DoNotOptimize(ticket.outboundDepartureStation());
        benchmark::DoNotOptimize(ticket.outboundArrivalStation());
        benchmark::DoNotOptimize(ticket.outboundDepartureTime());
        benchmark::DoNotOptimize(ticket.outboundArrivalTime());
        benchmark::DoNotOptimize(ticket.trainNumber());
        benchmark::DoNotOptimize(ticket.coachNumber());
        benchmark::DoNotOptimize(ticket.seatNumber());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(readRct2Layout);

// Every fact, as the ticket processor reads them for one ticket.
static void readTicketFacts(benchmark::State &state)
{
    Uic9183Parser parser;
    parser.parse(typicalContainer(true));
    // Without decoded FCB data the loop would time a smaller job and still report a result.
    if (!parser.block(QStringLiteral("U_FLEX")).isValid()) {
        state.SkipWithError("FCB data not decoded");
        return;
    }
    for (auto _ : state) {
        readEveryTicketFact(parser);
        benchmark::DoNotOptimize(parser.rct2Ticket());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(readTicketFacts);

// Parsing includes the one decode of U_FLEX.
static void parseContainerWithFcb(benchmark::State &state)
{
    const auto data = typicalContainer(true);
    for (auto _ : state) {
        Uic9183Parser parser;
        parser.parse(data);
        benchmark::DoNotOptimize(parser.isValid());
    }
    // Counts compressed bytes. The container here is larger than in parseContainer, so compare
    // times rather than byte rates to see what the FCB data adds.
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(parseContainerWithFcb);

// The ticket processor through the engine: the node from the raw bytes, its date, and the
// reservations of layout and FCB data.
static void extractTicket(benchmark::State &state)
{
    const auto data = typicalContainer(true);
    ExtractorEngine engine;
    engine.setData(data);
    // This first extraction proves that the ticket yields a reservation, and keeps first-use costs
    // out of the timed loop.
    if (engine.extract().isEmpty()) {
        state.SkipWithError("no reservation extracted");
        return;
    }
    for (auto _ : state) {
        engine.setData(data);
        benchmark::DoNotOptimize(engine.extract());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(extractTicket);

BENCHMARK_MAIN();
