/*
 * Runs ticket barcodes through the processors and compares the resulting nodes, reservations and
 * tickets with expected values. Builders and sample constants make the bytes; a test then either
 * calls nodeWithOwnResults, which asks a single processor without an engine, or runs a whole
 * ExtractorEngine, where extractor scripts take part too. initTestCase has to come first, because
 * the VDV rows are signed with the keys it creates and checked with the CA certificates it
 * registers. SSB and boarding pass dates carry no full year, so tests that expect a fixed day also
 * set a context date.
 */
#include "support/barcodewriter.h"
#include "support/bcbpsamples.h"
#include "support/elbsamples.h"
#include "support/fuzzseed.h"
#include "support/jsonfixture.h"
#include "support/pdfwriter.h"
#include "support/positionalbitwriter.h"
#include "support/testresourcebundle.h"
#include "support/vdvtestpki.h"
#include "support/vdvticketbuilder.h"

#include "datatypes/flight.h"
#include "datatypes/reservation.h"
#include "datatypes/ticket.h"
#include "datatypes/traintrip.h"
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractordocumentprocessor.h"
#include "engine/extractorengine.h"
#include "engine/extractorfilter.h"
#include "jsonld/jsonlddocument.h"
#include "tickets/era/elbticket.h"
#include "tickets/era/ssbv1ticket.h"
#include "tickets/era/ssbv2ticket.h"
#include "tickets/era/ssbv3ticket.h"
#include "tickets/iata/iatabcbp.h"
#include "tickets/vdv/vdvticket.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>

using namespace Trivaro;
using namespace Trivaro::Test;

namespace {

// Answers for "Upgrade" in the library's domain only, as an installed catalogue would.
class UpgradeTranslator : public QTranslator
{
public:
    // A null string tells Qt that this translator has no answer, and the lookup goes on to other
    // translators and then to the source text. The context has to match as well, so Upgrade in
    // another domain stays untranslated.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return qstrcmp(context, "trivaro") == 0 && qstrcmp(sourceText, "Upgrade") == 0 ? QStringLiteral("Aufpreis") : QString();
    }
};

// An SSB version 3 ticket: issued by carrier 1080 on day 100 of a year ending in 3, class 2.
class SsbV3Builder
{
public:
    explicit SsbV3Builder(int ticketType)
    {
        // The first two arguments are bit position and bit count. Text takes six bits a character:
        // the 14 characters from bit 48 end at 48 + 84 = 132, where the year digit starts. The
        // blank fills the last character and shows up again in the expected ticket numbers.
        m_writer.write(4, 14, 1080).write(22, 5, quint64(ticketType)).write(42, 6, 2).writeSsbText(48, "TCN0012345678 ");
        // Only the last digit of the year is stored. With ssbContext in 2023 the digit 3 means
        // 2023, and day 100 of that year is 10 April.
        m_writer.write(132, 4, 3).write(136, 9, 100);
    }

    // Departure in 5 days, train, coach 12, seat 045.
    SsbV3Builder &type1Journey()
    {
        // Counted from the issue day, 5 days lead to 15 April 2023. The later fields adjoin: five
        // characters from bit 228 end at 258, and the ten-bit coach number ends at 268, where the
        // seat starts. The seat is text, so its leading zero survives.
        m_writer.write(208, 9, 5).writeSsbText(228, "ICE12").write(258, 10, 12).writeSsbText(268, "045");
        return *this;
    }
    SsbV3Builder &type1Stations(const QByteArray &departureAlpha, const QByteArray &arrivalAlpha)
    {
        // A 1 in bit 147 selects letter codes. Each code needs five characters, 30 bits: the
        // departure fills 148 to 177 and the arrival 178 to 207. A longer one would run into the
        // next field.
        m_writer.write(147, 1, 1).writeSsbText(148, departureAlpha).writeSsbText(178, arrivalAlpha);
        return *this;
    }
    SsbV3Builder &type1Stations(quint64 departure, quint64 arrival)
    {
        // A 0 in bit 147 selects station numbers. They take 28 bits each from bit 152, so they end
        // before 208 like the letter codes. Both overloads use the same bits, so a ticket takes
        // one or the other.
        m_writer.write(147, 1, 0).write(152, 28, departure).write(180, 28, arrival);
        return *this;
    }
    // Valid from 2 to 9 days after issue.
    SsbV3Builder &type2Validity()
    {
        // In a type 2 ticket the two validity offsets fill bits 146 to 163 and so cover the type 1
        // station flag at 147. The type1 and type2 setters must therefore not be mixed on one
        // ticket.
        m_writer.write(146, 9, 2).write(155, 9, 9);
        return *this;
    }
    SsbV3Builder &type2Stations(const QByteArray &departureAlpha, const QByteArray &arrivalAlpha)
    {
        m_writer.write(164, 1, 1).writeSsbText(165, departureAlpha).writeSsbText(195, arrivalAlpha);
        return *this;
    }

