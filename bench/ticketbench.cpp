/*
 * Times two ticket decoders from raw input: IATA boarding pass text, read field by field or turned
 * into reservations, and an SSB barcode payload. Two of the boarding pass benchmarks run over the
 * eight sample passes and two over a single two-leg pass; in each pair one reads fields and the
 * other calls the full parser. Inputs and context dates are made before the timed loops. The
 * program also has a second mode, which writes the sample passes to a file and runs no benchmark.
 */
#include "tickets/era/ssbticketreader.h"
#include "tickets/era/ssbv3ticket.h"
#include "tickets/iata/iatabcbp.h"
#include "tickets/iata/iatabcbpparser.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QVariant>
#include <QVector>

#include <benchmark/benchmark.h>

#include <cstring>

using namespace Trivaro;

// The same text as the fourth entry of boardingPassKinds. The literal is split at arbitrary
// places, and its blanks are part of fixed-width fields. Hexadecimal sizes tie the text together:
// 4D after the first leg's "1" covers the 77 characters from ">" to "LX58Z", 2C in the second leg
// covers 44, and 64 after "^1" covers the 100 characters of security data. An edit that changes a
// length has to change the size in front of it too.
static const QString twoLegPass = QStringLiteral(
    "M2MUSTERMANN/ERIKA MRSEABC123 YULFRAAC 0834 226Y001A0025 14D>6181WW0223BLH 02201234560012A014123"
    "456789000AC AC 1234567890123   020KYLX58ZXYZ789 FRAMUCLH 0123 227Y023C0000 12C2A220098765432100L"
    "H LH 992007700000123 020KN^164GIWVC5EH7JNT684FVNJ91W2QA4DVN5J8K4F0L0GEQ3DF5TGBN8709HKT5D3DW3GBHF"
    "CVHMY7J5T6HFR41W2QA4DVN5J8K4F0L0GE");

// The eight kinds of boarding pass of the decoder's tests: the implementation guide's example,
// one to four legs, with and without conditional and security items.
static const char *const boardingPassKinds[] = {
    "M1DESMARAIS/LUC       EABC123 YULFRAAC 0834 226F001A0025 100",
    "M1DESMARAIS/LUC       EABC123 YULFRAAC 0834 226Y001A0025 106>60000",
    "M1MUSTERMANN/ERIKA MRSEABC123 YULFRAAC 0834 226Y001A0025 14D>6181WW0223BLH 02201234560012A014123"
    "456789000AC AC 1234567890123   020KYLX58Z^164GIWVC5EH7JNT684FVNJ91W2QA4DVN5J8K4F0L0GEQ3DF5TGBN87"
    "09HKT5D3DW3GBHFCVHMY7J5T6HFR41W2QA4DVN5J8K4F0L0GE",
    "M2MUSTERMANN/ERIKA MRSEABC123 YULFRAAC 0834 226Y001A0025 14D>6181WW0223BLH 02201234560012A014123"
    "456789000AC AC 1234567890123   020KYLX58ZXYZ789 FRAMUCLH 0123 227Y023C0000 12C2A220098765432100L"
    "H LH 992007700000123 020KN^164GIWVC5EH7JNT684FVNJ91W2QA4DVN5J8K4F0L0GEQ3DF5TGBN8709HKT5D3DW3GBHF"
    "CVHMY7J5T6HFR41W2QA4DVN5J8K4F0L0GE",
    "M3MUSTERMANN/ERIKA MRSEABC123 YULFRAAC 0834 226Y001A0025 14D>6181WW0223BLH 02201234560012A014123"
    "456789000AC AC 1234567890123   020KYLX58ZXYZ789 FRAMUCLH 0123 227Y023C0000 12C2A220098765432100L"
    "H LH 992007700000123 020KNQWE456 MUCLISTP 1745 366Y104F0107 12F2A047555555555500TP              "
    "      020KYABC^164GIWVC5EH7JNT684FVNJ91W2QA4DVN5J8K4F0L0GEQ3DF5TGBN8709HKT5D3DW3GBHFCVHMY7J5T6HF"
    "R41W2QA4DVN5J8K4F0L0GE",
    "M4MUSTERMANN/ERIKA MRSEABC123 YULFRAAC 0834 226Y001A0025 14D>6181WW0223BLH 02201234560012A014123"
    "456789000AC AC 1234567890123   020KYLX58ZXYZ789 FRAMUCLH 0123 227Y023C0000 12C2A220098765432100L"
    "H LH 992007700000123 020KNQWE456 MUCLISTP 1745 366Y104F0107 12F2A047555555555500TP              "
    "      020KYABCRTY012 LISOPOTP 0002 001Y002B0991 12D2A047111111111100TP TP TP00042         020KNX"
    "^164GIWVC5EH7JNT684FVNJ91W2QA4DVN5J8K4F0L0GEQ3DF5TGBN8709HKT5D3DW3GBHFCVHMY7J5T6HFR41W2QA4DVN5J8"
    "K4F0L0GE",
    "M2SMITH/JOHN          EABC123 YULFRAAC 0834 226Y001A0025 13D>608   0223B2A014123456789000AC AC 1"
    "234567890123   020KYLX58ZXYZ789 FRAMUCLH 0123 227Y023C0000 12C2A220098765432100LH LH 99200770000"
    "0123 020KN",
    "M2NONAME              EABC123 YULFRAAC 0834 226Y001A0025 106>60000XYZ789 FRAMUCLH 0123 227Y023C0"
    "000 10200",
};

