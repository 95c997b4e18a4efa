/*
 * Runs JavaScript extractors through a real ExtractorEngine and checks their results, their error
 * messages, the limits on time, nesting and result size, and the lifetime of objects shared with
 * scripts. Small processors registered here turn strings such as "7root|8a" into document trees,
 * so that scripts can be triggered by nodes without real documents. A test usually makes an
 * extractor for one function of a script, hands the engine a pointer to it and compares the
 * extracted JSON and the captured messages. The extractor has to outlive that use. Script
 * functions live in the test data directory, and some expectations contain their line numbers.
 */
#include "engine/extractordocumentnode.h"
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractordocumentprocessor.h"
#include "engine/extractorengine.h"
#include "engine/extractorengine_p.h"
#include "engine/extractorfilter.h"
#include "engine/extractorrepository.h"
#include "engine/processorregistrar_p.h"
#include "engine/scriptextractor.h"

#include "support/jsonfixture.h"
#include "support/messagecapture.h"
#include "support/testresourcebundle.h"
#include "support/treeprocessor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJSEngine>
#include <QPointer>
#include <QTest>
#include <QUrl>

using namespace Trivaro;

namespace {
// Shared by the whole program, because processors are created by the registration and not by a
// test. Whoever checks it has to clear it first, as other tests expand trees too.
QVector<ExtractorEngine::Hints> expandHints;
}

// "7root|8a|8b", recording the engine's hints at each expansion; filters match the node's text.
class TreeProcessor : public Test::TreeProcessor
{
public:
    void expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override
    {
        // Recorded before the base class expands the node, so the entry shows the hints in force
        // at that moment, including those a script set for a nested extraction.
        expandHints.push_back(engine->hints());
        Test::TreeProcessor::expand(node, engine);
    }
    bool matches(const ExtractorFilter &filter, const ExtractorDocumentNode &node) const override
    {
        return filter.matches(node.content().toString());
    }
};

// "8name": a leaf.
using LeafProcessor = Test::LeafProcessor<TreeProcessor>;

// Content that is an object of the caller's, handed to scripts the way document processors do.
class ObjectProcessor : public ExtractorDocumentProcessor
{
public:
    QJSValue contentForScript(const ExtractorDocumentNode &node, QJSEngine *engine) const override
    {
        // newQObject() leaves a parentless object to the JavaScript collector unless its ownership
        // says otherwise. testContentStaysWithItsOwner() checks that such content isn't deleted.
        return engine->newQObject(node.content().value<QObject *>());
    }
};

// Static objects, so the types are registered before main() and are known to every engine the
// tests create. The extractors made below must use the same MIME type strings.
static const Internal::ProcessorRegistrar<TreeProcessor> treeRegistration(QStringLiteral("application/x-trivaro-test-tree"));
static const Internal::ProcessorRegistrar<LeafProcessor> leafRegistration(QStringLiteral("application/x-trivaro-test-leaf"));
static const Internal::ProcessorRegistrar<ObjectProcessor> objectRegistration(QStringLiteral("application/x-trivaro-test-object"));

static QString scriptPath(const QString &name)
{
    return QStringLiteral(TRIVARO_TEST_DATA_DIR "/scripts/") + name;
}

// The caller owns the extractor and must keep it for as long as an engine may run it, since
// engines get the plain pointer.
static std::unique_ptr<ScriptExtractor> makeExtractor(const QString &script, const QString &function, const char *mimeType = "text/plain")
{
    auto extractor = std::make_unique<ScriptExtractor>();
    extractor->setMimeType(QString::fromLatin1(mimeType));
    // An empty name stays empty. Passed through scriptPath() it would become the path of the
    // directory, and the row without a script would test something else.
    extractor->setScriptFileName(script.isEmpty() ? QString() : scriptPath(script));
    extractor->setScriptFunction(function);
    return extractor;
}

