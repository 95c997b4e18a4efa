/*
 * Builds small node trees and checks when a node counts as null, how parents and children are
 * linked, what is inherited, how results add up, what a script sees and when content is freed.
 * Node variables are handles onto shared nodes, so a test drops a handle by assigning an empty
 * node to it. Most nodes come from makeNode() or messageTree(), which give them the fixture's one
 * processor. That processor counts the messages it deletes, and the lifetime tests compare this
 * count before and after the last handle goes.
 */
#include "engine/extractordocumentnode.h"
#include "engine/extractordocumentprocessor.h"
#include "engine/ownedptr.h"

#include "platform/mime/mimemessage.h"
#include "support/jsonfixture.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QTest>

using namespace Trivaro;

// Part 0 is plain text and part 1 is a complete message of its own; messageTree() picks the
// attached message by that index, so the order of the parts matters. The two subjects differ so
// that a test can tell which message a pointer leads to.
static const QByteArray messageWithAttachedMessage = "Subject: outer\n"
                                                     "Content-Type: multipart/mixed; boundary=b\n"
                                                     "\n"
                                                     "--b\n"
                                                     "Content-Type: text/plain\n"
                                                     "\n"
                                                     "outer body\n"
                                                     "--b\n"
                                                     "Content-Type: message/rfc822\n"
                                                     "\n"
                                                     "Subject: inner\n"
                                                     "\n"
                                                     "inner body\n"
                                                     "--b--\n";

// Parses messages into content that the node owns, and lends their parts to child nodes.
class MessageProcessor : public ExtractorDocumentProcessor
{
public:
    // Sets only the content. Callers add the MIME type and the processor themselves, since a node
    // that lacks either still counts as null.
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override
    {
        ExtractorDocumentNode node;
        // The OwnedPtr wrapper is what marks the message as owned by the node; releaseContent()
        // looks for exactly this type.
        node.setContent(QVariant::fromValue(Internal::OwnedPtr<MimeContent>(MimeMessage::fromData(data))));
        return node;
    }
    void releaseContent(ExtractorDocumentNode &node) const override
    {
        // The child from messageTree() holds a plain pointer to a message inside its parent's
        // content and must fail this condition, or that inner message would be deleted twice.
        // String content fails it as well.
        if (const auto message = node.content().value<Internal::OwnedPtr<MimeContent>>()) {
            ++releasedMessages;
            delete message.get();
        }
    }

    // Counts deleted messages, not released nodes. It is mutable because releaseContent() is
    // const.
    mutable int releasedMessages = 0;
};

class ExtractorDocumentNodeTest : public QObject
{
    Q_OBJECT
private:
    // Nodes are given the address of this object, so it is a member and outlives the nodes local
    // to the test functions.
    MessageProcessor m_processor;

    // Fills in the MIME type, content and processor, without which a node is null. The default
    // content is a string, so releasing such a node leaves the message counter alone.
    ExtractorDocumentNode makeNode(const QString &mimeType, const QVariant &content = QStringLiteral("content"))
    {
        ExtractorDocumentNode node;
        node.setMimeType(mimeType);
        node.setContent(content);
        node.setProcessor(&m_processor);
        return node;
    }

