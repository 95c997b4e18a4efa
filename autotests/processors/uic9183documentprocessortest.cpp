/*
 * Assembles UIC 918.3 containers from hand-made records, passes them to an ExtractorEngine and
 * checks what comes out. container() joins the records, extract() turns the bytes into JSON
 * results, and summary() condenses a result to one line that data rows can state as plain text.
 * Other tests look at the document tree, the context date or the script extractor that was used.
 * Engines are created afresh, while the script search path from initTestCase() is shared and has
 * to be in place before the carrier script test runs.
 */
#include "scantestprocessors.h"

#include "support/barcodewriter.h"
#include "support/fcbwriter.h"
#include "support/jsonfixture.h"
#include "support/mimedatabase.h"
#include "support/pngwriter.h"
#include "support/uic9183builder.h"

#include "engine/extractordocumentnodefactory.h"
#include "engine/extractordocumentprocessor.h"
#include "engine/extractorengine.h"
#include "engine/extractorrepository.h"
#include "tickets/uic9183/uic9183parser.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace Trivaro;
using namespace Trivaro::Test;

using Records = QByteArrayList;

namespace {

QByteArray container(const Records &records)
{
    return Uic9183Builder::container(records.join());
}

// The issue time is fixed. testOnlyHead() expects it as modifiedTime and testContextDate_data() as
// the context date when there is no FCB record, so these change together.
QByteArray head(const QByteArray &issuer = "1080", const QByteArray &ticketKey = "ABC123")
{
    return Uic9183Builder::head(issuer, ticketKey, QDateTime({2023, 12, 20}, {9, 41}));
}

// The argument is the inside of an array: documents are separated by commas, and an empty argument
// gives a record without any. The issuing date comes from FcbWriter; the rows below rely on it
// being 2024-02-29 10:00 UTC.
QByteArray fcb(const QByteArray &documents)
{
    return FcbWriter::issuedRecord("'transportDocument': [" + documents + ']');
}

// A new engine per call keeps the context date of one ticket from reaching the next.
QJsonArray extract(const QByteArray &data)
{
    ExtractorEngine engine;
    engine.setData(data);
    return engine.extract();
}

// Follows a dotted path one object at a time. A missing step turns into an empty object, so the
// walk goes on and ends in an empty string. A value that is not a string gives an empty string
// too, so an empty result does not prove the field absent.
QString text(const QJsonObject &object, const char *path)
{
    QJsonValue value = object;
    for (const auto &key : QByteArray(path).split('.')) {
        value = value.toObject().value(QLatin1String(key));
    }
    return value.isString() ? value.toString() : QString();
}

// One line per result: what the processor made of the ticket, and the fields that vary.
QString summary(const QJsonObject &result)
{
    if (result.value(QLatin1String("@type")).toString() == QLatin1String("Ticket")) {
        return QStringLiteral("Ticket %1 %2").arg(text(result, "ticketNumber"), text(result, "name"));
    }
    // Empty fields keep their place: a missing train number shows as two spaces in a row, and a
    // class without coach and seat as "2//". Expected strings need exactly these gaps. Cutting the
    // time to 16 characters drops the seconds.
    QStringList parts{text(result, "reservationNumber"),
                      text(result, "reservationFor.departureStation.name") + QLatin1Char('>') + text(result, "reservationFor.arrivalStation.name"),
                      text(result, "reservationFor.departureDay"),
                      text(result, "reservationFor.departureTime").left(16),
                      text(result, "reservationFor.trainNumber"),
                      text(result, "reservedTicket.name"),
                      text(result, "reservedTicket.ticketedSeat.seatingType") + QLatin1Char('/') + text(result, "reservedTicket.ticketedSeat.seatSection")
                          + QLatin1Char('/') + text(result, "reservedTicket.ticketedSeat.seatNumber")};
    const auto membership = text(result, "programMembershipUsed.programName");
    if (!membership.isEmpty()) {
        parts.push_back(membership + QLatin1Char('/') + text(result, "programMembershipUsed.membershipNumber"));
    }
    return parts.join(QLatin1Char(' '));
}

QStringList summaries(const QJsonArray &results)
{
    QStringList lines;
    for (const auto &result : results) {
        lines.push_back(summary(result.toObject()));
    }
    return lines;
}


}

