/*
 * Damages UIC 918.3 containers in a systematic way and reads each result through the public
 * getters, looking for crashes and endless loops and not for right values. testMalformed() gets
 * two built tickets and the sample files that exist, cuts and flips them once as container bytes
 * and once as payload bytes packed anew, and passes each variant to readAll(). That helper walks
 * from the parser to its blocks, then to the head, layout, fields and RCT2 view made from them.
 */
#include "support/messagecapture.h"
#include "support/uic9183builder.h"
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

// Reads everything a caller can reach, so that the sanitizers see every access.
static void readAll(const QByteArray &data)
{
    Uic9183Parser parser;
    parser.parse(data);
    const auto header = parser.header();
    if (header.isValid()) {
        header.messageType();
        header.signatureKeyId();
        header.compressedMessageSize();
    }
    // The loop ends only when nextBlock() returns a null block, so a damaged length that kept it
    // in place would show as a hanging test.
    for (auto block = parser.firstBlock(); !block.isNull(); block = block.nextBlock()) {
        QByteArray(block.name(), 6);
        block.version();
        block.contentText();
        QVERIFY(block == block);

        // Tried on each block, whatever its name, so that the checks behind isValid() also meet
        // foreign records.
        const Uic9183Head head(block);
        if (head.isValid()) {
            head.issuerCompanyCodeNumeric();
            head.ticketKey();
            head.issuingDateTime();
            head.flags();
            head.primaryLanguage();
            head.secondaryLanguage();
        }

        if (!block.isA(Uic9183TicketLayout::RecordId)) {
            continue;
        }
        const Uic9183TicketLayout layout(block);
        layout.type();
        layout.size();
        for (auto field = layout.firstField(); !field.isNull(); field = field.next()) {
            field.text();
            field.format();
        }
        layout.containedFields(6, 13, 17, 1);
        layout.text(0, 0, 80, 10);

        Rct2Ticket rct2(layout);
        rct2.setContextDate(QDateTime({2024, 1, 1}, {}));
        // Going through the meta-object covers a property added later without a change here;
        // starting at propertyOffset() leaves out inherited ones.
        const auto *metaObject = &Rct2Ticket::staticMetaObject;
        for (int i = metaObject->propertyOffset(); i < metaObject->propertyCount(); ++i) {
            metaObject->property(i).readOnGadget(&rct2);
        }
    }
}

static QByteArray flipped(QByteArray data, int index)
{
    // The bit moves with the position, so one run per byte still touches all eight bits in turn:
    // index 10 flips bit 2. The data came by value, so the caller's bytes stay intact.
    data[index] = char(data[index] ^ (1 << (index % 8)));
    return data;
}

// A full ticket, and one with the broken content that the parser repairs.
static QByteArrayList payloads()
{
    const auto head = Uic9183Builder::head("1080", "ABC123-1", QDateTime({2023, 12, 20}, {9, 41}));
    const auto layout = Uic9183LayoutBuilder()
                            .addField(0, 14, 1, 38, QStringLiteral("FAHRSCHEIN+RESERVIERUNG"))
                            .addField(0, 52, 1, 19, QStringLiteral("MUSTERMANN/ERIKA"))
                            .addField(3, 1, 1, 48, QStringLiteral("VOM 24.12.23 BIS 23.01.24"))
                            .addField(6, 1, 1, 5, QStringLiteral("02.01"))
                            .addField(6, 7, 1, 5, QStringLiteral("08:15"))
                            .addField(6, 13, 1, 17, QStringLiteral("BERLIN HBF"))
                            .addField(6, 34, 1, 17, QStringLiteral("MÜNCHEN HBF"))
                            .addField(6, 66, 1, 5, QStringLiteral("2"))
                            .addField(7, 12, 1, 18, QStringLiteral("*****"))
                            .addField(8, 0, 1, 72, QStringLiteral("ZUG 12345 ICE WAGEN 7 PLATZ 45, 46"))
                            .addField(9, 32, 2, 19, QStringLiteral("061\n063"))
                            .record();
    // Byte 36 is where the ticket key ends (12 + 4 + 20), so the space shifts all that follows and
    // the head is one byte longer than it states. The layout loses one version digit and gains a ?
    // before its first field, so its total length stays right while the parts between are shifted;
    // XXXX replaces the layout type.
    const auto repairable = QByteArray(Uic9183Builder::head("1071", "XYZ", QDateTime({2023, 5, 1}, {10, 0}))).insert(36, ' ')
        + layout.left(6) + "0" + layout.mid(8, 4) + "XXXX" + layout.mid(16, 4) + "?" + layout.mid(20) + Uic9183Builder::record("U_PADD", 1, QByteArray(400, 'x'));
    return {head + layout + Uic9183Builder::record("0080BL", 3, "0123456789"), repairable};
}

class Uic9183RobustnessTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testMalformed_data()
    {
        QTest::addColumn<QByteArray>("container");
        QTest::addColumn<QByteArray>("payload");
        const auto fixtures = payloads();
        QTest::newRow("built ticket") << Uic9183Builder::container(fixtures.at(0)) << fixtures.at(0);
        QTest::newRow("repaired ticket") << Uic9183Builder::container(fixtures.at(1)) << fixtures.at(1);

        const QDir samples(QStringLiteral(TRIVARO_CORPORA_DIR "/uic9183-samples"));
        for (const auto &name : samples.entryList({QStringLiteral("*.raw")}, QDir::Files, QDir::Name)) {
            QFile file(samples.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QTest::newRow(qPrintable(name)) << file.readAll() << QByteArray();
        }
    }

    // Every prefix and a bit flip at every byte, of the container and of its inflated payload.
    void testMalformed()
    {
        QFETCH(QByteArray, container);
        QFETCH(QByteArray, payload);
        MessageCapture capture;
        // The sample rows bring no payload. name() points at the start of the record and size()
        // spans all of it, so joining the blocks restores the inflated bytes.
        if (payload.isEmpty()) {
            Uic9183Parser parser;
            parser.parse(container);
            for (auto block = parser.firstBlock(); !block.isNull(); block = block.nextBlock()) {
                payload += QByteArray(block.name(), block.size());
            }
        }
        QVERIFY(!payload.isEmpty());

        // Runs from the empty container up to and including the undamaged one; the flips stop one
        // earlier, as there is no byte at index size().
        for (int i = 0; i <= container.size(); ++i) {
            readAll(container.left(i));
            capture.clear();
        }
        for (int i = 0; i < container.size(); ++i) {
            readAll(flipped(container, i));
            capture.clear();
        }
        // Damage to the container can already end at inflating. Packing the damaged payload afresh
        // lets it reach the record readers.
        for (int i = 0; i <= payload.size(); ++i) {
            readAll(Uic9183Builder::container(payload.left(i)));
            capture.clear();
        }
        for (int i = 0; i < payload.size(); ++i) {
            readAll(Uic9183Builder::container(flipped(payload, i)));
            capture.clear();
        }
    }
};

QTEST_GUILESS_MAIN(Uic9183RobustnessTest)

#include "uic9183robustnesstest.moc"
