/*
 * Tests how an ExtractorFilter is loaded from JSON and from script values, how it matches text,
 * properties and extraction results, and how its scope steers the walk through a tree of document
 * nodes. Qt Test runs initTestCase first, which builds one tree in m_nodes that the scope tests
 * then start from without changing it. The content of a tree node is its own name, so a list of
 * matched nodes can be compared as a list of strings, order and repeats included. The tests of
 * loading, text and property paths make their own filters and nodes and do not need the tree.
 */
#include "engine/extractorfilter.h"
#include "engine/extractordocumentnode.h"
#include "engine/extractordocumentprocessor.h"
#include "engine/ownedptr.h"

#include "datatypes/flight.h"
#include "datatypes/organization.h"
#include "datatypes/reservation.h"
#include "support/jsonfixture.h"
#include "support/messagecapture.h"

#include <QJSEngine>
#include <QLoggingCategory>
#include <QTest>

#include <memory>

using namespace Trivaro;

// Lets a Scope travel in a QVariant, as the addColumn() and QFETCH of the data-driven tests below
// require.
Q_DECLARE_METATYPE(Trivaro::ExtractorFilter::Scope)

// Matches the whole text of its nodes, as text nodes do.
class TextProcessor : public ExtractorDocumentProcessor
{
public:
    // Leaves the filter's field name aside and hands the content to the text overload, so here the
    // pattern alone decides: "ticket one" matches "ticket", "other" does not.
    bool matches(const ExtractorFilter &filter, const ExtractorDocumentNode &node) const override
    {
        return filter.matches(node.content().toString());
    }
};

// Sets the parts one by one instead of going through load(), so tests can also use filters that
// load() refuses, such as text/html without a field or a pattern that does not compile.
static ExtractorFilter makeFilter(const QString &mimeType, const QString &fieldName, const QString &pattern,
    ExtractorFilter::Scope scope = ExtractorFilter::Current)
{
    ExtractorFilter filter;
    filter.setMimeType(mimeType);
    filter.setFieldName(fieldName);
    filter.setPattern(pattern);
    filter.setScope(scope);
    return filter;
}

// Gives the property paths something to resolve: reservationFor.airline.iataCode passes through a
// flight held in a QVariant and an airline to reach "LH", while reservationNumber is a plain
// string at the first level.
static FlightReservation lufthansaReservation()
{
    Airline airline;
    airline.setIataCode(QStringLiteral("LH"));
    Flight flight;
    flight.setAirline(airline);
    flight.setFlightNumber(QStringLiteral("42"));
    FlightReservation reservation;
    reservation.setReservationFor(QVariant::fromValue(flight));
    reservation.setReservationNumber(QStringLiteral("XYZ123"));
    return reservation;
}

class ExtractorFilterTest : public QObject
{
    Q_OBJECT
private:
    // Nodes are given the addresses of these two processors. Declared ahead of m_nodes, they are
    // destroyed after it.
    ExtractorDocumentProcessor m_defaultProcessor;
    TextProcessor m_textProcessor;
    // Every node of the tree below, by the name that is also its content.
    QHash<QString, ExtractorDocumentNode> m_nodes;

    // Stores a new node under its name and, if a parent is named, appends it there. The returned
    // reference is to the entry in the hash, so callers can chain setResult() or setParent(); use
    // it at once, as a later insertion may move entries. The tests count on copies of a node
    // sharing their data: results set after appendChild() must be seen from the parent too.
    ExtractorDocumentNode &add(const QString &name, const QString &mimeType, const QString &parent = {})
    {
        ExtractorDocumentNode node;
        node.setMimeType(mimeType);
        node.setContent(name);
        // The processor follows from the MIME type: text/plain nodes match by their whole text,
        // the others by the default rules.
        node.setProcessor(mimeType == QLatin1String("text/plain") ? &m_textProcessor : &m_defaultProcessor);
        if (!parent.isEmpty()) {
            // The parent must have been added before. For an unknown name operator[] would insert
            // a null node and append the child to that, outside the tree.
            m_nodes[parent].appendChild(node);
        }
        return m_nodes[name] = node;
    }

