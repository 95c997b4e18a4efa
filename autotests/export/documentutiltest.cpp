/*
 * Checks how document ids are derived from content and how they are kept in the list that a travel
 * element carries. The _data functions fill rows, and Qt Test runs the matching function once per
 * row. Changes go in through add, set and remove on a QVariant that is passed in place, and
 * documentIds reads the list back, so that the return value and the stored list are checked
 * together.
 */
#include "export/documentutil.h"

#include "datatypes/flight.h"
#include "datatypes/programmembership.h"
#include "datatypes/reservation.h"
#include "datatypes/ticket.h"

#include <QTest>
#include <QUrl>

using namespace Trivaro;

class DocumentUtilTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testIdForContent_data()
    {
        // Ids are SHA-256 digests written as 64 lower-case hex digits, so equal content gives an
        // equal id. Empty content has an id as well, not an empty string.
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("abc") << QByteArray("abc") << QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        QTest::newRow("sentence") << QByteArray("The quick brown fox jumps over the lazy dog")
                                  << QStringLiteral("d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592");
    }
    void testIdForContent()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, id);
        QCOMPARE(DocumentUtil::idForContent(data), id);
    }

    void testAddAndRemove_data()
    {
        QTest::addColumn<QVariant>("element");
        QTest::newRow("reservation") << QVariant::fromValue(FlightReservation());
        QTest::newRow("ticket") << QVariant::fromValue(Ticket());
        QTest::newRow("membership") << QVariant::fromValue(ProgramMembership());
    }
    void testAddAndRemove()
    {
        QFETCH(QVariant, element);
        QVERIFY(DocumentUtil::documentIds(element).isEmpty());

        QVERIFY(DocumentUtil::addDocumentId(element, QStringLiteral("a")));
        // A QVariant copy keeps its own value, so the list from before the repeated add can be
        // compared with the one after it.
        const QVariant once = element;
        QVERIFY(!DocumentUtil::addDocumentId(element, QStringLiteral("a")));
        QCOMPARE(DocumentUtil::documentIds(element), DocumentUtil::documentIds(once));
        QCOMPARE(DocumentUtil::documentIds(element), QVariantList {QStringLiteral("a")});

        // Entries that are not ids stay where they are.
        const QVariant url = QUrl(QStringLiteral("https://example.com/ticket.pdf"));
        // Removing "a" has to take out both copies and keep the order of the rest: {a, url, b, a}
        // becomes {url, b}.
        DocumentUtil::setDocumentIds(element, {QStringLiteral("a"), url, QStringLiteral("b"), QStringLiteral("a")});
        QVERIFY(DocumentUtil::removeDocumentId(element, QStringLiteral("a")));
        QCOMPARE(DocumentUtil::documentIds(element), (QVariantList {url, QStringLiteral("b")}));

        QVERIFY(!DocumentUtil::removeDocumentId(element, QStringLiteral("missing")));
        QCOMPARE(DocumentUtil::documentIds(element), (QVariantList {url, QStringLiteral("b")}));
        // New ids go to the end, behind entries that are not ids.
        QVERIFY(DocumentUtil::addDocumentId(element, QStringLiteral("c")));
        QCOMPARE(DocumentUtil::documentIds(element), (QVariantList {url, QStringLiteral("b"), QStringLiteral("c")}));
    }

    // Nothing can be stored in a type without "subjectOf", so nothing is reported as added.
    void testTypeWithoutDocumentIds()
    {
        QVariant flight = QVariant::fromValue(Flight());
        QVERIFY(!DocumentUtil::addDocumentId(flight, QStringLiteral("a")));
        QVERIFY(DocumentUtil::documentIds(flight).isEmpty());
        QVERIFY(!DocumentUtil::removeDocumentId(flight, QStringLiteral("a")));
        // The effect is checked through the list read back, which stays empty.
        DocumentUtil::setDocumentIds(flight, {QStringLiteral("a")});
        QVERIFY(DocumentUtil::documentIds(flight).isEmpty());

        QVariant nothing;
        QVERIFY(!DocumentUtil::addDocumentId(nothing, QStringLiteral("a")));
        // An invalid variant must stay invalid and not turn into some default element.
        QVERIFY(!nothing.isValid());
    }
};

QTEST_GUILESS_MAIN(DocumentUtilTest)
#include "documentutiltest.moc"
