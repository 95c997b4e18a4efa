/*
 * Feeds property list fixtures to the processor registered for application/x-plist and checks it
 * in stages: whether it claims raw bytes, which JSON-LD child it gives a node, and what the whole
 * engine returns for the same kind of data. Each table row pairs input with its expected outcome,
 * and Qt Test runs a _data method before the test it belongs to. The node tests share one factory
 * and one engine, while the last test builds an engine of its own.
 */
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractordocumentprocessor.h"
#include "engine/extractorengine.h"
#include "engine/processorregistry_p.h"
#include "plist/plistreader_p.h"

#include "support/debuglogging.h"
#include "support/jsonfixture.h"
#include "support/testdata.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace Trivaro;

static QByteArray plistFixture(const QByteArray &name)
{
    return Test::testData(("plist/" + name).constData());
}

class PListDocumentProcessorTest : public QObject
{
    Q_OBJECT
private:
    ExtractorDocumentNodeFactory m_factory;
    ExtractorEngine m_engine;

private Q_SLOTS:
    void testRegistration()
    {
        const auto entry = ProcessorRegistry::instance()->find(u"application/x-plist");
        // The lines below dereference the entry, and QVERIFY leaves the test at once when it is
        // empty.
        QVERIFY(entry);
        const auto &own = ProcessorRegistry::instance()->probeProcessors();
        QVERIFY(std::any_of(own.begin(), own.end(), [entry](const auto &e) { return e.processor == entry->processor; }));
    }

    void testCanHandle_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("claimed");
        const QByteArray archive = plistFixture("reservation-archive.plist");
        QTest::newRow("keyed archive") << archive << QString() << true;
        QTest::newRow("any file name") << archive << QStringLiteral("ticket.txt") << true;
        QTest::newRow("plain property list") << plistFixture("plain-dictionary.plist") << QString() << true;
        // Offset size 0 in the trailer: the magic alone does not make a property list.
        QByteArray broken = archive;
        // The trailer is the last 32 bytes of a binary property list and its byte 6 holds the
        // offset size, so the index is size - 32 + 6 = size - 26. Writing to the copy leaves
        // archive intact.
        broken[broken.size() - 26] = '\0';
        QTest::newRow("bad trailer") << broken << QStringLiteral("x.plist") << false;
        QTest::newRow("XML property list") << QByteArray("<?xml version=\"1.0\"?><plist><dict/></plist>") << QStringLiteral("x.plist")
                                           << false;
    }
    void testCanHandle()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, fileName);
        const auto processor = ProcessorRegistry::instance()->find(u"application/x-plist")->processor;
        QTEST(processor->canHandle(data, fileName), "claimed");
        // Claimed bytes must also lead the factory here when no type is given. For the other rows
        // the node is left unchecked, since another processor may take them.
        if (processor->canHandle(data, fileName)) {
            QCOMPARE(m_factory.createNode(data, fileName).mimeType(), QStringLiteral("application/x-plist"));
        }
    }

    void testExpand_data()
    {
        QTest::addColumn<QByteArray>("fixture");
        QTest::addColumn<QJsonArray>("child");

        // The typed root as it is, with the typed objects inside it.
        QTest::newRow("typed root") << QByteArray("reservation-archive.plist")
            << Test::jsonArray("[{'@type': 'FlightReservation', 'reservationNumber': 'XKCD42', "
                               "'underName': {'@type': 'Person', 'name': 'Erika Mustermann'}, "
                               "'reservationFor': {'@type': 'Flight', 'flightNumber': '1234', 'airline': {'@type': 'Airline', 'iataCode': 'LH'}, "
                               "'departureAirport': {'@type': 'Airport', 'iataCode': 'TXL'}, "
                               "'arrivalAirport': {'@type': 'Airport', 'iataCode': 'MUC'}, 'departureTime': '2024-03-02T08:30:00+01:00'}}]");
        QTest::newRow("nothing typed: the whole archive") << QByteArray("untyped-archive.plist")
                                                          << Test::jsonArray("[{'count': 2, 'legs': ['TXL', 'MUC'], 'title': 'Trip to Munich'}]");
        QTest::newRow("typed objects inside") << QByteArray("nested-typed-archive.plist")
            << Test::jsonArray("[{'@type': 'Event', 'name': 'Concert'}, {'@type': 'LodgingReservation', "
                               "'reservationFor': {'@type': 'LodgingBusiness', 'name': 'Hotel Seeblick'}}]");
        // The value of big is 2^40, too large for 32 bits, so the row shows that wide integers
        // keep their value.
        QTest::newRow("unsupported values become null") << QByteArray("scalars-archive.plist")
            << Test::jsonArray("[{'@type': 'Thing', 'big': 1099511627776, 'date': null, 'flag': null, 'huge': 0, 'link': null, "
                               "'negative': -7, 'real': null, 'small': 7}]");
    }
    void testExpand()
    {
        QFETCH(QByteArray, fixture);
        QFETCH(QJsonArray, child);
        auto node = m_factory.createNode(plistFixture(fixture), {}, u"application/x-plist");
        node.processor()->expand(node, &m_engine);
        // Typed objects share one child that holds a JSON array: the nested fixture gives two
        // objects but still one node.
        QCOMPARE(node.childNodes().size(), 1);
        const auto jsonNode = node.childNodes().first();
        QCOMPARE(jsonNode.mimeType(), QStringLiteral("application/ld+json"));
        QCOMPARE(Test::compactJson(jsonNode.content().toJsonArray()), Test::compactJson(child));
    }

    void testNoChild_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("message");
        // testCanHandle expects this same file to be claimed, so being a property list is enough
        // for a node but not for a child.
        QTest::newRow("not keyed") << plistFixture("plain-dictionary.plist") << "not NSKeyedArchiver data";
        QTest::newRow("array root") << plistFixture("array-root-archive.plist") << QString();
        // Reached by its MIME type, data of another kind gives an empty reader.
        QTest::newRow("not a property list") << QByteArray("{\"@type\": \"Event\"}") << "not NSKeyedArchiver data";
    }
    void testNoChild()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, message);
        auto node = m_factory.createNode(data, {}, u"application/x-plist");
        QVERIFY(!node.isNull());
        QVERIFY(node.content().canConvert<PListReader>());
        // Stays in scope until the test ends, so it also covers the expand call.
        const Test::DebugLogging debug;
        // An expected message that does not arrive fails the test, and an empty text would leave
        // just ^, which matches any message. The array row therefore registers nothing.
        if (!message.isEmpty()) {
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QLatin1Char('^') + message));
        }
        node.processor()->expand(node, &m_engine);
        QVERIFY(node.childNodes().isEmpty());
    }

    void testExtraction()
    {
        ExtractorEngine engine;
        // No type is passed, so detection, expansion and extraction all take part. The two typed
        // objects in the single child come out as two results, in the order of the array.
        engine.setData(plistFixture("nested-typed-archive.plist"));
        const QJsonArray results = engine.extract();
        QCOMPARE(results.size(), 2);
        QCOMPARE(results.at(0).toObject().value(QLatin1String("@type")).toString(), QStringLiteral("Event"));
        QCOMPARE(results.at(1).toObject().value(QLatin1String("@type")).toString(), QStringLiteral("LodgingReservation"));
    }
};

QTEST_GUILESS_MAIN(PListDocumentProcessorTest)

#include "plistdocumentprocessortest.moc"
