/*
 * Builds small PDFs with Aztec boarding-pass codes and printed lines, runs them through a real
 * ExtractorEngine and checks what the printed text adds to the flights read from the codes:
 * airport names, terminals and times. boardingPassPdf() draws the pages, the engine extracts from
 * them, and flights() picks the flights out of the results. The pass supplies the airport codes
 * and the day, the page text has to supply the rest, and ambiguous times are expected to stay
 * unset. initTestCase() must load the test scripts before the other tests run.
 */
#include "support/barcodewriter.h"
#include "support/bcbpbuilder.h"
#include "support/pdfwriter.h"

#include "datatypes/flight.h"
#include "datatypes/reservation.h"
#include "engine/abstractextractor.h"
#include "engine/extractordocumentnode.h"
#include "engine/extractorengine.h"
#include "engine/extractorrepository.h"
#include "jsonld/jsonlddocument.h"

#include <QTest>

using namespace Trivaro;
using namespace Trivaro::Test;

namespace {

// One page of a boarding-pass document: an Aztec code per pass and lines of text.
struct Page {
    // Raw boarding-pass messages, one per code; they are converted as Latin-1. An empty list gives
    // a page with text alone.
    QVector<QByteArray> passes;
    QVector<QByteArray> lines;
};

// Puts text on the left and codes on the right, so that they don't overlap. Text line i starts at
// x 50, y 780 - 20 * i; code i is a square of 150 points at x 380, y 600 - 220 * i. The first code
// thus spans 600 to 750 and the second 380 to 530, which leaves 70 points between them.
QByteArray boardingPassPdf(const QVector<Page> &pages)
{
    PdfWriter writer;
    for (const auto &page : pages) {
        PdfWriter::Page pdfPage;
        for (int i = 0; i < page.passes.size(); ++i) {
            // Image names start again at Pass0 on the next page, as the images map belongs to the
            // page. The name in the map and the one in the drawing operator must match.
            const QByteArray name = "Pass" + QByteArray::number(i);
            pdfPage.images[name] = writer.addImage(PdfWriter::greyImage(BarcodeWriter::textImage(BarcodeDecoder::Aztec, QString::fromLatin1(page.passes.at(i)))));
            pdfPage.content += "q 150 0 0 150 380 " + QByteArray::number(600 - 220 * i) + " cm /" + name + " Do Q\n";
        }
        for (int i = 0; i < page.lines.size(); ++i) {
            pdfPage.content += PdfWriter::textContent(50, 780 - 20 * i, 11, page.lines.at(i));
        }
        writer.addPage(pdfPage);
    }
    return writer.toByteArray();
}

// The default day 75 is departureDay in the leap year 2024: 31 days of January and 29 of February
// make 60, and 15 more lead to 15 March.
QByteArray hamburgMunich(int dayOfFlight = 75)
{
    BcbpLeg leg;
    leg.from = "HAM";
    leg.to = "MUC";
    leg.dayOfFlight = dayOfFlight;
    return bcbpPass("MUSTERMANN/ERIKA", {leg});
}

// The day of flight stays at BcbpLeg's default. testPassesOnTwoPages() compares the times with
// departureDay, so it relies on that default being the same day.
QByteArray pass(const QByteArray &from, const QByteArray &to)
{
    BcbpLeg leg;
    leg.from = from;
    leg.to = to;
    return bcbpPass("MUSTERMANN/ERIKA", {leg});
}

// Day 75 of 2024.
const QDate departureDay(2024, 3, 15);

// Uses a new engine per call, so nothing carries over between rows. The extractors are passed as
// plain pointers that remain the caller's and must live until the call returns.
QVector<QVariant> extract(const QByteArray &pdf, std::vector<const AbstractExtractor *> &&additionalExtractors = {})
{
    ExtractorEngine engine;
    // A boarding pass gives the day of the year without the year; the context date supplies it.
    // From 1 March 2024, day 75 is the departure two weeks later.
    engine.setContextDate(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    engine.setAdditionalExtractors(std::move(additionalExtractors));
    engine.setData(pdf);
    return JsonLdDocument::fromJson(engine.extract());
}

// Keeps the order of the results and skips reservations of other types, so a test that must rule
// out extra results has to check the size of the full list as well.
QVector<Flight> flights(const QVector<QVariant> &results)
{
    QVector<Flight> flights;
    for (const auto &result : results) {
        if (result.userType() == qMetaTypeId<FlightReservation>()) {
            flights.push_back(result.value<FlightReservation>().reservationFor().value<Flight>());
        }
    }
    return flights;
}

// What a carrier's script on the boarding-pass code could add: a departure time of its own.
class DepartureTimeExtractor : public AbstractExtractor
{
public:
    QString name() const override { return QStringLiteral("departure-time"); }
    // Accepts any node; extract() does the selection by MIME type and returns an empty result for
    // the others.
    bool canHandle(const ExtractorDocumentNode &) const override { return true; }
    ExtractorResult extract(const ExtractorDocumentNode &node, const ExtractorEngine *) const override
    {
        if (node.mimeType() != QLatin1String("internal/iata-bcbp")) {
            return {};
        }
        // Starts from what the node already holds, so the reservation read from the code is kept
        // and merely gains a time.
        auto values = node.result().result();
        for (auto &value : values) {
            auto reservation = value.value<FlightReservation>();
            auto flight = reservation.reservationFor().value<Flight>();
            flight.setDepartureTime(QDateTime(departureDay, QTime(8, 15)));
            // reservationFor() hands out a QVariant, so the changed flight is a copy. It has to be
            // written back into the reservation, and the reservation into the list.
            reservation.setReservationFor(QVariant::fromValue(flight));
            value = QVariant::fromValue(reservation);
        }
        return values;
    }
};

}

class GenericBoardingPassExtractorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The repository object ends with this method, but the engines created later depend on the
    // search path set here. If the check below fails, QTest runs none of the test methods.
    void initTestCase()
    {
        ExtractorRepository repository;
        repository.setAdditionalSearchPaths({QStringLiteral(TRIVARO_TEST_DATA_DIR "/scripts/boardingpass")});
        repository.reload();
        QVERIFY(repository.extractorByName(u"<Generic PDF Boarding Pass>"));
    }

