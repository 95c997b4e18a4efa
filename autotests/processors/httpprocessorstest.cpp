/*
 * Drives HTTP responses and HAR archives through their document processors and checks the node
 * tree and the extracted results. An archive becomes a root node with one child per response, and
 * a response gets its body as a child, from which the results are extracted. Some cases read an
 * archive fixture, others build a response in memory and hand it over as a decoded value, skipping
 * the archive step. Processors are looked up in the shared registry or chosen by the node factory.
 */
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractordocumentprocessor.h"
#include "engine/extractorengine.h"
#include "engine/extractorfilter.h"
#include "engine/processorregistry_p.h"
#include "http/httpresponse.h"

#include "support/testdata.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace Trivaro;

// Looks a processor up by type alone, so that canHandle() can be called without a node. The result
// is null for a type the registry does not hold; testRegistration() checks for that,
// testHarCanHandle() counts on the entry being there.
static const ExtractorDocumentProcessor *processorFor(QStringView mimeType)
{
    const auto entry = ProcessorRegistry::instance()->find(mimeType);
    return entry ? entry->processor : nullptr;
}

static HttpResponse response(const char *url, const QByteArray &content)
{
    HttpResponse response;
    response.setUrl(QUrl(QString::fromLatin1(url)));
    response.setContent(content);
    // Fixed, so that the request time row of testFilter() has a known date to match.
    response.setRequestDateTime(QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC));
    return response;
}

// Shared by testApplicationResponse(), which expects E-55 as the reservation number, and
// testFilter(), whose body pattern looks for EventReservation.
static const char bookingPage[] =
    "<html><head><script type=\"application/ld+json\">{\"@context\": \"http://schema.org\", \"@type\": \"EventReservation\", "
    "\"reservationNumber\": \"E-55\", \"reservationFor\": {\"@type\": \"Event\", \"name\": \"Concert\"}}</script></head></html>";

class HttpProcessorsTest : public QObject
{
    Q_OBJECT
private:
    ExtractorDocumentNodeFactory m_factory;

private Q_SLOTS:
    void testRegistration()
    {
        const auto &own = ProcessorRegistry::instance()->probeProcessors();
        for (const auto mimeType : { u"internal/http-response", u"internal/har-archive" }) {
            const auto processor = processorFor(mimeType);
            QVERIFY(processor);
            // Compares addresses: the processor found by type must be the same object as the one
            // in the probing list.
            QVERIFY(std::any_of(own.begin(), own.end(), [processor](const auto &e) { return e.processor == processor; }));
        }
    }