    // Keeps order and repeats, so a node reported once for each of two results shows up as two
    // equal names.
    QStringList names(const QVector<ExtractorDocumentNode> &nodes) const
    {
        QStringList result;
        for (const auto &node : nodes) {
            result.push_back(node.content().toString());
        }
        return result;
    }

private Q_SLOTS:
    // Builds this tree, children in the order added: context holds mail; mail holds html, attached
    // and other; html holds ticket one; attached holds pdf; pdf holds image and ticket two; image
    // holds ticket wrapper, which holds ticket code. The expected lists in testScopes_data()
    // follow that order, so moving or adding a node changes them.
    void initTestCase()
    {
        // The number is a JSON number and not a string on purpose: the row "result value not a
        // string" reads it.
        const auto lufthansa = Test::jsonObject("{'@type':'FlightReservation','reservationFor':{'@type':'Flight','number':7,'"
                                                "airline':{'@type':'Airline','iataCode':'LH'}}}");
        add(QStringLiteral("context"), QStringLiteral("internal/context"));
        // Linked upward with setParent() alone, unlike the nodes below, which go through
        // appendChild(). This is what lets the Parent and Ancestors scopes arrive at the context.
        add(QStringLiteral("mail"), QStringLiteral("message/rfc822")).setParent(m_nodes[QStringLiteral("context")]);
        add(QStringLiteral("html"), QStringLiteral("text/html"), QStringLiteral("mail"));
        add(QStringLiteral("ticket one"), QStringLiteral("text/plain"), QStringLiteral("html"))
            .setResult(QJsonArray { lufthansa });
        add(QStringLiteral("attached"), QStringLiteral("message/rfc822"), QStringLiteral("mail"));
        // Two equal results on one node, so a filter on results has to report pdf twice.
        add(QStringLiteral("pdf"), QStringLiteral("application/pdf"), QStringLiteral("attached"))
            .setResult(QJsonArray { lufthansa, lufthansa });
        add(QStringLiteral("image"), QStringLiteral("internal/qimage"), QStringLiteral("pdf"));
        // Matches "ticket" itself and stands above "ticket code", which matches too. A search by
        // content among descendants has to stop here.
        add(QStringLiteral("ticket wrapper"), QStringLiteral("text/plain"), QStringLiteral("image"));
        add(QStringLiteral("ticket code"), QStringLiteral("text/plain"), QStringLiteral("ticket wrapper"))
            .setResult(QJsonArray { lufthansa });
        add(QStringLiteral("ticket two"), QStringLiteral("text/plain"), QStringLiteral("pdf"));
        // Of the same type as the tickets but without "ticket" in its text, so the pattern and not
        // the type rules it out.
        add(QStringLiteral("other"), QStringLiteral("text/plain"), QStringLiteral("mail"));
    }

    // Each row gives the definition, what load() returns and the scope afterwards. The scope is
    // checked for refused definitions as well.
    void testLoad_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<ExtractorFilter::Scope>("scope");

