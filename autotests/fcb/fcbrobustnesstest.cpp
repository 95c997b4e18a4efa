#include "fcbtestutil.h"

#include "support/bitwriter.h"
#include "support/messagecapture.h"
#include "tickets/asn1/bitview_p.h"
#include "tickets/asn1/uperdecoder_p.h"
#include "tickets/era/fcb/fcbticket.h"
#include "tickets/uic9183/uic9183block.h"
#include "tickets/uic9183/uic9183parser.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <vector>

using namespace Trivaro;
using namespace Trivaro::Test;
using namespace Trivaro::Test::FcbTestUtil;

namespace {

// The bits of a record with one open ticket valid on one region, up to that region's CHOICE
// index for a via station, where the chain of routes starts.
BitWriter routeRecordStart()
{
    BitWriter bits;
    bits.writeBit(false).writeBits(0b0100, 4);
    bits.writeBit(false).writeBits(0, 14).writeBits(0, 8 + 9 + 3); // issuing detail, required fields only
    bits.writeLengthDeterminant(1);
    bits.writeBit(false).writeBit(false).writeBit(false).writeBits(2, 4); // document: an open ticket
    bits.writeBit(false);
    for (int i = 0; i < 38; ++i) {
        bits.writeBit(i == 16); // validRegion
    }
    bits.writeBit(false); // returnIncluded
    bits.writeLengthDeterminant(1);
    bits.writeBit(false).writeBits(1, 3);
    return bits;
}

// The head of a via station that has a route of @p count stations, up to that route's determinant.
void writeRouteHead(BitWriter &bits, int count)
{
    bits.writeBit(false).writeBits(0b000010000, 9).writeLengthDeterminant(count);
}

Fcb::ViaStationType firstRegion(const Fcb::UicRailTicketData &ticket)
{
    const auto document = ticket.transportDocument().value(0).ticket().value<Fcb::OpenTicketData>();
    return document.validRegion().value(0).value().value<Fcb::ViaStationType>();
}

int routeDepth(const Fcb::ViaStationType &via)
{
    return via.route().isEmpty() ? 1 : 1 + routeDepth(via.route().at(0));
}

int stationCount(const Fcb::ViaStationType &via)
{
    int count = 1;
    for (const auto &list : {via.route(), via.alternativeRoutes()}) {
        for (const auto &station : list) {
            count += stationCount(station);
        }
    }
    return count;
}

Fcb::UicRailTicketData decodeQuietly(const QByteArray &data, QByteArray *error = nullptr)
{
    UPERDecoder decoder(BitView(data.constData(), data.size()));
    Fcb::UicRailTicketData ticket;
    ticket.decode(decoder);
    if (error) {
        *error = decoder.errorMessage();
    }
    return ticket;
}

}

class FcbRobustnessTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Arbitrary bytes of any length a container can hold decode to something, never crash.
    void testRandomPayloads()
    {
        QRandomGenerator random(918);
        std::vector<quint32> words(1024);
        for (int i = 0; i < 100000; ++i) {
            random.fillRange(words.data(), qsizetype(words.size()));
            const auto data = QByteArray::fromRawData(reinterpret_cast<const char *>(words.data()), int(random.bounded(4097)));
            const auto ticket = decodeQuietly(data);
            QVERIFY(ticket.transportDocument().size() <= data.size() * 8);
        }
    }

    // Damaged real records: each either decodes cleanly or logs exactly one warning.
    void testMutatedSamples()
    {
        const auto dir = QDir(QStringLiteral(TRIVARO_CORPORA_DIR "/uic9183-samples"));
        if (!dir.exists()) {
            QSKIP("UIC 918.3 samples not available");
        }
        QRandomGenerator random(9189);
        for (const auto &fileName : dir.entryList({QStringLiteral("Muster 918-9*.raw")}, QDir::Files)) {
            QFile file(dir.filePath(fileName));
            QVERIFY(file.open(QIODevice::ReadOnly));
            Uic9183Parser parser;
            parser.parse(file.readAll());
            const auto block = parser.findBlock(Fcb::UicRailTicketData::RecordId);
            QVERIFY(!block.isNull());
            const auto original = QByteArray(block.content(), block.contentSize());
            for (int i = 0; i < 2000; ++i) {
                auto content = original;
                for (int flips = int(random.bounded(1, 4)); flips > 0; --flips) {
                    const auto bit = int(random.bounded(content.size() * 8));
                    content[bit / 8] = char(content[bit / 8] ^ (0x80 >> (bit % 8)));
                }
                if (random.bounded(4) == 0) {
                    content.truncate(int(random.bounded(content.size())));
                }
                MessageCapture capture;
                const auto ticket = decodeRecord(content);
                QCOMPARE(capture.messages().size(), ticket.isValid() ? 0 : 1);
            }
        }
    }

    // Routes nest 32 stations deep at most; deeper data is an error, not a deeper stack.
    void testDeepRoutes()
    {
        auto bits = routeRecordStart();
        const auto chainStart = bits.bitCount();
        for (int level = 0; level < 1000; ++level) {
            writeRouteHead(bits, 1);
        }
        // The error is recorded when the 32nd station's route would be read.
        const auto errorOffset = chainStart + 31 * 18 + 10;

        QByteArray error;
        const auto ticket = decodeQuietly(bits.data(), &error);
        QCOMPARE(error, "uPER decoding error at offset " + QByteArray::number(errorOffset) + ": ViaStationType nested too deeply.");
        QCOMPARE(routeDepth(firstRegion(ticket)), 32);

        QTest::ignoreMessage(QtWarningMsg, error.constData());
        QVERIFY(!decodeRecord(bits.data()).isValid());
    }

    // Routes that each announce as many stations as bits remain end where the data ends:
    // no station is decoded from bits that are not there.
    void testRoutesLongerThanTheData()
    {
        auto bits = routeRecordStart();
        for (int level = 0; level < 30; ++level) {
            writeRouteHead(bits, 3000 - 100 * level);
        }
        while (bits.bitCount() < 4096 * 8) {
            bits.writeBit(false);
        }

        QByteArray error;
        const auto ticket = decodeQuietly(bits.data(), &error);
        QVERIFY(error.endsWith("SEQUENCE OF longer than the remaining data."));
        // Every station takes at least 11 bits.
        QVERIFY(stationCount(firstRegion(ticket)) <= bits.bitCount() / 11);
    }
};

QTEST_GUILESS_MAIN(FcbRobustnessTest)

#include "fcbrobustnesstest.moc"