    // The name must end in .har, in lower case: capture.har.json contains the suffix but ends in
    // another, and an empty name claims nothing.
    void testHarCanHandle_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("claimed");
        QTest::newRow(".har") << QStringLiteral("capture.har") << true;
        QTest::newRow(".HAR") << QStringLiteral("capture.HAR") << false;
        QTest::newRow(".Har") << QStringLiteral("capture.Har") << false;
        QTest::newRow(".har.json") << QStringLiteral("capture.har.json") << false;
        QTest::newRow("no name") << QString() << false;
    }
    void testHarCanHandle()
    {
        QFETCH(QString, fileName);
        // The content does not count, not even an archive's.
        const QByteArray archive = Test::testData("http/three-entries.har");
        QTEST(processorFor(u"internal/har-archive")->canHandle(archive, fileName), "claimed");
        // Five bytes that are no JSON must get the same answer as the real archive, so capture.har
        // is claimed here too.
        QTEST(processorFor(u"internal/har-archive")->canHandle(QByteArray("\x01\x02\x03\x04\x05"), fileName), "claimed");
    }

    void testHarProbing()
    {
        const QByteArray archive = Test::testData("http/three-entries.har");
        // No type is passed, so the factory has to choose one from the name and the content.
        QCOMPARE(m_factory.createNode(archive, u"capture.har").mimeType(), QStringLiteral("internal/har-archive"));
        // Not claimed by the upper-case name, the archive is JSON to the JSON-LD processor.
        QCOMPARE(m_factory.createNode(archive, u"CAPTURE.HAR").mimeType(), QStringLiteral("application/ld+json"));
    }

    void testArchiveExtraction()
    {
        ExtractorEngine engine;
        engine.setData(Test::testData("http/three-entries.har"), u"capture.har");
        const QJsonArray results = engine.extract();

        const auto responses = engine.rootDocumentNode().childNodes();
        QCOMPARE(responses.size(), 3);
        // In the order of the archive, not of time: the third start, 10:17:45.125 at +01:00, is
        // 09:17:45.125 UTC and so earlier than the second. QDateTime compares instants, so a wrong
        // offset for the same instant would show only in the modifiedTime texts below.
        const QDateTime starts[] = { QDateTime(QDate(2024, 3, 1), QTime(10, 15, 30, 250), Qt::OffsetFromUTC, 3600),
                                     QDateTime(QDate(2024, 3, 1), QTime(10, 16, 2), Qt::UTC),
                                     QDateTime(QDate(2024, 3, 1), QTime(10, 17, 45, 125), Qt::OffsetFromUTC, 3600) };
        const char *bodyTypes[] = { "text/html", "application/ld+json", "text/plain" };
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(responses[i].mimeType(), QStringLiteral("internal/http-response"));
            QCOMPARE(responses[i].contextDateTime(), starts[i]);
            QCOMPARE(responses[i].childNodes().size(), 1);
            QCOMPARE(responses[i].childNodes().first().mimeType(), QString::fromLatin1(bodyTypes[i]));
        }

        // Each response's results carry its own start as their time.
        QCOMPARE(results.size(), 2);
        // Three responses give two results: their times tie them to the first and second response,
        // so the plain text body yields none.
        const auto restaurant = results.at(0).toObject();
        QCOMPARE(restaurant.value(QLatin1String("@type")).toString(), QStringLiteral("FoodEstablishmentReservation"));
        // The start was 10:15:30.250; the text keeps the offset and drops the milliseconds.
        QCOMPARE(restaurant.value(QLatin1String("modifiedTime")).toString(), QStringLiteral("2024-03-01T10:15:30+01:00"));
        const auto train = results.at(1).toObject();
        QCOMPARE(train.value(QLatin1String("@type")).toString(), QStringLiteral("TrainReservation"));
        QCOMPARE(train.value(QLatin1String("modifiedTime")).toString(), QStringLiteral("2024-03-01T10:16:02Z"));
        QCOMPARE(train.value(QLatin1String("reservationFor")).toObject().value(QLatin1String("arrivalStation")).toObject()
                     .value(QLatin1String("name")).toString(),
            QStringLiteral("München Hbf"));
    }

    void testMalformedArchive()
    {
        ExtractorEngine engine;
        engine.setData(QByteArray("{\"log\": [}"), u"broken.har");
        // Has to be set before extract() logs the warning, and fails the test if none comes. The
        // pattern covers just the start of the message and leaves the rest open.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to parse HAR archive:")));
        QVERIFY(engine.extract().isEmpty());
        // A broken archive keeps its root node; the failure shows as missing children and empty
        // results.
        QCOMPARE(engine.rootDocumentNode().mimeType(), QStringLiteral("internal/har-archive"));
        QVERIFY(engine.rootDocumentNode().childNodes().isEmpty());
    }

    void testApplicationResponse()
    {
        ExtractorEngine engine;
        engine.setContent(response("https://tickets.example.com/order/55", bookingPage), u"internal/http-response");
        const QJsonArray results = engine.extract();
        const auto children = engine.rootDocumentNode().childNodes();
        QCOMPARE(children.size(), 1);
        // response() sets no content type, so text/html has to be worked out for the body.
        QCOMPARE(children.first().mimeType(), QStringLiteral("text/html"));
        QCOMPARE(results.size(), 1);
        QCOMPARE(results.at(0).toObject().value(QLatin1String("reservationNumber")).toString(), QStringLiteral("E-55"));
    }

    void testShortBody()
    {
        // Below the smallest document the factory takes.
        ExtractorEngine engine;
        auto node = m_factory.createNode(response("https://example.com/", "ok"), u"internal/http-response");
        node.processor()->expand(node, &engine);
        QVERIFY(node.childNodes().isEmpty());
    }

    void testFilter_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matched");
        QTest::newRow("URL") << "url" << "^https://tickets\\.example\\.com/" << true;
        QTest::newRow("URL, no match") << "url" << "example\\.org" << false;
        QTest::newRow("body") << "content" << "EventReservation" << true;
        QTest::newRow("request time") << "requestDateTime" << "^2024-03-01" << true;
    }
    void testFilter()
    {
        QFETCH(QString, field);
        QFETCH(QString, pattern);
        const auto node = m_factory.createNode(response("https://tickets.example.com/order/55", bookingPage), u"internal/http-response");
        ExtractorFilter filter;
        // The filter's type equals the node's, so the outcome depends on the field and pattern of
        // the row.
        filter.setMimeType(QStringLiteral("internal/http-response"));
        filter.setFieldName(field);
        filter.setPattern(pattern);
        QTEST(node.processor()->matches(filter, node), "matched");
    }
};

QTEST_GUILESS_MAIN(HttpProcessorsTest)

#include "httpprocessorstest.moc"