class Uic9183DocumentProcessorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        useSystemMimeDatabase();
        ExtractorRepository repository;
        // The path must be set before reload() so that the carrier script is picked up. The
        // repository object dies with this function, so testScriptOnCarrier() counts on its
        // extractors being shared with engines created later.
        repository.setAdditionalSearchPaths({QStringLiteral(TRIVARO_TEST_DATA_DIR "/scripts/uic9183")});
        repository.reload();
    }

    void testOnlyHead()
    {
        const auto data = container({head("1088", "ABCDEFG_1")});
        const auto results = extract(data);
        QCOMPARE(results.size(), 1);
        const auto ticket = results.at(0).toObject();
        QCOMPARE(text(ticket, "@type"), QStringLiteral("Ticket"));
        QCOMPARE(text(ticket, "ticketToken"), QLatin1String("aztecbin:") + QString::fromLatin1(data.toBase64()));
        // The key ABCDEFG_1 loses its suffix from the underscore on; testTicket() shows the same
        // for a hyphen, F4X6XA-3 becoming F4X6XA.
        QCOMPARE(text(ticket, "ticketNumber"), QStringLiteral("ABCDEFG"));
        QCOMPARE(text(ticket, "issuedBy.identifier"), QStringLiteral("uic:1088"));
        QCOMPARE(text(ticket, "modifiedTime"), QStringLiteral("2023-12-20T09:41:00"));
    }

    // Rows share layout objects that are altered step by step. record() is called on the state
    // reached so far, so inserting or moving a row changes what the following ones start from.
    void testRct2Journeys_data()
    {
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<QStringList>("results");

        const auto outward = QStringLiteral("ABC123 BERLIN HBF>MUENCHEN HBF 2024-01-02 2024-01-02T08:15  %1 2//");
        auto transport = Rct2Layout::journey();
        QTest::newRow("transport, one way") << transport.record() << QStringList{outward.arg(QStringLiteral("FAHRKARTE"))};
        transport.returnFrom = QStringLiteral("MUENCHEN HBF");
        transport.returnTo = QStringLiteral("BERLIN HBF");
        transport.returnDepartureDate = QStringLiteral("05.01");
        transport.returnDepartureTime = QStringLiteral("17:10");
        transport.returnArrivalDate = QStringLiteral("05.01");
        transport.returnArrivalTime = QStringLiteral("21:30");
        QTest::newRow("transport, return") << transport.record()
                                           << QStringList{outward.arg(QStringLiteral("FAHRKARTE")),
                                                          QStringLiteral("ABC123 MUENCHEN HBF>BERLIN HBF 2024-01-05 2024-01-05T17:10  FAHRKARTE 2//")};
        // The return stations stay, so a second journey is still expected. It has no time, and its
        // day 2023-12-24 differs from both the outward date and the header's issue date.
        transport.returnDepartureDate.clear();
        transport.returnDepartureTime.clear();
        transport.returnArrivalDate.clear();
        transport.returnArrivalTime.clear();
        QTest::newRow("transport, return without dates")
            << transport.record()
            << QStringList{outward.arg(QStringLiteral("FAHRKARTE")), QStringLiteral("ABC123 MUENCHEN HBF>BERLIN HBF 2023-12-24   FAHRKARTE 2//")};

        auto reservation = Rct2Layout::journey(QStringLiteral("RESERVIERUNG"));
        // The free text is split up: type and number are swapped to "ICE 12345", 7 becomes the
        // coach, and "45, 46" stays one seat string.
        reservation.reservation = QStringLiteral("ZUG 12345 ICE WAGEN 7 PLATZ 45, 46");
        QTest::newRow("reservation") << reservation.record()
                                     << QStringList{QStringLiteral("ABC123 BERLIN HBF>MUENCHEN HBF 2024-01-02 2024-01-02T08:15 ICE 12345 Reservation 2/7/45, 46")};
        // Train and seat are still read under the combined title, but the name is now the title
        // itself instead of "Reservation".
        reservation.title = QStringLiteral("FAHRSCHEIN+RESERVIERUNG");
        QTest::newRow("ticket and reservation")
            << reservation.record() << QStringList{QStringLiteral("ABC123 BERLIN HBF>MUENCHEN HBF 2024-01-02 2024-01-02T08:15 ICE 12345 FAHRSCHEIN+RESERVIERUNG 2/7/45, 46")};
        auto upgrade = Rct2Layout::journey(QStringLiteral("UPGRADE"));
        QTest::newRow("upgrade") << upgrade.record() << QStringList{outward.arg(QStringLiteral("Upgrade"))};

        // A departure equal to the arrival counts as no time at all; only the day remains.
        auto sameTimes = Rct2Layout::journey();
        sameTimes.arrivalDate = sameTimes.departureDate;
        sameTimes.arrivalTime = sameTimes.departureTime;
        QTest::newRow("equal times set none") << sameTimes.record() << QStringList{QStringLiteral("ABC123 BERLIN HBF>MUENCHEN HBF 2024-01-02   FAHRKARTE 2//")};

        // The stations are those of an ordinary journey; the title alone makes the result a
        // Ticket.
        QTest::newRow("rail pass") << Rct2Layout::journey(QStringLiteral("INTERRAIL")).record() << QStringList{QStringLiteral("Ticket ABC123 INTERRAIL")};
        auto noRoute = Rct2Layout::journey();
        noRoute.from.clear();
        QTest::newRow("no route") << noRoute.record() << QStringList{QStringLiteral("Ticket ABC123 FAHRKARTE")};
    }

    void testRct2Journeys()
    {
        QFETCH(QByteArray, layout);
        const auto results = extract(container({head(), layout}));
        QTEST(summaries(results), "results");
        // The header's issuer lands in a different place for each result type: issuedBy on a
        // Ticket, the provider of the trip on a reservation.
        for (const auto &result : results) {
            const auto object = result.toObject();
            const bool isTicket = text(object, "@type") == QLatin1String("Ticket");
            QCOMPARE(text(object, isTicket ? "issuedBy.identifier" : "reservationFor.provider.identifier"), QStringLiteral("uic:1080"));
        }
    }

    // Dates are day offsets from the issuing date and times are minutes since midnight:
    // departureDate 2 gives 2024-03-02, as 29 February is day 0, and departureTime 480 gives
    // 08:00.
    void testFcbJourneys_data()
    {
        QTest::addColumn<Records>("records");
        QTest::addColumn<QStringList>("results");

        const QByteArray stations = "'fromStationNum': 8503000, 'fromStationNameUTF8': 'Zürich HB', 'toStationNum': 8300207, 'toStationNameUTF8': 'Milano C'";
        // The first document has no date and takes the issuing day. Brand and text number of the
        // other join to "EC 17". Without a header the reservation number is empty, hence the
        // leading space, and without classCode class 2 is expected.
        QTest::newRow("reservations in document order, a voucher adds nothing")
            << Records{fcb("{'ticket': {'ReservationData': {'trainNum': 123, " + stations + ", 'departureTime': 480}}},"
                           "{'ticket': {'VoucherData': {}}},"
                           "{'ticket': {'ReservationData': {'serviceBrandAbrUTF8': 'EC', 'trainIA5': '17', " + stations + ", 'departureDate': 2, 'departureTime': 600}}}")}
            << QStringList{QStringLiteral(" Zürich HB>Milano C 2024-02-29 2024-02-29T08:00 123  2//"), QStringLiteral(" Zürich HB>Milano C 2024-03-02 2024-03-02T10:00 EC 17  2//")};
        // A missing departureTime reads as 00:00. Text and numeric places merge into "45A, 46,
        // 47". The name comes from the first tariff and the card from the second, whose further
        // card GA is ignored.
        QTest::newRow("places, class and reduction card")
            << Records{fcb("{'ticket': {'ReservationData': {'referenceIA5': 'R1', 'trainNum': 9, " + stations
                           + ", 'classCode': 'first', 'places': {'coach': '7', 'placeIA5': ['45A'], 'placeNum': [46, 47]},"
                             "'tariffs': [{'tariffDesc': 'Sparpreis'}, {'reductionCard': [{'cardName': 'Halbtax', 'cardIdIA5': 'H-1'}, {'cardName': 'GA'}]}]}}}")}
            << QStringList{QStringLiteral("R1 Zürich HB>Milano C 2024-02-29 2024-02-29T00:00 9 Sparpreis 1/7/45A, 46, 47 Halbtax/H-1")};
        // The trip lacks a destination, so only the header's Ticket is left; its empty name leaves
        // the trailing space.
        QTest::newRow("reservation without a valid trip")
            << Records{head(), fcb("{'ticket': {'ReservationData': {'fromStationNameUTF8': 'Zürich HB'}}}")} << QStringList{QStringLiteral("Ticket ABC123 ")};

        // The first link has no destination and the second entry is no train link, so the third
        // supplies the journey: one day after issue is 2024-03-01, and 660 minutes are 11:00.
        const QByteArray links = "'validRegion': [{'value': {'TrainLinkType': {'trainNum': 5, 'travelDate': 1, 'departureTime': 600, 'fromStationNameUTF8': 'Bern'}}},"
                                 "{'value': {'ViaStationType': {}}},"
                                 "{'value': {'TrainLinkType': {'trainIA5': 'IC 8', 'travelDate': 1, 'departureTime': 660, 'fromStationNameUTF8': 'Bern', "
                                 "'toStationNameUTF8': 'Basel SBB'}}}]";
        QTest::newRow("open ticket, second train link valid")
            << Records{fcb("{'ticket': {'OpenTicketData': {'fromStationNameUTF8': 'Bern', 'toStationNameUTF8': 'Basel SBB', " + links
                           + ", 'tariffs': [{'reductionCard': [{'cardName': 'BahnCard 50', 'cardIdNum': 7081411}]}]}}}")}
            << QStringList{QStringLiteral(" Bern>Basel SBB 2024-03-01 2024-03-01T11:00 IC 8  2// BahnCard 50/7081411")};
        // Without a link the ticket's own stations and first day of validity are used: offset 3
        // gives 2024-03-03. Time, train and name stay empty.
        QTest::newRow("open ticket, no train link")
            << Records{fcb("{'ticket': {'OpenTicketData': {'referenceNum': 42, 'fromStationNameUTF8': 'Bern', 'toStationNameUTF8': 'Basel SBB', 'validFromDay': 3, "
                           "'classCode': 'first'}}}")}
            << QStringList{QStringLiteral("42 Bern>Basel SBB 2024-03-03    1//")};
        // The layout's journey takes the stations that FCB names.
        QTest::newRow("RCT2 journey first") << Records{head(), Rct2Layout::journey().record(),
                                                       fcb("{'ticket': {'OpenTicketData': {'fromStationNameUTF8': 'Bern', 'toStationNameUTF8': 'Basel SBB'}}}")}
                                            << QStringList{QStringLiteral("ABC123 Bern>Basel SBB 2024-01-02 2024-01-02T08:15  FAHRKARTE 2//"),
                                                           QStringLiteral("ABC123 Bern>Basel SBB 2024-02-29   FAHRKARTE 2//")};
    }

    void testFcbJourneys()
    {
        QFETCH(Records, records);
        QTEST(summaries(extract(container(records))), "results");
    }

    void testFcbStations()
    {
        const auto results = extract(container({fcb("{'ticket': {'ReservationData': {'fromStationNum': 8000105, 'fromStationNameUTF8': 'Frankfurt(Main)Hbf', "
                                                    "'toStationNum': 8503000, 'toStationNameUTF8': 'Zürich HB', 'departureTime': 480}}}")}));
        QCOMPARE(results.size(), 1);
        const auto reservation = results.at(0).toObject();
        // The two numbers are treated differently: 8503000 becomes an identifier, while 8000105
        // yields only the country, 80 being the UIC country code of Germany.
        QCOMPARE(text(reservation, "reservationFor.departureStation.identifier"), QString());
        QCOMPARE(text(reservation, "reservationFor.departureStation.address.addressCountry"), QStringLiteral("DE"));
        QCOMPARE(text(reservation, "reservationFor.arrivalStation.identifier"), QStringLiteral("uic:8503000"));
        QCOMPARE(text(reservation, "reservationFor.departureTime"), QStringLiteral("2024-02-29T08:00:00"));
    }

    void testTicket()
    {
        // The validity is written as day, month and year without separators. Sub-block 001 becomes
        // the ticket name, 014 the class with its S dropped, and 028 the passenger, with # before
        // the family name.
        const auto bl = Uic9183Builder::vendor0080BL(3, {Uic9183Builder::vendor0080BLOrderBlock(3, "01022024", "28022024", "0123456789")},
                                                     Uic9183Builder::vendor0080BLSubBlocks({{"001", "Flexpreis"}, {"014", "S1"}, {"028", "Erika#Mustermann"}}));
        const auto results = extract(container({head("0080", "F4X6XA-3"), bl}));
        QCOMPARE(results.size(), 1);
        const auto ticket = results.at(0).toObject();
        QCOMPARE(summary(ticket), QStringLiteral("Ticket F4X6XA Flexpreis"));
        QCOMPARE(text(ticket, "issuedBy.identifier"), QStringLiteral("uic:0080"));
        QCOMPARE(text(ticket, "underName.familyName"), QStringLiteral("Mustermann"));
        QCOMPARE(text(ticket, "ticketedSeat.seatingType"), QStringLiteral("1"));
        QCOMPARE(text(ticket, "validFrom"), QStringLiteral("2024-02-01T00:00:00"));
        // The last day counts in full, so the end is its last second and not midnight.
        QCOMPARE(text(ticket, "validUntil"), QStringLiteral("2024-02-28T23:59:59"));
    }

    // The rows show the precedence: a date given to the engine wins, then the FCB issuing date,
    // then the header. A layout record supplies none, and an invalid QDateTime stands for no date
    // in both columns.
    void testContextDate_data()
    {
        QTest::addColumn<Records>("records");
        QTest::addColumn<QDateTime>("engineContext");
        QTest::addColumn<QDateTime>("context");

        const QDateTime given({2024, 5, 1}, {12, 0});
        QTest::newRow("from FCB") << Records{head(), fcb({})} << QDateTime() << QDateTime({2024, 2, 29}, {10, 0}, Qt::UTC);
        QTest::newRow("from U_HEAD") << Records{head()} << QDateTime() << QDateTime({2023, 12, 20}, {9, 41});
        QTest::newRow("none") << Records{Rct2Layout::journey().record()} << QDateTime() << QDateTime();
        QTest::newRow("known already") << Records{head(), fcb({})} << given << given;
    }

    void testContextDate()
    {
        QFETCH(Records, records);
        QFETCH(QDateTime, engineContext);
        ExtractorEngine engine;
        engine.setContextDate(engineContext);
        engine.setData(container(records));
        engine.extract();
        QTEST(engine.rootDocumentNode().contextDateTime(), "context");
    }

    // Below a parent that has a date, the ticket keeps it.
    void testContextDateOfParent()
    {
        ExtractorDocumentNodeFactory factory;
        const auto data = container({head(), fcb({})});
        // With the MIME type stated, the parent is a plain binary node although it holds the same
        // bytes; the child's type is left to the factory to detect.
        auto parent = factory.createNode(QVariant(data), u"application/octet-stream");
        parent.setContextDateTime(QDateTime({2024, 5, 1}, {12, 0}));
        auto node = factory.createNode(data);
        // The child must be attached before it is expanded, as this link is its only way to the
        // parent's date.
        parent.appendChild(node);
        node.processor()->expand(node, nullptr);
        QCOMPARE(node.contextDateTime(), QDateTime({2024, 5, 1}, {12, 0}));
    }

    // Brackets enclose a node's children, so the last row reads as an image node holding a binary
    // node that holds the ticket.
    void testNodeTree_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("tree");

        const auto ticket = container({head()});
        QTest::newRow("container") << ticket << QStringLiteral("internal/uic9183");
        // Refused, so that the other processors are asked (long enough that no SSB code fits).
        QTest::newRow("broken compressed data") << Uic9183Builder::containerWithStream("\x78\x9c" + QByteArray(200, 'x')) << QStringLiteral("application/octet-stream");
        QTest::newRow("in an image") << PngWriter::fromImage(BarcodeWriter::binaryImage(BarcodeDecoder::Aztec, ticket)) << QStringLiteral("internal/qimage[application/octet-stream[internal/uic9183]]");
    }

    void testNodeTree()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, tree);
        // Only the refused row logs the warning. QTest fails a test whose announced message never
        // arrives, so the other rows must not announce it.
        if (tree == QLatin1String("application/octet-stream")) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UIC 918.3 payload zlib decompression failed")));
        }
        ExtractorEngine engine;
        engine.setData(data);
        engine.extract();
        QCOMPARE(nodeTree(engine.rootDocumentNode()), tree);
    }

    // A carrier's script finds the ticket by its fields and replaces the processor's results.
    void testScriptOnCarrier_data()
    {
        QTest::addColumn<QByteArray>("issuer");
        QTest::addColumn<QString>("extractor");
        QTest::addColumn<QString>("result");

        QTest::newRow("matching carrier") << QByteArray("1184") << QStringLiteral("uic9183-carrier") << QStringLiteral("TrainReservation K3Y 1184 RCT2");
        // With no script chosen the extractor name is empty and the result has no trainName;
        // trimmed() in the test removes the blank this leaves at the end.
        QTest::newRow("other carrier") << QByteArray("1080") << QString() << QStringLiteral("TrainReservation K3Y");
    }

    void testScriptOnCarrier()
    {
        QFETCH(QByteArray, issuer);
        ExtractorEngine engine;
        engine.setData(container({head(issuer, "K3Y"), Rct2Layout::journey().record()}));
        const auto results = engine.extract();
        QCOMPARE(results.size(), 1);
        const auto result = results.at(0).toObject();
        QTEST(QStringList({text(result, "@type"), text(result, "reservationNumber"), text(result, "reservationFor.trainName")})
                  .join(QLatin1Char(' '))
                  .trimmed(),
              "result");
        QTEST(engine.usedCustomExtractor(), "extractor");
    }
};

// Runs without a GUI application. The moc file is included below because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(Uic9183DocumentProcessorTest)

#include "uic9183documentprocessortest.moc"
