/*
 * Checks the processor registered for message/rfc822 by handing e-mail bytes or lent content
 * objects to a node factory, expanding the resulting tree, and comparing its nodes with expected
 * types, texts, file names, dates and filter results. A recording processor on the same factory
 * catches the parts that go to probing, so their bytes and names can be read back from the tree.
 * Creating a node yields just the root; the children appear when the e-mail nodes are expanded,
 * from the top down. The processor pointer and the factory are set up once before the first test
 * and shared by the tests after it. Expected trees are written as one line of text, and single
 * nodes are reached by index paths such as "1/0".
 */
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractordocumentprocessor.h"
#include "engine/extractorfilter.h"
#include "engine/ownedptr.h"
#include "engine/processorregistry_p.h"
#include "platform/mime/mimemessage.h"

#include "support/messagecapture.h"
#include "support/mimemessages.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace Trivaro;
using namespace Trivaro::Test::MimeMessages;

// Sorts before every processor of the library, so it claims whatever the part walk hands to
// probing, and keeps the bytes with the file name they came with.
static const QString ProbedType = QStringLiteral("application/a-probed");

// The file name passes from canHandle to nodeFromData through a member, although both are const.
// The two calls must therefore come in pairs on one instance; a second canHandle in between would
// put the wrong name on the node.
class ProbeRecorder : public ExtractorDocumentProcessor
{
public:
    bool canHandle(const QByteArray &, QStringView fileName) const override
    {
        // Only canHandle sees the name; nodeFromData follows it at once.
        m_fileName = fileName.toString();
        // Accepts without looking at the data, because the messages below use bodies such as
        // "image bytes" for a PNG part, which no check of the format would let through.
        return true;
    }
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override
    {
        ExtractorDocumentNode node;
        // Both values go into one map, since a node has a single content. testProbedParts reads
        // them back under the same two keys.
        node.setContent(QVariantMap { { QStringLiteral("fileName"), m_fileName }, { QStringLiteral("data"), data } });
        return node;
    }

private:
    // Overwritten by each canHandle call, so it is valid just for the nodeFromData call that
    // follows. It is mutable because canHandle is const.
    mutable QString m_fileName;
};

// The text a text or HTML node was made from.
static QString textOf(const ExtractorDocumentNode &node)
{
    const auto content = node.content();
    // Content comes either as a plain string or as an object. The object's text is read by
    // property name, so the test needs no header of the HTML document class and also builds where
    // that class is not available.
    if (content.userType() == QMetaType::QString) {
        return content.toString();
    }
    const auto *document = content.value<QObject *>();
    // The pointer is null when the content is neither a string nor a QObject; the text is then
    // empty, so callers check for a null node before they compare texts.
    return document ? document->property("rawData").toString() : QString();
}

// The nodes below @p node as "type(children)", with a location as "@location".
static QString describeChildren(const ExtractorDocumentNode &node)
{
    // The given node itself is not part of the text, so a root without children gives an empty
    // string. An HTML node with two probed children, of which the first has the location "logo",
    // gives "text/html(probed@logo probed)".
    QStringList children;
    for (const auto &child : node.childNodes()) {
        QString text = child.mimeType() == ProbedType ? QStringLiteral("probed") : child.mimeType();
        const auto location = child.location();
        if (!location.isNull()) {
            text += QLatin1Char('@') + QString::fromUtf8(location.toByteArray());
        }
        // Parentheses appear just for nodes with children, so "message/rfc822" without them means
        // an e-mail node that stayed empty.
        if (!child.childNodes().isEmpty()) {
            text += QLatin1Char('(') + describeChildren(child) + QLatin1Char(')');
        }
        children.push_back(text);
    }
    return children.join(QLatin1Char(' '));
}

