/*
 * Exercises the processor registered for text/html, from recognising input to pulling booking data
 * out of it. A factory turns bytes, strings or existing documents into nodes, which go straight to
 * the processor or, in two engine tests, through a whole extraction. Structured data ends up in
 * the node's JSON-LD result, while embedded images and the page text become child nodes. Expected
 * and actual JSON are compared as compact text. The tests share one factory and one engine, and
 * the table-driven ones take their rows from a slot of the same name ending in _data.
 */
#include "datatypes/flight.h"
#include "datatypes/organization.h"
#include "datatypes/person.h"
#include "datatypes/place.h"
#include "datatypes/reservation.h"
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractordocumentprocessor.h"
#include "engine/extractorengine.h"
#include "engine/ownedptr.h"
#include "engine/processorregistry_p.h"
#include "html/htmldocument.h"
#include "jsonld/jsonlddocument.h"
#include "platform/mime/mimemessage.h"
#include "util/extractorvalidator.h"

#include "support/messagecapture.h"
#include "support/pngwriter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QTest>

using namespace Trivaro;

// Fetches the processor from the registry, so the tests run the registered object and not one of
// their own. The result of find() is dereferenced at once: an entry for text/html has to be
// registered before the first test asks for it.
static const ExtractorDocumentProcessor *htmlProcessor()
{
    return ProcessorRegistry::instance()->find(u"text/html")->processor;
}

// Encodes a 4 by 3 picture in memory. testExpansion() compares the decoded images with exactly
// this size, so other dimensions here need the same change there.
static QByteArray smallImage(const char *format)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    // Given no external array, QBuffer writes into one of its own. data() is returned by value, so
    // the encoded bytes outlive the buffer.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

// A valid, white one-bit PNG that compresses to a few kilobytes whatever its dimensions.
static QByteArray blankPng(quint32 width, quint32 height)
{
    const QByteArray rows(int(height * (1 + (width + 7) / 8)), '\xff');
    return Test::PngWriter::png(width, height, 1, 0, rows);
}