// Names the MIME type, so that the text is matched with extractors for text/plain, the default of
// makeExtractor(). It may be called repeatedly on one engine: the new data replaces the old
// document.
static QJsonArray extractText(ExtractorEngine &engine, const QByteArray &text)
{
    engine.setData(text, {}, u"text/plain");
    return engine.extract();
}

// A result without a name gives an empty string, so the list has as many entries as there are
// results.
static QStringList names(const QJsonArray &results)
{
    QStringList result;
    for (const auto &value : results) {
        result.push_back(value.toObject().value(QLatin1String("name")).toString());
    }
    return result;
}

// Compares the bare message text. The "org.norvel.trivaro: " prefix seen in the other expectations
// is part of what texts() returns, not of this field.
static int countMessages(const Test::MessageCapture &capture, const QString &text)
{
    const auto messages = capture.messages();
    return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&text](const auto &message) {
        return message.text == text;
    }));
}

class ScriptExtractorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        ExtractorRepository repository;
        repository.setAdditionalSearchPaths({ scriptPath(QStringLiteral("extractors")) });
        repository.reload();
    }

    void testRun_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QByteArray>("results");
        // "%1" stands for the script's URL.
        QTest::addColumn<QStringList>("messages");

        const QString results = QStringLiteral("results.js");
        const QString invalid = QStringLiteral("org.norvel.trivaro: Invalid result type from script");
        QTest::newRow("object") << results << "returnsObject" << QByteArray("[{'@type':'Thing','name':'one'}]") << QStringList();
        QTest::newRow("array with a number") << results << "returnsArray"
            << QByteArray("[{'@type':'Thing','name':'one'},{'@type':'Thing','name':'two'}]") << QStringList();
        QTest::newRow("nested values") << results << "returnsNestedValues"
            << QByteArray("[{'@type':'Thing','list':[1,'two'],'name':'nested','sub':{'@type':'Place','name':'here'}}]") << QStringList();
        // An empty array is a valid answer and causes no message, unlike undefined or null below,
        // which are reported as an invalid type.
        QTest::newRow("empty array") << results << "returnsEmptyArray" << QByteArray("[]") << QStringList();
        // The node and the trigger are the same here, as the extractor has no filter that points
        // to another node.
        QTest::newRow("arguments") << results << "returnsArguments"
            << QByteArray("[{'@type':'Thing','content':'some text','node':'text/plain some text','sameNode':true,'trigger':'some text'}]")
            << QStringList();
        QTest::newRow("string") << results << "returnsString" << QByteArray("[]") << QStringList { invalid };
        QTest::newRow("undefined") << results << "returnsNothing" << QByteArray("[]") << QStringList { invalid };
        QTest::newRow("null") << results << "returnsNull" << QByteArray("[]") << QStringList { invalid };
        // 30 is the line of the error in results.js. Lines added above it in the script change
        // this expectation and the next one.
        QTest::newRow("thrown error") << results << "throwsError" << QByteArray("[]")
            << QStringList { QStringLiteral("org.norvel.trivaro: JS ERROR: [%1]:30: Error: broken") };
        QTest::newRow("reference error") << results << "referenceError" << QByteArray("[]")
            << QStringList { QStringLiteral("org.norvel.trivaro: JS ERROR: [%1]:34: ReferenceError: undefinedFunction is not defined") };
        QTest::newRow("syntax error") << "syntaxerror.js" << "main" << QByteArray("[]")
            << QStringList { QStringLiteral("org.norvel.trivaro: JS ERROR: [%1]:3: SyntaxError: Unexpected token `;'") };
        // The quotes around the function name belong to the message.
        QTest::newRow("no entry point") << results << "nosuch" << QByteArray("[]")
            << QStringList { QStringLiteral("org.norvel.trivaro: Script entry point not found! \"nosuch\"") };
        // The second quoted part is the system's text for a file that doesn't exist. This message
        // has the plain path, not the URL form of the JS errors.
        QTest::newRow("missing script") << "missing.js" << "main" << QByteArray("[]")
            << QStringList { QStringLiteral("org.norvel.trivaro: Failed to open extractor script \"") + scriptPath(QStringLiteral("missing.js"))
                + QStringLiteral("\" \"No such file or directory\"") };
        // No script name at all is silent, unlike a name whose file is missing.
        QTest::newRow("no script") << QString() << "main" << QByteArray("[]") << QStringList();
    }
    void testRun()
    {
        QFETCH(QString, script);
        QFETCH(QString, function);
        QFETCH(QByteArray, results);
        QFETCH(QStringList, messages);
        for (auto &message : messages) {
            // Texts without the placeholder, such as the one for the missing script, pass through
            // unchanged.
            message.replace(QLatin1String("%1"), QUrl::fromLocalFile(scriptPath(script)).toString());
        }

        const auto extractor = makeExtractor(script, function);
        ExtractorEngine engine;
        engine.setAdditionalExtractors({ extractor.get() });
        Test::MessageCapture capture;
        const auto extracted = extractText(engine, "some text");
        // The whole list is compared, so an unexpected extra message fails the row as well as a
        // missing one.
        QCOMPARE(capture.texts(), messages);
        QCOMPARE(Test::compactJson(extracted), Test::compactJson(Test::json(results.constData())));
    }

    // Chosen by their metadata, among the repository's extractors.
    void testTriggerNodes_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("results");
        QTest::addColumn<QString>("usedExtractor");

        // Three leaves match and "8other" doesn't, which gives three results in document order.
        // The names come from the leaves, while the description repeats the text and type of the
        // root: the script gets the root as its node and the leaf as its trigger.
        QTest::newRow("descendants") << QByteArray("7root|8ticket one|8other|8ticket two|8ticket three")
            << QByteArray("[{'@type':'Thing','description':'7root|8ticket one|8other|8ticket two|8ticket three application/x-trivaro-test-tree','name':'8ticket one'},"
                          "{'@type':'Thing','description':'7root|8ticket one|8other|8ticket two|8ticket three application/x-trivaro-test-tree','name':'8ticket two'},"
                          "{'@type':'Thing','description':'7root|8ticket one|8other|8ticket two|8ticket three application/x-trivaro-test-tree','name':'8ticket three'}]")
            << "tree-tickets";
        QTest::newRow("current only") << QByteArray("current text") << QByteArray("[{'@type':'Thing','description':'true','name':'current text'}]")
                                      << "text-current";
        QTest::newRow("no match") << QByteArray("7other|8plain") << QByteArray("[]") << QString();
    }
    void testTriggerNodes()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, results);
        ExtractorEngine engine;
        // No MIME type is passed, so the engine has to recognise trees and plain text from the
        // data itself.
        engine.setData(data);
        QCOMPARE(Test::compactJson(engine.extract()), Test::compactJson(Test::json(results.constData())));
        QTEST(engine.usedCustomExtractor(), "usedExtractor");
    }

    // A resource script is reported by its "qrc:" URL, also when the error names no file.
    void testErrorWithoutFileName()
    {
        Test::TestResourceBundle bundle;
        // Deleting fileName leaves an error that carries a line but no file. The expected message
        // must therefore get its URL from the extractor's script name.
        bundle.addFile(QStringLiteral("/trivaro-test/scripts/anonymous.js"),
            "function main() { var e = new Error('no file'); delete e.fileName; throw e; }");
        QVERIFY(bundle.registerBundle());
        auto extractor = makeExtractor(QString(), QStringLiteral("main"));
        // Set directly because makeExtractor() would put the test data directory in front of the
        // resource path.
        extractor->setScriptFileName(QStringLiteral(":/trivaro-test/scripts/anonymous.js"));
        ExtractorEngine engine;
        engine.setAdditionalExtractors({ extractor.get() });
        Test::MessageCapture capture;
        QCOMPARE(extractText(engine, "some text"), QJsonArray());
        QCOMPARE(capture.texts(), QStringList { "org.norvel.trivaro: JS ERROR: [qrc:/trivaro-test/scripts/anonymous.js]:1: Error: no file" });
    }

    void testContextDate()
    {
        const auto extractor = makeExtractor(QStringLiteral("results.js"), QStringLiteral("contextYear"));
        ExtractorEngine engine;
        engine.setAdditionalExtractors({ extractor.get() });
        engine.setContextDate(QDateTime({ 2023, 12, 20 }, { 12, 0 }));
        QCOMPARE(names(extractText(engine, "some text")), QStringList { "2023" });
        // The same engine gets a new date. The script must see 2024 now, so the date may not be
        // fixed when the script engine is created or the script is first loaded.
        engine.setContextDate(QDateTime({ 2024, 1, 10 }, { 12, 0 }));
        QCOMPARE(names(extractText(engine, "some text")), QStringList { "2024" });
    }

    void testEndlessLoop()
    {
        const auto loop = makeExtractor(QStringLiteral("results.js"), QStringLiteral("endlessLoop"));
        const auto plain = makeExtractor(QStringLiteral("results.js"), QStringLiteral("returnsObject"));
        ExtractorEngine engine;
        engine.setAdditionalExtractors({ loop.get() });
        QElapsedTimer timer;
        timer.start();
        // The line and the reason are left open because the interruption can hit any point of the
        // loop. The expectation must be set before the call, and QTest fails the test if the
        // message doesn't appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^JS ERROR: \\[file://.*/results\\.js\\]:\\d+: .+$")));
        QCOMPARE(extractText(engine, "some text"), QJsonArray());
        // The limit is one second; the missing 100 ms allow for a timer that fires slightly early.
        QVERIFY(timer.elapsed() >= 900);

        // The next call of the same engine has its own second.
        engine.setAdditionalExtractors({ plain.get() });
        QCOMPARE(names(extractText(engine, "some text")), QStringList { "one" });
    }

    void testLateExpiryInterruptsNothing()
    {
        const auto slow = makeExtractor(QStringLiteral("timing.js"), QStringLiteral("almostTooSlow"));
        const auto plain = makeExtractor(QStringLiteral("results.js"), QStringLiteral("returnsObject"));
        ExtractorEngine engine;
        // The second round makes a slow call follow a plain one on an engine that has already been
        // through both.
        for (int i = 0; i < 2; ++i) {
            // Whether the slow call makes it depends on the machine; the next one always does.
            engine.setAdditionalExtractors({ slow.get() });
            // Takes in the error that the slow call may or may not report, so that neither outcome
            // matters to the test.
            Test::MessageCapture capture;
            extractText(engine, "some text");
            engine.setAdditionalExtractors({ plain.get() });
            // A time limit of the previous call that runs out late must not interrupt this one.
            QCOMPARE(names(extractText(engine, "some text")), QStringList { "one" });
        }
    }

    // The outer call's second covers the nested calls: they neither restart nor stop it.
    void testNestedCallsShareTheTimeLimit_data()
    {
        QTest::addColumn<QString>("function");
        QTest::newRow("both halves slow") << "slowNested";
        QTest::newRow("loop after nesting") << "nestedThenLoop";
    }
    void testNestedCallsShareTheTimeLimit()
    {
        QFETCH(QString, function);
        const auto extractor = makeExtractor(QStringLiteral("timing.js"), function);
        ExtractorEngine engine;
        engine.setAdditionalExtractors({ extractor.get() });
        Test::MessageCapture capture;
        // Both functions go past the second as a whole, so the outer call must be interrupted and
        // return nothing, even if its nested calls stay within the limit.
        QCOMPARE(extractText(engine, "outer"), QJsonArray());
        QVERIFY(!capture.messages().isEmpty());
        // The number of messages is left open, but each has to be a script error and not, for
        // instance, a warning about an invalid result.
        for (const auto &message : capture.messages()) {
            QVERIFY2(message.text.startsWith(QLatin1String("JS ERROR: [")), qPrintable(message.text));
        }
    }

    // Every part of a document runs its own second; all of them together have a budget.
    void testExtractionTimeBudget()
    {
        // The leaf type makes the engine run the script once for each leaf of the tree below,
        // rather than once for the document.
        const auto loop = makeExtractor(QStringLiteral("results.js"), QStringLiteral("endlessLoop"), "application/x-trivaro-test-leaf");
        const auto plain = makeExtractor(QStringLiteral("results.js"), QStringLiteral("returnsObject"), "application/x-trivaro-test-leaf");
        ExtractorEngine engine;
        // In milliseconds. It must be set before extract() and lies below the five seconds that
        // five endless loops would take at one second each.
        Internal::setScriptTimeBudget(engine, 1500);
        engine.setAdditionalExtractors({ loop.get() });
        engine.setData("7root|8leaf one|8leaf two|8leaf three|8leaf four|8leaf five");
        Test::MessageCapture capture;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(engine.extract(), QJsonArray());
        // Well above the budget of 1.5 seconds, to leave room for slow machines, yet below the
        // five seconds of a run without a budget.
        QVERIFY(timer.elapsed() < 4000);
        // Several leaves are skipped, but the message must appear once per extraction and not once
        // per leaf.
        QCOMPARE(countMessages(capture, QStringLiteral("Script time of this extraction used up, skipping further script extractors")), 1);
        // A second and a half: two calls, or a third that gets the last few milliseconds.
        const auto messages = capture.messages();
        const auto interrupted = std::count_if(messages.begin(), messages.end(), [](const auto &message) {
            return message.text.startsWith(QLatin1String("JS ERROR: ["));
        });
        QVERIFY(interrupted >= 2 && interrupted <= 3);

        // The next extraction has a budget of its own.
        engine.setAdditionalExtractors({ plain.get() });
        engine.setData("8leaf");
        QCOMPARE(names(engine.extract()), QStringList { "one" });
    }

    void testResultElementLimit()
    {
        const auto extractor = makeExtractor(QStringLiteral("results.js"), QStringLiteral("manyResults"));
        ExtractorEngine engine;
        engine.setAdditionalExtractors({ extractor.get() });
        QTest::ignoreMessage(QtWarningMsg, "Script result of 5000 elements, keeping the first 1000");
        const auto results = extractText(engine, "many results");
        QCOMPARE(results.size(), 1000);
        // The names count from 0, so "999" as the last one shows that the first thousand elements
        // are kept, in order.
        QCOMPARE(results.last().toObject().value(QLatin1String("name")).toString(), QStringLiteral("999"));
    }

    void testNestingDepth()
    {
        const auto extractor = makeExtractor(QStringLiteral("nested.js"), QStringLiteral("recurse"));
        ExtractorEngine engine;
        engine.setAdditionalExtractors({ extractor.get() });
        // Set to something other than the default, so that the check below can tell whether the
        // hints survive a chain of nested calls that ends at the limit.
        engine.setHints(ExtractorEngine::KeepPlainCalendarEvents);
        Test::MessageCapture capture;
        QCOMPARE(names(extractText(engine, "again")), QStringList { "11" });
        QCOMPARE(capture.texts(), QStringList { "org.norvel.trivaro: Recursion depth limit reached, aborting" });
        QCOMPARE(engine.hints(), ExtractorEngine::Hints(ExtractorEngine::KeepPlainCalendarEvents));

        int depth = 0;
        // Follows the first child down from the root, as each nested extraction adds its document
        // below the node it was called from. The root itself isn't counted, so 11 means eleven
        // nested documents, the same number the script reports.
        for (auto node = engine.rootDocumentNode(); !node.childNodes().isEmpty(); node = node.childNodes().constFirst()) {
            ++depth;
        }
        QCOMPARE(depth, 11);
    }

    void testNestedExtractionCount()
    {
        const auto extractor = makeExtractor(QStringLiteral("nested.js"), QStringLiteral("fanOut"));
        ExtractorEngine engine;
        engine.setAdditionalExtractors({ extractor.get() });
        Test::MessageCapture capture;
        // The limit on nested extractions is 64 and counts siblings too, not just depth: here they
        // all become children of the root.
        QCOMPARE(names(extractText(engine, "fan out")), QStringList { "64" });
        QCOMPARE(engine.rootDocumentNode().childNodes().size(), 64);
        // Counted per top-level call.
        QCOMPARE(names(extractText(engine, "fan out")), QStringList { "64" });
        // One message for each of the two top-level calls. A counter that isn't reset would make
        // the second call return less than 64.
        QCOMPARE(countMessages(capture, QStringLiteral("Nested extraction limit reached, aborting")), 2);
    }

    void testNestedExtraction()
    {
        const auto extractor = makeExtractor(QStringLiteral("nested.js"), QStringLiteral("extractBothForms"));
        ExtractorEngine engine;
        engine.setAdditionalExtractors({ extractor.get() });
        // Other tests expand trees as well, and their entries would spoil the comparison below.
        expandHints.clear();
        const auto results = extractText(engine, "both forms");
        QCOMPARE(Test::compactJson(results),
            Test::compactJson(Test::json("[{'@type':'Thing','description':'text/plain plain text both forms','name':'application/x-trivaro-test-tree 1'}]")));
        // One entry means that the tree was expanded once, with the hint in force for the nested
        // call. The next check shows that the engine is back to no hints afterwards.
        QCOMPARE(expandHints, QVector<ExtractorEngine::Hints> { ExtractorEngine::ThoroughImageScan });
        QCOMPARE(engine.hints(), ExtractorEngine::Hints());

        // The nested documents stay in the tree after the extraction, as children of the node
        // whose script created them and in the order of the calls: first the tree, then the text.
        const auto children = engine.rootDocumentNode().childNodes();
        QCOMPARE(children.size(), 2);
        QCOMPARE(children.at(0).mimeType(), QStringLiteral("application/x-trivaro-test-tree"));
        QCOMPARE(children.at(1).content().toString(), QStringLiteral("plain text"));
        QCOMPARE(children.at(1).parent(), engine.rootDocumentNode());
    }

    // Both scripts have an entry point called main and run in the same engine. The name "outer
    // helper" in the result shows that the outer script still reaches its own helper, although the
    // inner one ran in between and contributed to the description.
    void testNestedCallKeepsOuterScript()
    {
        const auto outer = makeExtractor(QStringLiteral("outer.js"), QStringLiteral("main"));
        const auto inner = makeExtractor(QStringLiteral("inner.js"), QStringLiteral("main"));
        ExtractorEngine engine;
        engine.setAdditionalExtractors({ outer.get(), inner.get() });
        const auto results = extractText(engine, "outer");
        QCOMPARE(Test::compactJson(results), Test::compactJson(Test::json("[{'@type':'Thing','description':'outer inner helper','name':'outer helper'}]")));
    }

    void testContentStaysWithItsOwner()
    {
        // A QPointer becomes null when its object is deleted, which is what the checks below look
        // for. The object has no parent, the case in which a script engine could claim it.
        QPointer<QObject> content(new QObject);
        content->setObjectName(QStringLiteral("owned by the test"));
        const auto extractor = makeExtractor(QStringLiteral("results.js"), QStringLiteral("contentName"), "application/x-trivaro-test-object");
        {
            ExtractorEngine engine;
            engine.setAdditionalExtractors({ extractor.get() });
            engine.setContent(QVariant::fromValue(content.data()), u"application/x-trivaro-test-object");
            QCOMPARE(names(engine.extract()), QStringList { "owned by the test" });
            // The collector hands what it takes to the event loop.
            engine.scriptEngine()->collectGarbage();
            // No event loop runs in a test method, so pending deletions have to be delivered by
            // hand. Without this the check would pass even if the collector had claimed the
            // object.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(content);
        }
        // The engine is gone by now, and its script engine with it. That is a second moment at
        // which objects owned by scripts would be deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(content);
        // Still owned by the test, which has to delete it.
        delete content;
    }

    // Links end in null for scripts, and everything a script gets can be written as JSON.
    void testWalkAndStringify_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QByteArray>("mimeType");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("name");

        const QByteArray tree = "application/x-trivaro-test-tree";
        const QByteArray html = "text/html";
        const QByteArray page = "<html><body><p id='x'>Hi <b>there</b></p><br></body></html>";
        // The expected JSON has no link to the parent. A node that listed both its parent and its
        // children would form a cycle, which JSON.stringify() rejects.
        QTest::newRow("node with children") << "stringifyNode" << tree << QByteArray("7root|8leaf")
            << R"({"childNodes":[{"childNodes":[],"mimeType":"application/x-trivaro-test-leaf","result":[]}],"mimeType":"application/x-trivaro-test-tree","result":[]})";
        // A null node is still an object for the script, hence "{}", while the missing HTML
        // element below is a real null.
        QTest::newRow("null node") << "stringifyNullNode" << tree << QByteArray("7root|8leaf") << "{}";
        QTest::newRow("up from the root") << "walkToTop" << tree << QByteArray("7root|8leaf") << "2";
        // The page is pasted into the expected JSON string as it is. That works because it uses
        // single quotes; a double quote or a backslash in it would need escaping.
        QTest::newRow("html document") << "stringifyContent" << html << page
            << QString::fromLatin1(R"({"objectName":"","root":{"attributes":{},"content":"","name":"html"},"rawData":")" + page + R"("})");
        QTest::newRow("html element") << "stringifyElement" << html << page << R"({"attributes":{},"content":"","name":"body"})";
        QTest::newRow("missing element") << "stringifyMissingElement" << html << page << "null";
        // Level by level: br, the sibling of p, comes before b, the child of p.
        QTest::newRow("every element") << "walkElements" << html << page << "html body p br b";
    }
    void testWalkAndStringify()
    {
        QFETCH(QString, function);
        QFETCH(QByteArray, mimeType);
        QFETCH(QByteArray, data);
        const auto extractor = makeExtractor(QStringLiteral("walk.js"), function, mimeType.constData());
        ExtractorEngine engine;
        engine.setAdditionalExtractors({ extractor.get() });
        engine.setData(data, {}, QString::fromLatin1(mimeType));
        const auto results = engine.extract();
        // The caller's extractor comes first, before any of the repository's.
        QVERIFY(!results.isEmpty());
        // Just the first result is compared, since extractors of the repository may add their own
        // for the same document.
        QTEST(results.at(0).toObject().value(QLatin1String("name")).toString(), "name");
    }

    void testScriptEngine()
    {
        ExtractorEngine engine;
        const auto jsEngine = engine.scriptEngine();
        QVERIFY(jsEngine);
        // One script engine serves all calls, so state left in it by one script is there for the
        // next.
        QCOMPARE(engine.scriptEngine(), jsEngine);
        QCOMPARE(jsEngine->evaluate(QStringLiteral("JsonLd.newObject('Thing')['@type']")).toString(), QStringLiteral("Thing"));
        QVERIFY(jsEngine->evaluate(QStringLiteral("typeof ExtractorEngine.extract")).toString() == QLatin1String("function"));
        QVERIFY(jsEngine->evaluate(QStringLiteral("typeof console.log")).toString() == QLatin1String("function"));
        // The objects offered to scripts must survive a collection and the deletions it posts. The
        // same call as above is therefore repeated afterwards with another type.
        jsEngine->collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(jsEngine->evaluate(QStringLiteral("JsonLd.newObject('Place')['@type']")).toString(), QStringLiteral("Place"));
        // One byte, 0x61, fills two Base64 characters, "YQ", and is padded with two "=".
        QCOMPARE(jsEngine->evaluate(QStringLiteral("ByteArray.toBase64('a')")).toString(), QStringLiteral("YQ=="));
        // A null argument must give an empty string. A returned null or undefined would read
        // "null" or "undefined" here, and an error would give its message.
        QCOMPARE(jsEngine->evaluate(QStringLiteral("Barcode.decodeQR(null)")).toString(), QString());
    }
};

QTEST_GUILESS_MAIN(ScriptExtractorTest)

#include "scriptextractortest.moc"
