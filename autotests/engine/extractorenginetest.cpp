/*
 * Runs the extraction engine on a tiny text format and checks which results come out, in which
 * order, with which date and from which extractor. "7root|8first|8second" becomes a root node with
 * two leaves; the processors give each node a Thing named after its text, and an extractor that
 * finds something replaces the results of its node. The processors and one repository extractor
 * are registered by static objects, so the engines in all tests see them. The expansion counter
 * and that extractor's list of visited nodes outlive a single test and are reset before they are
 * compared.
 */
#include "engine/abstractextractor.h"
#include "engine/extractordocumentnode.h"
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractordocumentprocessor.h"
#include "engine/extractorengine.h"
#include "engine/extractorengine_p.h"
#include "engine/extractorregistrar_p.h"
#include "engine/extractorrepository.h"
#include "engine/processorregistrar_p.h"

#include "support/jsonfixture.h"
#include "support/messagecapture.h"
#include "support/treeprocessor.h"

#include <QDateTime>
#include <QJsonObject>
#include <QTest>

using namespace Trivaro;

namespace {
// Adds up over all engines in the program, so a test has to set it to 0 before it counts.
int expandCount = 0;

QJsonObject thing(const QString &name)
{
    return QJsonObject { { QStringLiteral("@type"), QStringLiteral("Thing") }, { QStringLiteral("name"), name } };
}
}

// "7root|8child|8child": finds a Thing named after its part before the first "|", without the
// leading digit, and counts the expansions.
class TreeProcessor : public Test::TreeProcessor
{
public:
    // Only counts the call; the children are made by the base class.
    void expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const override
    {
        ++expandCount;
        Test::TreeProcessor::expand(node, engine);
    }
    void addOwnResults(ExtractorDocumentNode &node, const ExtractorEngine *) const override
    {
        // For "7root|8first", section() takes the text before the first bar, "7root", and mid(1)
        // drops the digit, leaving "root". Without a bar the whole text is taken.
        node.addResult(QJsonArray { thing(node.content().toString().section(QLatin1Char('|'), 0, 0).mid(1)) });
    }
};

// "8name": a leaf that finds a Thing of that name.
using LeafProcessor = Test::LeafProcessor<TreeProcessor>;

// The constructors of these static objects do the registering, before main() creates any engine.
// testContentAndMove() uses the leaf's MIME type to set content directly.
static const Internal::ProcessorRegistrar<TreeProcessor> treeRegistration(QStringLiteral("application/x-trivaro-test-tree"));
static const Internal::ProcessorRegistrar<LeafProcessor> leafRegistration(QStringLiteral("application/x-trivaro-test-leaf"));

// Finds its results in nodes whose content starts with its trigger, on nodes of any kind, and
// records the nodes it was asked about.
class TestExtractor : public AbstractExtractor
{
public:
    TestExtractor(const char *name, const char *trigger, QJsonArray result)
        : m_name(QString::fromLatin1(name))
        , m_trigger(QString::fromLatin1(trigger))
        , m_result(std::move(result))
    { }

    QString name() const override { return m_name; }
    // Matches a prefix: "7root" fits the root's whole content "7root|8first", and "8repo" also
    // fits "8repository".
    bool canHandle(const ExtractorDocumentNode &node) const override { return node.content().toString().startsWith(m_trigger); }
    ExtractorResult extract(const ExtractorDocumentNode &node, const ExtractorEngine *) const override
    {
        // Noted before the trigger is looked at, so the list also holds nodes in which nothing is
        // found.
        visited.push_back(node.content().toString());
        contextDates.push_back(node.contextDateTime());
        // The engine runs the caller's extractors without regard to canHandle(), so the trigger
        // has to be checked here again.
        return canHandle(node) ? m_result : QJsonArray();
    }