    QByteArray data() const { return m_writer.data(); }

private:
    PositionalBitWriter m_writer = PositionalBitWriter::ssbTicket(3);
};

const QDateTime ssbContext(QDate(2023, 6, 1), QTime(12, 0));

// Gives the expected token of a binary barcode: the complete scanned bytes in Base64 after a
// prefix. Base64 is plain ASCII, so fromLatin1 loses nothing.
QString aztecToken(const QByteArray &data)
{
    return QLatin1String("aztecbin:") + QString::fromLatin1(data.toBase64());
}

// Detects the type from the bytes and lets the matching processor add its own results. The engine
// argument is null, so what the returned node holds was made by the processor alone, without
// extractor scripts. A null node comes back unchanged.
ExtractorDocumentNode nodeWithOwnResults(const QByteArray &data, const QDateTime &contextDateTime = {})
{
    auto node = ExtractorDocumentNodeFactory().createNode(data);
    if (!node.isNull()) {
        node.setContextDateTime(contextDateTime);
        node.processor()->addOwnResults(node, nullptr);
    }
    return node;
}

// A boarding pass as airlines send it: the code, with airport names and times on the page.
QByteArray boardingPassPdf()
{
    PdfWriter writer;
    PdfWriter::Page page;
    const auto code = BarcodeWriter::toImage(BarcodeWriter::textModules(BarcodeDecoder::Aztec, QString::fromLatin1(BcbpSamples::iataExample)), 2, 2);
    page.images[QByteArrayLiteral("Code")] = writer.addImage(PdfWriter::greyImage(code));
    // A PDF image fills a unit square, so the matrix makes it 150 by 150 points with its lower
    // left corner at 380, 600. The q and Q keep that scaling away from the text that follows. The
    // name Code has to agree with the key in page.images.
    page.content = "q 150 0 0 150 380 600 cm /Code Do Q\n" + PdfWriter::textContent(50, 780, 11, "Montreal - Frankfurt Terminal 1")
        + PdfWriter::textContent(50, 760, 11, "Boarding 09:30 Departure 10:00");
    writer.addPage(page);
    return writer.toByteArray();
}

}

class TicketProcessorsTest : public QObject
{
    Q_OBJECT
private:
    TestPki m_pki;
    TestResourceBundle m_caBundle;

    // Signs a ticket that differs from the builder's defaults in just product and class. Inside
    // this class the name hides Test::vdvBarcode, which has to be written out in full.
    QByteArray vdvBarcode(quint16 productId, quint8 serviceClass) const
    {
        VdvTicketDataBuilder builder;
        builder.productId = productId;
        builder.serviceClass = serviceClass;
        return m_pki.barcode(builder.build());
    }

private Q_SLOTS:
    // Qt Test runs this once before the first test and its data method. The certificates are added
    // before the bundle is registered, and if registering fails, the tests are not run.
    void initTestCase()
    {
        m_pki = TestPki::create();
        m_pki.addCaCertificates(m_caBundle);
        // Needed by the VDV seed of testEngineFuzzSeeds, which is signed with IdentityPki rather
        // than m_pki.
        IdentityPki::addCaCertificates(m_caBundle);
        QVERIFY(m_caBundle.registerBundle());
    }