// Converts the samples to QString ahead of the timed loops, so the benchmarks measure decoding and
// not this conversion. The samples are plain ASCII, for which Latin-1 is exact.
static QVector<QString> boardingPasses()
{
    QVector<QString> passes;
    for (const char *pass : boardingPassKinds) {
        passes.push_back(QString::fromLatin1(pass));
    }
    return passes;
}

// Validation and every field of every section, the dates included: what a generic decoder
// hands its caller. The peer comparison (bench/compare-peers) decodes the same passes.
static void decodeAllFields(benchmark::State &state)
{
    const auto passes = boardingPasses();
    // A pass gives its flight date as a day of the year without the year, so the decoder needs a
    // date to read it against. In 2020 day 226 is 13 August. Day 366, which the three-leg and
    // four-leg passes use, exists only in a leap year such as 2020, so another context year could
    // turn it into a different case.
    const QDateTime context({2020, 8, 1}, {12, 0}, Qt::UTC);
    for (auto _ : state) {
        for (const auto &text : passes) {
            const IataBcbp pass(text);
            const auto unique = pass.uniqueMandatorySection();
            benchmark::DoNotOptimize(unique.formatCode());
            // Read once, as a caller does, not once per turn of the leg loop.
            const auto legs = unique.numberOfLegs();
            benchmark::DoNotOptimize(legs);
            benchmark::DoNotOptimize(unique.passengerName());
            benchmark::DoNotOptimize(unique.electronicTicketIndicator());
            // Not each pass has this section: the first sample ends in size 00 and carries no
            // conditional items, so it skips these reads.
            if (pass.hasUniqueConditionalSection()) {
                const auto conditional = pass.uniqueConditionalSection();
                benchmark::DoNotOptimize(conditional.version());
                benchmark::DoNotOptimize(conditional.fieldSize());
                benchmark::DoNotOptimize(conditional.passengerDescription());
                benchmark::DoNotOptimize(conditional.sourceOfCheckin());
                benchmark::DoNotOptimize(conditional.sourceOfBoardingPassIssuance());
                benchmark::DoNotOptimize(conditional.dateOfIssue(context));
                benchmark::DoNotOptimize(conditional.documentType());
                benchmark::DoNotOptimize(conditional.airlineDesignatorOfBoardingPassIssuer());
                benchmark::DoNotOptimize(conditional.baggageTagLicensePlateNumber1());
                benchmark::DoNotOptimize(conditional.baggageTagLicensePlateNumber2());
                benchmark::DoNotOptimize(conditional.baggageTagLicensePlateNumber3());
            }
            for (int leg = 0; leg < legs; ++leg) {
                const auto mandatory = pass.repeatedMandatorySection(leg);
                benchmark::DoNotOptimize(mandatory.operatingCarrierPNRCode());
                benchmark::DoNotOptimize(mandatory.fromCityAirportCode());
                benchmark::DoNotOptimize(mandatory.toCityAirportCode());
                benchmark::DoNotOptimize(mandatory.operatingCarrierDesignator());
                benchmark::DoNotOptimize(mandatory.flightNumber());
                benchmark::DoNotOptimize(mandatory.dateOfFlight(context));
                benchmark::DoNotOptimize(mandatory.compartmentCode());
                benchmark::DoNotOptimize(mandatory.seatNumber());
                benchmark::DoNotOptimize(mandatory.checkinSequenceNumber());
                benchmark::DoNotOptimize(mandatory.passengerStatus());
                // Read for each leg without a check beforehand, unlike the unique section above.
                // The time therefore includes asking for the fields of legs that carry none, such
                // as the one in the first sample.
                const auto conditional = pass.repeatedConditionalSection(leg);
                benchmark::DoNotOptimize(conditional.airlineNumericCode());
                benchmark::DoNotOptimize(conditional.documentNumber());
                benchmark::DoNotOptimize(conditional.selecteeIndicator());
                benchmark::DoNotOptimize(conditional.internationalDocumentVerification());
                benchmark::DoNotOptimize(conditional.marketingCarrierDesignator());
                benchmark::DoNotOptimize(conditional.frequentFlyerAirlineDesignator());
                benchmark::DoNotOptimize(conditional.frequenFlyerNumber());
                benchmark::DoNotOptimize(conditional.idAdIndicator());
                benchmark::DoNotOptimize(conditional.freeBaggageAllowance());
                benchmark::DoNotOptimize(conditional.fastTrack());
                benchmark::DoNotOptimize(pass.airlineUseSection(leg));
            }
            if (pass.hasSecuritySection()) {
                const auto security = pass.securitySection();
                benchmark::DoNotOptimize(security.type());
                benchmark::DoNotOptimize(security.securityData());
            }
        }
    }
    // One item is one pass, whatever its number of legs. The eight passes have 16 legs together,
    // so the rate is an average over passes of one to four legs and changes if the samples do.
    state.SetItemsProcessed(state.iterations() * passes.size());
}
BENCHMARK(decodeAllFields);