// The node reached from @p node by child indexes, as in "1/0".
static ExtractorDocumentNode nodeAt(const ExtractorDocumentNode &node, const QString &path)
{
    ExtractorDocumentNode current = node;
    // Path "1/0" takes the second child and then that child's first one. Empty pieces are skipped,
    // so an empty path takes no step and returns the starting node, which is how the tables
    // address the root.
    for (const auto &index : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // The local list keeps the children alive while current, the node they came from, is being
        // replaced by one of them.
        const auto children = current.childNodes();
        const int i = index.toInt();
        // An index past the end gives a null node, so a tree that lacks an expected child fails a
        // check in the test instead of tripping the assertion in at().
        if (i >= children.size()) {
            return {};
        }
        current = children.at(i);
    }
    return current;
}

// A related container with its root part and no resource beside it, which must come out as a bare
// HTML node without children.
static const QByteArray relatedSinglePart = "Subject: one related part\n"
                                            "Content-Type: multipart/related; type=\"text/html\"; boundary=r\n"
                                            "\n"
                                            "--r\n"
                                            "Content-Type: text/html\n"
                                            "\n"
                                            "<p>only part</p>\n"
                                            "--r--\n";

// The type parameter is inserted right before "boundary=r" and must bring its own separator:
// passing type="text/plain"; with a trailing space gives a complete header, and an empty value
// leaves just the boundary. The second part is fixed and has the id "img", so a test can tell from
// the location whether it was treated as a resource of the first.
static QByteArray relatedMessage(const QByteArray &typeParameter, const QByteArray &firstType, const QByteArray &firstBody)
{
    return "Subject: related\n"
           "Content-Type: multipart/related; "
        + typeParameter
        + "boundary=r\n"
          "\n"
          "--r\n"
          "Content-Type: "
        + firstType + "\n\n" + firstBody
        + "\n"
          "--r\n"
          "Content-Type: image/png\n"
          "Content-ID: <img>\n"
          "\n"
          "image bytes\n"
          "--r--\n";
}

// Containers inside containers: alternative and related parts in a mixed message.
static const QByteArray nestedContainers = "Subject: nested containers\n"
                                           "Content-Type: multipart/mixed; boundary=m\n"
                                           "\n"
                                           "--m\n"
                                           "Content-Type: multipart/alternative; boundary=a\n"
                                           "\n"
                                           "--a\n"
                                           "Content-Type: text/plain\n"
                                           "\n"
                                           "plain\n"
                                           "--a\n"
                                           "Content-Type: multipart/related; type=\"text/html\"; boundary=r\n"
                                           "\n"
                                           "--r\n"
                                           "Content-Type: text/html\n"
                                           "\n"
                                           "<img src=\"cid:logo\">\n"
                                           "--r\n"
                                           "Content-Type: image/png\n"
                                           "Content-ID: <logo>\n"
                                           "\n"
                                           "logo bytes\n"
                                           "--r\n"
                                           "Content-Type: image/png\n"
                                           "\n"
                                           "bytes without an id\n"
                                           "--r--\n"
                                           "--a--\n"
                                           "--m\n"
                                           "Content-Type: text/html; name=\"receipt.html\"\n"
                                           "\n"
                                           "<p>named HTML</p>\n"
                                           "--m\n"
                                           "Content-Type: application/pdf; name=\"ticket.pdf\"\n"
                                           "\n"
                                           "%PDF-1.4 stand-in\n"
                                           "--m--\n";

// Qt Test runs initTestCase first and then each slot once per row of its _data slot. QFETCH reads
// a column of the row, and QTEST compares a value with the column it names.
class MimeDocumentProcessorTest : public QObject
{
    Q_OBJECT
private:
    // The recorder is registered here and not in the shared ProcessorRegistry, whose entries
    // testRegistration examines.
    ExtractorDocumentNodeFactory m_factory;
    // Borrowed from the registry entry and null until initTestCase has run. It also serves as the
    // identity by which expandAll recognises e-mail nodes.
    const ExtractorDocumentProcessor *m_processor = nullptr;

    // Called directly where node creation alone is under test; checks on child nodes need
    // parseAndExpand.
    ExtractorDocumentNode parse(const QByteArray &data) const { return m_factory.createNode(data, {}, u"message/rfc822"); }