    // Raw barcode bytes of each format, handed over without a type.
    void testNodeTree_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<int>("contentType");
        QTest::addColumn<QStringList>("resultTypes");

        QTest::newRow("VDV") << m_pki.barcode(VdvTicketDataBuilder().build()) << QStringLiteral("internal/vdv") << qMetaTypeId<VdvTicket>()
                             << QStringList{QStringLiteral("Ticket")};
        QTest::newRow("SSB v3") << SsbV3Builder(1).type1Journey().data() << QStringLiteral("internal/era-ssb") << qMetaTypeId<SSBv3Ticket>()
                                << QStringList{QStringLiteral("TrainReservation")};
        // Versions 1 and 2 and ELB by the built-in scripts, one reservation per ELB segment.
        QTest::newRow("SSB v2") << PositionalBitWriter::ssbTicket(2).data() << QStringLiteral("internal/era-ssb") << qMetaTypeId<SSBv2Ticket>()
                                << QStringList{QStringLiteral("TrainReservation")};
        QTest::newRow("SSB v1") << PositionalBitWriter::ssbTicket(1).data() << QStringLiteral("internal/era-ssb") << qMetaTypeId<SSBv1Ticket>()
                                << QStringList{QStringLiteral("TrainReservation")};
        QTest::newRow("ELB") << ElbSamples::elbTicket(true) << QStringLiteral("internal/era-elb") << qMetaTypeId<ELBTicket>()
                             << QStringList{QStringLiteral("TrainReservation"), QStringLiteral("TrainReservation")};
        QTest::newRow("BCBP, one leg") << QByteArray(BcbpSamples::oneLeg) << QStringLiteral("internal/iata-bcbp") << qMetaTypeId<IataBcbp>()
                                       << QStringList{QStringLiteral("FlightReservation")};
        QTest::newRow("BCBP, two legs") << QByteArray(BcbpSamples::twoLegs) << QStringLiteral("internal/iata-bcbp") << qMetaTypeId<IataBcbp>()
                                        << QStringList{QStringLiteral("FlightReservation"), QStringLiteral("FlightReservation")};
    }

    void testNodeTree()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, resultTypes);

        ExtractorEngine engine;
        engine.setContextDate(ssbContext);
        engine.setData(data);
        const auto result = engine.extract();
        const auto root = engine.rootDocumentNode();
        QTEST(root.mimeType(), "mimeType");
        QTEST(root.content().userType(), "contentType");
        // The barcode bytes are the root document itself and not something found inside a
        // container, so nothing is expected below it.
        QVERIFY(root.childNodes().isEmpty());
        // Comparing the whole list checks number, order and types of the results together: an ELB
        // ticket with two segments must give two entries.
        QStringList types;
        for (const auto &value : result) {
            types.push_back(value.toObject().value(QLatin1String("@type")).toString());
        }
        QCOMPARE(types, resultTypes);
    }

    void testVdvTicket_data()
    {
        QTest::addColumn<int>("productId");
        QTest::addColumn<int>("serviceClass");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("seatingType");

        // In these rows the class decides before the product: 3 gives the name Upgrade and seating
        // type 1 for either product. Otherwise 9999 has its own name, 4711 is called Ticket, and
        // class 0 leaves the seating type empty.
        QTest::newRow("Deutschlandticket, second class") << 9999 << 2 << QStringLiteral("Deutschlandticket") << QStringLiteral("2");
        QTest::newRow("Deutschlandticket, first class") << 9999 << 1 << QStringLiteral("Deutschlandticket") << QStringLiteral("1");
        QTest::newRow("upgrade of a Deutschlandticket") << 9999 << 3 << QStringLiteral("Upgrade") << QStringLiteral("1");
        QTest::newRow("upgrade of another product") << 4711 << 3 << QStringLiteral("Upgrade") << QStringLiteral("1");
        QTest::newRow("other product") << 4711 << 2 << QStringLiteral("Ticket") << QStringLiteral("2");
        QTest::newRow("other product, no class") << 4711 << 0 << QStringLiteral("Ticket") << QString();
    }

    void testVdvTicket()
    {
        QFETCH(int, productId);
        QFETCH(int, serviceClass);

        const auto data = vdvBarcode(quint16(productId), quint8(serviceClass));
        const auto node = nodeWithOwnResults(data);
        QCOMPARE(node.mimeType(), QStringLiteral("internal/vdv"));
        const auto results = node.result().result();
        QCOMPARE(results.size(), 1);
        QCOMPARE(results.at(0).userType(), qMetaTypeId<Ticket>());
        const auto ticket = results.at(0).value<Ticket>();
        QTEST(ticket.name(), "name");
        QTEST(ticket.ticketedSeat().seatingType(), "seatingType");
        // The token holds the signed barcode as scanned, not the ticket data recovered from it.
        QCOMPARE(ticket.ticketToken(), aztecToken(data));
        // From here on the values are defaults of VdvTicketDataBuilder, since vdvBarcode changes
        // nothing else. The umlauts in the names would come out wrong with the wrong character
        // encoding.
        QCOMPARE(ticket.ticketNumber(), QStringLiteral("3141592653"));
        QCOMPARE(ticket.validFrom(), QDateTime(QDate(2021, 5, 3), QTime(14, 30, 58)));
        QCOMPARE(ticket.validUntil(), QDateTime(QDate(2021, 6, 1), QTime(3, 0)));
        QCOMPARE(ticket.underName().givenName(), QStringLiteral("Jürgen"));
        QCOMPARE(ticket.underName().familyName(), QStringLiteral("Schäfer"));
    }

    void testVdvNamesAreTranslated()
    {
        UpgradeTranslator translator;
        QCoreApplication::installTranslator(&translator);
        const auto upgrade = nodeWithOwnResults(vdvBarcode(9999, 3)).result().result();
        const auto flatRate = nodeWithOwnResults(vdvBarcode(9999, 2)).result().result();
        // Removed before the comparisons, which leave the test at the first failure. The upgrade
        // still has its translated name afterwards, so the text is fixed when the ticket is made,
        // not when it is read.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(upgrade.at(0).value<Ticket>().name(), QStringLiteral("Aufpreis"));
        QCOMPARE(flatRate.at(0).value<Ticket>().name(), QStringLiteral("Deutschlandticket"));
    }

    // A barcode that looks like VDV but fails a check gives no VDV node, and so no ticket.
    void testVdvChecksFail_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("warnings");

        // The last byte of the 128-byte signature, which stays below the modulus when changed.
        QByteArray changedSignature = m_pki.barcode(VdvTicketDataBuilder().build());
        // The signature starts at index 3, so its last byte is at 3 + 127 = 130. Flipping the
        // lowest bit changes the number by just one, yet recovery fails and leaves no ticket data,
        // hence the size 0 in the second warning.
        changedSignature[130] = char(changedSignature[130] ^ 0x01);
        QTest::newRow("changed signature") << changedSignature
                                           << QStringList{QStringLiteral("^RSA message recovery failed: 128$"), QStringLiteral("^Ticket data too small 0$")};
        // Signature and key certificate are left intact here. The eight-byte CA reference, five
        // letters and three binary values, belongs to no certificate in the bundle.
        QTest::newRow("unknown CA") << Test::vdvBarcode(signWithRecovery(m_pki.ticketKey, VdvTicketDataBuilder().build()), m_pki.ticketKeyCertificate,
                                                         QByteArray("ZZXXX\x01\x02\x03", 8))
                                    << QStringList{QStringLiteral("^Failed to open CA cert file"), QStringLiteral("^Could not find CA certificate")};
        // The product block lies within the signature, where the outer test does not look.
        VdvTicketDataBuilder badProductBlock;
        badProductBlock.productTag = 0x86;
        // The block is signed after its tag is changed, so message recovery succeeds and the
        // failure comes from the check of the block itself.
        QTest::newRow("product block") << m_pki.barcode(badProductBlock.build()) << QStringList{QStringLiteral("^Invalid product block")};
    }

    void testVdvChecksFail()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, warnings);

        const auto vdvNode = [&data] {
            return ExtractorDocumentNodeFactory().createNode(data, {}, u"internal/vdv");
        };
        // Each call covers one message, and a message that never comes fails the test. Rows with
        // two warnings therefore require both to be given.
        for (const auto &warning : warnings) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        }
        QVERIFY(vdvNode().isNull());

        // The first attempt used up the expected messages, so the list is registered again for the
        // engine.
        for (const auto &warning : warnings) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        }
        ExtractorEngine engine;
        engine.setData(data);
        QVERIFY(engine.extract().isEmpty());
        // The engine may still give the bytes some other type, so the root is not required to be
        // null.
        QVERIFY(engine.rootDocumentNode().mimeType() != QLatin1String("internal/vdv"));
    }

    void testSsbV3Reservation_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QJsonObject>("expected");

        // A numeric station gets an identifier with the prefix uic: and the bare number as its
        // name, while the letter codes in the next row give a name and no identifier. The
        // departure day is 10 April plus 5 days.
        QTest::newRow("type 1, numeric stations") << SsbV3Builder(1).type1Journey().type1Stations(8000105, 8000261).data()
                                                  << jsonObject("{'@context': 'http://schema.org', '@type': 'TrainReservation', "
                                                                "'reservationNumber': 'TCN0012345678 ', 'reservationStatus': 'http://schema.org/ReservationConfirmed', "
                                                                "'reservationFor': {'@type': 'TrainTrip', 'departureDay': '2023-04-15', 'trainNumber': 'ICE12', "
                                                                "'provider': {'@type': 'Organization', 'identifier': 'uic:1080'}, "
                                                                "'departureStation': {'@type': 'TrainStation', 'identifier': 'uic:8000105', 'name': '8000105'}, "
                                                                "'arrivalStation': {'@type': 'TrainStation', 'identifier': 'uic:8000261', 'name': '8000261'}}, "
                                                                "'reservedTicket': {'@type': 'Ticket', 'ticketNumber': 'TCN0012345678 ', "
                                                                "'ticketedSeat': {'@type': 'Seat', 'seatingType': '2', 'seatSection': '12', 'seatNumber': '045'}}}");
        QTest::newRow("type 1, alphanumeric stations") << SsbV3Builder(1).type1Journey().type1Stations("FRPNO", "CHZRH").data()
                                                       << jsonObject("{'@context': 'http://schema.org', '@type': 'TrainReservation', "
                                                                     "'reservationNumber': 'TCN0012345678 ', 'reservationStatus': 'http://schema.org/ReservationConfirmed', "
                                                                     "'reservationFor': {'@type': 'TrainTrip', 'departureDay': '2023-04-15', 'trainNumber': 'ICE12', "
                                                                     "'provider': {'@type': 'Organization', 'identifier': 'uic:1080'}, "
                                                                     "'departureStation': {'@type': 'TrainStation', 'name': 'FRPNO'}, "
                                                                     "'arrivalStation': {'@type': 'TrainStation', 'name': 'CHZRH'}}, "
                                                                     "'reservedTicket': {'@type': 'Ticket', 'ticketNumber': 'TCN0012345678 ', "
                                                                     "'ticketedSeat': {'@type': 'Seat', 'seatingType': '2', 'seatSection': '12', 'seatNumber': '045'}}}");
        // Offsets 2 and 9 from 10 April give 12 and 19 April, and the validity runs from the start
        // of the first day to the last second of the last. The first day also serves as departure
        // day; train number, coach and seat are absent.
        QTest::newRow("type 2") << SsbV3Builder(2).type2Validity().type2Stations("DEFFM", "DEMUC").data()
                                << jsonObject("{'@context': 'http://schema.org', '@type': 'TrainReservation', "
                                              "'reservationNumber': 'TCN0012345678 ', 'reservationStatus': 'http://schema.org/ReservationConfirmed', "
                                              "'reservationFor': {'@type': 'TrainTrip', 'departureDay': '2023-04-12', "
                                              "'provider': {'@type': 'Organization', 'identifier': 'uic:1080'}, "
                                              "'departureStation': {'@type': 'TrainStation', 'name': 'DEFFM'}, "
                                              "'arrivalStation': {'@type': 'TrainStation', 'name': 'DEMUC'}}, "
                                              "'reservedTicket': {'@type': 'Ticket', 'ticketNumber': 'TCN0012345678 ', "
                                              "'validFrom': '2023-04-12T00:00:00', 'validUntil': '2023-04-19T23:59:59', "
                                              "'ticketedSeat': {'@type': 'Seat', 'seatingType': '2'}}}");
        // With neither journey nor station data set, the common fields remain: carrier, ticket
        // number and class.
        QTest::newRow("type 0") << SsbV3Builder(0).data()
                                << jsonObject("{'@context': 'http://schema.org', '@type': 'TrainReservation', "
                                              "'reservationNumber': 'TCN0012345678 ', 'reservationStatus': 'http://schema.org/ReservationConfirmed', "
                                              "'reservationFor': {'@type': 'TrainTrip', 'provider': {'@type': 'Organization', 'identifier': 'uic:1080'}}, "
                                              "'reservedTicket': {'@type': 'Ticket', 'ticketNumber': 'TCN0012345678 ', "
                                              "'ticketedSeat': {'@type': 'Seat', 'seatingType': '2'}}}");
    }

    void testSsbV3Reservation()
    {
        QFETCH(QByteArray, data);
        QFETCH(QJsonObject, expected);

        const auto node = nodeWithOwnResults(data, ssbContext);
        QCOMPARE(node.mimeType(), QStringLiteral("internal/era-ssb"));
        const auto result = node.jsonLdResult();
        QCOMPARE(result.size(), 1);
        auto reservation = result.at(0).toObject();
        auto ticket = reservation.value(QLatin1String("reservedTicket")).toObject();
        // The token follows from the barcode bytes, so it is checked against them and taken out;
        // the expected objects do not list it.
        QCOMPARE(ticket.take(QLatin1String("ticketToken")).toString(), aztecToken(data));
        // toObject returned a copy, so the ticket without its token has to be put back before the
        // comparison.
        reservation.insert(QLatin1String("reservedTicket"), ticket);
        QCOMPARE(compactJson(reservation), compactJson(expected));
    }

    void testSsbStation_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("name");

        // Departure and arrival get the same value, so the test can hold both stations against one
        // expected pair.
        const auto numeric = [](quint64 number) { return SsbV3Builder(1).type1Stations(number, number).data(); };
        const auto alpha = [](const QByteArray &code) { return SsbV3Builder(1).type1Stations(code, code).data(); };
        // Both limits are exclusive: 1000001 and 9999998 are accepted as UIC numbers, while the
        // values just outside leave identifier and name empty.
        QTest::newRow("number 1,000,000") << numeric(1'000'000) << QString() << QString();
        QTest::newRow("number 1,000,001") << numeric(1'000'001) << QStringLiteral("uic:1000001") << QStringLiteral("1000001");
        QTest::newRow("number 9,999,998") << numeric(9'999'998) << QStringLiteral("uic:9999998") << QStringLiteral("9999998");
        QTest::newRow("number 9,999,999") << numeric(9'999'999) << QString() << QString();
        QTest::newRow("five letters") << alpha("ATVIE") << QString() << QStringLiteral("ATVIE");
        // One character that is not a letter discards the whole code, including the four valid
        // letters.
        QTest::newRow("digit among the letters") << alpha("AT1IE") << QString() << QString();
        QTest::newRow("blank among the letters") << alpha("AT IE") << QString() << QString();
        QTest::newRow("type 2, digit among the letters") << SsbV3Builder(2).type2Stations("DE1FM", "DE1FM").data() << QString() << QString();
    }

    void testSsbStation()
    {
        QFETCH(QByteArray, data);
        const auto results = nodeWithOwnResults(data, ssbContext).result().result();
        QCOMPARE(results.size(), 1);
        const auto trip = results.at(0).value<TrainReservation>().reservationFor().value<TrainTrip>();
        for (const auto &station : {trip.departureStation(), trip.arrivalStation()}) {
            QTEST(station.identifier(), "identifier");
            QTEST(station.name(), "name");
        }
    }

    void testSsbUnsupportedTypes_data()
    {
        QTest::addColumn<int>("ticketType");
        QTest::newRow("group ticket") << 3;
        QTest::newRow("pass") << 4;
    }

    void testSsbUnsupportedTypes()
    {
        QFETCH(int, ticketType);
        // This overload compares the complete message, so the type number in it has to be right
        // too.
        QTest::ignoreMessage(QtWarningMsg, qUtf8Printable(QStringLiteral("Unsupported SSB v3 ticket type: %1").arg(ticketType)));
        const auto node = nodeWithOwnResults(SsbV3Builder(ticketType).data(), ssbContext);
        QCOMPARE(node.content().userType(), qMetaTypeId<SSBv3Ticket>());
        QVERIFY(node.result().isEmpty());
    }

    // Without a context date, the year digit is placed relative to today, as the ticket's own
    // accessors without a date do.
    void testSsbWithoutContextDate()
    {
        const auto data = SsbV3Builder(1).type1Journey().data();
        const auto trip = nodeWithOwnResults(data).result().result().at(0).value<TrainReservation>().reservationFor().value<TrainTrip>();
        // The day depends on when the test runs, so the expectation comes from the ticket instead
        // of a constant.
        QCOMPARE(trip.departureDay(), SSBv3Ticket(data).type1DepartureDay());
        // Two invalid dates would compare equal above, which this rules out.
        QVERIFY(trip.departureDay().isValid());
    }

    void testBcbpAfterZeroByte()
    {
        const QByteArray text(BcbpSamples::twoLegs);
        // QByteArray counts its bytes, so the zero and what follows it stay in the data. The
        // processor has to stop at the zero: rawData holds just the text, and both legs are still
        // found.
        const auto node = nodeWithOwnResults(text + '\0' + "\x01\x02trailing bytes", ssbContext);
        QCOMPARE(node.mimeType(), QStringLiteral("internal/iata-bcbp"));
        QCOMPARE(node.content().value<IataBcbp>().rawData(), QString::fromLatin1(text));
        QCOMPARE(node.result().size(), 2);
    }

    void testBcbpTwoLegs()
    {
        // A boarding pass stores the day of the year without the year, so the context picks 2020.
        // In that leap year day 226 is 13 August, where 2021 would give 14 August.
        const auto node = nodeWithOwnResults(QByteArray(BcbpSamples::twoLegs), QDateTime(QDate(2020, 9, 1), QTime(12, 0)));
        const auto results = node.result().result();
        QCOMPARE(results.size(), 2);
        QStringList legs;
        for (const auto &result : results) {
            const auto flight = result.value<FlightReservation>().reservationFor().value<Flight>();
            legs.push_back(flight.departureAirport().iataCode() + QLatin1Char('-') + flight.arrivalAirport().iataCode() + QLatin1Char(' ')
                           + flight.departureDay().toString(Qt::ISODate));
        }
        QCOMPARE(legs, (QStringList{QStringLiteral("YUL-FRA 2020-08-13"), QStringLiteral("FRA-MUC 2020-08-14")}));
    }

    void testBcbpFilter_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");

        const QByteArray twoLegs(BcbpSamples::twoLegs);
        // A leg field matches if either leg does: fromCityAirportCode is YUL in the first and FRA
        // in the second. MUC is just an arrival, so it must not match.
        QTest::newRow("departure of the first leg") << twoLegs << QStringLiteral("fromCityAirportCode") << QStringLiteral("^YUL$") << true;
        QTest::newRow("departure of the second leg") << twoLegs << QStringLiteral("fromCityAirportCode") << QStringLiteral("^FRA$") << true;
        QTest::newRow("arrival only") << twoLegs << QStringLiteral("fromCityAirportCode") << QStringLiteral("^MUC$") << false;
        QTest::newRow("passenger name") << twoLegs << QStringLiteral("passengerName") << QStringLiteral("^MUSTERMANN/") << true;
        QTest::newRow("other passenger") << twoLegs << QStringLiteral("passengerName") << QStringLiteral("SMITH") << false;
        QTest::newRow("issuer of the pass") << twoLegs << QStringLiteral("airlineDesignatorOfBoardingPassIssuer") << QStringLiteral("^LH$") << true;
        QTest::newRow("frequent flyer of the second leg") << twoLegs << QStringLiteral("frequenFlyerNumber") << QStringLiteral("^9920077") << true;
        QTest::newRow("leg beyond the pass") << QByteArray(BcbpSamples::oneLeg) << QStringLiteral("fromCityAirportCode") << QStringLiteral("^FRA$") << false;
        // The pattern .* also matches empty text, so the expected false shows that an unknown
        // field is no match at all rather than an empty value.
        QTest::newRow("no such field") << twoLegs << QStringLiteral("gate") << QStringLiteral(".*") << false;
    }

    void testBcbpFilter()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, field);
        QFETCH(QString, pattern);

        const auto node = ExtractorDocumentNodeFactory().createNode(data);
        // If detection failed, the rows that expect no match could pass for the wrong reason.
        QCOMPARE(node.mimeType(), QStringLiteral("internal/iata-bcbp"));
        ExtractorFilter filter;
        filter.setMimeType(QStringLiteral("internal/iata-bcbp"));
        filter.setFieldName(field);
        filter.setPattern(pattern);
        QTEST(filter.matches(node), "matches");
    }

    // The engine fuzz target starts from one small input per ticket format, made here; each
    // must still be claimed by its processor.
    void testEngineFuzzSeeds_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("seed");
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QString>("usedExtractor");

        // An empty last column means that no custom extractor is reported, as the processor makes
        // these results itself. The ELB row names a script instead.
        QTest::newRow("VDV") << QStringLiteral("vdv-identity-key.bin") << IdentityPki::barcode(VdvTicketDataBuilder().build())
                             << QStringLiteral("internal/vdv") << QString();
        QTest::newRow("SSB") << QStringLiteral("ssb-v3-type1.bin") << SsbV3Builder(1).type1Journey().type1Stations(8000105, 8000261).data()
                             << QStringLiteral("internal/era-ssb") << QString();
        QTest::newRow("ELB") << QStringLiteral("elb-two-segments.txt") << ElbSamples::elbTicket(true) << QStringLiteral("internal/era-elb")
                             << QStringLiteral("era-elb");
        QTest::newRow("BCBP") << QStringLiteral("bcbp-two-legs.txt") << QByteArray(BcbpSamples::twoLegs) << QStringLiteral("internal/iata-bcbp") << QString();
        QTest::newRow("boarding-pass PDF") << QStringLiteral("boarding-pass.pdf") << boardingPassPdf() << QStringLiteral("application/pdf")
                                           << QStringLiteral("<Generic PDF Boarding Pass>");
    }

    void testEngineFuzzSeeds()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, seed);

        // An empty string means the seed passed; otherwise the text tells what is wrong and
        // becomes the failure message.
        const QString problem = checkFuzzSeed(QStringLiteral("enginefuzzer"), fileName, seed);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        ExtractorEngine engine;
        engine.setData(seed);
        // The returned array is ignored, but the root type and the used extractor are read after
        // this call. No context date is set, so years may vary with the current day, which neither
        // value depends on.
        engine.extract();
        QTEST(engine.rootDocumentNode().mimeType(), "mimeType");
        QTEST(engine.usedCustomExtractor(), "usedExtractor");
    }
};

// A QCoreApplication is enough for these tests and is needed for installTranslator; no display is
// used.
QTEST_GUILESS_MAIN(TicketProcessorsTest)

#include "ticketprocessorstest.moc"