        QTest::newRow("complete") << QByteArray("{'mimeType':'text/html','field':'x','match':'a+','scope':'Descendants'}") << true
                                  << ExtractorFilter::Descendants;
        QTest::newRow("text without field") << QByteArray("{'mimeType':'text/plain','match':'abc','scope':'Parent'}") << true
                                            << ExtractorFilter::Parent;
        QTest::newRow("binary without field")
            << QByteArray("{'mimeType':'application/octet-stream','match':'abc'}") << true << ExtractorFilter::Current;
        // A text/html filter needs a field, so this is refused although its expression is valid.
        // The scope is still expected to be read.
        QTest::newRow("field missing") << QByteArray("{'mimeType':'text/html','match':'abc','scope':'Children'}") << false
                                       << ExtractorFilter::Children;
        // The group is not closed, so the expression does not compile and load() has to return
        // false.
        QTest::newRow("invalid expression") << QByteArray("{'mimeType':'text/plain','match':'(abc'}") << false
                                            << ExtractorFilter::Current;
        // Scope names are compared with their letter case. An unknown name is no error but gives
        // Current, as the next two rows show for a qualified name and for a number.
        QTest::newRow("scope in other case")
            << QByteArray("{'mimeType':'text/plain','match':'a','scope':'descendants'}") << true << ExtractorFilter::Current;
        QTest::newRow("qualified scope") << QByteArray("{'mimeType':'text/plain','match':'a','scope':'ExtractorFilter::Parent'}")
                                         << true << ExtractorFilter::Current;
        QTest::newRow("scope not a string") << QByteArray("{'mimeType':'text/plain','match':'a','scope':3}") << true
                                            << ExtractorFilter::Current;
    }
    void testLoad()
    {
        QFETCH(QByteArray, json);
        ExtractorFilter filter;
        // No row expects Ancestors, so a scope that load() left untouched would show, also where
        // the JSON has no scope at all.
        filter.setScope(ExtractorFilter::Ancestors);
        QTEST(filter.load(Test::jsonObject(json.constData())), "valid");
        QTEST(filter.scope(), "scope");
    }

    void testLoadWithoutMimeType()
    {
        // The message is a debug message, so the category is switched on for it. The expectation
        // has to be set before load() runs, and Qt Test fails the test if the message does not
        // come.
        QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.debug=true"));
        QTest::ignoreMessage(QtDebugMsg, "unspecified filter MIME type");
        ExtractorFilter filter;
        QVERIFY(!filter.load(Test::jsonObject("{'field':'x','match':'a'}")));
        QLoggingCategory::setFilterRules(QString());
    }

    void testToJson()
    {
        // All members are present and the scope differs from the default Current, so a member lost
        // in either direction breaks the comparison.
        const auto html = Test::jsonObject("{'mimeType':'text/html','field':'x','match':'a+','scope':'Ancestors'}");
        ExtractorFilter filter;
        QVERIFY(filter.load(html));
        QCOMPARE(filter.toJson(), html);

        // A copy is independent of the original.
        auto text = filter;
        text.setMimeType(QStringLiteral("text/plain"));
        // The copy was loaded with field "x", yet as text/plain it is written without one. The
        // keys come out in alphabetical order because QJsonObject keeps them sorted.
        QCOMPARE(Test::compactJson(text.toJson()), QByteArray(R"({"match":"a+","mimeType":"text/plain","scope":"Ancestors"})"));
        QCOMPARE(filter.mimeType(), QStringLiteral("text/html"));
    }

    // The scripts put their braces in parentheses, since JavaScript would otherwise read them as a
    // block and not as an object.
    void testFromJSValue_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<ExtractorFilter::Scope>("scope");

        QTest::newRow("complete") << "({ mimeType: 'text/html', field: 'x', match: 'y', scope: 'Children' })"
                                  << "text/html"
                                  << "x"
                                  << "y" << ExtractorFilter::Children;
        // A field or match that is not a string becomes empty and is not converted to "1" or
        // "true". 'None' names no scope and so gives Current.
        QTest::newRow("non-string field and match") << "({ mimeType: 'text/html', field: 1, match: true, scope: 'None' })"
                                                    << "text/html" << QString() << QString() << ExtractorFilter::Current;
        // The MIME type, unlike field and match, is expected to be converted to a string, and a
        // missing property converts to "undefined".
        QTest::newRow("empty") << "({})"
                               << "undefined" << QString() << QString() << ExtractorFilter::Current;
    }
    void testFromJSValue()
    {
        QFETCH(QString, script);
        QJSEngine engine;
        const auto filter = ExtractorFilter::fromJSValue(engine.evaluate(script));
        QTEST(filter.mimeType(), "mimeType");
        QTEST(filter.fieldName(), "fieldName");
        QTEST(filter.pattern(), "pattern");
        QTEST(filter.scope(), "scope");
    }

    void testMatchesText()
    {
        // The pattern may match anywhere in the text: "tic" is found inside "ticket". The next two
        // lines show that "^" ties it to the start and that letter case counts.
        QVERIFY(makeFilter({}, {}, QStringLiteral("tic")).matches(QStringLiteral("boarding ticket")));
        QVERIFY(!makeFilter({}, {}, QStringLiteral("^tic")).matches(QStringLiteral("boarding ticket")));
        QVERIFY(!makeFilter({}, {}, QStringLiteral("TIC")).matches(QStringLiteral("boarding ticket")));
        // An empty pattern matches an empty text too.
        QVERIFY(makeFilter({}, {}, QString()).matches(QString()));

        QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.debug=true"));
        // The first quoted part is the error text of the regular expression library, which may
        // change, so only the pattern after it is fixed.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\".+\" \"\\(tic\"$")));
        // An expression that does not compile matches nothing, not even a text that is the same
        // character for character.
        QVERIFY(!makeFilter({}, {}, QStringLiteral("(tic")).matches(QStringLiteral("(tic")));
        QLoggingCategory::setFilterRules(QString());
    }

    // An empty warning column means that no message at all may be logged. Where no match is
    // expected and the pattern is ".", any non-empty value would match, so a failure to match
    // shows that the path led to no value.
    void testPropertyPath_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<QString>("warning");

        QTest::newRow("property") << "reservationNumber"
                                  << "Z12" << true << QString();
        QTest::newRow("nested") << "reservationFor.airline.iataCode"
                                << "^LH$" << true << QString();
        QTest::newRow("nested mismatch") << "reservationFor.airline.iataCode"
                                         << "^LX$" << false << QString();
        // A well-formed path to a property that does not exist is an ordinary mismatch without a
        // warning; only malformed paths are reported.
        QTest::newRow("unknown property") << "reservationFor.noSuchProperty.iataCode"
                                          << "." << false << QString();
        QTest::newRow("path into text") << "reservationNumber.length"
                                        << "." << false << QString();
        // The warning names the rest of the path where it went wrong, then the whole path. After
        // "reservationFor" and one dot the rest is ".airline", which starts with a dot.
        QTest::newRow("two dots") << "reservationFor..airline"
                                  << "." << false << "invalid gadget property name: \".airline\" \"reservationFor..airline\"";
        // After the last dot nothing is left, so the reported name is empty.
        QTest::newRow("trailing dot") << "reservationFor.airline."
                                      << "." << false << "invalid gadget property name: \"\" \"reservationFor.airline.\"";
        QTest::newRow("leading dot") << ".reservationNumber"
                                     << "." << false
                                     << "invalid gadget property name: \".reservationNumber\" \".reservationNumber\"";
    }
    void testPropertyPath()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, pattern);
        QFETCH(QString, warning);

        ExtractorDocumentNode node;
        node.setMimeType(QStringLiteral("internal/reservation"));
        node.setContent(QVariant::fromValue(lufthansaReservation()));
        node.setProcessor(&m_defaultProcessor);

        const auto filter = makeFilter(QStringLiteral("internal/reservation"), fieldName, pattern);
        // In place before matches() runs, so that an unexpected message is counted as well.
        Test::MessageCapture capture;
        QTEST(filter.matches(node), "matches");
        QCOMPARE(capture.messages().size(), warning.isEmpty() ? 0 : 1);
        if (!warning.isEmpty()) {
            QCOMPARE(capture.messages().first().type, QtWarningMsg);
            QCOMPARE(capture.messages().first().text, warning);
        }
    }

    void testObjectProperty()
    {
        QObject object;
        object.setObjectName(QStringLiteral("ticket"));
        const auto filter
            = makeFilter(QStringLiteral("internal/object"), QStringLiteral("objectName"), QStringLiteral("^ticket$"));
        // The same object is passed once as a plain pointer and once in an OwnedPtr; the property
        // has to be found through both. It is declared ahead of the loop and so outlives the
        // variants and nodes that refer to it.
        for (const auto &content : { QVariant::fromValue(&object), QVariant::fromValue(Internal::OwnedPtr<QObject>(&object)) }) {
            ExtractorDocumentNode node;
            node.setMimeType(QStringLiteral("internal/object"));
            node.setContent(content);
            node.setProcessor(&m_defaultProcessor);
            QVERIFY(filter.matches(node));
        }
    }

    void testNoFieldNoPattern()
    {
        // Matches every node of the MIME type without asking its processor.
        const auto filter = makeFilter(QStringLiteral("text/plain"), {}, {});
        QVERIFY(filter.matches(m_nodes.value(QStringLiteral("other"))));
        QVERIFY(!filter.matches(m_nodes.value(QStringLiteral("pdf"))));
        // A null node is a plain mismatch, even for a filter that has neither field nor pattern.
        QVERIFY(!filter.matches(ExtractorDocumentNode()));
    }

    // The node column names where the walk starts, and allMatches lists the names of the expected
    // matches in order. With application/ld+json the filter looks at the results attached to nodes
    // and not at the nodes' own type or content.
    void testScopes_data()
    {
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<ExtractorFilter::Scope>("scope");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QStringList>("allMatches");

        const QString text = QStringLiteral("text/plain");
        const QString jsonLd = QStringLiteral("application/ld+json");
        const QString iataCode = QStringLiteral("reservationFor.airline.iataCode");
        const QString ticket = QStringLiteral("ticket");
        // Skipping empty parts makes names("") an empty list; otherwise it would be a list of one
        // empty string and the rows without matches would fail.
        const auto names = [](const char *list) { return QString::fromUtf8(list).split(QLatin1Char('|'), Qt::SkipEmptyParts); };

        QTest::newRow("current") << text << QString() << ticket << ExtractorFilter::Current << "ticket one"
                                 << names("ticket one");
        QTest::newRow("current mismatch") << text << QString() << ticket << ExtractorFilter::Current << "other" << names("");
        QTest::newRow("parent") << "text/html" << QString() << QString() << ExtractorFilter::Parent << "ticket one"
                                << names("html");
        QTest::newRow("parent of the top is the context")
            << "internal/context" << QString() << QString() << ExtractorFilter::Parent << "mail" << names("context");
        // The ticket wrapper below image matches as well but is a grandchild of pdf, so it is not
        // listed.
        QTest::newRow("children") << text << QString() << ticket << ExtractorFilter::Children << "pdf" << names("ticket two");
        QTest::newRow("children of a leaf") << text << QString() << ticket << ExtractorFilter::Children << "ticket code"
                                            << names("");
        // The wrapper hides the code below it.
        QTest::newRow("descendants") << text << QString() << ticket << ExtractorFilter::Descendants << "mail"
                                     << names("ticket one|ticket wrapper|ticket two");
        QTest::newRow("descendants of an inner node")
            << text << QString() << ticket << ExtractorFilter::Descendants << "image" << names("ticket wrapper");
        // Both attached and mail have this type. The walk goes up through ticket wrapper, image
        // and pdf and ends at the first match, attached.
        QTest::newRow("nearest ancestor") << "message/rfc822" << QString() << QString() << ExtractorFilter::Ancestors
                                          << "ticket code" << names("attached");
        QTest::newRow("ancestors up to the context")
            << "internal/context" << QString() << QString() << ExtractorFilter::Ancestors << "ticket code" << names("context");
        // The start node itself would match; the nodes above it are no text nodes.
        QTest::newRow("ancestors exclude the node")
            << text << QString() << ticket << ExtractorFilter::Ancestors << "ticket two" << names("");
        // Each matching result adds its node once, so the two results of pdf give two entries.
        QTest::newRow("results of the node")
            << jsonLd << iataCode << "^LH$" << ExtractorFilter::Current << "pdf" << names("pdf|pdf");
        QTest::newRow("results of a node of another kind")
            << jsonLd << iataCode << "LH" << ExtractorFilter::Current << "ticket code" << names("ticket code");
        QTest::newRow("results of the parent")
            << jsonLd << iataCode << "LH" << ExtractorFilter::Parent << "image" << names("pdf|pdf");
        QTest::newRow("results of children")
            << jsonLd << iataCode << "LH" << ExtractorFilter::Children << "ticket wrapper" << names("ticket code");
        // The deepest nodes with matching results, in every branch.
        QTest::newRow("results of descendants")
            << jsonLd << iataCode << "LH" << ExtractorFilter::Descendants << "mail" << names("ticket one|ticket code");
        // Both the start node and pdf above it have matching results, and still nothing is
        // reported: for results this scope finds nothing.
        QTest::newRow("results of ancestors ignored")
            << jsonLd << iataCode << "LH" << ExtractorFilter::Ancestors << "ticket code" << names("");
        // The value is the number 7. The pattern "." would match it as text, so an empty list
        // shows that numbers are not converted.
        QTest::newRow("result value not a string")
            << jsonLd << QStringLiteral("reservationFor.number") << "." << ExtractorFilter::Current << "pdf" << names("");
        // The path goes one step beyond the string "LH", which has no members.
        QTest::newRow("result path through a string") << jsonLd << QStringLiteral("reservationFor.airline.iataCode.x") << "LH"
                                                      << ExtractorFilter::Current << "pdf" << names("");
        QTest::newRow("result path missing")
            << jsonLd << QStringLiteral("underName.name") << "LH" << ExtractorFilter::Current << "pdf" << names("");
    }
    void testScopes()
    {
        QFETCH(QString, mimeType);
        QFETCH(QString, fieldName);
        QFETCH(QString, pattern);
        QFETCH(ExtractorFilter::Scope, scope);
        QFETCH(QString, node);
        QFETCH(QStringList, allMatches);

        const auto filter = makeFilter(mimeType, fieldName, pattern, scope);
        const auto start = m_nodes.value(node);
        // value() returns a null node for a name not in the tree. Without this check a mistyped
        // name would let the rows that expect no match pass.
        QVERIFY(!start.isNull());
        QVector<ExtractorDocumentNode> matches;
        filter.allMatches(start, matches);
        QCOMPARE(names(matches), allMatches);
        // matches() has to agree with allMatches(): true exactly when at least one node was
        // collected.
        QCOMPARE(filter.matches(start), !allMatches.isEmpty());
    }

    void testCollectIntoSharedList()
    {
        // Entries from an earlier filter do not count as found below.
        QVector<ExtractorDocumentNode> matches;
        // Puts "other" into the list before the second search. A search that took a non-empty list
        // as a sign of matches further down would then drop "ticket one". The results of pdf are
        // left out for the right reason, because "ticket code" below it has matching ones.
        makeFilter(QStringLiteral("text/plain"), {}, QStringLiteral("other"), ExtractorFilter::Descendants)
            .allMatches(m_nodes.value(QStringLiteral("mail")), matches);
        makeFilter(QStringLiteral("application/ld+json"), QStringLiteral("reservationFor.airline.iataCode"), QStringLiteral("LH"),
            ExtractorFilter::Descendants)
            .allMatches(m_nodes.value(QStringLiteral("mail")), matches);
        QCOMPARE(names(matches),
            (QStringList { QStringLiteral("other"), QStringLiteral("ticket one"), QStringLiteral("ticket code") }));
    }

    void testInvalidPatternMatchesNothing()
    {
        // The character class is not closed. Several nodes below mail contain "ticket", so a match
        // would show that the broken pattern had been used in some other way.
        const auto filter = makeFilter(QStringLiteral("text/plain"), {}, QStringLiteral("[ticket"), ExtractorFilter::Descendants);
        QVERIFY(!filter.matches(m_nodes.value(QStringLiteral("mail"))));
    }
};

QTEST_GUILESS_MAIN(ExtractorFilterTest)

#include "extractorfiltertest.moc"