    // Expands the e-mail nodes of the tree, as the engine would.
    void expandAll(ExtractorDocumentNode &node) const
    {
        // Comparing the processor picks out the e-mail nodes, attached messages included, and
        // leaves HTML and probed nodes as they were created.
        if (node.processor() == m_processor) {
            // This must come before the loop below, which would otherwise find no children to
            // descend into. No engine is passed, so the expansion has to work without one.
            m_processor->expand(node, nullptr);
        }
        // Each child is a copy of the node handle, yet what is expanded through it shows up in the
        // tree below the root. This relies on copies of a node sharing their data.
        for (auto child : node.childNodes()) {
            expandAll(child);
        }
    }

    ExtractorDocumentNode parseAndExpand(const QByteArray &data) const
    {
        auto node = parse(data);
        expandAll(node);
        return node;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const auto *entry = ProcessorRegistry::instance()->find(u"message/rfc822");
        // A failure here ends initTestCase, and Qt Test then runs none of the tests, so they need
        // not check m_processor for null.
        QVERIFY(entry);
        m_processor = entry->processor;
        // The factory takes ownership of the recorder. This has to happen before the first node is
        // created, as the expected trees count on parts being recorded from the start.
        m_factory.registerProcessor(std::make_unique<ProbeRecorder>(), ProbedType);
        // A stand-in that keeps the text, for a library built without the HTML processor.
        if (!ProcessorRegistry::instance()->find(u"text/html")) {
            m_factory.registerProcessor(std::make_unique<ExtractorDocumentProcessor>(), u"text/html");
        }
    }

    void testRegistration()
    {
        const auto *alias = ProcessorRegistry::instance()->find(u"application/mbox");
        QVERIFY(alias);
        // Looking up the alias leads to the entry under its main type, so nodes from a mailbox
        // also report message/rfc822.
        QCOMPARE(alias->mimeType, QStringLiteral("message/rfc822"));
        QCOMPARE(alias->processor, m_processor);
        const auto &fallbacks = ProcessorRegistry::instance()->fallbackProbeProcessors();
        // The order among the fallback processors is left open; the test just asks that the e-mail
        // processor is one of them.
        QVERIFY(std::any_of(fallbacks.begin(), fallbacks.end(), [this](const auto &entry) {
            return entry.mimeType == QLatin1String("message/rfc822") && entry.processor == m_processor;
        }));
    }

    void testCanHandle_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("handled");

