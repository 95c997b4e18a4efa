/*
 * Exercises the processors for JSON-LD, plain text and arbitrary bytes, both directly through the
 * registry and by way of the document node factory. The tests follow a document's path: a
 * processor claims the data by content or file name, parses it into a node, and then serves the
 * node's content to filters, results and scripts. A claim is only a first guess, since the parser
 * may still refuse the data and leave it to the next processor. The binary processor claims
 * nothing and is reached by MIME type alone. Most tests are tables of rows, and the node factory
 * is shared by all of them.
 */
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractordocumentprocessor.h"
#include "engine/extractorfilter.h"
#include "engine/processorregistry_p.h"

#include "support/jsonfixture.h"
#include "support/mimedatabase.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QTest>

#include <algorithm>

using namespace Trivaro;

// Null for a type that is not registered. Callers use the result unchecked, so pass only types
// that testRegistration() covers.
static const ExtractorDocumentProcessor *processorFor(const char *mimeType)
{
    const auto entry = ProcessorRegistry::instance()->find(QString::fromLatin1(mimeType));
    return entry ? entry->processor : nullptr;
}

// The field name occurs in none of the test documents, so a match shows that the pattern was
// applied to the content itself.
static ExtractorFilter patternFilter(const QString &mimeType, const QString &pattern)
{
    ExtractorFilter filter;
    filter.setMimeType(mimeType);
    filter.setFieldName(QStringLiteral("ignored"));
    filter.setPattern(pattern);
    return filter;
}

class BasicProcessorsTest : public QObject
{
    Q_OBJECT
private:
    ExtractorDocumentNodeFactory m_factory;

private Q_SLOTS:
    void testRegistration_data()
    {
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QString>("registeredAs");
        QTest::newRow("JSON-LD") << "application/ld+json"
                                 << "application/ld+json";
        // Two names lead to one entry, which reports the JSON-LD type whichever name was asked
        // for.
        QTest::newRow("JSON alias") << "application/json"
                                    << "application/ld+json";
        QTest::newRow("text") << "text/plain"
                              << "text/plain";
        QTest::newRow("binary") << "application/octet-stream"
                                << "application/octet-stream";
    }
    void testRegistration()
    {
        QFETCH(QString, mimeType);
        const auto entry = ProcessorRegistry::instance()->find(mimeType);
        QVERIFY(entry);
        QTEST(entry->mimeType, "registeredAs");
        // All three are fallbacks, probed after the processors of their own type.
        const auto &own = ProcessorRegistry::instance()->probeProcessors();
        // Compared by processor object, so a registration under another MIME type would be noticed
        // too.
        QVERIFY(std::none_of(own.begin(), own.end(), [entry](const auto &e) { return e.processor == entry->processor; }));
    }

    void testProbing_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("mimeType");

