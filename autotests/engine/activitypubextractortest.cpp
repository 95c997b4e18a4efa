/*
 * Tests the extractor that recognises JSON-LD by its ActivityStreams context and rewrites it into
 * the vocabulary the data types read. Two tests hand document nodes straight to the extractor's
 * canHandle(). The other two feed raw bytes to an ExtractorEngine, so type detection and the
 * choice of extractor are covered along with the conversion. The JSON is written with single
 * quotes for readability and goes through the Test helpers before use.
 */
#include "datatypes/event.h"
#include "datatypes/place.h"
#include "engine/abstractextractor.h"
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractorengine.h"
#include "engine/extractorrepository.h"
#include "jsonld/jsonlddocument.h"

#include "support/jsonfixture.h"

#include <QJsonDocument>
#include <QTest>

using namespace Trivaro;

namespace {
// An event announcement as an ActivityPub server publishes it.
const char *const Announcement
    = "{'@context': ['https://www.w3.org/ns/activitystreams', {'toot': 'http://joinmastodon.org/ns#'}],"
      " 'type': 'Event', 'name': 'Release party', 'startTime': '2024-05-04T18:00:00+02:00',"
      " 'endTime': '2024-05-04T23:00:00+02:00',"
      " 'location': {'type': 'Place', 'name': 'Kulturhaus', 'latitude': 52.52, 'longitude': 13.4,"
      "  'address': {'type': 'PostalAddress', 'addressLocality': 'Berlin'}},"
      " 'tag': [{'type': 'Hashtag', 'name': '#release'}]}";
}

// The repository in extractor() is a temporary, so the tests depend on extractors outliving the
// ExtractorRepository object that handed them out.
class ActivityPubExtractorTest : public QObject
{
    Q_OBJECT

    static const AbstractExtractor *extractor() { return ExtractorRepository().extractorByName(u"<ActivityPub>"); }

private Q_SLOTS:
    void testCanHandle_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("handled");
        // Stores the document as bytes, because the factory in testCanHandle() has to recognise
        // the JSON by itself, without being given a type.
        const auto row = [](const char *name, const char *document, bool handled) {
            QTest::newRow(name) << Test::compactJson(Test::json(document)) << handled;
        };
        row("context string", "{'@context': 'https://www.w3.org/ns/activitystreams', 'type': 'Note'}", true);
        row("context array",
            "[{'@context': ['https://example.org/ns', 'https://www.w3.org/ns/activitystreams'], 'type': 'Note'}]", true);
        // A matching context in a later element of a top-level array is enough.
        row("second object", "[{'@type': 'Event'}, {'@context': 'https://www.w3.org/ns/activitystreams'}]", true);
        row("schema.org only", "{'@context': 'http://schema.org', '@type': 'Event'}", false);
        // The context address is compared case-sensitively.
        row("other letter case", "{'@context': 'https://www.w3.org/ns/ActivityStreams'}", false);
        // Contexts inside nested objects do not count, only those of top-level objects.
        row("nested only", "{'@context': 'http://schema.org', 'sub': {'@context': 'https://www.w3.org/ns/activitystreams'}}",
            false);
    }
    void testCanHandle()
    {
        QFETCH(QByteArray, document);
        // Stops here when the lookup by name finds nothing, before the pointer is dereferenced
        // below.
        QVERIFY(extractor());
        ExtractorDocumentNodeFactory factory;
        const auto node = factory.createNode(document);
        // Makes sure that a "not handled" row is refused for its context and not because the bytes
        // were taken for another document type.
        QCOMPARE(node.mimeType(), QStringLiteral("application/ld+json"));
        QTEST(extractor()->canHandle(node), "handled");
    }

    void testNotJson()
    {
        ExtractorDocumentNodeFactory factory;
        // The text is the context address itself, so an extractor that merely searched for that
        // string would accept it. The null check shows that the refusal does not come from an
        // empty node.
        const auto node = factory.createNode(QByteArray("https://www.w3.org/ns/activitystreams"), {}, u"text/plain");
        QVERIFY(!node.isNull());
        QVERIFY(!extractor()->canHandle(node));
    }

    void testEvent()
    {
        ExtractorEngine engine;
        engine.setData(QJsonDocument(Test::jsonObject(Announcement)).toJson());
        const auto results = engine.extract();
        // Confirms that this extractor produced the result; the output alone would not tell which
        // one ran.
        QCOMPARE(engine.usedCustomExtractor(), QStringLiteral("<ActivityPub>"));
        // The conversion adds and renames but keeps what it does not know. `type` stays and is
        // repeated as `@type`, startTime and endTime become startDate and endDate, and the
        // coordinates stay on the place and are repeated in a nested `geo`. The hashtag gets no
        // `@type`.
        QCOMPARE(Test::compactJson(results),
            Test::compactJson(
                Test::json("[{'@context': ['https://www.w3.org/ns/activitystreams', {'toot': 'http://joinmastodon.org/ns#'}],"
                           " '@type': 'Event', 'type': 'Event', 'name': 'Release party',"
                           " 'startDate': '2024-05-04T18:00:00+02:00', 'endDate': '2024-05-04T23:00:00+02:00',"
                           " 'location': {'@type': 'Place', 'type': 'Place', 'name': 'Kulturhaus', 'latitude': 52.52,"
                           "  'longitude': 13.4, 'geo': {'@type': 'GeoCoordinates', 'latitude': 52.52, 'longitude': 13.4},"
                           "  'address': {'@type': 'PostalAddress', 'type': 'PostalAddress', 'addressLocality': 'Berlin'}},"
                           " 'tag': [{'type': 'Hashtag', 'name': '#release'}]}]")));

        // What the rest of the library reads from it.
        const auto elements = JsonLdDocument::fromJson(results);
        // Has to come before at(0), which requires a first element.
        QCOMPARE(elements.size(), 1);
        const auto event = elements.at(0).value<Event>();
        QCOMPARE(event.name(), QStringLiteral("Release party"));
        // 7200 seconds are the two hours of the +02:00 offset in the announcement.
        QCOMPARE(event.startDate(), QDateTime({ 2024, 5, 4 }, { 18, 0 }, Qt::OffsetFromUTC, 7200));
        QCOMPARE(event.endDate(), QDateTime({ 2024, 5, 4 }, { 23, 0 }, Qt::OffsetFromUTC, 7200));
        const auto place = event.location().value<Place>();
        QCOMPARE(place.name(), QStringLiteral("Kulturhaus"));
        // The JSON number is stored as a float, so it is compared with a float literal; the double
        // 52.52 would not be equal.
        QCOMPARE(place.geo().latitude(), 52.52f);
        QCOMPARE(place.geo().longitude(), 13.4f);
    }

    void testOtherElementsKept()
    {
        ExtractorEngine engine;
        // Mixes a number and a string with the one object that matches. The result must keep all
        // three in their places, with `@type` added to the note as the single change.
        engine.setData(QJsonDocument(Test::jsonArray("[42, {'@context': 'https://www.w3.org/ns/activitystreams', 'type': 'Note',"
                                                     " 'content': 'hello'}, 'text']"))
                           .toJson());
        QCOMPARE(Test::compactJson(engine.extract()),
            Test::compactJson(
                Test::json("[42, {'@context': 'https://www.w3.org/ns/activitystreams', '@type': 'Note', 'type': 'Note',"
                           " 'content': 'hello'}, 'text']")));
    }
};

QTEST_GUILESS_MAIN(ActivityPubExtractorTest)

#include "activitypubextractortest.moc"
