/*
 * Checks how Apple Wallet passes are recognised, opened as document nodes and turned into
 * reservations. Each test builds its pass in memory, or wraps raw JSON in an archive, so no sample
 * files are read. One group calls the registered processor and the node factory directly. The
 * other sends bytes through a complete engine run with extract(), narrows the output to one
 * reservation with only() and compares its JSON. Expected values often rest on defaults of the
 * builders, such as the serial number SN-0001, so a change to those defaults breaks tests that
 * never mention them.
 */
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractordocumentprocessor.h"
#include "engine/extractorengine.h"
#include "engine/extractorfilter.h"
#include "engine/processorregistry_p.h"
#include "platform/pass/pass.h"

#include "support/bcbpbuilder.h"
#include "support/jsonfixture.h"
#include "support/mimedatabase.h"
#include "support/passbuilder.h"
#include "support/zipbuilder.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace Trivaro;
using Trivaro::Test::PassBuilder;
using Trivaro::Test::ZipBuilder;

namespace {

const QString PkPassType = QStringLiteral("application/vnd.apple.pkpass");

// Looks the processor up by MIME type in the shared registry instead of constructing one, so the
// registration is tested too. The result is null when nothing is registered for the type.
const ExtractorDocumentProcessor *pkpassProcessor()
{
    const auto entry = ProcessorRegistry::instance()->find(PkPassType);
    return entry ? entry->processor : nullptr;
}

// Every call uses a new engine, so no context date or data carries over from one data row to the
// next. Without a valid contextDate the engine is left with its own default.
QJsonArray extract(const QByteArray &data, const QDateTime &contextDate = {})
{
    ExtractorEngine engine;
    if (contextDate.isValid()) {
        engine.setContextDate(contextDate);
    }
    engine.setData(data);
    return engine.extract();
}

QJsonObject only(const QJsonArray &results)
{
    // Two results are as wrong as none. The warning prints the whole array, and the empty object
    // returned then fails the callers' comparisons with a non-empty type or name.
    if (results.size() != 1) {
        qWarning() << "expected one result:" << results;
        return {};
    }
    return results.first().toObject();
}

// A missing reservedTicket or ticketToken gives an empty string, because an undefined JSON value
// converts to an empty object or string.
QString ticketToken(const QJsonObject &reservation)
{
    return reservation.value(QLatin1String("reservedTicket")).toObject().value(QLatin1String("ticketToken")).toString();
}

// A barcode whose message the JSON-LD processor decodes, standing in for a ticket code.
QString jsonLdMessage(const char *json)
{
    // The text is compacted once here, and tests that expect the message back as a ticket token
    // reuse this same string. Token comparisons are exact, so formatting the JSON a second way
    // would break them.
    return QString::fromUtf8(Test::compactJson(Test::json(json)));
}

// Returns the builder by value because the temporary that starts the chain is destroyed when the
// return statement ends. std::move lets the result take over its contents instead of copying them.
PassBuilder boardingPass(const char *transitType)
{
    return std::move(PassBuilder(QStringLiteral("boardingPass")).setStyle(QStringLiteral("transitType"), QString::fromLatin1(transitType)));
}

// Frankfurt to Oslo on day 75, 2024-03-15 in the pass's year.
QString boardingPassCode()
{
    // A boarding-pass code holds a day number but no year. In the leap year 2024, day 75 is 31 +
    // 29 + 15, which is 15 March; in 2023 it would be 16 March. Tests that use this code therefore
    // give the pass a relevantDate in 2024.
    return QString::fromLatin1(Test::bcbpPass("DOE/JANE", {{"FRA", "OSL"}}));
}

}