// QJsonObject keeps its members sorted by key, so objects that differ just in the written order of
// their members give the same text. The order of array elements still counts, which lets the tests
// check the order of the results. Comparing strings also makes a failed QCOMPARE print both sides.
static QString compactJson(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// QTest calls the private slots as tests and runs testX() once per row of testX_data(). All of
// them work on the same object, so whatever a test leaves in the members is seen by the next one.
// Tests that feed data to an engine therefore create a local one.
class HtmlDocumentProcessorTest : public QObject
{
    Q_OBJECT
private:
    ExtractorDocumentNodeFactory m_factory;
    // Handed to expand() and addOwnResults() as their context. It is never given data of its own
    // here, so the nodes passed along with it are the sole input.
    ExtractorEngine m_engine;

    // Runs just the processor's own extraction step on a page. Going past
    // ExtractorEngine::extract() keeps out what a full run adds, such as the modifiedTime seen in
    // testEngineExtraction(), so the rows can state exactly what the markup yields.
    QJsonArray ownResults(const QString &html) const
    {
        // Wrapping the string in a QVariant selects the overload for content that is already
        // decoded. Tests that depend on the raw bytes, such as testDeclaredEncoding(), have to
        // call the factory themselves.
        auto node = m_factory.createNode(QVariant(html), u"text/html");
        htmlProcessor()->addOwnResults(node, &m_engine);
        return node.jsonLdResult();
    }

private Q_SLOTS:
    void testCanHandle_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("canHandle");
        QTest::newRow("markup") << QByteArray("<html><body>x</body></html>") << QString() << true;
        QTest::newRow("markup after white space") << QByteArray(" \r\n\t<p>x") << QString() << true;
        // Leading white space is skipped, as the row before shows, but a bracket with nothing
        // behind it does not count as markup.
        QTest::newRow("a lone angle bracket") << QByteArray("  <") << QString() << false;
        QTest::newRow("text") << QByteArray("Dear traveller") << QString() << false;
        // A matching file name is enough on its own: the data is plain text in this row and the
        // next two. The suffix is compared without regard to case, and it has to come last, so
        // booking.html.txt is turned down.
        QTest::newRow("html suffix") << QByteArray("Dear traveller") << QStringLiteral("booking.HTML") << true;
        QTest::newRow("htm suffix") << QByteArray("Dear traveller") << QStringLiteral("booking.Htm") << true;
        QTest::newRow("other suffix") << QByteArray("Dear traveller") << QStringLiteral("booking.html.txt") << false;
    }
    void testCanHandle()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, fileName);
        QFETCH(bool, canHandle);
        QCOMPARE(htmlProcessor()->canHandle(data, fileName), canHandle);
    }

    void testAcceptance_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("page") << QByteArray("<html><body><p>Booking</p></body></html>") << true;
        QTest::newRow("fragment") << QByteArray("<p>Booking</p>") << true;
        // The parser puts html and body elements around bare text, so with the type given
        // explicitly even a plain sentence makes a usable document. Without a type or a file name,
        // canHandle() refuses such text.
        QTest::newRow("text wrapped by the parser") << QByteArray("Booking confirmed") << true;
        // This parses, but leaves a root with nothing below it. Such a document is treated like no
        // document at all, and the node comes out null.
        QTest::newRow("root without children") << QByteArray("<html></html>") << false;
        QTest::newRow("comment only") << QByteArray("<!-- nothing here -->") << false;
    }
    void testAcceptance()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, accepted);
        const auto node = m_factory.createNode(data, {}, u"text/html");
        QCOMPARE(!node.isNull(), accepted);
        // Compared for the refused rows as well: a null node still reports the type it was created
        // for. Code that needs to know whether there is content has to ask isNull(), not
        // mimeType().
        QCOMPARE(node.mimeType(), QStringLiteral("text/html"));
        if (accepted) {
            // The document was parsed for this node, so the content holds the owning pointer type.
            // A document passed in from outside is held as a plain pointer instead, see
            // testOwnership().
            QVERIFY(node.content().value<Internal::OwnedPtr<HtmlDocument>>());
        }
        // The same input as decoded text has to be accepted or refused just like the bytes.
        const auto fromString = m_factory.createNode(QVariant(QString::fromUtf8(data)), u"text/html");
        QCOMPARE(!fromString.isNull(), accepted);
    }

    void testProbing()
    {
        // No type and no file name are given, so the factory has to find the type from the data
        // alone, past the leading line break and spaces.
        const auto node = m_factory.createNode(QByteArray("\n  <html><body><p>Booking</p></body></html>"));
        QCOMPARE(node.mimeType(), QStringLiteral("text/html"));
        // The node reports the processor's main type and not the alias it was requested with, so
        // later comparisons with text/html hold for XHTML too.
        const auto alias = m_factory.createNode(QByteArray("<p>Booking</p>"), {}, u"application/xhtml+xml");
        QCOMPARE(alias.mimeType(), QStringLiteral("text/html"));
        QVERIFY(!alias.isNull());
    }

    void testOwnership()
    {
        // QPointer turns null when its object is destroyed, which makes the release at the end of
        // the inner scope visible without touching freed memory.
        QPointer<HtmlDocument> owned;
        {
            const auto node = m_factory.createNode(QByteArray("<p>Booking</p>"), {}, u"text/html");
            owned = node.content().value<HtmlDocument *>();
            QVERIFY(owned);
        }
        QVERIFY(!owned);

        // The reverse case: the caller keeps the document. If the node released it as well, the
        // read after the scope would hit a deleted object and the unique_ptr would delete it a
        // second time.
        std::unique_ptr<HtmlDocument> lent(HtmlDocument::fromString(QStringLiteral("<p>Booking</p>")));
        {
            const auto node = m_factory.createNode(QVariant::fromValue(lent.get()), u"text/html");
            QCOMPARE(node.content().value<HtmlDocument *>(), lent.get());
            // Asking for the owning type gives null here, although the plain pointer from the same
            // content is valid. That difference tells an owned document from a lent one.
            QVERIFY(!node.content().value<Internal::OwnedPtr<HtmlDocument>>());
        }
        QCOMPARE(lent->root().recursiveContent(), QStringLiteral("Booking"));

        // Another node's owned document is only lent to the new node: it is released once.
        {
            const auto owner = m_factory.createNode(QByteArray("<p>Shared</p>"), {}, u"text/html");
            // The content of an owning node converts to a plain pointer, and the borrower takes
            // that. Locals are destroyed in reverse order, so the borrower goes first and the
            // document is still alive at that moment. A borrower must not be used after its owner
            // is gone.
            const auto borrower = m_factory.createNode(owner.content(), u"text/html");
            QCOMPARE(borrower.content().value<HtmlDocument *>(), owner.content().value<HtmlDocument *>());
            QVERIFY(!borrower.content().value<Internal::OwnedPtr<HtmlDocument>>());
        }
    }

    void testContentForScript()
    {
        std::unique_ptr<HtmlDocument> lent(HtmlDocument::fromString(QStringLiteral("<p>lent</p>")));
        const auto lentNode = m_factory.createNode(QVariant::fromValue(lent.get()), u"text/html");
        const auto ownedNode = m_factory.createNode(QByteArray("<p>owned</p>"), {}, u"text/html");
        // Watches the document from outside, so that a deletion by the script engine shows up as a
        // null pointer further down.
        QPointer<HtmlDocument> owned = ownedNode.content().value<HtmlDocument *>();

        // Declared after the nodes and thus destroyed before them: script values that refer to a
        // document do not outlive it.
        QJSEngine engine;
        for (const auto &node : { lentNode, ownedNode }) {
            const QJSValue script = htmlProcessor()->contentForScript(node, &engine);
            // Replaces the value of the previous round under the same name, so after the loop the
            // global object refers to the owned document alone.
            engine.globalObject().setProperty(QStringLiteral("doc"), script);
            QCOMPARE(engine.evaluate(QStringLiteral("doc.root.recursiveContent")).toString(),
                node.content().value<HtmlDocument *>()->root().recursiveContent());
        }
        // Dropping the last global reference makes the wrapper collectable. A QJSEngine may delete
        // a parentless QObject together with its wrapper unless the object is marked as owned by
        // C++, so the garbage collection here proves that handing a document to a script leaves
        // its ownership alone, for owned and lent documents.
        engine.globalObject().deleteProperty(QStringLiteral("doc"));
        engine.collectGarbage();
        QVERIFY(owned);
        QCOMPARE(lent->root().recursiveContent(), QStringLiteral("lent"));
    }

    void testStructuredData_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QByteArray>("expected");

        // The result is an array even for a single object. A block that holds an array adds its
        // elements one by one, as the next row shows, and does not nest the array.
        QTest::newRow("JSON-LD object") << QStringLiteral(
            "<html><head><script type='application/ld+json'>{\"@context\": \"http://schema.org\", \"@type\": "
            "\"LodgingReservation\", \"reservationNumber\": \"H-4471\"}</script></head><body><p>Your stay</p></body></html>")
                                        << QByteArray("[{\"@context\": \"http://schema.org\", \"@type\": \"LodgingReservation\", "
                                                      "\"reservationNumber\": \"H-4471\"}]");
        QTest::newRow("JSON-LD array") << QStringLiteral(
            "<script type='application/ld+json'>[{\"@type\": \"Event\", \"name\": \"A\"}, {\"@type\": \"Event\", \"name\": "
            "\"B\"}]</script><p>x</p>")
                                       << QByteArray("[{\"@type\": \"Event\", \"name\": \"A\"}, {\"@type\": \"Event\", "
                                                     "\"name\": \"B\"}]");
        // Two objects with nothing between them are not valid JSON as a whole. They are still read
        // as two results, in the order written.
        QTest::newRow("objects back to back") << QStringLiteral(
            "<script type='application/ld+json'>{\"@type\": \"Event\", \"name\": \"A\"}{\"@type\": \"Event\", \"name\": "
            "\"B\"}</script><p>x</p>")
                                              << QByteArray("[{\"@type\": \"Event\", \"name\": \"A\"}, {\"@type\": \"Event\", "
                                                            "\"name\": \"B\"}]");
        // Strict JSON forbids a comma before a closing brace or bracket, so such commas have to be
        // dropped before parsing. The rows that follow vary what stands around the comma: line
        // breaks, CR LF, a tab, numbers, and closing braces or brackets on either side.
        QTest::newRow("trailing comma") << QStringLiteral(
            "<script type='application/ld+json'>{\n  \"@type\": \"Event\",\n  \"name\": \"Gala\",\n}</script><p>x</p>")
                                        << QByteArray("[{\"@type\": \"Event\", \"name\": \"Gala\"}]");
        QTest::newRow("trailing comma before nested closing braces") << QStringLiteral(
            "<script type='application/ld+json'>{\"@type\": \"Event\", \"location\": {\n  \"name\": \"Hall\",\n  }\n}</script>"
            "<p>x</p>") << QByteArray("[{\"@type\": \"Event\", \"location\": {\"name\": \"Hall\"}}]");
        QTest::newRow("trailing comma after a number, CR LF") << QStringLiteral(
            "<script type='application/ld+json'>{\r\n  \"@type\": \"FoodEstablishmentReservation\",\r\n  \"partySize\": 2,\r\n}"
            "</script><p>x</p>") << QByteArray("[{\"@type\": \"FoodEstablishmentReservation\", \"partySize\": 2}]");
        QTest::newRow("trailing comma before a bracket") << QStringLiteral(
            "<script type='application/ld+json'>{\"@type\": \"Event\", \"image\": [\"a.png\", \"b.png\", \t]}</script><p>x</p>")
                                                         << QByteArray("[{\"@type\": \"Event\", \"image\": [\"a.png\", \"b.png\"]}]");
        QTest::newRow("trailing commas after objects and arrays") << QStringLiteral(
            "<script type='application/ld+json'>[{\"@type\": \"Event\", \"location\": {\"name\": \"Hall\"},}, "
            "{\"@type\": \"Event\", \"image\": [\"a.png\"],\n},\n]</script><p>x</p>")
                                                                  << QByteArray("[{\"@type\": \"Event\", \"location\": {\"name\": "
                                                                                "\"Hall\"}}, {\"@type\": \"Event\", \"image\": [\"a.png\"]}]");
        // Removing commas has to keep track of strings. In the name, the comma and brace are text
        // and stay. In the description, the escaped quote does not end the string, so the comma
        // and bracket after it stay too. Just the last comma, after the closing quote, goes.
        QTest::newRow("commas inside strings are kept") << QStringLiteral(
            "<script type='application/ld+json'>{\"@type\": \"Event\", \"name\": \"a, }\", \"description\": \"say \\\", ]\",}"
            "</script><p>x</p>") << QByteArray("[{\"@type\": \"Event\", \"name\": \"a, }\", \"description\": \"say \\\", ]\"}]");
        // HTML does not decode entities inside a script element, so the block arrives with the
        // entities still in it. Those for quotes have to become quotes before the JSON can be
        // parsed, while the one for the ampersand stays in the name as written.
        QTest::newRow("quotes as entities") << QStringLiteral(
            "<script type='application/ld+json'>{&quot;@type&quot;: &quot;Event&quot;, &quot;name&quot;: "
            "&quot;Gala &amp; Dinner&quot;}</script><p>x</p>")
                                            << QByteArray("[{\"@type\": \"Event\", \"name\": \"Gala &amp; Dinner\"}]");
        // The type attribute has to match exactly, in lower case. The block with the capitalised
        // type is passed over like the plain JSON one and the script without a type.
        QTest::newRow("other script types") << QStringLiteral(
            "<script type='application/json'>{\"@type\": \"Event\"}</script><script type='Application/LD+JSON'>{\"@type\": "
            "\"Event\"}</script><script>var x = {};</script><p>x</p>")
                                            << QByteArray("[]");

        // Holds the ways a value can be given in one booking: content attributes, the text of a
        // span, the datetime attribute of a time element, and nested items. It is reused below
        // with other schemes, so both address forms have to stay replaceable by a plain text
        // search.
        const QString flight = QStringLiteral(
            "<div itemscope itemtype='http://schema.org/FlightReservation'>"
            "<meta itemprop='reservationNumber' content='QX7ZPB'/>"
            "<div itemprop='underName' itemscope itemtype='http://schema.org/Person'><meta itemprop='name' content='Ada "
            "Lindqvist'/></div>"
            "<div itemprop='reservationFor' itemscope itemtype='http://schema.org/Flight'>"
            "<meta itemprop='flightNumber' content='4711'/>"
            "<div itemprop='airline' itemscope itemtype='http://schema.org/Airline'><meta itemprop='iataCode' "
            "content='XQ'/></div>"
            "<div itemprop='departureAirport' itemscope itemtype='http://schema.org/Airport'><span "
            "itemprop='iataCode'>TXL</span></div>"
            "<time itemprop='departureTime' datetime='2027-03-04T08:15:00+01:00'>4 March, 8:15</time>"
            "</div></div>");
        // The nested objects carry a type but no context: that is written on the outermost item
        // alone.
        const QByteArray flightItem(
            "[{\"@context\": \"http://schema.org\", \"@type\": \"FlightReservation\", \"reservationNumber\": \"QX7ZPB\", "
            "\"underName\": {\"@type\": \"Person\", \"name\": \"Ada Lindqvist\"}, \"reservationFor\": {\"@type\": \"Flight\", "
            "\"flightNumber\": \"4711\", \"airline\": {\"@type\": \"Airline\", \"iataCode\": \"XQ\"}, \"departureAirport\": "
            "{\"@type\": \"Airport\", \"iataCode\": \"TXL\"}, \"departureTime\": \"2027-03-04T08:15:00+01:00\"}}]");
        QTest::newRow("microdata with nested items") << flight << flightItem;
        // The written context keeps the plain-http form.
        QTest::newRow("secure-scheme itemtype") << QString(flight).replace(QLatin1String("http://"), QLatin1String("https://"))
                                                << flightItem;
        // The vocabulary address is compared with regard to case, so none of the items is
        // recognised.
        QTest::newRow("schema.org address in other letter case")
            << QString(flight).replace(QLatin1String("http://schema.org"), QLatin1String("HTTPS://Schema.org")) << QByteArray("[]");
        QTest::newRow("other vocabulary") << QStringLiteral(
            "<div itemscope itemtype='http://example.org/Event'><meta itemprop='name' content='Gala'/></div>")
                                          << QByteArray("[]");
        // An item of another vocabulary yields nothing itself, but its content is still searched.
        // The inner Event has no recognised item around it, so it counts as outermost and gets the
        // context.
        QTest::newRow("item inside an unknown item") << QStringLiteral(
            "<div itemscope itemtype='https://example.org/Event'><div itemscope itemtype='https://schema.org/Event'><meta "
            "itemprop='name' content='Gala'/></div></div>")
                                                     << QByteArray("[{\"@context\": \"http://schema.org\", \"@type\": \"Event\", "
                                                                   "\"name\": \"Gala\"}]");
        // With no property found, an item would consist of its type alone. It is left out of the
        // result.
        QTest::newRow("item without properties")
            << QStringLiteral("<div itemscope itemtype='http://schema.org/Event'><p>Gala</p></div>") << QByteArray("[]");
        // Without a name, the Place cannot become a member of the Event and turns into a result of
        // its own. It comes first, because an item is added once its element has been walked to
        // the end, and the inner one ends earlier. It has no context, since it lies within another
        // recognised item.
        QTest::newRow("nested item without itemprop")
            << QStringLiteral(
                   "<div itemscope itemtype='http://schema.org/Event'><meta itemprop='name' content='Gala'/>"
                   "<div itemscope itemtype='http://schema.org/Place'><meta itemprop='name' content='Hall'/></div></div>")
            << QByteArray("[{\"@type\": \"Place\", \"name\": \"Hall\"}, {\"@context\": "
                          "\"http://schema.org\", \"@type\": \"Event\", \"name\": \"Gala\"}]");
        // A top-level item with an itemprop is taken as a member that was written outside its
        // parent: it goes into the last result collected so far. Here the reservation T7 receives
        // the Bistro as its reservationFor, and one result remains instead of two.
        QTest::newRow("second top-level item with itemprop")
            << QStringLiteral(
                   "<div itemscope itemtype='http://schema.org/FoodEstablishmentReservation'><meta itemprop='reservationNumber' "
                   "content='T7'/></div><div itemprop='reservationFor' itemscope itemtype='http://schema.org/FoodEstablishment'>"
                   "<meta itemprop='name' content='Bistro'/></div>")
            << QByteArray("[{\"@context\": \"http://schema.org\", \"@type\": "
                          "\"FoodEstablishmentReservation\", \"reservationNumber\": "
                          "\"T7\", \"reservationFor\": {\"@type\": "
                          "\"FoodEstablishment\", \"name\": \"Bistro\"}}]");
        // Set into the last item collected before each of them: names repeated, a member of the
        // name replaced, and after an item that one of them holds without a name.
        QTest::newRow("many top-level items with itemprop") << QStringLiteral(
            "<div itemscope itemtype='http://schema.org/Event'><meta itemprop='name' content='Gala'/></div>"
            "<div itemprop='x' itemscope itemtype='http://schema.org/Place'><meta itemprop='name' content='1'/></div>"
            "<div itemprop='a' itemscope itemtype='http://schema.org/Place'><meta itemprop='name' content='2'/></div>"
            "<div itemprop='x' itemscope itemtype='http://schema.org/Place'><meta itemprop='name' content='3'/></div>"
            "<div itemprop='name' itemscope itemtype='http://schema.org/Place'><meta itemprop='name' content='N'/></div>"
            "<script type='application/ld+json'>{\"@type\": \"Thing\", \"k\": \"v\", \"z\": \"w\"}</script>"
            "<div itemprop='k' itemscope itemtype='http://schema.org/Place'><meta itemprop='name' content='4'/></div>"
            "<div itemprop='y' itemscope itemtype='http://schema.org/Place'><meta itemprop='name' content='5'/>"
            "<div itemscope itemtype='http://schema.org/Person'><meta itemprop='name' content='H'/></div></div>"
            "<div itemprop='b' itemscope itemtype='http://schema.org/Place'><meta itemprop='name' content='6'/></div>")
            << QByteArray("[{\"@context\": \"http://schema.org\", \"@type\": \"Event\", \"name\": {\"@type\": \"Place\", \"name\": \"N\"}, "
                          "\"a\": {\"@type\": \"Place\", \"name\": \"2\"}, \"x\": {\"@type\": \"Place\", \"name\": \"3\"}}, "
                          "{\"@type\": \"Thing\", \"k\": {\"@type\": \"Place\", \"name\": \"4\"}, \"z\": \"w\"}, "
                          "{\"@type\": \"Person\", \"name\": \"H\", \"y\": {\"@type\": \"Place\", \"name\": \"5\"}, "
                          "\"b\": {\"@type\": \"Place\", \"name\": \"6\"}}]");
        // Nothing has been collected yet that could take the item, so it becomes a result itself
        // and its itemprop is ignored.
        QTest::newRow("first top-level item with itemprop") << QStringLiteral(
            "<div itemprop='reservationFor' itemscope itemtype='http://schema.org/FoodEstablishment'><meta itemprop='name' "
            "content='Bistro'/></div>")
                                                            << QByteArray("[{\"@context\": \"http://schema.org\", \"@type\": "
                                                                          "\"FoodEstablishment\", \"name\": \"Bistro\"}]");
        // The last result is a string, which cannot take a member. The Place stands on its own, as
        // if it were the first.
        QTest::newRow("top-level item with itemprop after a JSON-LD string")
            << QStringLiteral("<script type='application/ld+json'>[\"text\"]</script><div itemprop='location' itemscope "
                              "itemtype='http://schema.org/Place'><meta itemprop='name' content='Hall'/></div>")
            << QByteArray("[\"text\", {\"@context\": "
                          "\"http://schema.org\", \"@type\": "
                          "\"Place\", \"name\": \"Hall\"}]");
        // The attribute is a list separated by white space. Leading, doubled and trailing spaces
        // must not give empty names, and each of the two names gets the full value.
        QTest::newRow("two names in one itemprop") << QStringLiteral(
            "<div itemscope itemtype='http://schema.org/Event'><span itemprop=' name  alternateName '>Gala</span></div>")
                                                   << QByteArray("[{\"@context\": \"http://schema.org\", \"@type\": \"Event\", "
                                                                 "\"name\": \"Gala\", \"alternateName\": \"Gala\"}]");
        QTest::newRow("last occurrence wins")
            << QStringLiteral("<div itemscope itemtype='http://schema.org/Event'><span itemprop='name'>First</span><span "
                              "itemprop='name'>Second</span></div>")
            << QByteArray("[{\"@context\": \"http://schema.org\", \"@type\": "
                          "\"Event\", \"name\": \"Second\"}]");
        QString manyValues;
        for (int i = 0; i < 20; ++i) {
            // One name set 20 times, mixed with 20 different ones: replacing the value must
            // neither add a second member nor disturb its neighbours. The argument fills all
            // places marked %1, so round 19 gives Value 19 and v19.
            manyValues += QStringLiteral("<span itemprop='name'>Value %1</span><meta itemprop='v%1' content='%1'/>").arg(i);
        }
        QString manyKeys;
        for (int i = 0; i < 20; ++i) {
            manyKeys += QStringLiteral(", \"v%1\": \"%1\"").arg(i);
        }
        // The property called @type shows that page content cannot override the type taken from
        // itemtype: Event stays and Own is dropped. The last name, Value 19, wins over the 19
        // before it.
        QTest::newRow("last of many occurrences wins")
            << QStringLiteral("<div itemscope itemtype='http://schema.org/Event'><span itemprop='@type'>Own</span>%1</div>").arg(manyValues)
            << (QStringLiteral("[{\"@context\": \"http://schema.org\", \"@type\": \"Event\", \"name\": \"Value 19\"%1}]").arg(manyKeys)).toUtf8();
        // Every earlier member replaced, from the first on, among enough names to be hashed.
        QString repeatedNames;
        // The expected members v0 to v19 with their final values. The loop below writes each name
        // a second time, so v7 goes from old to 7.
        QString repeatedKeys;
        for (int i = 0; i < 20; ++i) {
            repeatedNames += QStringLiteral("<meta itemprop='v%1' content='old'/>").arg(i);
            repeatedKeys += QStringLiteral(", \"v%1\": \"%1\"").arg(i);
        }
        for (int i = 0; i < 20; ++i) {
            repeatedNames += QStringLiteral("<meta itemprop='v%1' content='%1'/>").arg(i);
        }
        QTest::newRow("every name repeated")
            << QStringLiteral("<div itemscope itemtype='http://schema.org/Event'>%1<div itemprop='place' itemscope itemtype='http://schema.org/Place'>"
                              "<meta itemprop='name' content='A'/><meta itemprop='name' content='B'/></div></div>")
                   .arg(repeatedNames)
            << QStringLiteral("[{\"@context\": \"http://schema.org\", \"@type\": \"Event\"%1, \"place\": {\"@type\": \"Place\", \"name\": \"B\"}}]")
                   .arg(repeatedKeys)
                   .toUtf8();
        // The last value wins whatever its kind. The Hall is set as location and venue, then the
        // text replaces it under venue alone. The organizer goes from a text to the person First
        // and then to the second person, whose own name was replaced by Third in the same way.
        QTest::newRow("nested items and texts of the same names")
            << QStringLiteral(
                   "<div itemscope itemtype='http://schema.org/Event'><div itemprop='location venue' itemscope "
                   "itemtype='http://schema.org/Place'><meta itemprop='name' content='Hall'/></div><meta itemprop='venue' content='Text'/>"
                   "<meta itemprop='organizer' content='Text'/><div itemprop='organizer' itemscope itemtype='http://schema.org/Person'>"
                   "<meta itemprop='name' content='First'/></div><div itemprop='organizer' itemscope itemtype='http://schema.org/Person'>"
                   "<meta itemprop='name' content='Second'/><meta itemprop='name' content='Third'/></div></div>")
            << QByteArray("[{\"@context\": \"http://schema.org\", \"@type\": \"Event\", \"location\": {\"@type\": \"Place\", "
                          "\"name\": \"Hall\"}, \"venue\": \"Text\", \"organizer\": {\"@type\": \"Person\", \"name\": \"Third\"}}]");
        // Quotes, a backslash, a tab and characters beyond ASCII, in names as well as values, have
        // to come through unchanged. The expected text spells the emoji as the surrogate pair d83d
        // and de00, which the JSON parser joins to U+1F600 again.
        QTest::newRow("characters JSON escapes")
            << QStringLiteral("<div itemscope itemtype='http://schema.org/Event'><meta itemprop='na\"me' content='a\"b\\c\td "
                              "\u00e9\U0001F600'/><span itemprop='\u00fc'>&quot;\u00a0x</span></div>")
            << QByteArray("[{\"@context\": \"http://schema.org\", \"@type\": \"Event\", \"na\\\"me\": \"a\\\"b\\\\c\\td "
                          "\\u00e9\\ud83d\\ude00\", \"\\u00fc\": \"\\\" x\"}]");
        // Shows where a value comes from when there is no content attribute: datetime for a time
        // element, href for a link or anchor, src for an image, otherwise the text with that of
        // inner elements. An anchor without href falls back to its text. The last property is
        // found although plain table elements lie between it and the item.
        QTest::newRow("values by element") << QStringLiteral(
            "<div itemscope itemtype='http://schema.org/Event'>"
            "<meta itemprop='m' content='meta content'/><time itemprop='t' datetime='2027-01-02'>2 January</time>"
            "<link itemprop='l' href='https://example.org/l'/><a itemprop='a' href='https://example.org/a'>link</a>"
            "<a itemprop='ac' content='a content'>text</a><img itemprop='i' src='https://example.org/i.png'/>"
            "<a itemprop='at'>anchor <b>text</b></a><span itemprop='s'>span <b>text</b></span>"
            "<table><tr><td><span itemprop='deep'>deep text</span></td></tr></table></div>")
                                           << QByteArray(
                                                  "[{\"@context\": \"http://schema.org\", \"@type\": \"Event\", \"m\": "
                                                  "\"meta content\", \"t\": \"2027-01-02\", \"l\": \"https://example.org/l\", "
                                                  "\"a\": \"https://example.org/a\", \"ac\": \"a content\", \"i\": "
                                                  "\"https://example.org/i.png\", \"at\": \"anchor text\", \"s\": \"span "
                                                  "text\", \"deep\": \"deep text\"}]");
        // The machine-readable value, whatever the element shows; also before a link's address.
        QTest::newRow("content attributes") << QStringLiteral(
            "<div itemscope itemtype='http://schema.org/Event'><span itemprop='startDate' content='2013-09-14T21:30'>Sat Sep "
            "14</span><a itemprop='a' href='https://example.org/a' content='a content'>text</a>"
            "<time itemprop='t' datetime='2027-01-02' content='2027-01-03'>3 January</time>"
            "<div itemprop='d' content=''>shown</div></div>")
                                            << QByteArray("[{\"@context\": \"http://schema.org\", \"@type\": \"Event\", "
                                                          "\"startDate\": \"2013-09-14T21:30\", \"a\": \"a content\", \"t\": "
                                                          "\"2027-01-03\", \"d\": \"\"}]");
        // A script within an item is collected when the walk reaches it, while the item itself is
        // added at its end. So the Place comes before the Event, although its block starts later.
        QTest::newRow("JSON-LD inside an item")
            << QStringLiteral("<div itemscope itemtype='http://schema.org/Event'><meta itemprop='name' content='Gala'/>"
                              "<script type='application/ld+json'>{\"@type\": \"Place\"}</script></div>")
            << QByteArray("[{\"@type\": \"Place\"}, {\"@context\": \"http://schema.org\", "
                          "\"@type\": \"Event\", \"name\": \"Gala\"}]");
        // Here the item has ended before the script begins, which gives the opposite order from
        // the row above.
        QTest::newRow("JSON-LD and microdata in document order")
            << QStringLiteral("<div itemscope itemtype='http://schema.org/Event'><meta itemprop='name' content='Gala'/></div>"
                              "<script type='application/ld+json'>{\"@type\": \"Place\"}</script>")
            << QByteArray("[{\"@context\": \"http://schema.org\", \"@type\": "
                          "\"Event\", \"name\": \"Gala\"}, {\"@type\": "
                          "\"Place\"}]");
        QTest::newRow("no structured data") << QStringLiteral("<p>Thank you for your booking</p>") << QByteArray("[]");
    }
    void testStructuredData()
    {
        QFETCH(QString, html);
        QFETCH(QByteArray, expected);
        const auto expectedArray = QJsonDocument::fromJson(expected).array();
        // A typing error in an expected text would parse to an empty array and match a page that
        // yields nothing. This check lets an empty array pass only where the row says so
        // literally.
        QVERIFY(!expectedArray.isEmpty() || expected == "[]");
        const Test::MessageCapture messages;
        QCOMPARE(compactJson(ownResults(html)), compactJson(expectedArray));
        // Rows with odd input are meant to be handled silently. Where a message is expected, the
        // case has a test of its own below.
        QCOMPARE(messages.texts(), QStringList());
    }

    // A booking mail in the usual markup style: a hotel as a JSON-LD block with a trailing
    // comma, a flight as microdata.
    void testBookingMail()
    {
        QFile file(QStringLiteral(TRIVARO_TEST_DATA_DIR "/html/booking-mail.eml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::unique_ptr<MimeMessage> mail(MimeMessage::fromData(file.readAll()));
        QVERIFY(mail);
        const auto parts = mail->contents();
        // The first HTML part is taken. The parts are used through pointers, so the message has to
        // stay alive until the text is decoded.
        const auto html = std::find_if(
            parts.begin(), parts.end(), [](const MimeContent *part) { return part->mimeType() == QLatin1String("text/html"); });
        QVERIFY(html != parts.end());

        // Converts the JSON objects into typed values, which is what the validator and the
        // value<T>() calls below work on.
        const auto results = JsonLdDocument::fromJson(ownResults((*html)->decodedText()));
        QCOMPARE(results.size(), 2);
        const ExtractorValidator validator;
        for (const auto &result : results) {
            QVERIFY(validator.isValidElement(result));
        }

        // The results follow the order of the page, so the indices are fixed: the JSON-LD hotel
        // first, the microdata flight second.
        QVERIFY(JsonLd::isA<LodgingReservation>(results[0]));
        const auto hotel = results[0].value<LodgingReservation>();
        QCOMPARE(hotel.reservationNumber(), QStringLiteral("H-4471"));
        QCOMPARE(hotel.reservationFor().value<LodgingBusiness>().address().addressLocality(), QStringLiteral("München"));
        // The offset is in seconds, 3600 for +01:00. QDateTime compares points in time, so the
        // same moment written with another offset, 10:00 UTC, would be equal too.
        QCOMPARE(hotel.checkoutTime(), QDateTime({ 2027, 3, 6 }, { 11, 0 }, Qt::OffsetFromUTC, 3600));

        QVERIFY(JsonLd::isA<FlightReservation>(results[1]));
        const auto flightReservation = results[1].value<FlightReservation>();
        QCOMPARE(flightReservation.reservationNumber(), QStringLiteral("QX7ZPB"));
        QCOMPARE(flightReservation.underName().value<Person>().name(), QStringLiteral("Ada Lindqvist"));
        const auto flight = flightReservation.reservationFor().value<Flight>();
        QCOMPARE(flight.flightNumber(), QStringLiteral("4711"));
        QCOMPARE(flight.airline().iataCode(), QStringLiteral("ZZ"));
        QCOMPARE(flight.departureAirport().iataCode(), QStringLiteral("BER"));
        QCOMPARE(flight.arrivalAirport().iataCode(), QStringLiteral("MUC"));
        QCOMPARE(flight.departureTime(), QDateTime({ 2027, 3, 4 }, { 8, 15 }, Qt::OffsetFromUTC, 3600));
    }

    // A page saved in windows-1252 gives its texts as written, in JSON-LD and in microdata.
    void testDeclaredEncoding()
    {
        // The bytes e9, fc, 84 and 93 stand for é, ü, „ and “ in windows-1252. A hexadecimal
        // escape in C++ takes in all hexadecimal digits that follow, so the character after each
        // one must not be a digit or a letter from a to f. This holds here with a space, an l, a Z
        // and an angle bracket.
        const QByteArray page = "<html><head><meta charset='windows-1252'><script type='application/ld+json'>{\"@type\": "
                                "\"FoodEstablishment\", \"name\": \"Caf\xe9 M\xfcller\"}</script></head><body><div itemscope "
                                "itemtype='http://schema.org/Place'><span itemprop='name'>\x84Zur Post\x93</span></div></body></html>";
        // The raw bytes go to the factory, since the declared charset matters just while they are
        // being decoded. ownResults() takes a decoded string and would skip that step.
        auto node = m_factory.createNode(page, {}, u"text/html");
        QVERIFY(!node.isNull());
        htmlProcessor()->addOwnResults(node, &m_engine);
        QCOMPARE(compactJson(node.jsonLdResult()),
            QStringLiteral("[{\"@type\":\"FoodEstablishment\",\"name\":\"Café Müller\"},"
                           "{\"@context\":\"http://schema.org\",\"@type\":\"Place\",\"name\":\"„Zur Post“\"}]"));
    }

    // Every name of an itemprop repeats its value: a page cannot multiply its text beyond the
    // first 64 names, for texts and nested items alike. One warning tells.
    void testPropertyNamesBounded()
    {
        // Builds " n0 n1 ... n69", six names more than the limit. The same list is put on a text
        // and on a nested item.
        QString names;
        for (int i = 0; i < 70; ++i) {
            names += QStringLiteral(" n%1").arg(i);
        }
        Test::MessageCapture messages;
        const auto result = ownResults(QStringLiteral("<div itemscope itemtype='http://schema.org/Event'><span itemprop='%1'>text</span>"
                                                      "<div itemprop='%1' itemscope itemtype='http://schema.org/Place'>"
                                                      "<meta itemprop='name' content='Hall'/></div></div>")
                                           .arg(names));
        QCOMPARE(result.size(), 1);
        const QJsonObject event = result.first().toObject();
        for (int i = 0; i < 70; ++i) {
            const QString name = QStringLiteral("n%1").arg(i);
            // n63 is the last name kept and n64 the first left out. The nested item comes after
            // the text, so the names that remain have to hold the Place and not the text.
            QCOMPARE(event.contains(name), i < 64);
            if (i < 64) {
                QCOMPARE(event.value(name).toObject().value(QLatin1String("name")), QJsonValue(QStringLiteral("Hall")));
            }
        }
        // Both elements exceed the limit, yet the list has one entry: the warning is not repeated
        // for the second.
        QCOMPARE(messages.texts(),
            QStringList { QStringLiteral("org.norvel.trivaro: Microdata: names beyond the first 64 of an itemprop left out") });
    }

    void testBrokenJsonLd()
    {
        // The parser's complaints are debug messages, so the category has to be switched on for
        // them to be seen. The rules apply to the whole process and have to be reset afterwards.
        QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.debug=true"));
        // An ignored message is also a required one: QTest fails the test if it does not arrive.
        // The first is the text of the block, in the quoted and escaped form in which QDebug
        // prints a string. The second is the error with its position, matched by pattern because
        // its wording comes from the JSON parser.
        QTest::ignoreMessage(QtDebugMsg, "\"{\\\"@type\\\": \\\"Event\\\", \\\"name\\\": }\"");
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\".+\" at offset \\d+$")));
        const auto result = ownResults(
            QStringLiteral("<script type='application/ld+json'>{\"@type\": \"Event\", \"name\": }</script>"
                           "<script type='application/ld+json'>{\"@type\": \"Place\"}</script>"
                           "<div itemscope itemtype='http://schema.org/Event'><meta itemprop='name' content='Gala'/></div>"));
        // Reset before the comparison, because a failing QCOMPARE leaves the function at once and
        // the debug output would stay on for later tests.
        QLoggingCategory::setFilterRules(QString());
        // The broken block costs just its own content: the block and the item after it are still
        // collected.
        QCOMPARE(compactJson(result),
            QStringLiteral("[{\"@type\":\"Place\"},{\"@context\":\"http://schema.org\",\"@type\":\"Event\",\"name\":\"Gala\"}]"));
    }

    void testExpansion_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("images");

        const QString png = QString::fromLatin1(smallImage("PNG").toBase64());
        const QString img = QStringLiteral("<p>Ticket</p><img src='%1'/>");
        QTest::newRow("PNG in Base64") << img.arg(QLatin1String("data:image/png;base64,") + png) << 1;
        QTest::newRow("PNG with parameters") << img.arg(QLatin1String("data:image/png;name=qr.png;base64,") + png) << 1;
        QTest::newRow("PNG with white space")
            << img.arg(QLatin1String("data:image/png;base64,\n  ") + png + QLatin1String("\n")) << 1;
        // Percent-encoded data contains sequences such as %89, which look like place markers to
        // QString::arg(). The address is therefore put together first and inserted by a single
        // call, with no further arg() on the result.
        QTest::newRow("PNG percent-encoded")
            << img.arg(QLatin1String("data:image/png,") + QString::fromLatin1(smallImage("PNG").toPercentEncoding())) << 1;
        // A single call fills the marker in both copies, and equal images give two nodes: they are
        // not merged.
        QTest::newRow("two images") << (img + img).arg(QLatin1String("data:image/png;base64,") + png) << 2;
        QTest::newRow("nested image") << QStringLiteral(
            "<p>Ticket</p><table><tr><td><div><img src='data:image/png;base64,%1'/></div></td></tr></table>")
                                             .arg(png)
                                      << 1;
        QTest::newRow("JPEG") << img.arg(
            QLatin1String("data:image/jpeg;base64,") + QString::fromLatin1(smallImage("JPEG").toBase64()))
                              << 0;
        // The type named in the address decides, not the bytes. The rows after it show how
        // strictly the address is read: base64 has to be the last entry before the comma, the
        // comma has to be there, and the scheme is matched in lower case. A cid reference carries
        // no data at all.
        QTest::newRow("PNG named by another type") << img.arg(QLatin1String("data:image/jpeg;base64,") + png) << 0;
        QTest::newRow("Base64 not last in the header") << img.arg(QLatin1String("data:image/png;base64;x=y,") + png) << 0;
        QTest::newRow("no comma") << img.arg(QLatin1String("data:image/png;base64")) << 0;
        QTest::newRow("upper-case scheme") << img.arg(QLatin1String("DATA:image/png;base64,") + png) << 0;
        QTest::newRow("Content-ID reference") << img.arg(QLatin1String("cid:qr@booking")) << 0;
        QTest::newRow("broken Base64") << img.arg(QLatin1String("data:image/png;base64,iVBORw0KGgo!!!!")) << 0;
        QTest::newRow("oversized image") << img.arg(
            QLatin1String("data:image/png;base64,") + QString::fromLatin1(blankPng(8000, 6000).toBase64()))
                                         << 0;
        QTest::newRow("no images") << QStringLiteral("<p>Ticket</p>") << 0;
    }
    void testExpansion()
    {
        QFETCH(QString, html);
        QFETCH(int, images);
        auto node = m_factory.createNode(html.toUtf8(), {}, u"text/html");
        QVERIFY(!node.isNull());
        htmlProcessor()->expand(node, &m_engine);

        const auto children = node.childNodes();
        // Besides the images there is one more child, the page text, also when an image is refused
        // or the page has none. A refused image thus never leaves an empty node behind.
        QCOMPARE(children.size(), images + 1);
        for (int i = 0; i < images; ++i) {
            QCOMPARE(children[i].mimeType(), QStringLiteral("internal/qimage"));
            QCOMPARE(children[i].content().value<QImage>().size(), QSize(4, 3));
        }
        // The text node comes after the images, and holds the text of the whole document.
        const auto text = children.last();
        QCOMPARE(text.mimeType(), QStringLiteral("text/plain"));
        QCOMPARE(text.content().toString(), node.content().value<HtmlDocument *>()->root().recursiveContent());
        QVERIFY(text.content().toString().startsWith(QLatin1String("Ticket")));
    }

    void testEngineExtraction()
    {
        ExtractorEngine engine;
        // The engine writes the context date into the results as modifiedTime, so a fixed one is
        // needed for a predictable text. Being in UTC, it appears as 2027-02-15T10:12:00Z.
        engine.setContextDate(QDateTime({ 2027, 2, 15 }, { 10, 12 }, Qt::UTC));
        engine.setData(QStringLiteral("<html><head><script type='application/ld+json'>{\"@type\": \"Event\", \"name\": "
                                      "\"Gala\"}</script></head><body><p>Your ticket</p><img src='data:image/png;base64,%1'/>"
                                      "<div itemscope itemtype='http://schema.org/Place'><meta itemprop='name' content='Hall'/>"
                                      "</div></body></html>")
                           .arg(QString::fromLatin1(smallImage("PNG").toBase64()))
                           .toUtf8());
        const auto result = engine.extract();

        // Both results come from the HTML node itself, in page order. The members appear sorted by
        // key, with modifiedTime between @type and name, because this text is compared directly
        // and not parsed first.
        QCOMPARE(compactJson(result),
            QStringLiteral("[{\"@type\":\"Event\",\"modifiedTime\":\"2027-02-15T10:12:00Z\",\"name\":\"Gala\"},"
                           "{\"@context\":\"http://schema.org\",\"@type\":\"Place\",\"modifiedTime\":"
                           "\"2027-02-15T10:12:00Z\",\"name\":\"Hall\"}]"));
        const auto root = engine.rootDocumentNode();
        QCOMPARE(root.mimeType(), QStringLiteral("text/html"));
        const auto children = root.childNodes();
        // The script and the microdata do not become children. They went into the result directly,
        // so the image and the text are what is left.
        QCOMPARE(children.size(), 2);
        QCOMPARE(children[0].mimeType(), QStringLiteral("internal/qimage"));
        QCOMPARE(children[1].mimeType(), QStringLiteral("text/plain"));
        QCOMPARE(children[1].content().toString(), root.content().value<HtmlDocument *>()->root().recursiveContent());
    }

    void testEngineByFileName()
    {
        ExtractorEngine engine;
        // The data has no markup in it, so the file name alone leads to HTML, in capitals too.
        engine.setData("Booking confirmed", u"confirmation.HTM");
        engine.extract();
        QCOMPARE(engine.rootDocumentNode().mimeType(), QStringLiteral("text/html"));
        // New data replaces the old without a new engine, and the root node has to match it before
        // extract() is called again.
        engine.setData("Booking confirmed", u"confirmation.txt");
        QCOMPARE(engine.rootDocumentNode().mimeType(), QStringLiteral("text/plain"));
    }

    void testTextNodeOutlivesDocument()
    {
        // Declared outside the scope to survive the HTML node, which owns the parsed document and
        // releases it at the end of the block. The text therefore has to be a copy and not a view
        // into the document. The two paragraphs are joined by a line break.
        ExtractorDocumentNode text;
        {
            auto node = m_factory.createNode(QByteArray("<p>Seat 12A</p><p>Coach 7</p>"), {}, u"text/html");
            htmlProcessor()->expand(node, &m_engine);
            text = node.childNodes().last();
        }
        QCOMPARE(text.content().toString(), QStringLiteral("Seat 12A\nCoach 7"));
    }

    // The parser keeps a few hundred levels; the walks handle what it keeps.
    void testDeepNesting()
    {
        QString html = QStringLiteral("<p>Ticket</p>");
        // The 10,000 elements are left open on purpose: each one lies inside the one before, and
        // the parser closes them at the end of the input.
        for (int i = 0; i < 10'000; ++i) {
            html += QStringLiteral(
                "<div itemprop='sub' itemscope itemtype='http://schema.org/Thing'><meta itemprop='name' content='x'/>");
        }
        auto node = m_factory.createNode(html.toUtf8(), {}, u"text/html");
        QVERIFY(!node.isNull());
        htmlProcessor()->expand(node, &m_engine);
        htmlProcessor()->addOwnResults(node, &m_engine);
        // One child, the text, since there are no images. There is also one result: the outermost
        // item has an itemprop but no earlier result to go into, and the others hang below it as
        // sub.
        QCOMPARE(node.childNodes().size(), 1);
        QCOMPARE(node.jsonLdResult().size(), 1);
        int depth = 0;
        // Follows the chain of sub members down. At the innermost item the value is missing,
        // toObject() turns that into an empty object, and the loop ends.
        for (auto item = node.jsonLdResult().first().toObject(); !item.isEmpty();
             item = item.value(QLatin1String("sub")).toObject()) {
            ++depth;
        }
        // A loose lower bound: the exact depth depends on where the parser stops nesting, but a
        // walk that gave up early would fall below it.
        QVERIFY(depth > 100);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed; QImage works without a GUI
// application. The include after it brings in the meta-object code, which a class with Q_OBJECT
// defined in a source file needs.
QTEST_GUILESS_MAIN(HtmlDocumentProcessorTest)
#include "htmldocumentprocessortest.moc"
