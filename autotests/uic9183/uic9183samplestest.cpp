/*
 * Parses real ticket files and compares what comes out with values listed in tables. testSample()
 * looks at the structure: container version, signature length, order and total size of the
 * records, then the head and layout records found by their ids. testTicketFacts() looks at what
 * the parser makes of them, such as booking number, validity and stations. Both are skipped when
 * the sample directory is missing, and both watch the log: the first accepts no message, the
 * second one known warning.
 */
#include "support/messagecapture.h"
#include "tickets/uic9183/rct2ticket.h"
#include "tickets/uic9183/uic9183block.h"
#include "tickets/uic9183/uic9183head.h"
#include "tickets/uic9183/uic9183header.h"
#include "tickets/uic9183/uic9183parser.h"
#include "tickets/uic9183/uic9183ticketlayout.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Trivaro;
using namespace Trivaro::Test;

// TRIVARO_CORPORA_DIR must be a string literal set by the build, because the compiler joins it to
// the rest of the path.
static QString samplesDir()
{
    return QStringLiteral(TRIVARO_CORPORA_DIR "/uic9183-samples");
}

class Uic9183SamplesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Real sample tickets of one railway, with header, layout and vendor records, some also with FCB data.
    void testSample_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("payloadSize");
        QTest::addColumn<QStringList>("records");
        // An empty ticket key means that the file has no valid U_HEAD record, an empty layout type
        // that it has no valid U_TLAY. The columns that depend on them are then not compared.
        QTest::addColumn<QString>("ticketKey");
        QTest::addColumn<QDateTime>("issuingDateTime");
        QTest::addColumn<QString>("layoutType");
        QTest::addColumn<QString>("validFrom");
        QTest::addColumn<QString>("product");

        // Skipping here, in the data function, drops the whole test. Without it each row would
        // fail on opening its file.
        if (!QDir(samplesDir()).exists()) {
            QSKIP("UIC 918.3 samples not available");
        }
        // The order counts, as testSample() compares these lists with the names in the sequence
        // the walk meets them.
        const QStringList vendorOnly{QStringLiteral("U_HEAD"), QStringLiteral("0080BL"), QStringLiteral("0080VU")};
        const QStringList withRct2{QStringLiteral("U_HEAD"), QStringLiteral("0080BL"), QStringLiteral("U_TLAY"), QStringLiteral("0080VU")};
        const QStringList withFcb{QStringLiteral("U_HEAD"), QStringLiteral("U_TLAY"), QStringLiteral("U_FLEX"), QStringLiteral("0080VU")};
        // The samples with a head were all issued in 2020, so just day, month, hour and minute are
        // passed: 27, 10, 13, 18 is 27 October 2020, 13:18.
        const auto issuedAt = [](int day, int month, int hour, int minute) { return QDateTime({2020, month, day}, {hour, minute}); };
        const auto rct2 = QStringLiteral("RCT2");
        const auto plain = QStringLiteral("PLAI");

        QTest::newRow("City-Mobil") << QStringLiteral("Muster 918-3 City-Mobil Ticket.raw") << 1 << 391 << vendorOnly << QStringLiteral("RPEX4F-4")
                                    << issuedAt(27, 10, 13, 18) << QString() << QString() << QString();
        QTest::newRow("City-Ticket") << QStringLiteral("Muster 918-3 City-Ticket.raw") << 1 << 455 << vendorOnly << QStringLiteral("F4X6XA-3")
                                     << issuedAt(27, 10, 13, 45) << QString() << QString() << QString();
        // Two ticket names exist in both sample sets, so their row names start with the set's
        // number to stay distinct.
        QTest::newRow("918-3 Quer-durchs-Land") << QStringLiteral("Muster 918-3 Quer-durchs-Land-Ticket.raw") << 1 << 527 << withRct2
                                                << QStringLiteral("EZBG7S-2") << issuedAt(28, 10, 11, 49) << rct2 << QStringLiteral("14.01.2021")
                                                << QStringLiteral("QUER-DURCHS-LAND-TICKET");
        QTest::newRow("918-3 Schleswig-Holstein") << QStringLiteral("Muster 918-3 Schleswig-Holstein-Ticket.raw") << 1 << 531 << withRct2
                                                  << QStringLiteral("DPHH1D-2") << issuedAt(28, 10, 11, 46) << rct2 << QStringLiteral("13.01.2021")
                                                  << QStringLiteral("SCHLESWIG-HOLSTEIN-TICKET");
        // The two version 2 containers have no U_HEAD and no layout, hence the empty key, the null
        // date and the three empty layout columns.
        QTest::newRow("CityTicket") << QStringLiteral("Muster 918-9 CityTicket.raw") << 2 << 274 << QStringList{QStringLiteral("U_FLEX"), QStringLiteral("0080VU")}
                                    << QString() << QDateTime() << QString() << QString() << QString();
        QTest::newRow("FV_SuperSparpreis") << QStringLiteral("Muster 918-9 FV_SuperSparpreis.raw") << 2 << 188 << QStringList{QStringLiteral("U_FLEX")} << QString()
                                           << QDateTime() << QString() << QString() << QString();
        // PLAI layouts hold validity and product at the same places as the RCT2 ones, but
        // Rct2Ticket must report them as invalid.
        QTest::newRow("Bayern") << QStringLiteral("Muster 918-9 Länderticket Bayern.raw") << 1 << 400 << withFcb << QStringLiteral("4H8LHMXL")
                                << issuedAt(9, 11, 15, 15) << plain << QStringLiteral("18.11.2020") << QStringLiteral("Bayern-Ticket Nacht");
        QTest::newRow("Rheinland-Pfalz") << QStringLiteral("Muster 918-9 Länderticket Rheinland-Pfalz.raw") << 1 << 406 << withFcb << QStringLiteral("CH5DKR73")
                                         << issuedAt(9, 11, 15, 16) << plain << QStringLiteral("18.11.2020") << QStringLiteral("Rheinland-Pfalz-Ticket");
        QTest::newRow("Saarland") << QStringLiteral("Muster 918-9 Länderticket Saarland.raw") << 1 << 392 << withFcb << QStringLiteral("M0Z5VCQ2")
                                  << issuedAt(9, 11, 15, 16) << plain << QStringLiteral("18.11.2020") << QStringLiteral("Saarland-Ticket");
        QTest::newRow("Sachsen-Anhalt") << QStringLiteral("Muster 918-9 Länderticket Sachsen-Anhalt.raw") << 1 << 404 << withFcb << QStringLiteral("61B3JR37")
                                        << issuedAt(9, 11, 15, 17) << plain << QStringLiteral("18.11.2020") << QStringLiteral("Sachsen-Anhalt-Ticket");
        QTest::newRow("918-9 Schleswig-Holstein") << QStringLiteral("Muster 918-9 Länderticket Schleswig-Holstein.raw") << 1 << 412 << withFcb
                                                  << QStringLiteral("0L37LU9F") << issuedAt(9, 11, 15, 18) << plain << QStringLiteral("18.11.2020")
                                                  << QStringLiteral("Schleswig-Holstein-Ticket");
        QTest::newRow("Thüringen") << QStringLiteral("Muster 918-9 Länderticket Thüringen.raw") << 1 << 396 << withFcb << QStringLiteral("LXXX7DL3")
                                   << issuedAt(9, 11, 15, 18) << plain << QStringLiteral("18.11.2020") << QStringLiteral("Thüringen-Ticket");
        QTest::newRow("918-9 Quer-durchs-Land") << QStringLiteral("Muster 918-9 Quer-durchs-Land-Ticket.raw") << 1 << 409 << withFcb
                                                << QStringLiteral("KURB768M") << issuedAt(27, 4, 8, 44) << plain << QStringLiteral("30.04.2020")
                                                << QStringLiteral("Quer-durchs-Land-Ticket");
    }

    void testSample()
    {
        QFETCH(QString, fileName);
        QFETCH(int, version);
        QFETCH(int, payloadSize);
        QFETCH(QStringList, records);
        QFETCH(QString, ticketKey);
        QFETCH(QDateTime, issuingDateTime);
        QFETCH(QString, layoutType);
        QFETCH(QString, validFrom);
        QFETCH(QString, product);

        QFile file(samplesDir() + QLatin1Char('/') + fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto data = file.readAll();

        // Created before the first parser call, so that the empty list expected at the end covers
        // parsing as well as the getters used below.
        MessageCapture capture;
        QVERIFY(Uic9183Parser::maybeUic9183(data));
        Uic9183Parser parser;
        parser.parse(data);
        QVERIFY(parser.isValid());
        QCOMPARE(parser.header().version(), version);
        // The signature has a fixed length that depends on the container version. The compressed
        // part comes after it, so a wrong length would spoil all that follows.
        QCOMPARE(parser.header().signatureSize(), version == 1 ? 50 : 64);
        // The 918-3 samples are signed and issued under the railway's UIC code, the 918-9 ones under its 4-digit code.
        const auto company = fileName.contains(QLatin1String("918-3")) ? QStringLiteral("0080") : QStringLiteral("1080");
        QCOMPARE(parser.header().signerCompanyCode(), company);

        QStringList walked;
        int walkedSize = 0;
        // The sum catches what the names alone would miss, such as a last record whose size was
        // read wrongly: the records have to fill the payload exactly.
        for (auto block = parser.firstBlock(); !block.isNull(); block = block.nextBlock()) {
            walked.push_back(QString::fromLatin1(block.name(), 6));
            walkedSize += block.size();
        }
        QCOMPARE(walked, records);
        QCOMPARE(walkedSize, payloadSize);

        // Two samples lack this record. The lookup result is passed on unchecked, so a head built
        // from a block that was not found has to report itself invalid.
        const Uic9183Head head(parser.findBlock(Uic9183Head::RecordId));
        QCOMPARE(head.isValid(), !ticketKey.isEmpty());
        if (head.isValid()) {
            QCOMPARE(head.issuerCompanyCodeString(), company);
            QCOMPARE(head.ticketKey(), ticketKey);
            QCOMPARE(head.issuingDateTime(), issuingDateTime);
            QCOMPARE(head.primaryLanguage(), QStringLiteral("DE"));
        }

        const Uic9183TicketLayout layout(parser.findBlock(Uic9183TicketLayout::RecordId));
        QCOMPARE(layout.isValid(), !layoutType.isEmpty());
        if (layout.isValid()) {
            QCOMPARE(layout.type(), layoutType);
            QCOMPARE(layout.size(), QSize(80, 6));
            // The arguments are row, column, width and height. A field further right would come
            // back with leading spaces, so the exact matches for rows 0 and 2 also prove that
            // their text starts at column 0.
            QCOMPARE(layout.text(1, 15, 20, 1), validFrom);
            QCOMPARE(layout.text(2, 0, 80, 1), product);
            QCOMPARE(layout.text(0, 0, 80, 1), QStringLiteral("Fahrkarte"));

            Rct2Ticket rct2(layout);
            rct2.setContextDate(head.issuingDateTime());
            QCOMPARE(rct2.isValid(), layoutType == QLatin1String("RCT2"));
            // These layouts print their own grid: only the kind of ticket is where the standard has it.
            QCOMPARE(rct2.type(), Rct2Ticket::Transport);
            QVERIFY(rct2.outboundDepartureStation().isNull());
            QVERIFY(rct2.trainNumber().isNull());
        }
        // Even one warning from a good ticket fails here, which guards against checks that reject
        // well-formed records.
        QCOMPARE(capture.texts(), QStringList());
    }

    // The facts the parser derives, checked by hand against the printed tickets. FCB station codes
    // of the proprietary table are kept as they are, without a scheme.
    void testTicketFacts_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("pnr");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("carrier");
        // Validity is compared as ISO text because that shows the offset. Times without one are
        // local, as in the 918-3 rows; those with +01:00 or +02:00 carry their own. Comparing
        // QDateTime values would only compare points in time.
        QTest::addColumn<QString>("validFrom");
        QTest::addColumn<QString>("validUntil");
        QTest::addColumn<QStringList>("stations");

        if (!QDir(samplesDir()).exists()) {
            QSKIP("UIC 918.3 samples not available");
        }
        // Stands for a ticket without stations. testTicketFacts() builds a list of four strings,
        // so an empty list would not match.
        const QStringList noStations{QString(), QString(), QString(), QString()};
        const auto db = QStringLiteral("1080");
        // The booking number is the ticket key without its suffix: RPEX4F-4 in testSample()
        // becomes RPEX4F. The station codes carry the ibnr: prefix in this row and the next,
        // unlike in the 918-9 rows below.
        QTest::newRow("City-Mobil") << QStringLiteral("Muster 918-3 City-Mobil Ticket.raw") << QStringLiteral("RPEX4F") << QStringLiteral("Super Sparpreis")
                                    << QStringLiteral("0080") << QStringLiteral("2021-01-11T00:00:00") << QStringLiteral("2021-01-11T23:59:59")
                                    << QStringList{QStringLiteral("Mainz"), QStringLiteral("ibnr:8000240"), QStringLiteral("Kassel"), QStringLiteral("ibnr:8003200")};
        QTest::newRow("City-Ticket") << QStringLiteral("Muster 918-3 City-Ticket.raw") << QStringLiteral("F4X6XA") << QStringLiteral("Flexpreis")
                                     << QStringLiteral("0080") << QStringLiteral("2021-01-13T00:00:00") << QStringLiteral("2021-01-14T23:59:59")
                                     << QStringList{QStringLiteral("Kassel+City"), QStringLiteral("ibnr:8003200"), QStringLiteral("Frankfurt(Main)+City"),
                                                    QStringLiteral("ibnr:8000105")};
        QTest::newRow("918-3 Quer-durchs-Land") << QStringLiteral("Muster 918-3 Quer-durchs-Land-Ticket.raw") << QStringLiteral("EZBG7S")
                                                << QStringLiteral("Quer-Durchs-Land-Ticket") << QStringLiteral("0080") << QStringLiteral("2021-01-14T00:00:00")
                                                << QStringLiteral("2021-01-14T23:59:59") << noStations;
        QTest::newRow("918-3 Schleswig-Holstein") << QStringLiteral("Muster 918-3 Schleswig-Holstein-Ticket.raw") << QStringLiteral("DPHH1D")
                                                  << QStringLiteral("Schleswig-Holstein-Ticket") << QStringLiteral("0080") << QStringLiteral("2021-01-13T00:00:00")
                                                  << QStringLiteral("2021-01-13T23:59:59") << noStations;
        // This file has no U_HEAD, so the booking number must come from another record. Validity
        // ends at 3:00 in the morning, not at 23:59:59 as in the 918-3 rows.
        QTest::newRow("CityTicket") << QStringLiteral("Muster 918-9 CityTicket.raw") << QStringLiteral("CYJYYCKU") << QStringLiteral("Flexpreis") << db
                                    << QStringLiteral("2020-11-18T00:00:00+01:00") << QStringLiteral("2020-11-20T03:00:00+01:00")
                                    << QStringList{QStringLiteral("Kassel+City"), QStringLiteral("8003200"), QStringLiteral("Frankfurt(Main)+City"),
                                                   QStringLiteral("8000105")};
        // The payload of this file is a single U_FLEX record, so each value in this row has to be
        // derived from it alone.
        QTest::newRow("FV_SuperSparpreis") << QStringLiteral("Muster 918-9 FV_SuperSparpreis.raw") << QStringLiteral("D260V48G")
                                           << QStringLiteral("Super Sparpreis") << db << QStringLiteral("2020-11-05T00:00:00+01:00")
                                           << QStringLiteral("2020-11-06T10:00:00+01:00")
                                           << QStringList{QStringLiteral("Mannheim"), QStringLiteral("8000244"), QStringLiteral("Reutlingen"), QStringLiteral("8000314")};
        QTest::newRow("Bayern") << QStringLiteral("Muster 918-9 Länderticket Bayern.raw") << QStringLiteral("4H8LHMXL") << QStringLiteral("Bayern-Ticket Nacht")
                                << db << QStringLiteral("2020-11-18T18:00:00+01:00") << QStringLiteral("2020-11-19T06:00:00+01:00") << noStations;
        QTest::newRow("Thüringen") << QStringLiteral("Muster 918-9 Länderticket Thüringen.raw") << QStringLiteral("LXXX7DL3") << QStringLiteral("Thüringen-Ticket")
                                   << db << QStringLiteral("2020-11-18T00:00:00+01:00") << QStringLiteral("2020-11-19T03:00:00+01:00") << noStations;
        // In April the offset is +02:00, while the November tickets have +01:00; a fixed offset
        // would fail in one of the two.
        QTest::newRow("918-9 Quer-durchs-Land") << QStringLiteral("Muster 918-9 Quer-durchs-Land-Ticket.raw") << QStringLiteral("KURB768M")
                                                << QStringLiteral("Quer-durchs-Land-Ticket") << db << QStringLiteral("2020-04-30T09:00:00+02:00")
                                                << QStringLiteral("2020-05-01T03:00:00+02:00") << noStations;
    }

    void testTicketFacts()
    {
        // The other columns are not fetched because QTEST looks them up by name and compares them
        // itself.
        QFETCH(QString, fileName);
        QFETCH(QString, carrier);
        QFETCH(QStringList, stations);

        QFile file(samplesDir() + QLatin1Char('/') + fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        Uic9183Parser parser;
        parser.parse(file.readAll());

        // Starts after parse(), unlike in testSample(), so only messages from the getters below
        // are collected.
        MessageCapture capture;
        QTEST(parser.pnr(), "pnr");
        QTEST(parser.name(), "name");
        QCOMPARE(parser.carrierId(), carrier);
        QCOMPARE(parser.issuer().identifier(), QLatin1String("uic:") + carrier);
        QTEST(parser.validFrom().toString(Qt::ISODate), "validFrom");
        QTEST(parser.validUntil().toString(Qt::ISODate), "validUntil");
        // The table holds no passenger names, so only their presence is checked.
        QVERIFY(!parser.person().familyName().isEmpty());
        QCOMPARE(parser.seatingType(), QStringLiteral("2"));
        const auto departure = parser.outboundDepartureStation();
        const auto arrival = parser.outboundArrivalStation();
        // Each station gives a name and an identifier, departure first. A null and an empty string
        // compare equal here, so this does not tell the two apart.
        QCOMPARE((QStringList{departure.name(), departure.identifier(), arrival.name(), arrival.identifier()}), stations);
        // The warning may come any number of times or not at all; a message with any other text
        // fails the test.
        for (const auto &text : capture.texts()) {
            QCOMPARE(text, QStringLiteral("org.norvel.trivaro: Unhandled station code table: proprietaryIssuerStationCodeTable"));
        }
    }
};

QTEST_GUILESS_MAIN(Uic9183SamplesTest)

#include "uic9183samplestest.moc"