    // A message node and, below it, a node for its attached message that points into its content.
    std::pair<ExtractorDocumentNode, ExtractorDocumentNode> messageTree()
    {
        auto root = m_processor.nodeFromData(messageWithAttachedMessage);
        root.setMimeType(QStringLiteral("message/rfc822"));
        root.setProcessor(&m_processor);
        // Reads the owned message as a plain pointer; the root's content stays its owner.
        const auto message = root.content().value<MimeContent *>();
        // Index 1 is the message/rfc822 part, and attachedMessage() is the message inside it, with
        // the subject "inner".
        auto child
            = makeNode(QStringLiteral("message/rfc822"), QVariant::fromValue(message->contents().at(1)->attachedMessage()));
        // The child's plain pointer says nothing about who owns the message. Appending is what
        // ties the child to the root that does.
        root.appendChild(child);
        return { root, child };
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and data row. The processor lives as long as
    // the fixture, so without the reset counts would carry over from one test to the next.
    void init() { m_processor.releasedMessages = 0; }

    // The first row has all a node needs, and each later row spoils just one thing, so a failure
    // points at a single condition.
    void testNull_data()
    {
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<bool>("withProcessor");
        QTest::addColumn<bool>("isNull");

        const QString text = QStringLiteral("text/plain");
        QTest::newRow("complete") << text << QVariant(QStringLiteral("x")) << true << false;
        QTest::newRow("no content") << text << QVariant() << true << true;
        // This variant is valid and has a type, yet the pointer in it is null, which must count as
        // having no content.
        QTest::newRow("null pointer content") << text << QVariant::fromValue<MimeContent *>(nullptr) << true << true;
        QTest::newRow("no processor") << text << QVariant(QStringLiteral("x")) << false << true;
        QTest::newRow("no MIME type") << QString() << QVariant(QStringLiteral("x")) << true << true;
    }
    void testNull()
    {
        QFETCH(QString, mimeType);
        QFETCH(QVariant, content);
        QFETCH(bool, withProcessor);

        ExtractorDocumentNode node;
        QVERIFY(node.isNull());
        node.setMimeType(mimeType);
        node.setContent(content);
        node.setProcessor(withProcessor ? &m_processor : nullptr);
        QTEST(node.isNull(), "isNull");

        auto parent = makeNode(QStringLiteral("text/html"));
        parent.appendChild(node);
        // appendChild() ignores a null node: "no content" leaves 0 children and the node without a
        // parent, while "complete" gives 1 child that knows its parent.
        QCOMPARE(parent.childNodes().size(), node.isNull() ? 0 : 1);
        QCOMPARE(node.parent().isNull(), node.isNull());
    }

    void testTree()
    {
        auto root = makeNode(QStringLiteral("message/rfc822"));
        auto first = makeNode(QStringLiteral("text/plain"));
        auto second = makeNode(QStringLiteral("text/html"));
        root.appendChild(first);
        root.appendChild(second);

        QCOMPARE(root.childNodes().size(), 2);
        QVERIFY(root.childNodes().at(0) == first);
        QVERIFY(root.childNodes().at(1) == second);
        QVERIFY(second.parent() == root);
        QVERIFY(root.parent() != root);
        QVERIFY(root.parent().isNull());
        // Two null nodes are unequal, so comparing with an empty node is no test for null;
        // isNull() is.
        QVERIFY(ExtractorDocumentNode() != ExtractorDocumentNode());
        // A copy is the same node.
        auto copy = first;
        copy.setUsedExtractor(QStringLiteral("x"));
        QCOMPARE(first.usedExtractor(), QStringLiteral("x"));
    }

    // The chain is context, root, dated, below, with sibling next to dated. Date and location are
    // looked up separately, each from the nearest node upwards that has one: dated has its own
    // date but takes its location from the context.
    void testInheritedContext()
    {
        const QDateTime contextDate(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);
        const QDateTime ownDate(QDate(2024, 5, 2), QTime(8, 30), Qt::UTC);

        auto context = makeNode(QStringLiteral("internal/context"));
        context.setContextDateTime(contextDate);
        context.setLocation(QStringLiteral("context place"));
        auto root = makeNode(QStringLiteral("message/rfc822"));
        root.setParent(context);
        auto dated = makeNode(QStringLiteral("application/pdf"));
        dated.setContextDateTime(ownDate);
        root.appendChild(dated);
        auto below = makeNode(QStringLiteral("text/plain"));
        below.setLocation(2);
        dated.appendChild(below);
        auto sibling = makeNode(QStringLiteral("text/plain"));
        root.appendChild(sibling);

        QCOMPARE(root.contextDateTime(), contextDate);
        QCOMPARE(dated.contextDateTime(), ownDate);
        QCOMPARE(below.contextDateTime(), ownDate);
        QCOMPARE(sibling.contextDateTime(), contextDate);
        QCOMPARE(dated.location(), QVariant(QStringLiteral("context place")));
        QCOMPARE(below.location(), QVariant(2));

        // Without its ancestors an inner node only has what it holds itself.
        context = ExtractorDocumentNode();
        root = ExtractorDocumentNode();
        QVERIFY(dated.parent().isNull());
        QCOMPARE(dated.contextDateTime(), ownDate);
        QVERIFY(dated.location().isNull());
        // A handle to dated is still held, so below still has a parent to inherit from even though
        // the root is gone.
        QCOMPARE(below.contextDateTime(), ownDate);
        QVERIFY(!sibling.contextDateTime().isValid());
    }

    // addResult() appends, so two calls leave two results; setResult() replaces, so only flight 3
    // remains.
    void testResults()
    {
        auto node = makeNode(QStringLiteral("text/plain"));
        node.addResult(Test::jsonArray("[{'@type':'Flight','flightNumber':'1'}]"));
        node.addResult(Test::jsonArray("[{'@type':'Flight','flightNumber':'2'}]"));
        QCOMPARE(node.jsonLdResult().size(), 2);
        QCOMPARE(node.result().result().size(), 2);
        node.setResult(Test::jsonArray("[{'@type':'Flight','flightNumber':'3'}]"));
        QCOMPARE(Test::compactJson(node.jsonLdResult()), QByteArray(R"([{"@type":"Flight","flightNumber":"3"}])"));
    }

    void testDefaultReduce()
    {
        auto root = makeNode(QStringLiteral("message/rfc822"));
        root.addResult(Test::jsonArray("[{'@type':'Flight','flightNumber':'own'}]"));
        // The second child names an extractor but has no result, the third has a result but names
        // no extractor, so the two rules are checked apart from each other.
        for (const auto &[number, extractor] :
            { std::pair { "1", "first" }, std::pair { "", "second" }, std::pair { "3", "" } }) {
            auto child = makeNode(QStringLiteral("text/plain"));
            if (*number) {
                child.setResult(QJsonArray { QJsonObject { { QStringLiteral("@type"), QStringLiteral("Flight") },
                    { QStringLiteral("flightNumber"), QString::fromLatin1(number) } } });
            }
            child.setUsedExtractor(QString::fromLatin1(extractor));
            root.appendChild(child);
        }
        // MessageProcessor does not override reduce(), so this is the base class's version. It
        // keeps the root's own result in front and appends those of the children in order: own, 1,
        // 3.
        m_processor.reduce(root);
        QCOMPARE(Test::compactJson(root.jsonLdResult()),
            QByteArray(R"([{"@type":"Flight","flightNumber":"own"},{"@type":"Flight","flightNumber":"1"},)"
                       R"({"@type":"Flight","flightNumber":"3"}])"));
        // The last child that names an extractor, whether or not it found anything.
        QCOMPARE(root.usedExtractor(), QStringLiteral("second"));
    }

    void testReleaseOnLastHandle()
    {
        auto node = m_processor.nodeFromData(messageWithAttachedMessage);
        node.setMimeType(QStringLiteral("message/rfc822"));
        node.setProcessor(&m_processor);
        // Owned or lent, the content reads as an object pointer.
        QVERIFY(node.content().value<MimeContent *>());
        QVERIFY(node.content().value<QObject *>());
        QVERIFY(!node.content().isNull());

        auto copy = node;
        node = ExtractorDocumentNode();
        QCOMPARE(m_processor.releasedMessages, 0);
        QCOMPARE(copy.content().value<MimeContent *>()->header(QStringLiteral("Subject")), QStringLiteral("outer"));
        {
            // The move takes over the last handle, so the end of this block releases the node and
            // the count goes from 0 to 1. With a copy here it would stay at 0.
            const auto moved = std::move(copy);
            QCOMPARE(m_processor.releasedMessages, 0);
        }
        QCOMPARE(m_processor.releasedMessages, 1);
    }

    void testKeptChildKeepsBorrowedContent()
    {
        auto [root, child] = messageTree();
        root = ExtractorDocumentNode();
        // parent() is already null by now, so the child has lost its way up the tree, but it must
        // still keep the message alive.
        QCOMPARE(m_processor.releasedMessages, 0);
        QVERIFY(child.parent().isNull());
        // The child's content points into the released root's message, which must still be there.
        QCOMPARE(child.content().value<MimeContent *>()->header(QStringLiteral("Subject")), QStringLiteral("inner"));
        // The last handle goes here, and the message is deleted once, by way of the content that
        // owned it.
        child = ExtractorDocumentNode();
        QCOMPARE(m_processor.releasedMessages, 1);
    }

    // Drops the handles in the opposite order to the test above: the child's goes first, which
    // frees nothing, and the root's then frees the message.
    void testTreeReleasedWithRoot()
    {
        auto tree = messageTree();
        tree.second = ExtractorDocumentNode();
        QCOMPARE(m_processor.releasedMessages, 0);
        tree.first = ExtractorDocumentNode();
        QCOMPARE(m_processor.releasedMessages, 1);
    }

    void testScriptView()
    {
        QJSEngine engine;
        auto [root, child] = messageTree();
        root.setContextDateTime(QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC));
        root.setResult(Test::jsonArray("[{'@type':'Flight','flightNumber':'7'}]"));
        child.setLocation(QStringLiteral("here"));
        auto text = makeNode(QStringLiteral("text/plain"));
        child.appendChild(text);
        engine.globalObject().setProperty(QStringLiteral("root"), engine.toScriptValue(root));

        // Content is only handed out while a script call has stored its engine on the tree.
        QVERIFY(child.contentJsValue().isUndefined());
        QVERIFY(engine.evaluate(QStringLiteral("root.content")).isUndefined());
        // Setting the engine on the child opens up the whole tree: the script below reads the
        // root's content too. Clearing it on the root further down closes the child's again.
        child.setScriptEngine(&engine);
        // Joining the values into one string lets a single comparison cover them all. The text
        // node lies two levels below the root, so it is found with the scope "Descendants" but not
        // with the default one, which gives the 0. Its location "here" is inherited from the
        // child.
        const auto result = engine.evaluate(
            QStringLiteral("[root.isNull, root.mimeType, root.childNodes.length, root.childNodes[0].parent.mimeType,"
                           " root.content.header('Subject'), root.childNodes[0].content.header('Subject'),"
                           " root.result[0].flightNumber, root.contextDateTime.getUTCHours(), root.childNodes[0].location,"
                           " root.findChildNodes({ mimeType: 'text/plain', scope: 'Descendants' })[0].location,"
                           " root.findChildNodes({ mimeType: 'text/plain' }).length, root.parent === null].join('|')"));
        // A script exception comes back as an error value, so it is checked first and its message
        // shown.
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        QCOMPARE(result.toString(), QStringLiteral("false|message/rfc822|1|message/rfc822|outer|inner|7|12|here|here|0|true"));

        root.setScriptEngine(nullptr);
        QVERIFY(child.contentJsValue().isUndefined());
    }
};

QTEST_GUILESS_MAIN(ExtractorDocumentNodeTest)

#include "extractordocumentnodetest.moc"