    void testAirportNames_data()
    {
        QTest::addColumn<QVector<QByteArray>>("lines");
        QTest::addColumn<QString>("departureName");
        QTest::addColumn<QString>("departureTerminal");
        QTest::addColumn<QString>("arrivalName");
        QTest::addColumn<QString>("arrivalTerminal");

        // "International" is dropped whatever its case, while the name keeps its printed spelling:
        // HAMBURG stays in capitals.
        QTest::newRow("city and International") << QVector<QByteArray>{"From HAMBURG INTERNATIONAL", "To Munich international"}
                                                << QStringLiteral("HAMBURG") << QString() << QStringLiteral("Munich") << QString();
        // When a name is printed in two spellings, the mixed-case one is expected, even though the
        // capitals come first on the page.
        QTest::newRow("two spellings") << QVector<QByteArray>{"HAMBURG - MUNICH", "From Hamburg to Munich"} << QStringLiteral("Hamburg") << QString()
                                       << QStringLiteral("Munich") << QString();
        QTest::newRow("terminal behind the departure") << QVector<QByteArray>{"Hamburg terminal 2", "Munich"} << QStringLiteral("Hamburg")
                                                       << QStringLiteral("2") << QStringLiteral("Munich") << QString();
        QTest::newRow("terminal behind the arrival") << QVector<QByteArray>{"Hamburg", "Munich (Terminal 1)"} << QStringLiteral("Hamburg") << QString()
                                                     << QStringLiteral("Munich") << QStringLiteral("1");
        // "MUC" behind "Terminal" repeats the airport's code and isn't a terminal, so the terminal
        // stays empty while the name is still found.
        QTest::newRow("terminal named like the code") << QVector<QByteArray>{"Hamburg", "Munich (Terminal MUC)"} << QStringLiteral("Hamburg")
                                                      << QString() << QStringLiteral("Munich") << QString();
        QTest::newRow("codes beside the names") << QVector<QByteArray>{"Hamburg HAM", "Munich MUC"} << QStringLiteral("Hamburg") << QString()
                                                << QStringLiteral("Munich") << QString();
        // Without names on the page the airports keep their codes from the pass, which the test
        // checks for each row.
        QTest::newRow("no names") << QVector<QByteArray>{"Have a nice flight"} << QString() << QString() << QString() << QString();
    }

    void testAirportNames()
    {
        QFETCH(QVector<QByteArray>, lines);
        const auto found = flights(extract(boardingPassPdf({{{hamburgMunich()}, lines}})));
        QCOMPARE(found.size(), 1);
        const auto flight = found.at(0);
        QCOMPARE(flight.departureAirport().iataCode(), QStringLiteral("HAM"));
        QTEST(flight.departureAirport().name(), "departureName");
        QTEST(flight.departureTerminal(), "departureTerminal");
        QCOMPARE(flight.arrivalAirport().iataCode(), QStringLiteral("MUC"));
        QTEST(flight.arrivalAirport().name(), "arrivalName");
        QTEST(flight.arrivalTerminal(), "arrivalTerminal");
    }

