/*
 * Checks the FCB decoder against sample ticket files on disk. Each data row names a file and the
 * values expected of it; the test parses the file, takes its U_FLEX record and compares the
 * decoded fields. A second test puts the content of one such record under other version numbers
 * and expects it to be refused. The block points into data held by the parser, so each test
 * creates the parser itself and keeps it alive while the block is in use.
 */
#include "fcbtestutil.h"

#include "support/messagecapture.h"
#include "support/uic9183builder.h"
#include "tickets/era/fcb/fcbticket.h"
#include "tickets/uic9183/uic9183block.h"
#include "tickets/uic9183/uic9183parser.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Trivaro;
using namespace Trivaro::Test;
using namespace Trivaro::Test::FcbTestUtil;

static QString samplesDir()
{
    return QStringLiteral(TRIVARO_CORPORA_DIR "/uic9183-samples");
}

// The U_FLEX record of a sample ticket; the parser keeps the payload the block points into.
static Uic9183Block flexBlock(const QString &fileName, Uic9183Parser &parser)
{
    QFile file(samplesDir() + QLatin1Char('/') + fileName);
    // A file that cannot be opened gives a default-constructed block; the callers test isNull()
    // before they read anything from it.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    parser.parse(file.readAll());
    return parser.findBlock(Fcb::UicRailTicketData::RecordId);
}

class FcbSamplesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // QSKIP in initTestCase() skips every test function of the class, so a build without the
        // samples does not fail.
        if (!QDir(samplesDir()).exists()) {
            QSKIP("UIC 918.3 samples not available");
        }
    }

    // Real tickets of one railway, each with a version 13 record holding one open ticket.
    void testSample_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("issuingDay");
        QTest::addColumn<int>("issuingTime");
        QTest::addColumn<int>("validFromDay");
        QTest::addColumn<int>("fromStation");
        QTest::addColumn<int>("toStation");

        // Day 309 of 2020 is 4 November and 541 minutes are 09:01. The first day of validity
        // counts from the issuing day, so 14 means 18 November.
        QTest::newRow("CityTicket") << QStringLiteral("Muster 918-9 CityTicket.raw") << 309 << 541 << 14 << 8003200 << 8000105;
        QTest::newRow("FV_SuperSparpreis") << QStringLiteral("Muster 918-9 FV_SuperSparpreis.raw") << 304 << 650 << 6 << 8000244 << 8000314;
        // This row and those below it expect 0 for both station numbers.
        QTest::newRow("Bayern") << QStringLiteral("Muster 918-9 Länderticket Bayern.raw") << 314 << 915 << 9 << 0 << 0;
        QTest::newRow("Rheinland-Pfalz") << QStringLiteral("Muster 918-9 Länderticket Rheinland-Pfalz.raw") << 314 << 916 << 9 << 0 << 0;
        QTest::newRow("Saarland") << QStringLiteral("Muster 918-9 Länderticket Saarland.raw") << 314 << 916 << 9 << 0 << 0;
        QTest::newRow("Sachsen-Anhalt") << QStringLiteral("Muster 918-9 Länderticket Sachsen-Anhalt.raw") << 314 << 917 << 9 << 0 << 0;
        QTest::newRow("Schleswig-Holstein") << QStringLiteral("Muster 918-9 Länderticket Schleswig-Holstein.raw") << 314 << 918 << 9 << 0 << 0;
        QTest::newRow("Thüringen") << QStringLiteral("Muster 918-9 Länderticket Thüringen.raw") << 314 << 918 << 9 << 0 << 0;
        QTest::newRow("Quer-durchs-Land") << QStringLiteral("Muster 918-9 Quer-durchs-Land-Ticket.raw") << 118 << 524 << 3 << 0 << 0;
    }
    void testSample()
    {
        QFETCH(QString, fileName);
        QFETCH(int, issuingDay);
        QFETCH(int, issuingTime);
        QFETCH(int, validFromDay);
        QFETCH(int, fromStation);
        QFETCH(int, toStation);

        Uic9183Parser parser;
        const auto block = flexBlock(fileName, parser);
        QVERIFY(!block.isNull());
        QCOMPARE(block.version(), 13);

        // The capture has to exist before the ticket is decoded: its texts explain a failed
        // decode, and a ticket that is valid but logged something fails as well.
        MessageCapture capture;
        const Fcb::UicRailTicketData ticket(block);
        QVERIFY2(ticket.isValid(), qPrintable(capture.texts().join(QLatin1Char('\n'))));
        QVERIFY(capture.isEmpty());

        const auto issuing = ticket.issuingDetail();
        QCOMPARE(issuing.issuingYear(), 2020);
        QCOMPARE(issuing.issuingDay(), issuingDay);
        QCOMPARE(issuing.issuingTime(), issuingTime);
        QCOMPARE(issuing.issuerNum(), 1080);
        QCOMPARE(issuing.currency(), QByteArray("EUR"));
        QVERIFY(ticket.travelerDetailIsSet());
        QCOMPARE(ticket.travelerDetail().traveler().size(), 1);
        QVERIFY(ticket.travelerDetail().traveler().at(0).ticketHolder());

        QCOMPARE(ticket.transportDocument().size(), 1);
        const auto document = ticket.transportDocument().at(0).ticket();
        // value() would return a default-constructed open ticket if the variant held another
        // document type, so the type is checked first.
        QVERIFY(document.canConvert<Fcb::OpenTicketData>());
        const auto openTicket = document.value<Fcb::OpenTicketData>();
        QCOMPARE(openTicket.validFromDay(), validFromDay);
        QCOMPARE(openTicket.fromStationNum(), fromStation);
        QCOMPARE(openTicket.toStationNum(), toStation);
        QCOMPARE(openTicket.classCode(), Fcb::second);
        QVERIFY(!openTicket.tariffs().isEmpty());
        QVERIFY(!ticket.controlDetailIsSet());
    }

    // Records of another schema version are refused rather than misread.
    void testOtherVersion()
    {
        Uic9183Parser parser;
        const auto block = flexBlock(QStringLiteral("Muster 918-9 CityTicket.raw"), parser);
        QVERIFY(!block.isNull());
        // This constructor copies the bytes, so the same content can be wrapped in a new record
        // for each version.
        const auto content = QByteArray(block.content(), block.contentSize());
        for (const auto version : {1, 2, 3}) {
            // The expectation must be set before the call that logs. The test also fails if the
            // message never arrives.
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Unsupported FCB version: %1").arg(version)));
            QVERIFY(!decodeRecord(content, version).isValid());
        }
        // The same bytes decode under version 13, so the refusals above come from the version
        // number alone.
        QVERIFY(decodeRecord(content, 13).isValid());
    }
};

QTEST_GUILESS_MAIN(FcbSamplesTest)

#include "fcbsamplestest.moc"