    // Mutable because extract() is const. Both lists grow together, so an index means the same
    // visit in each, in the order of the visits.
    mutable QStringList visited;
    mutable QVector<QDateTime> contextDates;

private:
    QString m_name;
    QString m_trigger;
    QJsonArray m_result;
};

// In the repository: applies to leaves whose content begins with "8repo".
class RepositoryTestExtractor : public TestExtractor
{
public:
    RepositoryTestExtractor()
        : TestExtractor("m-repository", "8repo", QJsonArray { thing(QStringLiteral("from the repository")) })
    { }
};
// Affects the whole program: a leaf starting with "8repo" gets this extractor's result in other
// tests too, so their data has to avoid that prefix.
static const Internal::ExtractorRegistrar<RepositoryTestExtractor> extractorRegistration;

// Keeps the order of the results. An item that is not an object yields its own text, and an object
// without a name an empty string.
static QStringList names(const QJsonArray &results)
{
    QStringList result;
    for (const auto &value : results) {
        result.push_back(value.isObject() ? value.toObject().value(QLatin1String("name")).toString() : value.toString());
    }
    return result;
}

class ExtractorEngineTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testReduction()
    {
        ExtractorEngine engine;
        engine.setData("7root|8first|8second");
        // The results of the children are gathered first, and the root then adds its own, so
        // "root" comes last.
        QCOMPARE(names(engine.extract()), (QStringList { "first", "second", "root" }));
        QVERIFY(engine.usedCustomExtractor().isEmpty());
        QCOMPARE(engine.rootDocumentNode().childNodes().size(), 2);
        QCOMPARE(engine.rootDocumentNode().mimeType(), QStringLiteral("application/x-trivaro-test-tree"));
    }

    void testExtractorResultsReplace_data()
    {
        QTest::addColumn<QStringList>("extractors");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QString>("usedExtractor");

        QTest::newRow("on the root") << QStringList { "b-root" } << QStringList { "b" } << "b-root";
        // Given as c, b but run as b, c. Both find something on the same node, so their results
        // are joined, and the extractor named is the last one that found anything.
        QTest::newRow("two, by name") << QStringList { "c-root", "b-root" } << QStringList { "b", "c" } << "c-root";
        // Only the first leaf's result is replaced by "a"; the second leaf and the root keep
        // theirs.
        QTest::newRow("on a child") << QStringList { "a-first" } << QStringList { "a", "second", "root" } << "a-first";
        // The root's extractor replaces all that was gathered from below, including the "a" found
        // on the child.
        QTest::newRow("child and root") << QStringList { "a-first", "b-root" } << QStringList { "b" } << "b-root";
        // An extractor that finds nothing leaves the processor's results in place and is not named
        // as used.
        QTest::newRow("nothing found") << QStringList { "d-none" } << QStringList { "first", "second", "root" } << QString();
    }
    void testExtractorResultsReplace()
    {
        QFETCH(QStringList, extractors);
        TestExtractor bRoot("b-root", "7root", QJsonArray { thing(QStringLiteral("b")) });
        TestExtractor cRoot("c-root", "7root", QJsonArray { thing(QStringLiteral("c")) });
        TestExtractor aFirst("a-first", "8first", QJsonArray { thing(QStringLiteral("a")) });
        TestExtractor dNone("d-none", "nothing", QJsonArray { thing(QStringLiteral("d")) });
        std::vector<const AbstractExtractor *> list;
        // The outer loop goes over the names in the row, so the engine gets the extractors in the
        // row's order. The row "two, by name" depends on that.
        for (const auto &name : extractors) {
            for (const TestExtractor *extractor : { &bRoot, &cRoot, &aFirst, &dNone }) {
                if (extractor->name() == name) {
                    list.push_back(extractor);
                }
            }
        }

        // The engine is given plain pointers, so it is declared after the extractors and destroyed
        // before them.
        ExtractorEngine engine;
        engine.setAdditionalExtractors(std::move(list));
        engine.setData("7root|8first|8second");
        QTEST(names(engine.extract()), "results");
        QTEST(engine.usedCustomExtractor(), "usedExtractor");
    }

    void testAdditionalExtractorsRunEverywhere()
    {
        TestExtractor extractor("x", "nothing", {});
        ExtractorEngine engine;
        // Given twice, run once per node.
        engine.setAdditionalExtractors({ &extractor, &extractor });
        engine.setData("7root|8first|8second");
        engine.extract();
        // Leaves are visited before their parent. All three nodes appear although the trigger fits
        // none of them.
        QCOMPARE(extractor.visited, (QStringList { "8first", "8second", "7root|8first|8second" }));
    }

    void testRepositoryExtractors()
    {
        ExtractorRepository repository;
        // The cast gives access to the list of visited nodes. This is the same object that the
        // engines below run, so what they do shows up in it.
        const auto fromRepository = dynamic_cast<const TestExtractor *>(repository.extractorByName(u"m-repository"));
        QVERIFY(fromRepository);
        // Engines in earlier tests may have run the same object and left entries behind.
        fromRepository->visited.clear();
        // Sorts between the caller's two by name.
        TestExtractor early("a-early", "8repo", QJsonArray { thing(QStringLiteral("early")) });
        TestExtractor late("z-late", "8repo", QJsonArray { thing(QStringLiteral("late")) });

        ExtractorEngine engine;
        // Passed in an order that is not sorted by name, so the expected results can only come
        // from sorting.
        engine.setAdditionalExtractors({ &late, fromRepository, &early });
        engine.setData("7root|8repo|8other");
        // All three extractors find something in "8repo", and their joined results replace the
        // leaf's own "repo". "other" and "root" come from the processors.
        QCOMPARE(names(engine.extract()), (QStringList { "early", "from the repository", "late", "other", "root" }));
        QCOMPARE(engine.usedCustomExtractor(), QStringLiteral("z-late"));
        // Given by the caller too, it still runs once per node; as the caller's, on every node.
        QCOMPARE(fromRepository->visited, (QStringList { "8repo", "8other", "7root|8repo|8other" }));

        // Without the caller, only where it applies.
        fromRepository->visited.clear();
        ExtractorEngine plain;
        plain.setData("7root|8repo|8other");
        QCOMPARE(names(plain.extract()), (QStringList { "from the repository", "other", "root" }));
        // Here canHandle() decides, and of the three nodes only "8repo" passes.
        QCOMPARE(fromRepository->visited, QStringList { "8repo" });
    }

    // A restriction to named extractors holds for the document itself; what is found inside it
    // runs every extractor that applies.
    void testRestrictedRepositoryExtractors_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("results");
        QTest::newRow("inside the document") << QByteArray("7root|8repo|8other") << QStringList { "from the repository", "other", "root" };
        // The document is a single leaf. Its content fits the repository extractor's trigger, but
        // the restriction keeps that extractor out, so the leaf's own result stays.
        QTest::newRow("the document itself") << QByteArray("8repository") << QStringList { "repository" };
    }
    void testRestrictedRepositoryExtractors()
    {
        QFETCH(QByteArray, data);
        ExtractorEngine engine;
        // The empty list names no extractor, so none from the repository may run on the document
        // itself.
        Internal::restrictRepositoryExtractors(engine, {});
        engine.setData(data);
        QTEST(names(engine.extract()), "results");
    }

    void testModifiedTime()
    {
        const QDateTime contextDate(QDate(2024, 1, 2), QTime(10, 0), Qt::UTC);
        auto stamped = thing(QStringLiteral("stamped"));
        stamped.insert(QStringLiteral("modifiedTime"), QStringLiteral("2023-05-06T07:08:09"));
        // One item for each case: an object without a time gets the context date, one with a time
        // keeps it, and a plain string passes through unchanged.
        TestExtractor extractor("x", "7root", QJsonArray { thing(QStringLiteral("plain")), stamped, QStringLiteral("not an object") });

        ExtractorEngine engine;
        engine.setAdditionalExtractors({ &extractor });
        engine.setContextDate(contextDate);
        engine.setData("7root|8first");
        const auto result = engine.extract();
        QCOMPARE(Test::compactJson(result),
            Test::compactJson(Test::json("[{'@type': 'Thing', 'name': 'plain', 'modifiedTime': '2024-01-02T10:00:00Z'},"
                                         " {'@type': 'Thing', 'name': 'stamped', 'modifiedTime': '2023-05-06T07:08:09'},"
                                         " 'not an object']")));
        // Every node inherits the date: the child's result was stamped as well.
        QCOMPARE(extractor.contextDates, (QVector<QDateTime> { contextDate, contextDate }));
        // The root's extractor has replaced what came up from the child, so the child's stamped
        // result can only be seen on its own node.
        QCOMPARE(engine.rootDocumentNode().childNodes().at(0).jsonLdResult().at(0).toObject().value(QLatin1String("modifiedTime")).toString(),
            QStringLiteral("2024-01-02T10:00:00Z"));

        // Without a context date there is nothing to stamp, and the key must be absent rather than
        // empty.
        ExtractorEngine undated;
        undated.setData("7root|8first");
        const auto undatedResult = undated.extract();
        QCOMPARE(undatedResult.size(), 2);
        for (const auto &value : undatedResult) {
            QVERIFY(!value.toObject().contains(QLatin1String("modifiedTime")));
        }
    }

    void testContext()
    {
        const QDateTime contextDate(QDate(2024, 1, 2), QTime(10, 0));
        TestExtractor extractor("x", "nothing", {});
        ExtractorEngine engine;
        engine.setAdditionalExtractors({ &extractor });

        // Replacing the context drops its date.
        engine.setContextDate(contextDate);
        engine.setContext(QStringLiteral("the e-mail"), u"text/plain");
        engine.setData("8leaf");
        engine.extract();
        QCOMPARE(extractor.contextDates, QVector<QDateTime> { QDateTime() });
        // The context is the parent of the document's root node, which is how the nodes below come
        // to inherit from it.
        QCOMPARE(engine.rootDocumentNode().parent().content().toString(), QStringLiteral("the e-mail"));

        // Now the date is set after the context, so it holds for the next document.
        engine.setContextDate(contextDate);
        engine.setData("8leaf");
        engine.extract();
        QCOMPARE(extractor.contextDates.last(), contextDate);

        // clear() drops document, context and date.
        engine.clear();
        QVERIFY(engine.rootDocumentNode().isNull());
        QVERIFY(engine.extract().isEmpty());
        engine.setData("8leaf");
        engine.extract();
        // The extractor given before clear() is still run: its last visit has an invalid date,
        // where without a new visit it would still be the context date.
        QCOMPARE(extractor.contextDates.last(), QDateTime());
    }

    void testUnrecognisedInput()
    {
        ExtractorEngine engine;
        // The leading digit alone is not enough to be taken for a tree, so the root node stays
        // null and extract() returns an empty array.
        engine.setData("7abc");
        QVERIFY(engine.rootDocumentNode().isNull());
        QVERIFY(engine.extract().isEmpty());
        QVERIFY(engine.usedCustomExtractor().isEmpty());

        engine.setContent(QVariant(42), u"application/x-unknown");
        QVERIFY(engine.extract().isEmpty());
    }

    void testExtractTwice()
    {
        TestExtractor extractor("x", "8second", QJsonArray { thing(QStringLiteral("found")) });
        ExtractorEngine engine;
        engine.setAdditionalExtractors({ &extractor });
        engine.setData("7root|8first|8second");
        // Reset here because earlier tests have expanded trees as well.
        expandCount = 0;
        const auto first = engine.extract();
        // Just the root counts; the two leaves add nothing.
        QCOMPARE(expandCount, 1);
        // Walked again with the same results, not doubled, and without expanding again.
        QCOMPARE(engine.extract(), first);
        QCOMPARE(expandCount, 1);
        QCOMPARE(engine.rootDocumentNode().childNodes().size(), 2);
        QCOMPARE(engine.usedCustomExtractor(), QStringLiteral("x"));

        // A new context date is stamped on the results found anew.
        engine.setContextDate(QDateTime(QDate(2024, 1, 2), QTime(10, 0), Qt::UTC));
        QCOMPARE(engine.extract().at(0).toObject().value(QLatin1String("modifiedTime")).toString(), QStringLiteral("2024-01-02T10:00:00Z"));
    }

    // One extraction makes a bounded number of nodes, whichever processors make them; what
    // was found before the limit stays.
    void testNodeLimit()
    {
        QByteArray data = "7root";
        // Makes 50 leaves more than the limit of 10,000.
        for (int i = 0; i < 10'050; ++i) {
            data += "|8leaf";
        }
        ExtractorEngine engine;
        engine.setData(data);
        // Has to exist before extract(), which is where the warning is logged. It comes once, not
        // once for each of the 50 skipped leaves.
        Test::MessageCapture capture;
        const auto results = engine.extract();
        QCOMPARE(capture.texts(), QStringList { QStringLiteral("org.norvel.trivaro: Document holds more than 10000 nodes, skipping the rest") });
        QCOMPARE(engine.rootDocumentNode().childNodes().size(), 10'000);
        // One result from each of the 10,000 kept leaves and one from the root, which does not use
        // up any of the limit itself.
        QCOMPARE(results.size(), 10'001);

        // The next document has a budget of its own.
        engine.setData("7root|8first|8second");
        QCOMPARE(names(engine.extract()), (QStringList { "first", "second", "root" }));
    }

    void testContentAndMove()
    {
        ExtractorEngine engine;
        // Content set this way is already parsed, so the MIME type passed along picks the
        // processor.
        engine.setContent(QStringLiteral("8parsed"), u"application/x-trivaro-test-leaf");
        ExtractorEngine moved(std::move(engine));
        QCOMPARE(names(moved.extract()), QStringList { "parsed" });
        // The moved-to engine must bring along its helpers as well as the document.
        QVERIFY(moved.documentNodeFactory());
        QVERIFY(moved.barcodeDecoder());
        QCOMPARE(moved.extractorRepository()->extractorByName(u"m-repository")->name(), QStringLiteral("m-repository"));

        ExtractorEngine assigned;
        assigned = std::move(moved);
        assigned.setHints(ExtractorEngine::ThoroughImageScan);
        QCOMPARE(assigned.hints(), ExtractorEngine::Hints(ExtractorEngine::ThoroughImageScan));
        // The document survives a second move and a change of hints after it was set.
        QCOMPARE(names(assigned.extract()), QStringList { "parsed" });
    }

    void testJsonLdDocument()
    {
        ExtractorEngine engine;
        engine.setContextDate(QDateTime(QDate(2024, 1, 2), QTime(10, 0), Qt::UTC));
        // The spaces in front must not stop the text from being recognised as JSON-LD. The single
        // object comes back as an array with one item, stamped like any other result.
        engine.setData("  {\"@type\": \"TrainReservation\", \"reservationNumber\": \"XYZ\"}");
        QCOMPARE(engine.rootDocumentNode().mimeType(), QStringLiteral("application/ld+json"));
        QCOMPARE(Test::compactJson(engine.extract()),
            Test::compactJson(Test::json("[{'@type': 'TrainReservation', 'reservationNumber': 'XYZ', 'modifiedTime': '2024-01-02T10:00:00Z'}]")));
    }
};

QTEST_GUILESS_MAIN(ExtractorEngineTest)

#include "extractorenginetest.moc"
