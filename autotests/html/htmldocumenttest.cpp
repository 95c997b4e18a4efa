/*
 * Checks HtmlDocument and HtmlElement from parsing to script access. The tests parse small pieces
 * of markup, pick elements through XPath or by walking from the root, and compare names,
 * attributes and rendered text with literal values. Table-driven tests take their rows from the
 * slot with the same name and the suffix _data. Where bad input or a bad expression is involved,
 * the standard error output is captured as well, since failures are to show in the result only.
 * The last tests reach the same members by name, through the meta-object system and from
 * JavaScript.
 */
#include "html/htmldocument.h"

#include "support/messagecapture.h"
#include "support/stderrcapture.h"

#include <QJSEngine>
#include <QMetaMethod>
#include <QQmlEngine>
#include <QTest>

#include <memory>

using namespace Trivaro;

// Takes ownership of the pointer fromString() hands out. The result is null for an empty string,
// so callers verify it before use.
static std::unique_ptr<HtmlDocument> parse(const QString &html)
{
    return std::unique_ptr<HtmlDocument>(HtmlDocument::fromString(html));
}

// Gives a null element when nothing matches, and also when the expression fails, because an
// invalid QVariant turns into an empty list. The emptiness check has to come first, as first()
// must not be called on an empty list.
static HtmlElement firstMatch(const HtmlDocument &document, const QString &xpath)
{
    const QVariantList nodes = document.eval(xpath).toList();
    return nodes.isEmpty() ? HtmlElement() : nodes.first().value<HtmlElement>();
}

class HtmlDocumentTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // "content" is the text directly inside the element, "recursiveContent" also includes that of
    // its descendants. QString() as an expected value matches null and empty strings alike.
    void testTextRenderings_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("recursiveContent");
        // Each row renders the first div of the body.
        QTest::newRow("line break") << QStringLiteral("<div>a<br>b</div>") << QStringLiteral("a\nb") << QStringLiteral("a\nb");
        QTest::newRow("upper-case line break")
            << QStringLiteral("<div>a<BR/>b</div>") << QStringLiteral("a\nb") << QStringLiteral("a\nb");
        // The div has no text of its own, so only the recursive rendering has something to show;
        // each paragraph gets its own line.
        QTest::newRow("paragraphs") << QStringLiteral("<div><p>x</p><p>y</p></div>") << QString() << QStringLiteral("x\ny");
        // The span splits the div's own text into two nodes, "own" and "more", which are joined
        // with a space even when the child between them is skipped.
        QTest::newRow("own text only") << QStringLiteral("<div>own<span>child</span>more</div>") << QStringLiteral("own more")
                                       << QStringLiteral("own child more");
        QTest::newRow("joined with one space")
            << QStringLiteral("<div>x<span>y</span></div>") << QStringLiteral("x") << QStringLiteral("x y");
        // The three spaces before "b" give way to the one joining space.
        QTest::newRow("leading spaces dropped")
            << QStringLiteral("<div>a<span>   b</span></div>") << QStringLiteral("a") << QStringLiteral("a b");
        // White space inside a single text node is not collapsed, unlike in a browser's rendering.
        QTest::newRow("inner white space kept")
            << QStringLiteral("<div>a  \t b</div>") << QStringLiteral("a  \t b") << QStringLiteral("a  \t b");
        // CR LF counts as one line break, while a CR alone is a break by itself, so two of them
        // give two.
        QTest::newRow("CR LF") << QStringLiteral("<div>a\r\nb</div>") << QStringLiteral("a\nb") << QStringLiteral("a\nb");
        QTest::newRow("lone CR") << QStringLiteral("<div>a\rb</div>") << QStringLiteral("a\nb") << QStringLiteral("a\nb");
        QTest::newRow("two CRs") << QStringLiteral("<div>a\r\rb</div>") << QStringLiteral("a\n\nb") << QStringLiteral("a\n\nb");
        QTest::newRow("no-break space") << QStringLiteral("<div>a&nbsp;b</div>") << QStringLiteral("a b")
                                        << QStringLiteral("a b");
        // The no-break space already separates the two pieces, so there is one separator and not
        // two. In the div's own text it stands at the end and is trimmed.
        QTest::newRow("no space after no-break space")
            << QStringLiteral("<div>a&nbsp;<b>b</b></div>") << QStringLiteral("a") << QStringLiteral("a b");
        // Cells of a row are joined by a space, rows by a line break.
        QTest::newRow("table rows") << QStringLiteral(
            "<div><table><tr><td>1</td><td>2</td></tr><tr><td>3</td></tr></table></div>")
                                    << QString() << QStringLiteral("1 2\n3");
        // The table stands on lines of its own in the recursive text. Without it, "before " and
        // "after" are joined by one space, not by the trailing space plus another.
        QTest::newRow("text around a table") << QStringLiteral("<div>before <table><tr><td>cell</td></tr></table>after</div>")
                                             << QStringLiteral("before after") << QStringLiteral("before\ncell\nafter");
        QTest::newRow("style left out") << QStringLiteral("<div><style>p { color: red; }</style>visible</div>")
                                        << QStringLiteral("visible") << QStringLiteral("visible");
        // The comment contributes no text but still splits the text into two nodes, which is why a
        // space appears between "a" and "b".
        QTest::newRow("comment left out") << QStringLiteral("<div>a<!-- hidden -->b</div>") << QStringLiteral("a b")
                                          << QStringLiteral("a b");
        // The div's own text is nothing but spaces and trims down to an empty string.
        QTest::newRow("trimmed") << QStringLiteral("<div>  <p>  x  </p>  </div>") << QString() << QStringLiteral("x");
        QTest::newRow("empty") << QStringLiteral("<div></div>") << QString() << QString();
    }
    void testTextRenderings()
    {
        QFETCH(QString, html);
        QFETCH(QString, content);
        QFETCH(QString, recursiveContent);
        auto document = parse(QLatin1String("<html><body>") + html + QLatin1String("</body></html>"));
        QVERIFY(document);
        const HtmlElement div = firstMatch(*document, QStringLiteral("//div"));
        // Needed before the comparisons: a null element renders as an empty string too and would
        // pass the rows that expect no text.
        QVERIFY(!div.isNull());
        QCOMPARE(div.content(), content);
        QCOMPARE(div.recursiveContent(), recursiveContent);
    }

    // Rendering from the root puts a break between the paragraphs, but none before the first or
    // after the last.
    void testBodyParagraphs()
    {
        auto document = parse(QStringLiteral("<html><body><p>x</p><p>y</p></body></html>"));
        QVERIFY(document);
        QCOMPARE(document->root().recursiveContent(), QStringLiteral("x\ny"));
    }

    // Covers the difference between an attribute that is absent (null string) and one that is
    // present but empty (not null, but empty), and names written in a different case.
    void testAttributes()
    {
        auto document = parse(QStringLiteral(
            "<html><body><a HREF=\"https://example.com/\" title=\"\" data-x=\"caf&eacute;\">link</a></body></html>"));
        QVERIFY(document);
        const HtmlElement link = firstMatch(*document, QStringLiteral("//a"));
        QCOMPARE(link.name(), QStringLiteral("a"));
        // The markup says HREF; the name is stored in lower case.
        QCOMPARE(link.attribute(QStringLiteral("href")), QStringLiteral("https://example.com/"));
        // Entities in attribute values are decoded.
        QCOMPARE(link.attribute(QStringLiteral("data-x")), QStringLiteral("café"));
        QVERIFY(link.attribute(QStringLiteral("missing")).isNull());
        QVERIFY(!link.attribute(QStringLiteral("title")).isNull());
        QVERIFY(link.attribute(QStringLiteral("title")).isEmpty());
        QVERIFY(link.hasAttribute(QStringLiteral("HREF")));
        QVERIFY(link.hasAttribute(QStringLiteral("Title")));
        QVERIFY(!link.hasAttribute(QStringLiteral("missing")));
        // The names come in document order and in lower case.
        QCOMPARE(link.attributes(), (QStringList { QStringLiteral("href"), QStringLiteral("title"), QStringLiteral("data-x") }));
    }

    // firstChild() and nextSibling() step from element to element. The markup puts text and a
    // comment before, between and after the paragraphs to show that they are passed over.
    void testNavigation()
    {
        auto document = parse(QStringLiteral(
            "<html><head><title>T</title></head><body>text<!-- c --><p id=\"1\">a</p> text <p id=\"2\">b</p>tail</body></html>"));
        QVERIFY(document);
        const HtmlElement root = document->root();
        QCOMPARE(root.name(), QStringLiteral("html"));
        QVERIFY(root.parent().isNull());
        const HtmlElement head = root.firstChild();
        QCOMPARE(head.name(), QStringLiteral("head"));
        QCOMPARE(head.parent(), root);
        const HtmlElement body = head.nextSibling();
        QCOMPARE(body.name(), QStringLiteral("body"));
        QVERIFY(body.nextSibling().isNull());

        // The body begins with a text node and a comment, yet its first child is the paragraph
        // with id 1.
        const HtmlElement first = body.firstChild();
        QCOMPARE(first.attribute(QStringLiteral("id")), QStringLiteral("1"));
        const HtmlElement second = first.nextSibling();
        QCOMPARE(second.attribute(QStringLiteral("id")), QStringLiteral("2"));
        // Only the text "tail" follows, which does not count as a sibling.
        QVERIFY(second.nextSibling().isNull());
        // The paragraph has a text node but no child element.
        QVERIFY(first.firstChild().isNull());
        // Equality is about the node an element refers to, so one found by XPath equals one
        // reached by walking.
        QCOMPARE(firstMatch(*document, QStringLiteral("//p[@id='2']")), second);
        QVERIFY(first != second);
    }

    // A null element can be asked anything and answers with null or empty values, which lets
    // callers chain calls such as firstChild().nextSibling() and test only the end result.
    void testNullElement()
    {
        const HtmlElement null;
        QVERIFY(null.isNull());
        QVERIFY(null.name().isNull());
        QVERIFY(null.attribute(QStringLiteral("x")).isNull());
        QVERIFY(!null.hasAttribute(QStringLiteral("x")));
        QVERIFY(null.attributes().isEmpty());
        QVERIFY(null.parent().isNull());
        QVERIFY(null.firstChild().isNull());
        QVERIFY(null.nextSibling().isNull());
        QVERIFY(null.content().isNull());
        QVERIFY(null.recursiveContent().isNull());
        // Even a constant expression has no result, because there is no context node to evaluate
        // it on.
        QVERIFY(!null.eval(QStringLiteral("1")).isValid());
        QCOMPARE(null, HtmlElement());
    }

    // XPath numbers are doubles, so a count of three cells is expected as 3.0. Expressions that
    // cannot be evaluated give an invalid QVariant.
    void testXPathResultTypes_data()
    {
        QTest::addColumn<QString>("xpath");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("count") << QStringLiteral("count(//td)") << QVariant(3.0);
        QTest::newRow("number") << QStringLiteral("1 + 1.5") << QVariant(2.5);
        QTest::newRow("boolean true") << QStringLiteral("boolean(//table)") << QVariant(true);
        QTest::newRow("boolean false") << QStringLiteral("boolean(//form)") << QVariant(false);
        // The index applies among the cells of one row, which here picks the second of three.
        QTest::newRow("string") << QStringLiteral("string(//td[2])") << QVariant(QStringLiteral("Köln"));
        QTest::newRow("concat") << QStringLiteral("concat(//td[1], '-', //td[3])") << QVariant(QStringLiteral("Berlin-ICE 123"));
        QTest::newRow("bad expression") << QStringLiteral("//td[") << QVariant();
        QTest::newRow("unknown function") << QStringLiteral("nosuchfunction(1)") << QVariant();
        QTest::newRow("empty expression") << QString() << QVariant();
    }
    void testXPathResultTypes()
    {
        QFETCH(QString, xpath);
        QFETCH(QVariant, expected);
        auto document = parse(
            QStringLiteral("<html><body><table><tr><td>Berlin</td><td>Köln</td><td>ICE 123</td></tr></table></body></html>"));
        QVERIFY(document);
        // Both captures start after parsing, so they see output of the evaluation alone. The
        // broken expressions in the table must not print or log anything either.
        Test::MessageCapture messages;
        Test::StderrCapture errors;
        const QVariant result = document->eval(xpath);
        QCOMPARE(errors.text(), QByteArray());
        QVERIFY(messages.isEmpty());
        QCOMPARE(result.isValid(), expected.isValid());
        if (expected.isValid()) {
            // The type is compared separately because QVariant's comparison can convert between
            // numeric types: an int 3 would equal the expected 3.0.
            QCOMPARE(result.userType(), expected.userType());
            QCOMPARE(result, expected);
        }
    }

    // A node set arrives as a list of HtmlElement values, whatever kind of node was selected:
    // elements, attributes or text.
    void testXPathNodeSets()
    {
        auto document
            = parse(QStringLiteral("<html><body><a href=\"/one\" class=\"c\">One</a><a href=\"/two\">Two</a></body></html>"));
        QVERIFY(document);

        const QVariantList links = document->eval(QStringLiteral("//a")).toList();
        QCOMPARE(links.size(), 2);
        QCOMPARE(links[1].value<HtmlElement>().content(), QStringLiteral("Two"));

        // Attribute nodes come back wrapped as elements.
        const QVariantList hrefs = document->eval(QStringLiteral("//a/@href")).toList();
        QCOMPARE(hrefs.size(), 2);
        // For an attribute node the name is the attribute's, the content is its value, and the
        // parent is the element that carries it.
        const HtmlElement href = hrefs[0].value<HtmlElement>();
        QCOMPARE(href.name(), QStringLiteral("href"));
        QCOMPARE(href.content(), QStringLiteral("/one"));
        QCOMPARE(href.parent(), links[0].value<HtmlElement>());
        // The owning element does have a class attribute; the wrapped href must not answer for it.
        QVERIFY(!href.hasAttribute(QStringLiteral("class")));
        QVERIFY(href.attributes().isEmpty());
        QVERIFY(href.attribute(QStringLiteral("class")).isNull());
        QVERIFY(href.recursiveContent().isEmpty());

        const QVariantList texts = document->eval(QStringLiteral("//a/text()")).toList();
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts[0].value<HtmlElement>().name(), QStringLiteral("text"));
        QCOMPARE(texts[0].value<HtmlElement>().recursiveContent(), QStringLiteral("One"));

        // Relative to an element as context node.
        QCOMPARE(links[0].value<HtmlElement>().eval(QStringLiteral("string(@class)")).toString(), QStringLiteral("c"));
        // The second link has one link before it. The count is 1 only if the evaluation starts at
        // that link and not at the document.
        QCOMPARE(links[1].value<HtmlElement>().eval(QStringLiteral("count(preceding-sibling::a)")).toDouble(), 1.0);

        // No match is still a valid result, an empty list, and can so be told from a failed
        // expression.
        const QVariant empty = document->eval(QStringLiteral("//form"));
        QCOMPARE(empty.userType(), int(QMetaType::QVariantList));
        QVERIFY(empty.toList().isEmpty());
    }

    void testNamespaceNodesSkipped()
    {
        auto document = parse(QStringLiteral("<html><body><p>x</p></body></html>"));
        QVERIFY(document);
        // Every element carries the implicit xml namespace; those nodes are not wrapped.
        const QVariant namespaces = document->eval(QStringLiteral("//namespace::*"));
        QCOMPARE(namespaces.userType(), int(QMetaType::QVariantList));
        QVERIFY(namespaces.toList().isEmpty());
        // In a mixed set the namespace nodes are dropped and the paragraph stays, so the list can
        // be shorter than the node set.
        const QVariantList mixed = document->eval(QStringLiteral("//p | //p/namespace::*")).toList();
        QCOMPARE(mixed.size(), 1);
        QCOMPARE(mixed[0].value<HtmlElement>().name(), QStringLiteral("p"));
    }

    // "hasRoot" separates a document without any element from no document at all: white space
    // gives the former, empty data the latter.
    void testParsing_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("hasRoot");
        QTest::addColumn<QString>("text");
        // The closing div tag ends the open p and b as well, so "after" lands outside the div and
        // on a new line.
        QTest::newRow("unclosed elements") << QByteArray("<div><p>open <b>bold</div>after") << true
                                           << QStringLiteral("open bold\nafter");
        QTest::newRow("fragment") << QByteArray("<span>just a span</span>") << true << QStringLiteral("just a span");
        // Bare text gets a root element around it from the parser.
        QTest::newRow("plain text") << QByteArray("no markup") << true << QStringLiteral("no markup");
        QTest::newRow("white space only") << QByteArray("  \n ") << false << QString();
        QTest::newRow("external entity not loaded")
            << QByteArray("<!DOCTYPE html SYSTEM \"http://127.0.0.1:9/x.dtd\"><p>x</p>") << true << QStringLiteral("x");
    }
    void testParsing()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, hasRoot);
        QFETCH(QString, text);
        // Has to be in place before the parser runs, as malformed markup is where it would
        // complain.
        Test::StderrCapture errors;
        std::unique_ptr<HtmlDocument> document(HtmlDocument::fromData(data));
        QCOMPARE(errors.text(), QByteArray());
        QVERIFY(document);
        QCOMPARE(!document->root().isNull(), hasRoot);
        QCOMPARE(document->root().recursiveContent(), text);
    }

    // The rows cover the order in which an encoding is chosen: bytes that are valid UTF-8, a
    // byte-order mark or a declaration in the markup, and a fallback when none of these helps.
    void testEncodings_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-8") << QByteArray("<p>Caf\xc3\xa9 \xe2\x82\xac</p>") << QStringLiteral("Café €");
        // The declaration loses against valid UTF-8. Read as windows-1252, the bytes C3 A9 would
        // come out as "Ã©".
        QTest::newRow("UTF-8 that declares another encoding")
            << QByteArray("<meta charset='windows-1252'><p>Caf\xc3\xa9</p>") << QStringLiteral("Café");
        // Bytes 80, 93 and 94 are the euro sign and curly quotes in windows-1252, but control
        // characters in ISO 8859-1, so they tell the two apart.
        QTest::newRow("meta charset") << QByteArray(
            "<html><head><meta charset='windows-1252'></head><body><p>Caf\xe9 M\xfcller \x80 \x93x\x94</p></body></html>")
                                      << QStringLiteral("Café Müller € “x”");
        // Byte A4 is the euro sign in ISO 8859-15 and the generic currency sign in ISO 8859-1.
        QTest::newRow("http-equiv") << QByteArray("<html><head><meta http-equiv='Content-Type' content='text/html; "
                                                  "charset=iso-8859-15'></head><body><p>\xa4 5</p></body></html>")
                                    << QStringLiteral("€ 5");
        // FF FE announces UTF-16 in little-endian order, where E9 00 is "é".
        QTest::newRow("byte-order mark") << QByteArray("\xff\xfe<\0p\0>\0\xe9\0<\0/\0p\0>\0", 16) << QStringLiteral("é");
        // Read as windows-1252, which browsers use for undeclared pages, not as ISO 8859-1.
        QTest::newRow("undeclared") << QByteArray("<p>caf\xe9 \x80 \x96</p>") << QStringLiteral("café € –");
        // An unknown name is treated like no declaration: byte 80 still becomes the euro sign.
        QTest::newRow("unknown encoding declared")
            << QByteArray("<head><meta charset='no-such-encoding'></head><p>caf\xe9 \x80</p>") << QStringLiteral("café €");
    }
    void testEncodings()
    {
        QFETCH(QByteArray, data);
        Test::StderrCapture errors;
        std::unique_ptr<HtmlDocument> document(HtmlDocument::fromData(data));
        QCOMPARE(errors.text(), QByteArray());
        QVERIFY(document);
        // QTEST compares with the "text" column of the current row, which is why that column is
        // not fetched above.
        QTEST(document->root().recursiveContent(), "text");
    }

    // The temporary pointers own whatever comes back, so a failing check does not leak a document.
    void testEmptyDataGivesNoDocument()
    {
        QVERIFY(!std::unique_ptr<HtmlDocument>(HtmlDocument::fromData(QByteArray())));
        QVERIFY(!std::unique_ptr<HtmlDocument>(HtmlDocument::fromString(QString())));
    }

    // 100000 unclosed elements would exhaust the stack of a tree walk that recursed without limit.
    void testDeepNesting()
    {
        QByteArray data = "<html><body>";
        for (int i = 0; i < 100000; ++i) {
            data += "<div>";
        }
        data += "deep";
        // The parser gives up below some depth; whatever tree results can be walked.
        std::unique_ptr<HtmlDocument> document(HtmlDocument::fromData(data));
        QVERIFY(document);
        QVERIFY(!document->root().isNull());
        // The text is not compared, because it depends on where the parser stopped; the call only
        // has to return.
        document->root().recursiveContent();
        // For the same reason the number of elements is only required to be positive.
        QVERIFY(document->eval(QStringLiteral("count(//div)")).toDouble() > 0);
    }

    // rawData() returns the source text, not the parsed tree written out again, so the missing
    // html and body elements do not appear in it.
    void testRawData()
    {
        const QString html = QStringLiteral("<p>Grüße</p>");
        auto document = parse(html);
        QVERIFY(document);
        QCOMPARE(document->rawData(), html);

        // The size of 17 is explicit (8 + 1 + 8 bytes), since QByteArray would otherwise end at
        // the NUL itself. The raw data stops there all the same.
        std::unique_ptr<HtmlDocument> withNul(HtmlDocument::fromData(QByteArray("<p>a</p>\0<p>b</p>", 17)));
        QVERIFY(withNul);
        QCOMPARE(withNul->rawData(), QStringLiteral("<p>a</p>"));
    }

    // Looks members up by name at run time, the way scripts and QML do. Renaming a property or an
    // invokable method compiles without complaint but fails here.
    void testReflection()
    {
        auto document = parse(QStringLiteral("<html><body><p class=\"x\">a<br>b</p></body></html>"));
        QVERIFY(document);
        const HtmlElement root = document->property("root").value<HtmlElement>();
        QCOMPARE(root, document->root());
        QCOMPARE(document->property("rawData").toString(), document->rawData());

        QVariant evaluated;
        // Returns false if no invokable method matches the name and the argument types given.
        QVERIFY(QMetaObject::invokeMethod(
            document.get(), "eval", Q_RETURN_ARG(QVariant, evaluated), Q_ARG(QString, QStringLiteral("//p"))));
        QCOMPARE(evaluated.toList().size(), 1);

        const HtmlElement paragraph = evaluated.toList().first().value<HtmlElement>();
        const QMetaObject &meta = HtmlElement::staticMetaObject;
        QCOMPARE(meta.property(meta.indexOfProperty("content")).readOnGadget(&paragraph).toString(), QStringLiteral("a\nb"));
        QCOMPARE(meta.property(meta.indexOfProperty("parent")).readOnGadget(&paragraph).value<HtmlElement>().name(),
            QStringLiteral("body"));
        QCOMPARE(meta.property(meta.indexOfProperty("isNull")).readOnGadget(&paragraph).toBool(), false);

        QString value;
        // The signature has to be in normalized form. For an unknown one the index is -1 and the
        // method invalid, which the next check reports.
        const QMetaMethod attribute = meta.method(meta.indexOfMethod("attribute(QString)"));
        // invokeOnGadget() takes a pointer to non-const. The cast does no harm, since attribute()
        // is a const method.
        QVERIFY(attribute.invokeOnGadget(
            const_cast<HtmlElement *>(&paragraph), Q_RETURN_ARG(QString, value), Q_ARG(QString, QStringLiteral("class"))));
        QCOMPARE(value, QStringLiteral("x"));
    }

    void testScriptAccess()
    {
        auto document = parse(QStringLiteral("<html><body><p class=\"x\">a<br>b</p><p>c</p></body></html>"));
        QVERIFY(document);
        // Declared after the document, so the engine is destroyed first and does not outlive the
        // object it wraps.
        QJSEngine engine;
        // Must come before newQObject(): an object without a parent would otherwise belong to the
        // engine, whose garbage collector could delete the document that the unique_ptr also
        // deletes.
        QQmlEngine::setObjectOwnership(document.get(), QQmlEngine::CppOwnership);
        engine.globalObject().setProperty(QStringLiteral("doc"), engine.newQObject(document.get()));
        // Joining turns the values into one string to compare. The markup has no head, so the
        // root's first child is the body, and the count of 2.0 prints as "2".
        const QJSValue result = engine.evaluate(
            QStringLiteral("var p = doc.eval('//p'); [p.length, p[0].attribute('class'), p[0].content, doc.root.firstChild.name, "
                           "p[0].nextSibling.recursiveContent, p[0].parent.isNull, doc.eval('count(//p)')].join('|')"));
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        QCOMPARE(result.toString(), QStringLiteral("2|x|a\nb|body|c|false|2"));
    }
};

// The tests need an application object but no GUI, so they also run without a display.
QTEST_GUILESS_MAIN(HtmlDocumentTest)

#include "htmldocumenttest.moc"
