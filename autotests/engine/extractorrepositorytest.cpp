/*
 * Tests how the ExtractorRepository finds extractor definitions in search directories, Qt
 * resources and compiled-in registrations, which of them it refuses and with what message, and how
 * it names, looks up, selects and writes them. The fixtures are written to a temporary directory
 * and loaded once by initTestCase. What is loaded is shared between repository objects: the
 * helpers create temporary ones and see what another object has loaded. A test that changes the
 * search paths or resources therefore has to end with reloadFixtures(), or the tests after it find
 * other extractors.
 */
#include "engine/abstractextractor.h"
#include "engine/extractordocumentnode.h"
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractorfilter.h"
#include "engine/extractorengine.h"
#include "engine/extractorregistrar_p.h"
#include "engine/extractorrepository.h"
#include "engine/scriptextractor.h"

#include "support/jsonfixture.h"
#include "support/messagecapture.h"
#include "support/testresourcebundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Trivaro;

// Stands in for the extractors compiled into the library.
class CompiledInTestExtractor : public AbstractExtractor
{
public:
    // The same name as the fixture "<Compiled In>.json", so that the two compete for it.
    QString name() const override { return QStringLiteral("<Compiled In>"); }
    // Accepts no node, so this extractor shows up in lists of names but is not selected for a
    // document.
    bool canHandle(const ExtractorDocumentNode &) const override { return false; }
    ExtractorResult extract(const ExtractorDocumentNode &, const ExtractorEngine *) const override { return {}; }
};
// Constructed before main() runs, so the extractor is there when the first repository loads.
static const Internal::ExtractorRegistrar<CompiledInTestExtractor> registration;

// "Ticket" is matched with its capital letter: "Your Ticket" fits, "Your booking" does not.
static const char textFilter[] = "[{'mimeType': 'text/plain', 'match': 'Ticket'}]";

class ExtractorRepositoryTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_first;
    QString m_second;
    ExtractorDocumentNodeFactory m_factory;

    // Creates missing directories on the way and writes the bytes as they are, which the
    // deliberately broken JSON files need. A failing QVERIFY marks the test as failed but returns
    // only from this helper, so the caller goes on.
    void write(const QString &path, const QByteArray &content)
    {
        QFile file(m_dir.filePath(path));
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QVERIFY(file.open(QFile::WriteOnly));
        file.write(content);
    }
    // Written in the fixture notation of Test::json, with ' for ".
    void writeDefinition(const QString &path, const QByteArray &definition)
    {
        // Parsing and writing again turns the quotes into proper JSON, so a definition passed here
        // has to be well-formed in the fixture notation.
        write(path, Test::compactJson(Test::json(definition.constData())));
    }
    // The text in more is put in unchanged before the closing brace, so it has to start with a
    // comma, as in ", 'script': 'single.js'".
    static QByteArray definition(const char *mimeType, const char *filter, const QByteArray &more = {})
    {
        return QByteArray("{'mimeType': '") + mimeType + "', 'filter': " + filter + more + "}";
    }

    // Keeps the order of the repository, so that testNames() also checks the sorting.
    QStringList names() const
    {
        QStringList result;
        for (const auto &extractor : ExtractorRepository().extractors()) {
            result.push_back(extractor->name());
        }
        return result;
    }

    // Returns null for an unknown name and also for an extractor that is not a script, such as a
    // compiled-in one. The pointer is used after the temporary repository is gone; look it up
    // again after a reload().
    const ScriptExtractor *scriptExtractor(const char *name) const
    {
        return dynamic_cast<const ScriptExtractor *>(ExtractorRepository().extractorByName(QString::fromLatin1(name)));
    }

    // Sets the paths on a local object, yet repositories created later see the outcome. The order
    // counts: m_first comes before m_second.
    void reloadFixtures()
    {
        ExtractorRepository repository;
        repository.setAdditionalSearchPaths({ m_first, m_second });
        repository.reload();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_first = m_dir.filePath(QStringLiteral("first"));
        m_second = m_dir.filePath(QStringLiteral("second"));

        const auto plain = definition("text/plain", textFilter);
        // A file with a single object gives an extractor named after the file.
        writeDefinition(QStringLiteral("first/single.json"), definition("text/plain", textFilter, ", 'script': 'single.js'"));
        write(QStringLiteral("first/single.js"), "function main() {}");
        // An array with one definition is named like a single object, "one" and not "one:0". The
        // array of two in the next file gives "two:0" and "two:1".
        writeDefinition(QStringLiteral("first/one.json"), "[" + definition("text/plain", textFilter, ", 'function': 'parse'") + "]");
        writeDefinition(QStringLiteral("first/two.json"),
            "[" + definition("text/plain", textFilter) + "," + definition("application/octet-stream", "[{'mimeType': 'application/octet-stream', 'match': 'x'}]") + "]");
        // The name ends at the first dot, so this one becomes "dotted".
        writeDefinition(QStringLiteral("first/dotted.name.json"), plain);
        // This file and the next two are expected to be passed over without a message: the suffix
        // has to be .json in lower case, and subdirectories are not searched for definitions.
        writeDefinition(QStringLiteral("first/upper.JSON"), plain);
        writeDefinition(QStringLiteral("first/notjson.js"), plain);
        writeDefinition(QStringLiteral("first/sub/inner.json"), plain);
        // Cut off in the middle of an object. It goes through write(), because writeDefinition()
        // has to parse its input.
        write(QStringLiteral("first/broken.json"), "{ \"mimeType\": ");
        write(QStringLiteral("first/string.json"), "\"text/plain\"");
        writeDefinition(QStringLiteral("first/badregex.json"), definition("text/plain", "[{'mimeType': 'text/plain', 'match': '(unclosed'}]"));
        writeDefinition(QStringLiteral("first/nomime.json"), "{'filter': " + QByteArray(textFilter) + "}");
        writeDefinition(QStringLiteral("first/nofilter.json"), definition("text/plain", "[]"));
        writeDefinition(QStringLiteral("first/missingscript.json"), definition("text/plain", textFilter, ", 'script': 'missing.js'"));
        // Lies one level above the extractor directory. The next three definitions try to reach it
        // by a relative path, an absolute path and a symbolic link.
        write(QStringLiteral("outside.js"), "function main() {}");
        writeDefinition(QStringLiteral("first/escape.json"), definition("text/plain", textFilter, ", 'script': '../outside.js'"));
        writeDefinition(QStringLiteral("first/absolute.json"),
            definition("text/plain", textFilter, ", 'script': '" + m_dir.filePath(QStringLiteral("outside.js")).toUtf8() + "'"));
        // By its name the link lies inside the directory; only resolving it shows that the target
        // is outside.
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("outside.js")), m_dir.filePath(QStringLiteral("first/link.js"))));
        writeDefinition(QStringLiteral("first/symlink.json"), definition("text/plain", textFilter, ", 'script': 'link.js'"));
        // A script in a subdirectory still lies within the extractor directory and is accepted,
        // unlike a definition in one.
        write(QStringLiteral("first/scripts/nested.js"), "function main() {}");
        writeDefinition(QStringLiteral("first/nested.json"), definition("text/plain", textFilter, ", 'script': 'scripts/nested.js'"));
        writeDefinition(QStringLiteral("first/<Compiled In>.json"), plain);
        // The same file name in both search directories, to show which of them wins.
        writeDefinition(QStringLiteral("first/both.json"), plain);
        writeDefinition(QStringLiteral("second/both.json"), plain);
        // The C++ literal halves the four backslashes and the JSON parser halves them again, which
        // leaves the expression ^\x01: the data has to begin with the byte 1.
        writeDefinition(QStringLiteral("second/binary.json"), definition("application/octet-stream", "[{'mimeType': 'application/octet-stream', 'match': '^\\\\x01'}]"));
        writeDefinition(QStringLiteral("second/any.json"), definition("text/plain", "[{'mimeType': 'text/plain', 'match': '.'}]"));

        // Debug output is switched on so that the capture gets the debug messages of the category
        // as well. The capture has to exist before the fixtures are loaded.
        QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.debug=true"));
        Test::MessageCapture capture;
        reloadFixtures();
        QLoggingCategory::setFilterRules(QString());

        // Every failure names its file; in file order, as they are read.
        const QString first = QFileInfo(m_first).canonicalFilePath() + QLatin1Char('/');
        // A definition refused for its script or its expression gives two messages, the reason and
        // then the file; one without a filter or MIME type gives only the second. Files that do
        // not parse are named by the search path as it was set, the others by their canonical
        // path, which differs where the temporary directory is reached through a link.
        const QStringList expected = {
            QStringLiteral("org.norvel.trivaro: Script file name refused: \"") + m_dir.filePath(QStringLiteral("outside.js")) + QLatin1Char('"'),
            QStringLiteral("org.norvel.trivaro: failed to load extractor: \"") + first + QStringLiteral("absolute.json\""),
            QStringLiteral("org.norvel.trivaro: invalid filter expression: \"") + first + QStringLiteral("badregex.json\""),
            QStringLiteral("org.norvel.trivaro: failed to load extractor: \"") + first + QStringLiteral("badregex.json\""),
            QStringLiteral("org.norvel.trivaro: Extractor loading error: \"") + m_first + QStringLiteral("/broken.json\" \"unterminated object\""),
            QStringLiteral("org.norvel.trivaro: Script file name refused: \"../outside.js\""),
            QStringLiteral("org.norvel.trivaro: failed to load extractor: \"") + first + QStringLiteral("escape.json\""),
            QStringLiteral("org.norvel.trivaro: Script file not found: \"") + first + QStringLiteral("missing.js\""),
            QStringLiteral("org.norvel.trivaro: failed to load extractor: \"") + first + QStringLiteral("missingscript.json\""),
            QStringLiteral("org.norvel.trivaro: failed to load extractor: \"") + first + QStringLiteral("nofilter.json\""),
            QStringLiteral("org.norvel.trivaro: failed to load extractor: \"") + first + QStringLiteral("nomime.json\""),
            // Qt's JSON parser takes only an object or an array for a document.
            QStringLiteral("org.norvel.trivaro: Extractor loading error: \"") + m_first + QStringLiteral("/string.json\" \"illegal value\""),
            QStringLiteral("org.norvel.trivaro: Script file outside the extractor directory: \"") + first + QStringLiteral("link.js\""),
            QStringLiteral("org.norvel.trivaro: failed to load extractor: \"") + first + QStringLiteral("symlink.json\""),
        };
        // Comparing the whole list also shows that the files passed over and those that lose to an
        // equal name cause no message.
        QCOMPARE(capture.texts(), expected);
    }

    void testNames()
    {
        // Sorted by name; the compiled-in extractor keeps its name from the script's. The
        // library's own compiled-in extractors and built-in scripts come along.
        const QStringList expected = { QStringLiteral("<ActivityPub>"), QStringLiteral("<Compiled In>"),
            QStringLiteral("<Generic PDF Boarding Pass>"), QStringLiteral("any"), QStringLiteral("binary"),
            QStringLiteral("both"), QStringLiteral("dotted"), QStringLiteral("era-elb"), QStringLiteral("era-ssb"),
            QStringLiteral("nested"), QStringLiteral("one"),
            QStringLiteral("single"), QStringLiteral("two:0"), QStringLiteral("two:1") };
        // The exact list also proves what is missing: the files passed over, the nine refused
        // definitions and a second "both". An extractor added to the library has to be added here
        // too.
        QCOMPARE(names(), expected);
        // Looking the name up gives the compiled-in extractor and not the script loaded from the
        // file of that name.
        QVERIFY(!dynamic_cast<const ScriptExtractor *>(ExtractorRepository().extractorByName(u"<Compiled In>")));
    }

    void testDefinitions()
    {
        const QString first = QFileInfo(m_first).canonicalFilePath();
        // The earlier search directory wins.
        QCOMPARE(scriptExtractor("both")->fileName(), first + QLatin1String("/both.json"));

        const auto single = scriptExtractor("single");
        QCOMPARE(single->mimeType(), QStringLiteral("text/plain"));
        // The definition says just 'single.js'; the name is resolved against the directory of the
        // definition.
        QCOMPARE(single->scriptFileName(), first + QLatin1String("/single.js"));
        // The definition names no function, so this is the default.
        QCOMPARE(single->scriptFunction(), QStringLiteral("main"));
        QCOMPARE(single->filters().size(), 1u);
        QCOMPARE(single->filters().front().pattern(), QStringLiteral("Ticket"));

        QCOMPARE(scriptExtractor("one")->scriptFunction(), QStringLiteral("parse"));
        QCOMPARE(scriptExtractor("two:1")->mimeType(), QStringLiteral("application/octet-stream"));
        QCOMPARE(scriptExtractor("nested")->scriptFileName(), first + QLatin1String("/scripts/nested.js"));
        // A definition without a script loads; it fails only when run.
        QVERIFY(scriptExtractor("dotted")->scriptFileName().isEmpty());
    }

    void testExtractorByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("plain") << "single" << true;
        QTest::newRow("indexed") << "two:0" << true;
        // With more than one definition in the file, the name without an index belongs to none of
        // them.
        QTest::newRow("file name of indexed") << "two" << false;
        QTest::newRow("letter case") << "Single" << false;
        QTest::newRow("prefix") << "sing" << false;
        QTest::newRow("empty") << QString() << false;
    }
    void testExtractorByName()
    {
        QFETCH(QString, name);
        const auto extractor = ExtractorRepository().extractorByName(name);
        QTEST(extractor != nullptr, "found");
        if (extractor) {
            QCOMPARE(extractor->name(), name);
        }
    }

    // Both the type and the filters have to fit, and the expected names are in alphabetical order.
    void testExtractorsForNode_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QStringList>("extractors");
        QTest::newRow("text with Ticket") << QByteArray("Your Ticket") << "text/plain"
                                          << QStringList { "any", "both", "dotted", "nested", "one", "single", "two:0" };
        // Without "Ticket" in the text only the filter "." of "any" is left.
        QTest::newRow("other text") << QByteArray("Your booking") << "text/plain" << QStringList { "any" };
        // The data begins with the byte 1, as "binary" asks, and contains an x, as "two:1" asks.
        QTest::newRow("binary") << QByteArray("\x01\x02xyz") << "application/octet-stream" << QStringList { "binary", "two:1" };
        // Begins with the byte 2 and has no x, so both binary filters fail. The g also ends the
        // escape before it, since it is no hexadecimal digit.
        QTest::newRow("binary without match") << QByteArray("\x02\x02ghi") << "application/octet-stream" << QStringList();
    }
    void testExtractorsForNode()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, mimeType);
        QFETCH(QStringList, extractors);
        // The MIME type is given along with the data, so the rows decide which extractors come
        // into question.
        const auto node = m_factory.createNode(data, {}, mimeType);
        QVERIFY(!node.isNull());
        std::vector<const AbstractExtractor *> list;
        ExtractorRepository().extractorsForNode(node, list);
        QStringList result;
        for (const auto extractor : list) {
            result.push_back(extractor->name());
        }
        QCOMPARE(result, extractors);
    }

    void testExtractorsForNodeKeepsList()
    {
        ExtractorRepository repository;
        const auto node = m_factory.createNode(QByteArray("Your Ticket"), {}, u"text/plain");
        const auto single = repository.extractorByName(u"single");
        const auto compiledIn = repository.extractorByName(u"<Compiled In>");
        // The list starts out in name order, with one extractor that does not accept the node and
        // one that does. Seven extractors match "Your Ticket"; single is one of them and is
        // already there, so six are added to the two, which makes eight.
        std::vector<const AbstractExtractor *> list { compiledIn, single };
        repository.extractorsForNode(node, list);
        // Inserted in name order, each once, and what was there stays.
        QCOMPARE(list.size(), 8u);
        QCOMPARE(list.front(), compiledIn);
        QCOMPARE(std::count(list.begin(), list.end(), single), 1);
        QVERIFY(std::is_sorted(list.begin(), list.end(), [](auto lhs, auto rhs) { return lhs->name() < rhs->name(); }));

        list.clear();
        // A null node adds nothing.
        repository.extractorsForNode(ExtractorDocumentNode(), list);
        QVERIFY(list.empty());
    }

    void testCanHandle()
    {
        ScriptExtractor extractor;
        extractor.setMimeType(QStringLiteral("text/plain"));
        const auto ticket = m_factory.createNode(QByteArray("Your Ticket"), {}, u"text/plain");
        // The same bytes under another type, so only the MIME type can make the difference.
        const auto binary = m_factory.createNode(QByteArray("Your Ticket"), {}, u"application/octet-stream");
        // Without filters every node of its type.
        QVERIFY(extractor.canHandle(ticket));
        QVERIFY(!extractor.canHandle(binary));

        ExtractorFilter booking;
        booking.setMimeType(QStringLiteral("text/plain"));
        booking.setPattern(QStringLiteral("Booking"));
        // Once there are filters, the right type is not enough: none of them fits "Your Ticket",
        // so the node is refused.
        extractor.setFilters({ booking });
        QVERIFY(!extractor.canHandle(ticket));
        ExtractorFilter ticketFilter = booking;
        ticketFilter.setPattern(QStringLiteral("Ticket"));
        // Filters are alternatives. The first still fails, and the match of the second is enough.
        extractor.setFilters({ booking, ticketFilter });
        QVERIFY(extractor.canHandle(ticket));
    }

    void testToJson()
    {
        ExtractorRepository repository;
        const auto single = scriptExtractor("single");
        // The function and the scope are written out although the file has neither, and the script
        // is named relative to the definition, since it lies beside it.
        QCOMPARE(Test::compactJson(single->toJson()), Test::compactJson(Test::json(
            "{'mimeType': 'text/plain', 'script': 'single.js', 'function': 'main',"
            " 'filter': [{'mimeType': 'text/plain', 'match': 'Ticket', 'scope': 'Current'}]}")));
        // A file with a single definition is written as a plain object and not as an array of one.
        QCOMPARE(Test::compactJson(repository.extractorToJson(single)), Test::compactJson(single->toJson()));
        // A script that does not lie beside the metadata is named by its path.
        QCOMPARE(scriptExtractor("nested")->toJson().value(QLatin1String("script")).toString(), scriptExtractor("nested")->scriptFileName());

        // An edited definition takes its own place among the file's others.
        ScriptExtractor edited;
        // The last argument is the position within the file. Together with the file name it gives
        // "two:0", which ties this separate object to the loaded definition.
        QVERIFY(edited.load(scriptExtractor("two:0")->toJson(), scriptExtractor("two:0")->fileName(), 0));
        QCOMPARE(edited.name(), QStringLiteral("two:0"));
        edited.setScriptFunction(QStringLiteral("edited"));
        // The result is the content of the whole file: the edited definition stands at position 0,
        // and "two:1" is taken from the repository unchanged.
        const auto file = repository.extractorToJson(&edited).toArray();
        QCOMPARE(file.size(), 2);
        QCOMPARE(file.at(0).toObject().value(QLatin1String("function")).toString(), QStringLiteral("edited"));
        QCOMPARE(Test::compactJson(file.at(1)), Test::compactJson(scriptExtractor("two:1")->toJson()));

        // One not in the repository is added to its file's definitions.
        ScriptExtractor added;
        // The file single.json has one definition, at position 0. Loaded as position 1 this one
        // has no counterpart, so the output grows to an array of two.
        QVERIFY(added.load(scriptExtractor("single")->toJson(), scriptExtractor("single")->fileName(), 1));
        QCOMPARE(repository.extractorToJson(&added).toArray().size(), 2);
    }

    void testBuiltInResources()
    {
        const QString directory = QStringLiteral("/org.norvel.orvenna/trivaro/extractors/");
        Test::TestResourceBundle bundle;
        bundle.addFile(directory + QLatin1String("bundled.json"), Test::compactJson(Test::json(
            definition("text/plain", textFilter, ", 'script': 'bundled.js'").constData())));
        bundle.addFile(directory + QLatin1String("bundled.js"), "function main() {}");
        // A third "both", which must lose to the one in the first directory.
        bundle.addFile(directory + QLatin1String("both.json"), Test::compactJson(Test::json(definition("text/plain", textFilter).constData())));
        // The resources have to be registered before the reload, which is when the repository
        // looks for them.
        QVERIFY(bundle.registerBundle());
        {
            // Takes the messages about the refused fixtures, which come again with each reload.
            const Test::MessageCapture quiet;
            reloadFixtures();
        }

        const auto bundled = scriptExtractor("bundled");
        QVERIFY(bundled);
        // Files from resources are named by their resource path, which starts with a colon.
        QCOMPARE(bundled->fileName(), QLatin1Char(':') + directory + QLatin1String("bundled.json"));
        QCOMPARE(bundled->scriptFileName(), QLatin1Char(':') + directory + QLatin1String("bundled.js"));
        QCOMPARE(bundled->toJson().value(QLatin1String("script")).toString(), QStringLiteral("bundled.js"));
        // Searched last.
        QCOMPARE(QFileInfo(scriptExtractor("both")->fileName()).path(), QFileInfo(m_first).canonicalFilePath());

        // Without the bundle a reload has to drop its extractors. This also puts things back for
        // the tests that follow.
        bundle.unregisterBundle();
        const Test::MessageCapture quiet;
        reloadFixtures();
        QVERIFY(!scriptExtractor("bundled"));
    }

    // Special files are neither read nor waited for, and a large file is not read to its end.
    void testOnlyRegularFilesOfBoundedSize()
    {
        const QString special = m_dir.filePath(QStringLiteral("special"));
        QVERIFY(QDir().mkpath(special));
        // Reading this to its end would not finish, since the device goes on delivering zero
        // bytes.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), special + QStringLiteral("/zero.json")));
        // Opening a pipe for reading waits until something opens it for writing, which does not
        // happen here, so a blocking open would hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(special + QStringLiteral("/fifo.json")).constData(), 0600), 0);
        QCOMPARE(::mkfifo(QFile::encodeName(special + QStringLiteral("/pipe.js")).constData(), 0600), 0);
        // The definition itself is an ordinary file; only its script is a pipe. The filter fits
        // the text given to the engine below.
        writeDefinition(QStringLiteral("special/pipe.json"), definition("text/plain", "[{'mimeType': 'text/plain', 'match': 'pipe'}]", ", 'script': 'pipe.js'"));
        // The two brackets and 1048576 spaces make 1048578 bytes, two more than the limit. The
        // content is valid JSON, an empty array, so only the size can be the reason to refuse it.
        write(QStringLiteral("special/large.json"), "[" + QByteArray(1024 * 1024, ' ') + "]");

        ExtractorRepository repository;
        repository.setAdditionalSearchPaths({ special });
        {
            Test::MessageCapture capture;
            repository.reload();
            QStringList expected;
            // In file name order. Nothing is expected for fifo.json, which is passed over without
            // a message.
            for (const char *name : { "large.json", "zero.json" }) {
                expected.push_back(QStringLiteral("org.norvel.trivaro: Extractor loading error: \"%1/%2\" \"%3\"")
                    .arg(special, QLatin1String(name), QLatin1String(qstrcmp(name, "large.json") == 0 ? "larger than 1048576 bytes" : "not a regular file")));
            }
            QCOMPARE(capture.texts(), expected);
        }
        // Loading a definition does not open its script, so the extractor is there in spite of the
        // pipe.
        QVERIFY(repository.extractorByName(u"pipe"));

        ExtractorEngine engine;
        engine.setData("a pipe in the way", {}, u"text/plain");
        {
            Test::MessageCapture capture;
            // That extract() returns at all shows that nothing waits for the pipe. The script
            // fails with one message and leaves an empty result.
            QCOMPARE(engine.extract(), QJsonArray());
            QCOMPARE(capture.texts(), QStringList { QStringLiteral("org.norvel.trivaro: Failed to open extractor script \"")
                + QFileInfo(special).canonicalFilePath() + QStringLiteral("/pipe.js\" \"not a regular file\"") });
        }
        const Test::MessageCapture quiet;
        reloadFixtures();
    }

    void testSearchPathsTakeEffectOnReload()
    {
        ExtractorRepository repository;
        repository.setAdditionalSearchPaths({ m_second });
        QCOMPARE(repository.additionalSearchPaths(), QStringList { m_second });
        // Setting the paths changes nothing by itself: "single" from the first directory is still
        // loaded until reload() is called.
        QVERIFY(repository.extractorByName(u"single"));
        repository.reload();
        QVERIFY(!repository.extractorByName(u"single"));
        // With the first directory gone from the paths, the copy in the second one takes its
        // place.
        QCOMPARE(QFileInfo(scriptExtractor("both")->fileName()).path(), QFileInfo(m_second).canonicalFilePath());
        {
            const Test::MessageCapture quiet;
            reloadFixtures();
        }
        // The reload went through another repository object, and this one sees its outcome.
        QVERIFY(repository.extractorByName(u"single"));
    }
};

// The test needs no display, only a QCoreApplication. The moc output is included below because the
// class with Q_OBJECT is defined in this .cpp file.
QTEST_GUILESS_MAIN(ExtractorRepositoryTest)

#include "extractorrepositorytest.moc"