    void testTimes_data()
    {
        QTest::addColumn<QVector<QByteArray>>("lines");
        QTest::addColumn<QDateTime>("boarding");
        QTest::addColumn<QDateTime>("departure");
        QTest::addColumn<QDateTime>("arrival");

        const auto at = [](int hour, int minute) { return QDateTime(departureDay, QTime(hour, minute)); };
        // The order on the page doesn't matter: 09:30 lies half an hour before 10:00 and is the
        // boarding time, although it is printed last.
        QTest::newRow("boarding and departure") << QVector<QByteArray>{"Departure 10:00", "Boarding 09:30"} << at(9, 30) << at(10, 0) << QDateTime();
        QTest::newRow("with the arrival") << QVector<QByteArray>{"Boarding 09:30", "Departure 10:00", "Arrival 11:45"} << at(9, 30) << at(10, 0)
                                          << at(11, 45);
        // 09:30 appears twice but counts once, which leaves two distinct times as in the first
        // row.
        QTest::newRow("a time printed twice") << QVector<QByteArray>{"Boarding 09:30", "Departure 10:00", "Gate closes 09:30"} << at(9, 30)
                                              << at(10, 0) << QDateTime();
        // 00:40 is the earliest clock time but the last event: 23:00 plus a flight of 1:40 ends on
        // the following day, so the arrival gets the next date.
        QTest::newRow("arrival on the next day, printed first")
            << QVector<QByteArray>{"Arrival 00:40", "Boarding 22:30", "Departure 23:00"} << at(22, 30) << at(23, 0)
            << QDateTime(departureDay.addDays(1), QTime(0, 40));
        // 01:45 is exactly the span from 10:00 to 11:45, so it must be taken as the duration and
        // not as a boarding time.
        QTest::newRow("printed flight duration") << QVector<QByteArray>{"Duration 01:45", "Departure 10:00", "Arrival 11:45"} << QDateTime()
                                                 << at(10, 0) << at(11, 45);
        // Sixty minutes fit boarding and departure as well as departure and arrival, so neither
        // reading may be chosen.
        QTest::newRow("an hour apart, a flight's length") << QVector<QByteArray>{"09:00", "10:00"} << QDateTime() << QDateTime() << QDateTime();
        QTest::newRow("two hours apart") << QVector<QByteArray>{"08:00", "10:00"} << QDateTime() << QDateTime() << QDateTime();
        // 10:00 to 10:40 is too short for about 600 km. That discards all three times, including
        // the 09:30 and 10:00 that would pass as a pair on their own.
        QTest::newRow("arrival too soon for the distance") << QVector<QByteArray>{"09:30", "10:00", "10:40"} << QDateTime() << QDateTime()
                                                          << QDateTime();
        QTest::newRow("four times") << QVector<QByteArray>{"09:30", "10:00", "11:45", "12:00"} << QDateTime() << QDateTime() << QDateTime();
    }

    // Hamburg to Munich: about 600 km in one time zone.
    void testTimes()
    {
        QFETCH(QVector<QByteArray>, lines);
        // The names are added to each row so that the check at the end can show that the page text
        // was used, even in rows where no time is accepted.
        lines.prepend("Hamburg - Munich");
        const auto found = flights(extract(boardingPassPdf({{{hamburgMunich()}, lines}})));
        QCOMPARE(found.size(), 1);
        QTEST(found.at(0).boardingTime(), "boarding");
        QTEST(found.at(0).departureTime(), "departure");
        QTEST(found.at(0).arrivalTime(), "arrival");
        QCOMPARE(found.at(0).departureAirport().name(), QStringLiteral("Hamburg"));
    }