// The same passes to flight reservations.
static void parseAllKinds(benchmark::State &state)
{
    const auto passes = boardingPasses();
    // The same context as in decodeAllFields, so the two results differ by what is done with the
    // passes and not by their input.
    const QDateTime context({2020, 8, 1}, {12, 0}, Qt::UTC);
    for (auto _ : state) {
        for (const auto &text : passes) {
            benchmark::DoNotOptimize(IataBcbpParser::parseString(text, context));
        }
    }
    state.SetItemsProcessed(state.iterations() * passes.size());
}
BENCHMARK(parseAllKinds);

// Validation and every leg's flight fields, as a processor reads them.
static void decodeBoardingPass(benchmark::State &state)
{
    // Without Qt::UTC this is noon in local time, unlike the context of the benchmarks over the
    // eight passes.
    const QDateTime context({2020, 8, 1}, {12, 0});
    for (auto _ : state) {
        const IataBcbp pass(twoLegPass);
        // The leg count is read once, before the loop. For this pass it is 2, so each turn reads
        // three fields from each of two legs.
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
        // Takes the same pass and context as decodeBoardingPass, so the difference between the two
        // shows what a complete parse costs beyond reading those few fields.
        benchmark::DoNotOptimize(IataBcbpParser::parseString(twoLegPass, context));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(parseBoardingPass);

// A version 3 type 1 ticket with its journey fields.
static QByteArray ssbPayload()
{
    // Byte 0 is 0x30, which puts the version, 3, in the upper four bits. The loop starts at 1 to
    // leave that byte alone and fills the rest with a fixed pattern: i * 37 cut to eight bits, so
    // byte 7 gets 259 - 256 = 3. Every run thus decodes the same bytes.
    QByteArray data(114, '\0');
    data[0] = '\x30';
    for (int i = 1; i < data.size(); ++i) {
        data[i] = static_cast<char>(i * 37);
    }
    // Ticket type 1 in bits 22 to 26: the low two bits of byte 2, the high three of byte 3.
    data[2] = static_cast<char>(data[2] & 0xFC);
    // Has to follow the fill loop, which would overwrite it. The pattern leaves 0x6F here; the
    // mask keeps the low five bits, 0x0F, and 0x20 makes the top three bits 001. With the two
    // cleared bits of byte 2 in front they read 00001, which is type 1.
    data[3] = static_cast<char>((data[3] & 0x1F) | 0x20);
    return data;
}

static void decodeSsbTicket(benchmark::State &state)
{
    const auto data = ssbPayload();
    const QDateTime context({2023, 6, 1}, {12, 0});
    // The loop below reads type 1 fields, which mean nothing in a ticket of another type. This
    // check catches a change to the payload that breaks its type bits.
    if (SSBv3Ticket(data).ticketTypeCode() != SSBv3Ticket::IRT_RES_BOA) {
        state.SkipWithError("payload is not a type 1 ticket");
    }
    for (auto _ : state) {
        // Starts from the raw bytes in each turn, so the time covers the reader and taking the
        // ticket out of its result as well as the four field reads.
        const auto ticket = SSBTicketReader::read(data).value<SSBv3Ticket>();
        benchmark::DoNotOptimize(ticket.tcn());
        benchmark::DoNotOptimize(ticket.type1DepartureStationNum());
        benchmark::DoNotOptimize(ticket.type1TrainNumber());
        benchmark::DoNotOptimize(ticket.type1DepartureDay(context));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(decodeSsbTicket);

// Writes the boarding passes, one a line, for the peer comparison.
static int writeInputs(const char *fileName)
{
    // The name comes straight from the command line and is therefore in the local 8-bit encoding.
    QFile file(QString::fromLocal8Bit(fileName));
    // Opening for writing empties an existing file. The 1 returned on failure becomes the exit
    // status of the program, so a calling script can notice it.
    if (!file.open(QFile::WriteOnly)) {
        return 1;
    }
    // No sample contains a line break, so a reader gets the eight passes back by splitting at line
    // ends.
    for (const char *pass : boardingPassKinds) {
        file.write(pass);
        file.write("\n");
    }
    return 0;
}

int main(int argc, char **argv)
{
    // Comes before benchmark::Initialize, so this option never reaches the library's own argument
    // handling. Exactly one file name has to follow it; with any other number of arguments the
    // program goes on to the benchmarks.
    if (argc == 3 && std::strcmp(argv[1], "--write-inputs") == 0) {
        return writeInputs(argv[2]);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