        // The rows that test the data leave the file name empty, so the result cannot come from a
        // suffix.
        QTest::newRow("header line") << QByteArray("Subject: hello\n\nbody") << QString() << true;
        QTest::newRow("hyphenated name") << QByteArray("Content-Type: text/plain") << QString() << true;
        QTest::newRow("no space after colon") << QByteArray("X-Mailer:x") << QString() << true;
        // An empty name before the colon is accepted as well; the first character decides nothing
        // more than that the colon has been reached.
        QTest::newRow("colon first") << QByteArray(": value") << QString() << true;
        // The space comes before the colon, which keeps ordinary prose with a colon in its first
        // line from being taken for a header.
        QTest::newRow("space before colon") << QByteArray("Dear traveller: hello") << QString() << false;
        QTest::newRow("digit in name") << QByteArray("X-Spam2: yes") << QString() << false;
        QTest::newRow("letters only") << QByteArray("Subject") << QString() << false;
        QTest::newRow("leading white space") << QByteArray(" Subject: x") << QString() << false;
        // The separator line of a mailbox has no colon after a header name, so it needs a rule of
        // its own; the next row shows that its capital F matters.
        QTest::newRow("mbox separator") << QByteArray("From someone@example.com Mon May 13") << QString() << true;
        QTest::newRow("lower-case from") << QByteArray("from someone") << QString() << false;
        // These bytes do not look like a header, so the accepted rows from here on rest on the
        // name alone. Letter case is ignored and the suffix must end the name, which is why
        // "booking.eml.pdf" is refused.
        QTest::newRow("eml name") << QByteArray("%PDF-1.4") << QStringLiteral("booking.eml") << true;
        QTest::newRow("upper-case name") << QByteArray("%PDF-1.4") << QStringLiteral("BOOKING.EML") << true;
        QTest::newRow("mbox name") << QByteArray("%PDF-1.4") << QStringLiteral("archive.MBox") << true;
        QTest::newRow("other name") << QByteArray("%PDF-1.4") << QStringLiteral("booking.eml.pdf") << false;
        QTest::newRow("empty") << QByteArray() << QString() << false;
    }
    void testCanHandle()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, fileName);
        QTEST(m_processor->canHandle(data, fileName), "handled");
    }

    void testRejectsDataWithoutHeadersOrBody_data()
    {
        QTest::addColumn<QByteArray>("data");
        // Each row has bytes but lacks either a header block or a body. In the second and third
        // rows the blank line that ends the headers is present and nothing follows it.
        QTest::newRow("headers only") << QByteArray("Subject: x\nFrom: a@example.com\n");
        QTest::newRow("empty body") << QByteArray("Subject: x\n\n");
        QTest::newRow("empty body, CRLF") << QByteArray("Subject: x\r\n\r\n");
        // The leading line break ends the headers before there are any, so the text after it does
        // not make this a message.
        QTest::newRow("no header block") << QByteArray("\nbody only\n");
        QTest::newRow("mbox separator only") << QByteArray("From someone@example.com Mon May 13 08:00:00 2024\n");
    }
    void testRejectsDataWithoutHeadersOrBody()
    {
        QFETCH(QByteArray, data);
        // Set up before parsing so that it catches what parsing logs. Such data has to be turned
        // down silently, and any logged text is printed with the failure.
        Test::MessageCapture capture;
        const auto node = parse(data);
        QVERIFY(node.isNull());
        QVERIFY(node.content().isNull());
        QVERIFY2(capture.isEmpty(), qPrintable(capture.texts().join(QLatin1Char('\n'))));
    }

    void testNodeTree_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("tree");

        QTest::newRow("plain text") << readFixture(QStringLiteral("plain.eml")) << "text/plain";
        QTest::newRow("alternative") << readFixture(QStringLiteral("alternative.eml")) << "text/plain text/html";
        // Resources hang below the HTML node that refers to them instead of beside it, hence the
        // parentheses.
        QTest::newRow("related") << readFixture(QStringLiteral("related.eml"))
                                 << "text/html(probed@logo@example.com probed@code)";
        // A named text part is an attachment like the others; the last part's four bytes are
        // too few for the factory and leave no node.
        QTest::newRow("attachments") << readFixture(QStringLiteral("attachments.eml")) << "text/plain probed probed probed";
        // The undated message has no Content-Type and is not the top: its body goes to probing.
        QTest::newRow("attached messages") << readFixture(QStringLiteral("forwarded.eml"))
                                           << "text/plain message/rfc822(text/plain text/html) message/rfc822(probed)";
        // At the top a message without the header counts as plain text, whereas in the next row a
        // part without it goes to probing.
        QTest::newRow("no Content-Type") << readFixture(QStringLiteral("nocontenttype.eml")) << "text/plain";
        QTest::newRow("part without Content-Type")
            << readFixture(QStringLiteral("nocontenttype-part.eml")) << "probed text/plain";
        QTest::newRow("mbox") << readFixture(QStringLiteral("mbox.eml")) << "text/plain";
        // Every line feed gains a carriage return, and the tree must stay the same as for the
        // "related" row above.
        QTest::newRow("CRLF") << readFixture(QStringLiteral("related.eml")).replace("\n", "\r\n")
                              << "text/html(probed@logo@example.com probed@code)";

        QTest::newRow("related, one part") << relatedSinglePart << "text/html";
        // Without a type parameter naming HTML the parts are treated as siblings, and the image
        // loses its "@img" although its Content-ID is still there. The next two rows get the same
        // result from a type that names something else and from a first part that is not HTML.
        QTest::newRow("related without type") << relatedMessage("", "text/html", "<p/>") << "text/html probed";
        QTest::newRow("related of other type")
            << relatedMessage("type=\"text/plain\"; ", "text/html", "<p/>") << "text/html probed";
        QTest::newRow("related, plain first")
            << relatedMessage("type=\"text/html\"; ", "text/plain", "text") << "text/plain probed";
        // Resources do not vanish with an HTML part that yields no node.
        QTest::newRow("related, empty HTML") << relatedMessage("type=\"text/html\"; ", "text/html", "") << "probed@img";
        // The three containers leave no nodes of their own, so their parts end up in one flat list
        // apart from the resources below the HTML. A resource without an id still belongs to the
        // HTML but has no location, and HTML with a file name stays HTML, unlike named plain text.
        QTest::newRow("nested containers") << nestedContainers << "text/plain text/html(probed@logo probed) text/html probed";
        // Text after the headers is enough for a root node, even though the container yields no
        // part: the tree is empty, but the node is not null.
        QTest::newRow("empty multipart") << QByteArray("Subject: x\nContent-Type: multipart/mixed\n\nno parts\n") << "";
    }
    void testNodeTree()
    {
        QFETCH(QByteArray, data);
        const auto node = parseAndExpand(data);
        QVERIFY(!node.isNull());
        // The root is checked separately because describeChildren leaves it out.
        QCOMPARE(node.mimeType(), QStringLiteral("message/rfc822"));
        QTEST(describeChildren(node), "tree");
    }

    void testTextParts_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");

        // Untrimmed, with the trailing empty line.
        QTest::newRow("plain") << "plain.eml"
                               << "0"
                               << QStringLiteral("Dear traveller,\nyour seat is 42 in coach 7 \u2013 have a good trip.\n\n");
        // The expected text is Unicode, so the row covers both the transfer encoding and the
        // conversion from the part's character set.
        QTest::newRow("quoted-printable Latin-1") << "latin1.eml"
                                                  << "0" << QStringLiteral("Grüße aus Köln, Straße 5 und weiter.\n");
        // No line break at the end: in a multipart message the break before a boundary line
        // belongs to the boundary. The bodies of single-part messages keep theirs.
        QTest::newRow("alternative text") << "alternative.eml"
                                          << "0"
                                          << "Plain version";
        QTest::newRow("alternative HTML") << "alternative.eml"
                                          << "1"
                                          << QStringLiteral("<html><body><p>HTML version \u2013 caf\u00e9</p></body></html>");
        // Path "1/1" is the second child of the outer message, the attached message, and then the
        // second part inside it.
        QTest::newRow("attached message's HTML") << "forwarded.eml"
                                                 << "1/1"
                                                 << "<p>Inner HTML</p>";
        QTest::newRow("no Content-Type") << "nocontenttype.eml"
                                         << "0"
                                         << "Body without a Content-Type header.\n";
        QTest::newRow("first in mailbox") << "mbox.eml"
                                          << "0"
                                          << "First body";
    }
    void testTextParts()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, path);
        const auto root = parseAndExpand(readFixture(fixture));
        const auto node = nodeAt(root, path);
        // Without this check an absent node would show up merely as an empty text.
        QVERIFY(!node.isNull());
        QTEST(textOf(node), "text");
    }

    void testProbedParts_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("data");

        QTest::newRow("type name before disposition")
            << "attachments.eml"
            << "1"
            << "ticket.pdf"
            << QByteArray::fromBase64("JVBERi0xLjQKMSAwIG9iaiA8PCAvVHlwZSAvQ2F0YWxvZyA+PiBlbmRvYmoKdHJhaWxlciA8PCAv"
                                      "Um9vdCAxIDAgUiA+PgolJUVPRgo=");
        QTest::newRow("disposition name") << "attachments.eml"
                                          << "2"
                                          << "disposition-only.bin" << QByteArray::fromHex("0001020304");
        QTest::newRow("named text") << "attachments.eml"
                                    << "3" << QStringLiteral("Fahrkarte München.txt")
                                    << QByteArray("Plain text with a file name");
        QTest::newRow("related resource") << "related.eml"
                                          << "0/1"
                                          << "code.png" << QByteArray::fromHex("89504e470d0a1a0a");
        QTest::newRow("part without headers") << "nocontenttype-part.eml"
                                              << "0" << QString() << QByteArray("Part without any header");
        QTest::newRow("undated message's body") << "forwarded.eml"
                                                << "2/0" << QString() << QByteArray("No date here.");
    }
    void testProbedParts()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, path);
        QFETCH(QByteArray, data);
        const auto root = parseAndExpand(readFixture(fixture));
        const auto node = nodeAt(root, path);
        // A path that leads nowhere also fails here, since a null node does not have this type.
        QCOMPARE(node.mimeType(), ProbedType);
        const auto content = node.content().toMap();
        QTEST(content.value(QStringLiteral("fileName")).toString(), "fileName");
        // Just the beginning is compared, so a row may list the leading bytes alone. An empty
        // expectation would match anything, which is why each row gives some bytes.
        QVERIFY(content.value(QStringLiteral("data")).toByteArray().startsWith(data));
    }

    void testContextDates_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QDateTime>("contextDate");

        // Offsets are in seconds: 7200 is two hours east of UTC, so this is 10:00 UTC.
        const QDateTime outer({ 2024, 5, 10 }, { 12, 0 }, Qt::OffsetFromUTC, 7200);
        const QDateTime inner({ 2024, 5, 4 }, { 18, 45 }, Qt::OffsetFromUTC, 7200);
        const auto forwarded = readFixture(QStringLiteral("forwarded.eml"));
        QTest::newRow("message") << forwarded << QString() << outer;
        QTest::newRow("text part") << forwarded << "0" << outer;
        // An attached message uses its own date and passes it on to its parts; one without a date,
        // as in the row at path "2", takes that of the message around it.
        QTest::newRow("attached message") << forwarded << "1" << inner;
        QTest::newRow("part of attached message") << forwarded << "1/1" << inner;
        QTest::newRow("undated attached message") << forwarded << "2" << outer;
        QTest::newRow("negative offset") << readFixture(QStringLiteral("related.eml")) << QString()
                                         << QDateTime({ 2024, 5, 8 }, { 10, 30 }, Qt::OffsetFromUTC, -4 * 3600);
        // An absent date and one that cannot be read both give an invalid QDateTime, and neither
        // makes the message itself unusable.
        QTest::newRow("no Date") << QByteArray("Subject: x\n\nbody\n") << QString() << QDateTime();
        QTest::newRow("unreadable Date") << QByteArray("Date: soon\n\nbody\n") << QString() << QDateTime();
    }
    void testContextDates()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, path);
        QFETCH(QDateTime, contextDate);

        const auto root = parseAndExpand(data);
        const auto node = nodeAt(root, path);
        QVERIFY(!node.isNull());
        QCOMPARE(node.contextDateTime(), contextDate);
        // QDateTime compares points in time, so 12:00 at +02:00 equals 10:00 UTC in the check
        // above. The offset needs its own check to show that the sender's local time was kept.
        QCOMPARE(node.contextDateTime().offsetFromUtc(), contextDate.offsetFromUtc());
    }

    // Without a parent node, the contents around a lent content give its date.
    void testDatesOfLentContents_data()
    {
        QTest::addColumn<int>("part");
        QTest::addColumn<bool>("attachedMessage");
        QTest::addColumn<QDateTime>("date");

        const QDateTime outer({ 2024, 5, 10 }, { 12, 0 }, Qt::OffsetFromUTC, 7200);
        // Part -1 stands for the message itself; other values are indexes into its contents.
        QTest::newRow("message") << -1 << false << outer;
        QTest::newRow("part") << 0 << false << outer;
        QTest::newRow("attached message") << 1 << true << QDateTime({ 2024, 5, 4 }, { 18, 45 }, Qt::OffsetFromUTC, 7200);
        QTest::newRow("undated attached message") << 2 << true << outer;
    }
    void testDatesOfLentContents()
    {
        QFETCH(int, part);
        QFETCH(bool, attachedMessage);
        // The nodes made from lent contents do not own them, so the message is declared first and
        // is destroyed after the node.
        const std::unique_ptr<MimeMessage> message(MimeMessage::fromData(readFixture(QStringLiteral("forwarded.eml"))));
        QVERIFY(message);
        MimeContent *content = part < 0 ? message.get() : message->contents().at(part);
        if (attachedMessage) {
            // Moves from the part to the message inside it, which is the content that can carry a
            // Date header of its own.
            content = content->attachedMessage();
        }
        const auto node = m_factory.createNode(QVariant::fromValue(content), u"message/rfc822");
        QVERIFY(!node.isNull());
        QTEST(node.contextDateTime(), "date");
    }

    void testNodeFromContent_data()
    {
        QTest::addColumn<QVariant>("content");
        QTest::addColumn<bool>("accepted");

        // Static because the rows hold plain pointers, which are used after this function has
        // returned.
        static std::unique_ptr<MimeMessage> message(MimeMessage::fromData(readFixture(QStringLiteral("plain.eml"))));
        static QObject object;
        QTest::newRow("content") << QVariant::fromValue<MimeContent *>(message.get()) << true;
        QTest::newRow("message") << QVariant::fromValue(message.get()) << true;
        // The variant has the right type but holds a null pointer, so checking the type alone
        // would not be enough to refuse it.
        QTest::newRow("null content") << QVariant::fromValue<MimeContent *>(nullptr) << false;
        QTest::newRow("other object") << QVariant::fromValue(&object) << false;
        // Text that would be a valid message as bytes is refused as content: this way in takes
        // content objects and does not parse.
        QTest::newRow("text") << QVariant(QStringLiteral("Subject: x\n\nbody\n")) << false;
        QTest::newRow("nothing") << QVariant() << false;
    }
    void testNodeFromContent()
    {
        QFETCH(QVariant, content);
        QFETCH(bool, accepted);
        auto node = m_factory.createNode(content, u"message/rfc822");
        QCOMPARE(!node.isNull(), accepted);
        if (accepted) {
            // A MimeMessage pointer is stored as a pointer to its base class, so code that reads
            // the content has one type to ask for.
            QCOMPARE(node.content().userType(), qMetaTypeId<MimeContent *>());
            QCOMPARE(node.contextDateTime(), QDateTime({ 2024, 5, 6 }, { 8, 15 }, Qt::OffsetFromUTC, 7200));
            // Both accepted rows use the same message, so the second also shows that expanding and
            // dropping the first node left the message intact.
            expandAll(node);
            QCOMPARE(describeChildren(node), QStringLiteral("text/plain"));
        }
    }

    void testReleaseContent()
    {
        const QByteArray data = readFixture(QStringLiteral("forwarded.eml"));
        auto owning = parseAndExpand(data);
        // A QPointer turns null when its object is destroyed, which makes the end of the message
        // visible without keeping it alive.
        QPointer<MimeContent> owned = owning.content().value<MimeContent *>();
        QVERIFY(owned);
        // The attached message's node borrows from the message; the message outlives it.
        auto borrowing = nodeAt(owning, QStringLiteral("1"));
        // Two steps up: from the attached message to the part that holds it, and from there to the
        // outer message.
        QCOMPARE(borrowing.content().value<MimeContent *>()->parentContent()->parentContent(), owned.data());
        // Drops the root while a node below it is still held. The outer message has to survive,
        // because the attached message is part of it and is read two lines further down.
        owning = ExtractorDocumentNode();
        QVERIFY(owned);
        QCOMPARE(borrowing.content().value<MimeContent *>()->header(QStringLiteral("Subject")), QStringLiteral("Your booking"));
        // With the last node gone nothing holds the message any more, and it must be destroyed at
        // once.
        borrowing = ExtractorDocumentNode();
        QVERIFY(!owned);

        // A message lent by the caller stays the caller's.
        std::unique_ptr<MimeMessage> message(MimeMessage::fromData(data));
        QPointer<MimeContent> lent = message.get();
        auto lentNode = m_factory.createNode(QVariant::fromValue(message.get()), u"message/rfc822");
        expandAll(lentNode);
        // Makes sure that child nodes existed, so that the check below covers their release as
        // well as the root's.
        QCOMPARE(lentNode.childNodes().size(), 3);
        lentNode = ExtractorDocumentNode();
        QVERIFY(lent);
    }

    void testHeaderFilters_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<ExtractorFilter::Scope>("scope");
        QTest::addColumn<bool>("matches");

        const auto current = ExtractorFilter::Current;
        QTest::newRow("subject") << "plain.eml" << QString() << "Subject"
                                 << "^Your booking$" << current << true;
        QTest::newRow("other subject") << "plain.eml" << QString() << "Subject"
                                       << "Cancellation" << current << false;
        QTest::newRow("header name in any case") << "plain.eml" << QString() << "SUBJECT"
                                                 << "booking" << current << true;
        QTest::newRow("address header") << "plain.eml" << QString() << "From"
                                        << "@example\\.com" << current << true;
        // An empty pattern matches any string, so the expected mismatch shows that an absent
        // header is not treated as an empty one. The next row is the counterpart: a header that is
        // present but empty matches "^$".
        QTest::newRow("missing header") << "plain.eml" << QString() << "X-Missing"
                                        << "" << current << false;
        QTest::newRow("empty header") << "plain.eml" << QString() << "X-Empty"
                                      << "^$" << current << true;
        QTest::newRow("encoded words decoded")
            << "latin1.eml" << QString() << "Subject" << QStringLiteral("für Zürich$") << current << true;
        QTest::newRow("case-sensitive pattern") << "plain.eml" << QString() << "Subject"
                                                << "your booking" << current << false;
        // The attached message's own header comes first, the outer one's is found when it has none.
        QTest::newRow("attached message's own header") << "forwarded.eml"
                                                       << "1"
                                                       << "Subject"
                                                       << "^Your booking$" << current << true;
        // The search goes outward from the attached message. The "outer message" row shows that it
        // does not go inward: the attached message's subject is not found from the root.
        QTest::newRow("outer header from attached message") << "forwarded.eml"
                                                            << "1"
                                                            << "X-Outer-Only"
                                                            << "outer value" << current << true;
        QTest::newRow("outer message") << "forwarded.eml" << QString() << "Subject"
                                       << "^Your booking$" << current << false;
        // The filter asks for message/rfc822, so a text node does not match by itself; with the
        // Parent scope in the next row the message above it is tested instead.
        QTest::newRow("text node") << "plain.eml"
                                   << "0"
                                   << "Subject"
                                   << "booking" << current << false;
        QTest::newRow("text node's parent") << "plain.eml"
                                            << "0"
                                            << "Subject"
                                            << "booking" << ExtractorFilter::Parent << true;
    }
    void testHeaderFilters()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, path);
        QFETCH(QString, field);
        QFETCH(QString, pattern);
        QFETCH(ExtractorFilter::Scope, scope);

        const auto root = parseAndExpand(readFixture(fixture));
        const auto node = nodeAt(root, path);
        QVERIFY(!node.isNull());
        ExtractorFilter filter;
        filter.setMimeType(QStringLiteral("message/rfc822"));
        filter.setFieldName(field);
        filter.setPattern(pattern);
        filter.setScope(scope);
        QTEST(filter.matches(node), "matches");
    }

    void testHostileNesting()
    {
        // Has to be announced before parsing. Qt Test also fails the test if the warning does not
        // appear, so this checks that the limit is reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nested deeper than 32 levels")));
        auto node = parseAndExpand(nestedMessages(40));
        int depth = 0;
        // Follows the single chain of attached messages and counts the levels below the root. Of
        // the 40 nested messages 32 are left, and the checks in the loop would fail if the cut
        // left any other node behind.
        for (auto children = node.childNodes(); !children.isEmpty(); children = children.first().childNodes()) {
            QCOMPARE(children.size(), 1);
            QCOMPARE(children.first().mimeType(), QStringLiteral("message/rfc822"));
            ++depth;
        }
        QCOMPARE(depth, int(MimeMessage::MaximumNestingDepth));

        // Containers nested hundreds deep leave their one leaf; deeper ones the parser gives up on.
        QCOMPARE(describeChildren(parseAndExpand(nestedMultiparts(500))), QStringLiteral("probed"));
        // At this depth just the root is promised; what lies below it is deliberately not
        // compared.
        QVERIFY(!parseAndExpand(nestedMultiparts(5000)).isNull());
    }
};

// Creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(MimeDocumentProcessorTest)

#include "mimedocumentprocessortest.moc"