    // A departure time that another extractor has set must survive. The printed 10:00 may not
    // replace 08:15, and the printed boarding time is left out too, while the airport name is
    // still added.
    void testOwnDepartureTimeWins()
    {
        const DepartureTimeExtractor ownTime;
        const auto pdf = boardingPassPdf({{{hamburgMunich()}, {"Hamburg - Munich", "Boarding 09:30", "Departure 10:00"}}});
        const auto found = flights(extract(pdf, {&ownTime}));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.at(0).departureTime(), QDateTime(departureDay, QTime(8, 15)));
        QVERIFY(!found.at(0).boardingTime().isValid());
        QCOMPARE(found.at(0).departureAirport().name(), QStringLiteral("Hamburg"));
    }

    // Two legs on one page: three airports, so the page's times belong to neither for sure.
    void testTwoPassesOnOnePage()
    {
        // Frankfurt is the arrival of the first leg and the departure of the second, so its
        // Terminal 1 is expected in both flights. Munich has no terminal of its own on the page.
        const auto pdf = boardingPassPdf({{{pass("HAM", "FRA"), pass("FRA", "MUC")},
                                           {"Hamburg - Frankfurt Terminal 1", "Boarding 07:30 Departure 08:00", "Frankfurt - Munich",
                                            "Boarding 09:30 Departure 10:00"}}});
        const auto found = flights(extract(pdf));
        QCOMPARE(found.size(), 2);
        for (const auto &flight : found) {
            QVERIFY(!flight.boardingTime().isValid());
            QVERIFY(!flight.departureTime().isValid());
        }
        QCOMPARE(found.at(0).departureAirport().name(), QStringLiteral("Hamburg"));
        QCOMPARE(found.at(0).arrivalAirport().name(), QStringLiteral("Frankfurt"));
        QCOMPARE(found.at(0).arrivalTerminal(), QStringLiteral("1"));
        QCOMPARE(found.at(1).departureAirport().name(), QStringLiteral("Frankfurt"));
        QCOMPARE(found.at(1).departureTerminal(), QStringLiteral("1"));
        QCOMPARE(found.at(1).arrivalAirport().name(), QStringLiteral("Munich"));
        QVERIFY(found.at(1).arrivalTerminal().isEmpty());
    }

    // Each page is read for its own pass, in page order.
    void testPassesOnTwoPages()
    {
        // The terminal is printed on the second page alone. The first flight must stay without
        // one, which shows that text isn't carried from page to page.
        const auto pdf = boardingPassPdf({{{pass("HAM", "FRA")}, {"Hamburg - Frankfurt", "Boarding 07:30", "Departure 08:00"}},
                                          {{pass("FRA", "MUC")}, {"Frankfurt - Munich Terminal 2", "Boarding 09:30", "Departure 10:00"}}});
        const auto found = flights(extract(pdf));
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.at(0).arrivalAirport().iataCode(), QStringLiteral("FRA"));
        QCOMPARE(found.at(0).departureTime(), QDateTime(departureDay, QTime(8, 0)));
        QVERIFY(found.at(0).arrivalTerminal().isEmpty());
        QCOMPARE(found.at(1).departureTime(), QDateTime(departureDay, QTime(10, 0)));
        QCOMPARE(found.at(1).arrivalAirport().name(), QStringLiteral("Munich"));
        QCOMPARE(found.at(1).arrivalTerminal(), QStringLiteral("2"));
    }

    // A hotel that a text script finds in the same document stays, and the flight is there once.
    void testOtherResultsAreKept()
    {
        const auto pdf = boardingPassPdf({{{hamburgMunich()}, {"Hamburg - Munich", "Boarding 09:30", "Departure 10:00", "Your hotel: Hotel Isarblick"}}});
        ExtractorEngine engine;
        engine.setContextDate(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
        engine.setData(pdf);
        const auto results = JsonLdDocument::fromJson(engine.extract());
        // Exactly two results: the flight with the added details replaces the one from the code
        // instead of joining it, and the hotel remains.
        QCOMPARE(results.size(), 2);
        const auto found = flights(results);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.at(0).departureTime(), QDateTime(departureDay, QTime(10, 0)));
        QCOMPARE(results.at(1).userType(), qMetaTypeId<LodgingReservation>());
        // The number isn't part of the page's text, so it proves that this reservation came from
        // the script.
        QCOMPARE(results.at(1).value<LodgingReservation>().reservationNumber(), QStringLiteral("HOTEL42"));
    }

    void testNoBoardingPass()
    {
        // The same lines give names and times when a pass is present. Without a code they must
        // produce nothing, and no extractor may be reported as used.
        const auto pdf = boardingPassPdf({{{}, {"Hamburg - Munich", "Boarding 09:30", "Departure 10:00"}}});
        ExtractorEngine engine;
        engine.setData(pdf);
        QVERIFY(engine.extract().isEmpty());
        QVERIFY(engine.usedCustomExtractor().isEmpty());
    }
};

QTEST_GUILESS_MAIN(GenericBoardingPassExtractorTest)

#include "genericboardingpassextractortest.moc"