        QTest::newRow("object after white space") << QByteArray("\n  {\"@type\": \"Flight\"}") << QString() << "application/ld+json";
        QTest::newRow("array") << QByteArray("[{\"@type\": \"Flight\"}, 42]") << QString() << "application/ld+json";
        // The leading bracket gets this claimed as JSON, the parser then fails at the missing end,
        // and the text processor takes it.
        QTest::newRow("unterminated array goes on") << QByteArray("[{\"@type\": \"Flight\"}") << QString() << "text/plain";
        QTest::newRow("JSON file name, text content") << QByteArray("not JSON at all") << QStringLiteral("doc.JSONLD") << "text/plain";
        QTest::newRow("text") << QByteArray("Booking\tcode: ABC123\r\nZ\xc3\xbcrich\x0b\x0c") << QString() << "text/plain";
        // 0xFC and 0xFF are not valid UTF-8 here, but bytes above 0x7F do not stop data from
        // counting as text.
        QTest::newRow("Latin-1 text") << QByteArray("Z\xfcrich Hbf \xa0\xff") << QString() << "text/plain";
        // The length is given because the literal would otherwise end at its NUL. The file name
        // outweighs that byte, in any case of letters.
        QTest::newRow("NUL in text named .txt") << QByteArray("ab\0cd", 5) << QStringLiteral("notes.TxT") << "text/plain";
    }
    void testProbing()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, fileName);
        const auto node = m_factory.createNode(data, fileName);
        QVERIFY(!node.isNull());
        QTEST(node.mimeType(), "mimeType");
    }

    void testBinaryByGuess()
    {
        // Without a file name or type the last resort is a guess by the MIME database, so the
        // result means nothing if there is none.
        if (!Test::useSystemMimeDatabase()) {
            QSKIP("no MIME database installed");
        }
        // Of no kind that any processor or the MIME database knows.
        const QByteArray data("\x01\x02\x00\x7f\xc4\x80", 6);
        const auto node = m_factory.createNode(data);
        QCOMPARE(node.mimeType(), QStringLiteral("application/octet-stream"));
        QCOMPARE(node.content().toByteArray(), data);
    }

    void testJsonLdContent_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("object becomes an array") << QByteArray("\n  {\"@type\": \"Flight\"}") << QByteArray("[{\"@type\":\"Flight\"}]");
        // Elements that are not objects stay in place; only the white space goes, through
        // compactJson().
        QTest::newRow("array unchanged") << QByteArray("[{\"a\": 1}, 42, \"x\"]") << QByteArray("[{\"a\":1},42,\"x\"]");
        QTest::newRow("empty array") << QByteArray("[   ]") << QByteArray("[]");
    }
    void testJsonLdContent()
    {
        QFETCH(QByteArray, data);
        // With the type given, the data goes straight to the JSON-LD processor. Its
        // addOwnResults() is called without an engine below, so it has to work without one.
        auto node = m_factory.createNode(data, {}, u"application/ld+json");
        QVERIFY(!node.isNull());
        QTEST(Test::compactJson(node.content().toJsonArray()), "content");

        // Taken over as results unchanged, whatever the objects hold.
        node.processor()->addOwnResults(node, nullptr);
        QTEST(Test::compactJson(node.jsonLdResult()), "content");
    }

    void testJsonLdRejects_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("unterminated array") << QByteArray("[1, 2") << QString();
        // Claimed for its name only, as the first byte is neither white space nor a bracket.
        QTest::newRow("binary named .JSON") << QByteArray("\x89PNG\r\n\x1a\n\x00\x00", 10) << QStringLiteral("ticket.JSON");
        // Valid JSON, but neither an object nor an array, so there is nothing to take as a list of
        // results.
        QTest::newRow("top-level number") << QByteArray("  42  ") << QStringLiteral("n.json");
        QTest::newRow("trailing garbage") << QByteArray("{} {}") << QString();
    }
    void testJsonLdRejects()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, fileName);
        const auto processor = processorFor("application/ld+json");
        // Claimed by the test, rejected by the parser, so that probing goes on.
        QVERIFY(processor->canHandle(data, fileName));
        // Null content is how a processor says that it could not parse the data.
        QVERIFY(processor->nodeFromData(data).content().isNull());
        // An explicit type allows no fallback: the same data that probing would pass on to another
        // processor gives a null node here.
        QVERIFY(m_factory.createNode(data, {}, u"application/ld+json").isNull());
    }

    void testJsonLdCanHandle_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("claimed");
        QTest::newRow("bracket") << QByteArray(" \t[x") << QString() << true;
        QTest::newRow("brace") << QByteArray("\r\n{x") << QString() << true;
        // A bracket as the very last byte is not enough; something has to follow it.
        QTest::newRow("nothing after the bracket") << QByteArray("    [") << QString() << false;
        QTest::newRow("text") << QByteArray("hello [x]") << QString() << false;
        QTest::newRow(".json in any case") << QByteArray("hello") << QStringLiteral("a.Json") << true;
        QTest::newRow(".jsonld") << QByteArray("hello") << QStringLiteral("a.jsonld") << true;
        QTest::newRow("json without dot") << QByteArray("hello") << QStringLiteral("ajson") << false;
    }
    void testJsonLdCanHandle()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, fileName);
        QTEST(processorFor("application/ld+json")->canHandle(data, fileName), "claimed");
    }

    void testTextCanHandle_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("claimed");

        QByteArray allText;
        // An int counter, because an 8-bit one could never exceed 0xFF and the loop would not end.
        // It yields 223 bytes, DEL being left out, and the five control characters added below
        // make 228.
        for (int c = 0x20; c <= 0xFF; ++c) {
            if (c != 0x7F) {
                allText.push_back(char(c));
            }
        }
        allText += "\t\n\x0b\x0c\r";
        QTest::newRow("every text byte") << allText << QString() << true;
        QTest::newRow("empty") << QByteArray() << QString() << true;
        // Appended as a char: a string literal holding just NUL would count as empty and add
        // nothing.
        QTest::newRow("NUL") << allText + '\0' << QString() << false;
        QTest::newRow("DEL") << allText + '\x7f' << QString() << false;
        // The permitted control characters run from 0x09 (tab) to 0x0D (carriage return). This row
        // and the next test the neighbours on either side, 0x08 and 0x0E.
        QTest::newRow("backspace") << QByteArray("ab\x08") << QString() << false;
        QTest::newRow("shift out") << QByteArray("ab\x0e") << QString() << false;
        QTest::newRow("escape") << QByteArray("\x1b[0m") << QString() << false;
        QTest::newRow("NUL named .TXT") << allText + '\0' << QStringLiteral("NOTES.TXT") << true;
        QTest::newRow("DEL named .txt") << QByteArray("ab\x7f") << QStringLiteral("a.txt") << true;
        // Only .txt overrides the check of the bytes; .text does not.
        QTest::newRow("NUL named .text") << QByteArray("ab\0", 3) << QStringLiteral("a.text") << false;
    }
    void testTextCanHandle()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, fileName);
        QTEST(processorFor("text/plain")->canHandle(data, fileName), "claimed");
    }

    void testTextContent_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-8") << QByteArray("Z\xc3\xbcrich Hbf") << QStringLiteral("Zürich Hbf");
        // Decoding stops at the first NUL, so seven bytes give three characters.
        QTest::newRow("ends at NUL") << QByteArray("ABC\0DEF", 7) << QStringLiteral("ABC");
        QTest::newRow("NUL first") << QByteArray("\0DEFG", 5) << QString();
    }
    void testTextContent()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, text);
        const auto node = m_factory.createNode(data, {}, u"text/plain");
        QCOMPARE(node.mimeType(), QStringLiteral("text/plain"));
        QCOMPARE(node.content().toString(), text);
        // An invalid variant would also convert to an empty string and pass the comparison above
        // for the "NUL first" row. The type check makes sure that empty text is still text.
        QCOMPARE(node.content().userType(), int(QMetaType::QString));
    }

    void testMatches_data()
    {
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matched");

        QTest::newRow("text, anywhere") << "text/plain" << QByteArray("Ticket\nBooking code ABC") << "code [A-Z]+$" << true;
        // Without the multiline option "^" matches only at the start of the whole text, and
        // "Booking" begins the second line.
        QTest::newRow("text, no match") << "text/plain" << QByteArray("Ticket\nBooking code ABC") << "^Booking" << false;
        QTest::newRow("text, decoded") << "text/plain" << QByteArray("Z\xc3\xbcrich") << QStringLiteral("ür") << true;
        // One character per byte: 0xC4 0x80 is "Ā" in UTF-8, but two characters here.
        QTest::newRow("binary, Latin-1") << "application/octet-stream" << QByteArray("ab\xc4\x80z") << QStringLiteral("\u00c4\u0080") << true;
        QTest::newRow("binary, not UTF-8") << "application/octet-stream" << QByteArray("ab\xc4\x80z") << QStringLiteral("\u0100") << false;
        // The regular expression gets the escape \x00, not a NUL. Binary content is not cut at
        // that byte, unlike text.
        QTest::newRow("binary, NUL") << "application/octet-stream" << QByteArray("ab\0cd", 5) << QStringLiteral("b\\x00c") << true;
    }
    void testMatches()
    {
        QFETCH(QString, mimeType);
        QFETCH(QByteArray, data);
        QFETCH(QString, pattern);
        const auto node = m_factory.createNode(data, {}, mimeType);
        QVERIFY(!node.isNull());
        QTEST(node.processor()->matches(patternFilter(mimeType, pattern), node), "matched");
    }

    void testBinaryNode()
    {
        const auto processor = processorFor("application/octet-stream");
        const QByteArray data("\x00\x01\xfftext", 7);
        // Reached only by its MIME type.
        QVERIFY(!processor->canHandle(data, u"x.bin"));
        const auto node = m_factory.createNode(data, {}, u"application/octet-stream");
        QCOMPARE(node.content().toByteArray(), data);
    }

    void testScriptContent()
    {
        QJSEngine engine;
        const QByteArray data("\x00\x01\xfftext", 7);
        const auto binary = m_factory.createNode(data, {}, u"application/octet-stream");
        const auto value = binary.processor()->contentForScript(binary, &engine);
        // The scripts see the value as a global named "content", which the JSON part below
        // replaces.
        engine.globalObject().setProperty(QStringLiteral("content"), value);
        QVERIFY(engine.evaluate(QStringLiteral("content instanceof ArrayBuffer && content.byteLength == 7")).toBool());
        QCOMPARE(value.toVariant().toByteArray(), data);

        const auto text = m_factory.createNode(QByteArray("some text"), {}, u"text/plain");
        QCOMPARE(text.processor()->contentForScript(text, &engine).toString(), QStringLiteral("some text"));

        // Created through the alias type. The object has been wrapped in an array, hence
        // content[0] in the script.
        const auto json = m_factory.createNode(QByteArray("{\"a\": 1}"), {}, u"application/json");
        engine.globalObject().setProperty(QStringLiteral("content"), json.processor()->contentForScript(json, &engine));
        QVERIFY(engine.evaluate(QStringLiteral("Array.isArray(content) && content[0].a === 1")).toBool());
    }
};

QTEST_GUILESS_MAIN(BasicProcessorsTest)

#include "basicprocessorstest.moc"
