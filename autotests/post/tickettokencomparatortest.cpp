/*
 * Pins down when TicketTokenComparator::isSame() takes two tokens for the same ticket. Small
 * helpers build UIC 918.3 containers from a head record, an 0080BL record and an optional 0080VU
 * record, and a data table pairs such containers, plain texts and raw bytes with the expected
 * answer. One test function runs each row in both orders and demands that nothing is logged, so
 * the cases that do log a warning have tests of their own. A further test compares sample tickets
 * from the corpora directory and is skipped if there are none.
 */
#include "support/messagecapture.h"
#include "support/uic9183builder.h"

#include "post/tickettokencomparator.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Trivaro;
using namespace Trivaro::Test;

namespace {

const QDateTime issuingTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);

QByteArray headRecord()
{
    return Uic9183Builder::head("1080", "ABC123DEF4567890000A", issuingTime);
}

// Records with different fill bytes have the same length and differ only in content.
QByteArray vuRecord(char fill)
{
    return Uic9183Builder::record("0080VU", 1, QByteArray(40, fill));
}

QByteArray blRecord()
{
    return Uic9183Builder::record("0080BL", 3, QByteArray("2  0000000000000000"));
}

QByteArray ticket(const QByteArray &records, const QByteArray &keyId = "00007")
{
    Uic9183Builder::ContainerOptions options;
    options.keyId = keyId;
    return Uic9183Builder::container(records, options);
}

}

class TicketTokenComparatorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testIsSame_data()
    {
        QTest::addColumn<QVariant>("lhs");
        QTest::addColumn<QVariant>("rhs");
        QTest::addColumn<bool>("same");

        const QVariant text = QStringLiteral("ABC123XYZ");
        QTest::newRow("null and text") << QVariant() << text << true;
        QTest::newRow("null and bytes") << QVariant() << QVariant(QByteArray("abc")) << true;
        // The characters agree but the types do not. Unlike the int pair in testUnhandledType(),
        // this mix has to be refused without a warning.
        QTest::newRow("text and bytes") << text << QVariant(QByteArray("ABC123XYZ")) << false;
        QTest::newRow("empty text") << QVariant(QStringLiteral("")) << text << true;
        QTest::newRow("text prefix ignoring case") << text << QVariant(QStringLiteral("abc123")) << true;
        QTest::newRow("different texts") << QVariant(QStringLiteral("ABC123")) << QVariant(QStringLiteral("ABD123")) << false;
        // Empty but not null: it counts as a prefix of the two bytes opposite.
        QTest::newRow("empty bytes") << QVariant(QByteArray("")) << QVariant(QByteArray("\x01\x02", 2)) << true;
        QTest::newRow("byte prefix") << QVariant(QByteArray("\x01\x02\x03", 3)) << QVariant(QByteArray("\x01\x02", 2)) << true;
        QTest::newRow("byte prefix is case-sensitive") << QVariant(QByteArray("ABC")) << QVariant(QByteArray("ab")) << false;
        QTest::newRow("bytes, no container")
            << QVariant(QByteArray("\x01\x02\x03", 3)) << QVariant(QByteArray("\x01\x04", 2)) << false;

        const QByteArray records = headRecord() + blRecord();
        QTest::newRow("same container") << QVariant(ticket(records + vuRecord('a'))) << QVariant(ticket(records + vuRecord('a')))
                                        << true;
        QTest::newRow("other 0080VU record")
            << QVariant(ticket(records + vuRecord('a'))) << QVariant(ticket(records + vuRecord('b'))) << true;
        // A missing 0080VU record is overlooked, while the missing 0080BL record in the next row
        // makes another ticket.
        QTest::newRow("0080VU record on one side")
            << QVariant(ticket(records + vuRecord('a'))) << QVariant(ticket(records)) << true;
        QTest::newRow("record missing on one side") << QVariant(ticket(records)) << QVariant(ticket(headRecord())) << false;
        QTest::newRow("records in another order")
            << QVariant(ticket(headRecord() + blRecord())) << QVariant(ticket(blRecord() + headRecord())) << true;
        // Same record name, version and length; only the last digit differs, 0 against 1.
        QTest::newRow("other record content")
            << QVariant(ticket(records))
            << QVariant(ticket(headRecord() + Uic9183Builder::record("0080BL", 3, "2  0000000000000001"))) << false;
        QTest::newRow("other key id") << QVariant(ticket(records, "00007")) << QVariant(ticket(records, "00008")) << false;
    }
    void testIsSame()
    {
        QFETCH(QVariant, lhs);
        QFETCH(QVariant, rhs);
        QFETCH(bool, same);
        // Has to exist before the calls, as it is asked afterwards whether they logged anything.
        MessageCapture messages;
        QCOMPARE(TicketTokenComparator::isSame(lhs, rhs), same);
        QCOMPARE(TicketTokenComparator::isSame(rhs, lhs), same);
        QVERIFY2(messages.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
    }

    void testUndecodableContainer()
    {
        // A valid header over a stream that does not inflate; only the parser reports it.
        const QByteArray broken = Uic9183Builder::containerWithStream(QByteArray("\x78\x9c\xff\xff\xff\xff", 6));
        // Covers one message, so isSame() is called in one order only; the test fails if the
        // message stays away.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UIC 918.3 payload zlib decompression failed")));
        QVERIFY(!TicketTokenComparator::isSame(ticket(headRecord()), broken));
    }

    // Real tickets: another signature does not make another ticket, other records do.
    void testRealTickets()
    {
        const QDir samples(QStringLiteral(TRIVARO_CORPORA_DIR "/uic9183-samples"));
        const auto names = samples.entryList({ QStringLiteral("*.raw") }, QDir::Files, QDir::Name);
        if (names.isEmpty()) {
            QSKIP("UIC 918.3 samples not available");
        }
        QVector<QByteArray> tickets;
        for (const auto &name : names) {
            QFile file(samples.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            tickets.push_back(file.readAll());
        }
        for (int i = 0; i < tickets.size(); ++i) {
            // A byte inside the signature, which follows the 14 header bytes.
            QByteArray resigned = tickets[i];
            // XOR with a non-zero value changes the byte whatever it was. Offsets 0 to 13 are the
            // header, so offset 20 is the seventh signature byte.
            resigned[20] = char(resigned[20] ^ 0x5A);
            QVERIFY2(TicketTokenComparator::isSame(tickets[i], resigned), qPrintable(names[i]));
            // Starts after i, so three files give the pairs 0-1, 0-2 and 1-2. The samples must
            // therefore all be different tickets.
            for (int j = i + 1; j < tickets.size(); ++j) {
                QVERIFY2(!TicketTokenComparator::isSame(tickets[i], tickets[j]),
                    qPrintable(names[i] + QLatin1String(" | ") + names[j]));
            }
        }
    }

    void testUnhandledType()
    {
        // The text names the types of both sides. Equal values do not help: 42 against 42 is
        // refused too.
        QTest::ignoreMessage(QtWarningMsg, "unhandled ticket token type int int");
        QVERIFY(!TicketTokenComparator::isSame(42, 42));
    }
};

QTEST_GUILESS_MAIN(TicketTokenComparatorTest)

#include "tickettokencomparatortest.moc"