// Qt Test runs initTestCase() once before the tests, and calls each function ending in _data
// before the test of the same name, which then runs once per row. The column names must match the
// QFETCH names, and the types must match too.
class PkPassDocumentProcessorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Binary barcode payloads reach the binary processor through the MIME database's guess.
    void initTestCase() { Test::useSystemMimeDatabase(); }

    void testCanHandle_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("handled");
        // The content alone decides here: the file name is empty and the archive has no pass.json
        // in it.
        QTest::newRow("any ZIP archive") << ZipBuilder().add("readme.txt", "hello").build() << QString() << true;
        // The file name alone decides here, whatever its case, since the content is not an
        // archive.
        QTest::newRow("file name") << QByteArray("whatever") << QStringLiteral("Boarding.PKPASS") << true;
        // Starting with the letters PK is not enough, and neither is a .zip suffix.
        QTest::newRow("neither") << QByteArray("PK\x05\x06") << QStringLiteral("pass.zip") << false;
    }
    void testCanHandle()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, fileName);
        QFETCH(bool, handled);
        // QVERIFY leaves the test function on failure, so a missing processor is reported here and
        // the next line never dereferences null.
        QVERIFY(pkpassProcessor());
        QCOMPARE(pkpassProcessor()->canHandle(data, fileName), handled);
    }

    void testNodes()
    {
        ExtractorDocumentNodeFactory factory;
        const QByteArray data = PassBuilder(QStringLiteral("eventTicket"))
                                    .set(QStringLiteral("relevantDate"), QStringLiteral("2024-03-10T09:00+01:00"))
                                    .addBarcode(QStringLiteral("PKBarcodeFormatQR"), QStringLiteral("\u00e9\u00ff\u0001binary"))
                                    .build();
        // Neither a file name nor a type is given, so the factory has to recognise the pass from
        // its bytes.
        auto node = factory.createNode(data);
        QCOMPARE(node.mimeType(), PkPassType);
        // The context is one day before the relevant date: 10 March 09:00 at +01:00 becomes 9
        // March 09:00 at the same offset, which is 3600 seconds.
        QCOMPARE(node.contextDateTime(), QDateTime({2024, 3, 9}, {9, 0}, Qt::OffsetFromUTC, 3600));

        // A pass the caller owns is lent to the node, with the same context date.
        const std::unique_ptr<Wallet::Pass> pass(Wallet::Pass::fromData(data));
        // The unique_ptr keeps ownership, so the pass has to outlive the node. Declaring the node
        // after the pass ensures this, as locals are destroyed in reverse order.
        auto lent = factory.createNode(QVariant::fromValue(pass.get()), PkPassType);
        QVERIFY(!lent.isNull());
        QCOMPARE(lent.contextDateTime(), node.contextDateTime());
        // A variant that holds something other than a pass gives a null node, even though the MIME
        // type is stated outright.
        QVERIFY(factory.createNode(QVariant(42), PkPassType).isNull());

        // Filters read the pass's properties.
        ExtractorFilter filter;
        filter.setMimeType(PkPassType);
        filter.setFieldName(QStringLiteral("passTypeIdentifier"));
        filter.setPattern(QStringLiteral("^pass\\.example\\."));
        // The same filter has to match a node made from bytes and a node made from a borrowed
        // pass.
        QVERIFY(pkpassProcessor()->matches(filter, node));
        QVERIFY(pkpassProcessor()->matches(filter, lent));
        // The builder's identifier starts with "pass.example.", so this anchored pattern cannot
        // match. It shows that the pattern is really evaluated, and not just the presence of the
        // field.
        filter.setPattern(QStringLiteral("^other"));
        QVERIFY(!pkpassProcessor()->matches(filter, node));

        // The barcode's bytes in its own encoding: binary codes travel as Latin-1 text.
        pkpassProcessor()->expand(node, nullptr);
        // The pass has one barcode, so expanding the node adds one child. No engine is passed to
        // expand() for this.
        QCOMPARE(node.childNodes().size(), 1);
        // All three leading characters lie below U+0100, so each becomes one byte: E9, FF, 01. The
        // literal is split because "b" is a hexadecimal digit and would otherwise be read as part
        // of the \x01 escape.
        QCOMPARE(node.childNodes().first().content().toByteArray(), QByteArray("\xe9\xff\x01" "binary"));

        // The script engine is declared before the value it hands out, so the value is released
        // first.
        QJSEngine engine;
        const QJSValue content = pkpassProcessor()->contentForScript(node, &engine);
        QVERIFY(content.isQObject());
        QCOMPARE(content.property(QStringLiteral("serialNumber")).toString(), QStringLiteral("SN-0001"));
    }

    // The letter é tells the encodings apart: it is the single byte E9 in Latin-1 and the two
    // bytes C3 A9 in UTF-8. The byte column holds only the start of the message, up to the second
    // é.
    void testMessageEncoding_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Latin-1") << QStringLiteral("iso-8859-1") << QByteArray("\x01\xe9t\xe9");
        // The encoding name is matched without regard to case.
        QTest::newRow("Latin-1, upper case") << QStringLiteral("ISO-8859-1") << QByteArray("\x01\xe9t\xe9");
        QTest::newRow("UTF-8") << QStringLiteral("utf-8") << QByteArray("\x01\xc3\xa9t\xc3\xa9");
        // With an empty encoding the bytes come out as UTF-8.
        QTest::newRow("none given") << QString() << QByteArray("\x01\xc3\xa9t\xc3\xa9");
    }
    void testMessageEncoding()
    {
        QFETCH(QString, encoding);
        QFETCH(QByteArray, bytes);
        ExtractorDocumentNodeFactory factory;
        auto node = factory.createNode(
            PassBuilder().addBarcode(QStringLiteral("PKBarcodeFormatAztec"), QStringLiteral("\u0001\u00e9t\u00e9 ticket"), encoding).build());
        pkpassProcessor()->expand(node, nullptr);
        QCOMPARE(node.childNodes().size(), 1);
        // The rest of the message is plain ASCII, which has the same bytes in both encodings, so
        // it is appended here and left out of the rows.
        QCOMPARE(node.childNodes().first().content().toByteArray(), bytes + " ticket");
    }

    void testNotAPass_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("plain ZIP") << ZipBuilder().add("readme.txt", "hello").build();
        // This archive does have a pass.json with valid JSON, but its root is an array where a
        // pass needs an object.
        QTest::newRow("pass.json not an object") << PassBuilder::archive("[1, 2]");
    }
    void testNotAPass()
    {
        QFETCH(QByteArray, data);
        ExtractorDocumentNodeFactory factory;
        // Naming the pass type explicitly does not force a node into being: data that cannot be
        // read as a pass gives a null node.
        QVERIFY(factory.createNode(data, {}, PkPassType).isNull());
        // With the type left to detection, the node may be of some other kind, so the check is
        // only that it holds no pass. Reading a pointer type from a variant without one yields
        // null.
        QVERIFY(!factory.createNode(data).content().value<Wallet::Pass *>());
    }

    // Every row is measured against the start set in the test, 1 May 19:00 at +02:00. The
    // expiration date becomes the end of the event only if it falls on the same day and not before
    // the start. An empty endDate column means that the property is expected to be absent.
    void testEventTicket_data()
    {
        QTest::addColumn<QString>("expirationDate");
        QTest::addColumn<QString>("endDate");
        QTest::newRow("ends the same day") << QStringLiteral("2024-05-01T23:00+02:00") << QStringLiteral("2024-05-01T23:00:00+02:00");
        // 21:00Z is 23:00 at +02:00, the same instant as in the row above. The result keeps the
        // offset in which the pass wrote it.
        QTest::newRow("same day in another zone") << QStringLiteral("2024-05-01T21:00Z") << QStringLiteral("2024-05-01T21:00:00Z");
        // Only six hours after the start, but past midnight, so it no longer counts as the end.
        QTest::newRow("ends the next day") << QStringLiteral("2024-05-02T01:00+02:00") << QString();
        QTest::newRow("ends before it starts") << QStringLiteral("2024-05-01T18:00+02:00") << QString();
        QTest::newRow("no expiration") << QString() << QString();
    }
    void testEventTicket()
    {
        QFETCH(QString, expirationDate);
        QFETCH(QString, endDate);
        PassBuilder builder(QStringLiteral("eventTicket"));
        builder.set(QStringLiteral("description"), QStringLiteral("Open-air concert"))
            .set(QStringLiteral("relevantDate"), QStringLiteral("2024-05-01T19:00+02:00"))
            .addBarcode(QStringLiteral("PKBarcodeFormatQR"), QStringLiteral("TICKET-42"))
            .addLocation(52.5145, 13.3501, QStringLiteral("Main stage"));
        // The key is left out altogether for the last row, so that row tests a pass without an
        // expiration date and not one with an empty date.
        if (!expirationDate.isEmpty()) {
            builder.set(QStringLiteral("expirationDate"), expirationDate);
        }
        const QJsonObject reservation = only(extract(builder.build()));
        QCOMPARE(reservation.value(QLatin1String("@type")).toString(), QStringLiteral("EventReservation"));
        QCOMPARE(ticketToken(reservation), QStringLiteral("qrCode:TICKET-42"));
        const QJsonObject event = reservation.value(QLatin1String("reservationFor")).toObject();
        QCOMPARE(event.value(QLatin1String("name")).toString(), QStringLiteral("Open-air concert"));
        QCOMPARE(event.value(QLatin1String("startDate")).toString(), QStringLiteral("2024-05-01T19:00:00+02:00"));
        QCOMPARE(event.value(QLatin1String("endDate")).toString(), endDate);
        const QJsonObject place = event.value(QLatin1String("location")).toObject();
        QCOMPARE(place.value(QLatin1String("name")).toString(), QStringLiteral("Main stage"));
        // Compared in single precision, where QCOMPARE allows a larger relative difference than
        // for doubles. A coordinate that has been stored as a float on its way would fail the
        // stricter comparison.
        QCOMPARE(float(place.value(QLatin1String("geo")).toObject().value(QLatin1String("latitude")).toDouble()), 52.5145f);
    }

    // A pass read as written: byte order mark and trailing commas, which real passes have.
    void testUncleanPassJson()
    {
        // The text goes into the archive as it stands, since a JSON writer would drop the flaws
        // under test. There are three trailing commas: after the only field, after the
        // primaryFields array and after the eventTicket object.
        const QByteArray passJson = "\xEF\xBB\xBF{\"passTypeIdentifier\": \"pass.example\", \"serialNumber\": \"1\", \"description\": \"Gig\","
                                    " \"eventTicket\": {\"primaryFields\": [{\"key\": \"a\", \"value\": \"b\"},],},}";
        const QJsonObject reservation = only(extract(PassBuilder::archive(passJson)));
        QCOMPARE(reservation.value(QLatin1String("reservationFor")).toObject().value(QLatin1String("name")).toString(), QStringLiteral("Gig"));
        QCOMPARE(reservation.value(QLatin1String("pkpassSerialNumber")).toString(), QStringLiteral("1"));
    }

    // The barcode format selects the prefix of the token, and the message follows unchanged.
    void testTicketTokens_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("token");
        QTest::newRow("QR") << QStringLiteral("PKBarcodeFormatQR") << QStringLiteral("qrCode:TRAIN 1");
        QTest::newRow("Aztec") << QStringLiteral("PKBarcodeFormatAztec") << QStringLiteral("aztecCode:TRAIN 1");
        QTest::newRow("PDF417") << QStringLiteral("PKBarcodeFormatPDF417") << QStringLiteral("pdf417:TRAIN 1");
        QTest::newRow("Code 128") << QStringLiteral("PKBarcodeFormatCode128") << QStringLiteral("barcode128:TRAIN 1");
        // A format without a known prefix still yields a token, which is then the bare message.
        QTest::newRow("unknown format") << QStringLiteral("PKBarcodeFormatDotCode") << QStringLiteral("TRAIN 1");
    }
    // A train pass whose barcode nothing decodes yields a train reservation that holds the token.
    void testTicketTokens()
    {
        QFETCH(QString, format);
        QFETCH(QString, token);
        const QJsonObject reservation = only(extract(boardingPass("PKTransitTypeTrain").addBarcode(format, QStringLiteral("TRAIN 1")).build()));
        QCOMPARE(reservation.value(QLatin1String("@type")).toString(), QStringLiteral("TrainReservation"));
        QCOMPARE(ticketToken(reservation), token);
        // The barcode gave no trip and the pass does not make one up, so the property is absent
        // rather than empty.
        QVERIFY(!reservation.contains(QLatin1String("reservationFor")));
    }

    // The test puts each decoded message in an Aztec barcode, so a token supplied by the pass is
    // "aztecCode:" plus the whole message. keepsTrip tells whether the decoded reservation
    // survives, and covers both its trip and its reservation number.
    void testDecodedTrainAndBusTickets_data()
    {
        QTest::addColumn<QByteArray>("transitType");
        QTest::addColumn<QString>("decoded");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("keepsTrip");

        // The decoded token wins: without that rule the result would be "aztecCode:" followed by
        // the JSON text.
        QTest::newRow("train, binary token kept")
            << QByteArray("PKTransitTypeTrain")
            << jsonLdMessage("{'@type': 'TrainReservation', 'reservationNumber': 'ABC',"
                             " 'reservedTicket': {'@type': 'Ticket', 'ticketToken': 'aztecbin:AAEC'},"
                             " 'reservationFor': {'@type': 'TrainTrip', 'trainNumber': 'ICE 1',"
                             "  'departureStation': {'@type': 'TrainStation', 'name': 'Berlin Hbf'}}}")
            << QStringLiteral("TrainReservation") << QStringLiteral("aztecbin:AAEC") << true;
        // Kept in a variable because the same text is needed twice, as the barcode message and as
        // the tail of the expected token.
        const QString withoutToken = jsonLdMessage("{'@type': 'BusReservation', 'reservationNumber': 'ABC',"
                                                   " 'reservationFor': {'@type': 'BusTrip', 'busNumber': '100'}}");
        QTest::newRow("bus, token from the pass") << QByteArray("PKTransitTypeBus") << withoutToken << QStringLiteral("BusReservation")
                                                  << QStringLiteral("aztecCode:") + withoutToken << true;
        const QString flight = jsonLdMessage("{'@type': 'FlightReservation', 'reservationNumber': 'ABC'}");
        // A flight does not fit a train pass, so the decoded result is dropped and a train
        // reservation with only the pass's token takes its place. The reservation number ABC goes
        // with it.
        QTest::newRow("train pass, other kind decoded") << QByteArray("PKTransitTypeTrain") << flight << QStringLiteral("TrainReservation")
                                                        << QStringLiteral("aztecCode:") + flight << false;
    }
    // What the ticket code says survives: the pass adds its token only where the code had none.
    void testDecodedTrainAndBusTickets()
    {
        QFETCH(QByteArray, transitType);
        QFETCH(QString, decoded);
        QFETCH(QString, type);
        QFETCH(QString, token);
        QFETCH(bool, keepsTrip);
        const QJsonObject reservation =
            only(extract(boardingPass(transitType.constData()).addBarcode(QStringLiteral("PKBarcodeFormatAztec"), decoded, QStringLiteral("utf-8")).build()));
        QCOMPARE(reservation.value(QLatin1String("@type")).toString(), type);
        QCOMPARE(ticketToken(reservation), token);
        QCOMPARE(reservation.contains(QLatin1String("reservationFor")), keepsTrip);
        // toString() on a missing value gives an empty string, so this also checks that nothing is
        // left of a dropped result.
        QCOMPARE(reservation.value(QLatin1String("reservationNumber")).toString(), keepsTrip ? QStringLiteral("ABC") : QString());
        QCOMPARE(reservation.value(QLatin1String("pkpassSerialNumber")).toString(), QStringLiteral("SN-0001"));
    }

    // All three kinds of pass carry the same decodable boat ticket, so whatever the result
    // contains about the trip can only come from the barcode.
    void testPassesWithoutOwnResult_data()
    {
        QTest::addColumn<QByteArray>("pass");
        const QString boat = jsonLdMessage("{'@type': 'BoatReservation', 'reservationNumber': 'FERRY'}");
        QTest::newRow("boat") << boardingPass("PKTransitTypeBoat").addBarcode(QStringLiteral("PKBarcodeFormatQR"), boat, QStringLiteral("utf-8")).build();
        QTest::newRow("generic transit") << boardingPass("PKTransitTypeGeneric").addBarcode(QStringLiteral("PKBarcodeFormatQR"), boat, QStringLiteral("utf-8")).build();
        QTest::newRow("coupon") << PassBuilder(QStringLiteral("coupon")).addBarcode(QStringLiteral("PKBarcodeFormatQR"), boat, QStringLiteral("utf-8")).build();
    }
    // Such passes keep what their barcode gave, tagged as the pass's.
    void testPassesWithoutOwnResult()
    {
        QFETCH(QByteArray, pass);
        // These passes have no relevant date, so the context date given here is the one that has
        // to appear as modifiedTime below.
        const QJsonObject reservation = only(extract(pass, QDateTime({2024, 6, 1}, {12, 0}, Qt::UTC)));
        QCOMPARE(reservation.value(QLatin1String("@type")).toString(), QStringLiteral("BoatReservation"));
        QCOMPARE(reservation.value(QLatin1String("reservationNumber")).toString(), QStringLiteral("FERRY"));
        QCOMPARE(reservation.value(QLatin1String("pkpassPassTypeIdentifier")).toString(), QStringLiteral("pass.example.travel"));
        QCOMPARE(reservation.value(QLatin1String("modifiedTime")).toString(), QStringLiteral("2024-06-01T12:00:00Z"));
    }

    // Unlike a train pass, an air pass yields nothing unless its barcode decodes to a flight. Both
    // an undecodable message and a missing barcode are covered.
    void testFlightWithoutDecodedBarcode()
    {
        QVERIFY(extract(boardingPass("PKTransitTypeAir").addBarcode(QStringLiteral("PKBarcodeFormatAztec"), QStringLiteral("not a boarding pass")).build())
                    .isEmpty());
        QVERIFY(extract(boardingPass("PKTransitTypeAir").build()).isEmpty());
    }

    // The reservation the boarding-pass code gave is completed from the fields, dates and places of the pass.
    void testFlightCompletion()
    {
        const QString message = boardingPassCode();
        // Several fields are there to be rejected or to need a choice. gateInfo comes before gate
        // but holds a sentence, the airport name is the label of origin but the value of
        // destination, and two terminals compete. The relevant date supplies the year for the
        // code's day number.
        const QByteArray pass = boardingPass("PKTransitTypeAir")
                                    .set(QStringLiteral("organizationName"), QStringLiteral("Example Air"))
                                    .set(QStringLiteral("relevantDate"), QStringLiteral("2024-03-15T06:00Z"))
                                    .addBarcode(QStringLiteral("PKBarcodeFormatAztec"), message, QStringLiteral("utf-8"))
                                    .addLocation(50.0333, 8.5706)
                                    .addField(QStringLiteral("headerFields"), QStringLiteral("gateInfo"), QStringLiteral("Gate"),
                                              QStringLiteral("Please be at the gate early"))
                                    .addField(QStringLiteral("headerFields"), QStringLiteral("gate"), QStringLiteral("Gate"), QStringLiteral("A 12"))
                                    .addField(QStringLiteral("primaryFields"), QStringLiteral("origin"), QStringLiteral("Frankfurt"), QStringLiteral("FRA"))
                                    .addField(QStringLiteral("primaryFields"), QStringLiteral("destination"), QStringLiteral("OSL"),
                                              QStringLiteral("Oslo Gardermoen"))
                                    .addField(QStringLiteral("secondaryFields"), QStringLiteral("boardingTime"), QStringLiteral("Boarding"),
                                              QStringLiteral("7:45 AM"))
                                    .addField(QStringLiteral("auxiliaryFields"), QStringLiteral("depTerminal"), QStringLiteral("Terminal"), QStringLiteral("1"))
                                    .addField(QStringLiteral("auxiliaryFields"), QStringLiteral("arrTerminal"), QStringLiteral("Terminal"), QStringLiteral("2"))
                                    .addField(QStringLiteral("backFields"), QStringLiteral("passenger"), QStringLiteral("Passenger"), QStringLiteral("Jane Doe"))
                                    .build();
        const QJsonObject reservation = only(extract(pass));
        QCOMPARE(reservation.value(QLatin1String("@type")).toString(), QStringLiteral("FlightReservation"));
        // No field of the pass holds this number, so finding it shows that the decoded code is the
        // base of the result.
        QCOMPARE(reservation.value(QLatin1String("reservationNumber")).toString(), QStringLiteral("ABC123"));
        QCOMPARE(ticketToken(reservation), QStringLiteral("aztecCode:") + message);
        const QJsonObject person = reservation.value(QLatin1String("underName")).toObject();
        // The code has the name as DOE/JANE. It comes out split into its two parts and in the
        // mixed case that the passenger field uses.
        QCOMPARE(person.value(QLatin1String("familyName")).toString(), QStringLiteral("Doe"));
        QCOMPARE(person.value(QLatin1String("givenName")).toString(), QStringLiteral("Jane"));

        const QJsonObject flight = reservation.value(QLatin1String("reservationFor")).toObject();
        QCOMPARE(flight.value(QLatin1String("flightNumber")).toString(), QStringLiteral("123"));
        QCOMPARE(flight.value(QLatin1String("departureDay")).toString(), QStringLiteral("2024-03-15"));
        // The field gives a time of day without a date, so "7:45 AM" is stored as 07:45 on the
        // first day of year 1.
        QCOMPARE(flight.value(QLatin1String("boardingTime")).toString(), QStringLiteral("0001-01-01T07:45:00"));
        QCOMPARE(flight.value(QLatin1String("departureGate")).toString(), QStringLiteral("A 12"));
        // With two terminal fields it is not clear which one belongs to the departure, so neither
        // is used.
        QVERIFY(!flight.contains(QLatin1String("departureTerminal")));
        QCOMPARE(flight.value(QLatin1String("airline")).toObject().value(QLatin1String("name")).toString(), QStringLiteral("Example Air"));
        const QJsonObject departure = flight.value(QLatin1String("departureAirport")).toObject();
        // For the origin, the label "Frankfurt" is taken because the value is just the airport
        // code FRA. For the destination below it is the other way round.
        QCOMPARE(departure.value(QLatin1String("name")).toString(), QStringLiteral("Frankfurt"));
        // The pass has one location, and its coordinates go to the departure airport.
        QCOMPARE(float(departure.value(QLatin1String("geo")).toObject().value(QLatin1String("longitude")).toDouble()), 8.5706f);
        QCOMPARE(flight.value(QLatin1String("arrivalAirport")).toObject().value(QLatin1String("name")).toString(), QStringLiteral("Oslo Gardermoen"));
    }

    // Each row adds its fields to the same air pass and looks at one property of the flight. An
    // Undefined value means that the property has to be missing.
    void testFlightFields_data()
    {
        QTest::addColumn<QJsonArray>("fields");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QJsonValue>("value");
        // Builds a field with only a key and a value, so the label plays no part in these rows.
        auto field = [](const char *key, const char *value) {
            return QJsonObject {{QStringLiteral("key"), QString::fromUtf8(key)}, {QStringLiteral("value"), QString::fromUtf8(value)}};
        };
        QTest::newRow("one terminal") << QJsonArray {field("terminal", "2")} << QStringLiteral("departureTerminal") << QJsonValue(QStringLiteral("2"));
        // The second key differs in case and has a suffix, yet counts as a terminal field and
        // makes the first one ambiguous.
        QTest::newRow("two terminals") << QJsonArray {field("terminal", "2"), field("TerminalArr", "1")} << QStringLiteral("departureTerminal")
                                       << QJsonValue(QJsonValue::Undefined);
        // The value has 13 characters, all of which would be acceptable in a shorter gate name.
        QTest::newRow("gate too long") << QJsonArray {field("gate", "A 12345678901")} << QStringLiteral("departureGate")
                                       << QJsonValue(QJsonValue::Undefined);
        // A hyphen rules the value out, while the space in "A 12" is accepted in
        // testFlightCompletion().
        QTest::newRow("gate with punctuation") << QJsonArray {field("gate", "A-12")} << QStringLiteral("departureGate")
                                               << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("departure time") << QJsonArray {field("departureTime", "10:15")} << QStringLiteral("departureTime")
                                        << QJsonValue(QStringLiteral("0001-01-01T10:15:00"));
        // Two times in one value are ambiguous, so neither is picked.
        QTest::newRow("departure with two times") << QJsonArray {field("departure", "10:15 - 10:30")} << QStringLiteral("departureTime")
                                                  << QJsonValue(QJsonValue::Undefined);
        // "soon" holds no time, so the boarding time falls back to the relevant date. 06:00Z is
        // 07:00 in Berlin, as summer time has not begun on 15 March, and the result names the time
        // zone as well.
        QTest::newRow("boarding field without a time, relevant date")
            << QJsonArray {field("boarding", "soon")} << QStringLiteral("boardingTime")
            << QJsonValue(Test::jsonObject("{'@type': 'QDateTime', '@value': '2024-03-15T07:00:00+01:00', 'timezone': 'Europe/Berlin'}"));
    }
    void testFlightFields()
    {
        QFETCH(QJsonArray, fields);
        QFETCH(QString, property);
        QFETCH(QJsonValue, value);
        // The relevant date and the barcode are common to all rows. Without a decodable barcode
        // there would be no flight to inspect.
        PassBuilder builder = boardingPass("PKTransitTypeAir")
                                  .set(QStringLiteral("relevantDate"), QStringLiteral("2024-03-15T06:00Z"))
                                  .addBarcode(QStringLiteral("PKBarcodeFormatPDF417"), boardingPassCode());
        for (const auto &field : fields) {
            builder.addField(QStringLiteral("auxiliaryFields"), field.toObject());
        }
        const QJsonObject flight = only(extract(builder.build())).value(QLatin1String("reservationFor")).toObject();
        // value() gives Undefined for a key that is not there, which equals the Undefined in the
        // rows. A failure prints the whole flight, so a value that ended up under another property
        // can be seen.
        QVERIFY2(flight.value(property) == value, QJsonDocument(flight).toJson().constData());
    }

    // The date of the e-mail that carried the pass is the results' modification time.
    void testPassIdentityFromEmail()
    {
        // The relevant date is a month after the date of the mail. The pass's own context would be
        // 31 May, so the two possible sources of modifiedTime cannot be confused.
        const QByteArray pass = PassBuilder(QStringLiteral("eventTicket")).set(QStringLiteral("relevantDate"), QStringLiteral("2023-06-01T20:00+02:00")).build();
        // The blank lines end the headers of the mail and of each part, and each "--b" has to
        // match the boundary parameter. The pass is binary, so it travels as base64.
        const QByteArray mail = "From: tickets@example.com\n"
                                "Date: Mon, 1 May 2023 10:00:00 +0200\n"
                                "Content-Type: multipart/mixed; boundary=b\n\n"
                                "--b\n"
                                "Content-Type: text/plain\n\n"
                                "Your ticket\n"
                                "--b\n"
                                "Content-Type: application/vnd.apple.pkpass; name=ticket.pkpass\n"
                                "Content-Transfer-Encoding: base64\n\n"
            + pass.toBase64() + "\n--b--\n";
        const QJsonObject reservation = only(extract(mail));
        QCOMPARE(reservation.value(QLatin1String("@type")).toString(), QStringLiteral("EventReservation"));
        QCOMPARE(reservation.value(QLatin1String("pkpassPassTypeIdentifier")).toString(), QStringLiteral("pass.example.travel"));
        QCOMPARE(reservation.value(QLatin1String("pkpassSerialNumber")).toString(), QStringLiteral("SN-0001"));
        // Parsed before comparing, so that the instant counts and not the way its offset is
        // written.
        QCOMPARE(QDateTime::fromString(reservation.value(QLatin1String("modifiedTime")).toString(), Qt::ISODate),
                 QDateTime({2023, 5, 1}, {10, 0}, Qt::OffsetFromUTC, 7200));
    }

    // Only the serial number is emptied; the builder's type identifier stays. Neither property may
    // appear, because the two identify a pass only as a pair.
    void testPassWithoutIdentity()
    {
        const QJsonObject reservation =
            only(extract(PassBuilder(QStringLiteral("eventTicket")).set(QStringLiteral("serialNumber"), QString())
                             .set(QStringLiteral("relevantDate"), QStringLiteral("2023-06-01T20:00+02:00")).build()));
        QVERIFY(!reservation.contains(QLatin1String("pkpassPassTypeIdentifier")));
        QVERIFY(!reservation.contains(QLatin1String("pkpassSerialNumber")));
        // Stamped by the engine with the node's own context: the day before the pass is relevant.
        QCOMPARE(reservation.value(QLatin1String("modifiedTime")).toString(), QStringLiteral("2023-05-31T20:00:00+02:00"));
    }
};

// Runs the tests with a core application only, so no display is needed. The class is declared in a
// source file, so its generated meta-object code is included below, after the full declaration it
// refers to.
QTEST_GUILESS_MAIN(PkPassDocumentProcessorTest)
#include "pkpassdocumentprocessortest.moc"
