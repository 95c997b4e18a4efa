/*
 * Times the decoding of sample UIC 918.3 tickets, once through the typed views of their records
 * and once through the parser alone. Both benchmarks load the files before the timed loop, which
 * keeps disk access out of the figures, and report an error when there are none. Each ticket gets
 * a fresh parser, and the block, layout and fact readers take their data from it after parse() has
 * run. The time zone and the message handler belong to the whole process, so scope guards change
 * them for one benchmark run and restore them when it returns.
 */
#include "uic9183facts.h"

#include "tickets/era/fcb/fcbticket.h"
#include "tickets/uic9183/rct2ticket.h"
#include "tickets/uic9183/uic9183block.h"
#include "tickets/uic9183/uic9183head.h"
#include "tickets/uic9183/uic9183header.h"
#include "tickets/uic9183/uic9183parser.h"
#include "tickets/uic9183/uic9183ticketlayout.h"
#include "tickets/uic9183/vendor0080blblock.h"
#include "tickets/uic9183/vendor0080vublock.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>
#include <QVector>

#include <benchmark/benchmark.h>

#include <ctime>

using namespace Trivaro;

namespace {

// The real sample tickets beside the project; empty when they are absent.
QVector<QByteArray> samples()
{
    QVector<QByteArray> result;
    const QDir dir(QStringLiteral(TRIVARO_CORPORA_DIR "/uic9183-samples"));
    // Sorting by name keeps the ticket order the same from run to run. A missing directory lists
    // no files and so gives an empty result.
    for (const auto &name : dir.entryList({QStringLiteral("*.raw")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        // A file that cannot be opened is left out, so the item counts below cover only tickets
        // that were read.
        if (file.open(QIODevice::ReadOnly)) {
            result.push_back(file.readAll());
        }
    }
    return result;
}

// Local time depends on TZ: unset, the C library consults /etc/localtime for every conversion.
class TimeZoneScope
{
public:
    // A null zone stands for TZ unset. The initialiser list saves the old state before the body
    // changes it.
    explicit TimeZoneScope(const char *zone)
        : m_wasSet(qEnvironmentVariableIsSet("TZ"))
        , m_previous(qgetenv("TZ"))
    {
        zone ? qputenv("TZ", zone) : qunsetenv("TZ");
        // The C library may go on using the zone it read earlier, so it is made to look at TZ
        // again; the destructor does the same after restoring the variable.
        tzset();
    }
    ~TimeZoneScope()
    {
        m_wasSet ? qputenv("TZ", m_previous) : qunsetenv("TZ");
        tzset();
    }

private:
    // Needed beside the value because qgetenv() returns an empty array both for an unset variable
    // and for an empty one.
    bool m_wasSet;
    QByteArray m_previous;
};

// The samples use a station code table that the decoder warns about on every station fact;
// the warnings are formatted as always, then dropped instead of written to the terminal.
class DroppedMessages
{
public:
    // Installing a handler returns the one it replaces, which the destructor puts back. The lambda
    // must stay free of captures to convert to the plain function pointer Qt takes.
    DroppedMessages()
        : m_previous(qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {}))
    {
    }
    ~DroppedMessages()
    {
        qInstallMessageHandler(m_previous);
    }

private:
    QtMessageHandler m_previous;
};

// Without a valid layout the RCT2 getters are not run at all, so such a ticket costs less here.
// The result of rct2.isValid() is timed like the other values and does not gate the getters after
// it.
void readLayout(const Uic9183Parser &parser)
{
    const auto layout = parser.ticketLayout();
    if (!layout.isValid()) {
        return;
    }
    benchmark::DoNotOptimize(layout.type());
    benchmark::DoNotOptimize(layout.size());
    const auto rct2 = parser.rct2Ticket();
    benchmark::DoNotOptimize(rct2.isValid());
    benchmark::DoNotOptimize(rct2.firstDayOfValidity());
    benchmark::DoNotOptimize(rct2.type());
    benchmark::DoNotOptimize(rct2.title());
    benchmark::DoNotOptimize(rct2.passengerName());
    benchmark::DoNotOptimize(rct2.outboundDepartureTime());
    benchmark::DoNotOptimize(rct2.outboundArrivalTime());
    benchmark::DoNotOptimize(rct2.outboundDepartureStation());
    benchmark::DoNotOptimize(rct2.outboundArrivalStation());
    benchmark::DoNotOptimize(rct2.outboundClass());
    benchmark::DoNotOptimize(rct2.returnDepartureTime());
    benchmark::DoNotOptimize(rct2.returnArrivalTime());
    benchmark::DoNotOptimize(rct2.returnDepartureStation());
    benchmark::DoNotOptimize(rct2.returnArrivalStation());
    benchmark::DoNotOptimize(rct2.returnClass());
    benchmark::DoNotOptimize(rct2.trainNumber());
    benchmark::DoNotOptimize(rct2.coachNumber());
    benchmark::DoNotOptimize(rct2.seatNumber());
}

void readVendorRecords(const Uic9183Parser &parser)
{
    const Vendor0080BLBlock bl(parser.findBlock(Vendor0080BLBlock::RecordId));
    for (int i = 0; i < bl.orderBlockCount(); ++i) {
        const auto order = bl.orderBlock(i);
        benchmark::DoNotOptimize(order.validFrom());
        benchmark::DoNotOptimize(order.validTo());
        benchmark::DoNotOptimize(order.serialNumber());
    }
    // The sub-blocks form a chain with no count: each one yields its successor, and a null block
    // ends the walk.
    for (auto subBlock = bl.firstBlock(); !subBlock.isNull(); subBlock = subBlock.nextBlock()) {
        benchmark::DoNotOptimize(subBlock.toString());
    }

    const Vendor0080VUBlock vu(parser.findBlock(Vendor0080VUBlock::RecordId));
    if (!vu.isValid()) {
        return;
    }
    const auto common = vu.commonData();
    benchmark::DoNotOptimize(common.terminalNumber());
    benchmark::DoNotOptimize(common.samNumber());
    benchmark::DoNotOptimize(common.numberOfPersons());
    // The count is read from the record itself, so a null ticket ends the loop early: with a count
    // of 3 and a null ticket at index 1, only ticket 0 is read.
    for (int i = 0; i < common.numberOfTickets(); ++i) {
        const auto ticket = vu.ticketData(i);
        if (ticket.isNull()) {
            break;
        }
        benchmark::DoNotOptimize(ticket.authorizationNumber());
        benchmark::DoNotOptimize(ticket.kvpOrgId());
        benchmark::DoNotOptimize(ticket.productNumber());
        benchmark::DoNotOptimize(ticket.pvOrgId());
        benchmark::DoNotOptimize(ticket.validFrom());
        benchmark::DoNotOptimize(ticket.validUntil());
        benchmark::DoNotOptimize(ticket.price());
        benchmark::DoNotOptimize(ticket.samSequnceNumber());
        benchmark::DoNotOptimize(ticket.areaListLength());
    }
}

// Everything a ticket holds: the container and its header, every record through its typed
// view, and the facts the parser derives from them, as the ticket processor reads them.
void decodeFully(const QByteArray &data)
{
    // Being local, the parser carries nothing over from one ticket to the next. Its validity is
    // not tested here; the head, layout, VU and U_FLEX reads each have their own isValid() check.
    Uic9183Parser parser;
    parser.parse(data);

    const auto header = parser.header();
    benchmark::DoNotOptimize(header.messageType());
    benchmark::DoNotOptimize(header.signerCompanyCode());
    benchmark::DoNotOptimize(header.signatureKeyId());
    benchmark::DoNotOptimize(header.compressedMessageSize());

    const Uic9183Head head(parser.findBlock(Uic9183Head::RecordId));
    if (head.isValid()) {
        benchmark::DoNotOptimize(head.issuerCompanyCodeNumeric());
        benchmark::DoNotOptimize(head.issuerCompanyCodeString());
        benchmark::DoNotOptimize(head.ticketKey());
        benchmark::DoNotOptimize(head.issuingDateTime());
        benchmark::DoNotOptimize(head.flags());
        benchmark::DoNotOptimize(head.primaryLanguage());
        benchmark::DoNotOptimize(head.secondaryLanguage());
    }
    readLayout(parser);
    readVendorRecords(parser);

    const auto fcb = parser.block(QStringLiteral("U_FLEX")).value<Fcb::UicRailTicketData>();
    if (fcb.isValid()) {
        benchmark::DoNotOptimize(fcb.issuingDetail().issueingDateTime());
    }

    readEveryTicketFact(parser);
}

}

// The thirteen sample tickets, decoded in full, once with TZ unset (the usual desktop) and
// once with a zone named.
static void decodeSamples(benchmark::State &state, const char *zone)
{
    const auto tickets = samples();
    if (tickets.isEmpty()) {
        state.SkipWithError("UIC 918.3 samples not available");
        // SkipWithError() only marks the run as failed and does not leave the function, hence the
        // return.
        return;
    }
    // Both guards live outside the timed loop, so their setup is not measured, and they end in
    // reverse order: first the message handler comes back, then TZ.
    const TimeZoneScope timeZone(zone);
    const DroppedMessages messages;
    for (auto _ : state) {
        for (const auto &data : tickets) {
            decodeFully(data);
        }
    }
    // One iteration decodes the whole set, so 100 iterations over 13 tickets count as 1300 items
    // and the reported rate is per ticket.
    state.SetItemsProcessed(state.iterations() * tickets.size());
}
BENCHMARK_CAPTURE(decodeSamples, tzUnset, nullptr);
BENCHMARK_CAPTURE(decodeSamples, tzBerlin, "Europe/Berlin");

// The share of the container itself: header, inflating the records and decoding U_FLEX.
static void parseSamples(benchmark::State &state)
{
    const auto tickets = samples();
    if (tickets.isEmpty()) {
        state.SkipWithError("UIC 918.3 samples not available");
        return;
    }
    // No time zone guard here: this benchmark runs under whatever TZ the process was started with.
    const DroppedMessages messages;
    for (auto _ : state) {
        for (const auto &data : tickets) {
            Uic9183Parser parser;
            parser.parse(data);
            benchmark::DoNotOptimize(parser.isValid());
        }
    }
    state.SetItemsProcessed(state.iterations() * tickets.size());
}
BENCHMARK(parseSamples);

BENCHMARK_MAIN();
