/*
 * Tests how the node factory finds a processor for a document: by a given MIME type, by asking
 * processors whether they recognise the data, or by guessing the type from name and content. The
 * probe processors put their own name into the node, so a test reads from the content who handled
 * the data. Built-in ones register through static objects before main() runs, and initTestCase()
 * adds two more to the shared m_factory. That factory keeps what a test registers, so
 * testDuplicateRegistration() also affects the tests that run after it. The separate-process test
 * uses a factory of its own.
 */
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractordocumentprocessor.h"
#include "engine/processorregistrar_p.h"

#include "support/mimedatabase.h"

#include <QLoggingCategory>
#include <QTemporaryFile>
#include <QTest>

using namespace Trivaro;

// Claims data that begins with one of its prefixes, or a file name with its suffix, and holds
// its own name as content; rejects data that contains "reject:" followed by its name.
class ProbeProcessor : public ExtractorDocumentProcessor
{
public:
    // With no prefixes and no suffix a probe never claims data and can be reached by its MIME type
    // only. A null suffix becomes an empty string, which canHandle() takes as "no suffix".
    ProbeProcessor(const char *name, QByteArrayList prefixes, const char *fileSuffix = nullptr)
        : m_name(name)
        , m_prefixes(std::move(prefixes))
        , m_fileSuffix(QString::fromLatin1(fileSuffix))
    { }

    bool canHandle(const QByteArray &data, QStringView fileName) const override
    {
        // The check for an empty suffix is needed because every file name ends with the empty
        // string; without it, a probe that has no suffix would claim everything.
        return std::any_of(m_prefixes.begin(), m_prefixes.end(), [&data](const QByteArray &prefix) {
            return data.startsWith(prefix);
        }) || (!m_fileSuffix.isEmpty() && fileName.endsWith(m_fileSuffix));
    }
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override
    {
        ExtractorDocumentNode node;
        // Leaving the content unset makes the node null, which is how a processor rejects data it
        // claimed at first. The match is a plain substring search, so no probe name may be the
        // beginning of another one used in a reject text: a probe "fallback" would also react to
        // "reject:fallback0".
        if (!data.contains("reject:" + m_name)) {
            node.setContent(QString::fromLatin1(m_name));
        }
        return node;
    }

private:
    QByteArray m_name;
    QByteArrayList m_prefixes;
    QString m_fileSuffix;
};

// Registered through the built-in table, in an order that differs from the sorted one.
class ProcessorB : public ProbeProcessor
{
public:
    ProcessorB()
        : ProbeProcessor("b", { "7" }, ".probe-b")
    { }
};
class ProcessorA : public ProbeProcessor
{
public:
    // Claims the same prefix as ProcessorB, so for data starting with "7" the order of asking
    // decides between the two.
    ProcessorA()
        : ProbeProcessor("a", { "7" })
    { }
};
// A fallback whose type sorts before the own ones, and is asked after them all the same.
class Fallback0 : public ProbeProcessor
{
public:
    Fallback0()
        : ProbeProcessor("fallback0", { "7", "8" })
    { }
};
class Fallback1 : public ProbeProcessor
{
public:
    // Shares "8" with Fallback0 to test the order among fallbacks, and has "9" to itself among the
    // built-in probes.
    Fallback1()
        : ProbeProcessor("fallback1", { "8", "9" })
    { }
};

// These static objects are initialised in the order written here, so B enters the table before A
// although its type sorts after A's.
static const Internal::ProcessorRegistrar<ProcessorB> registrationB(
    QStringLiteral("application/x-trivaro-test-b"), { QStringLiteral("application/x-trivaro-alias-b") });
static const Internal::ProcessorRegistrar<ProcessorA> registrationA(QStringLiteral("application/x-trivaro-test-a"));
static const Internal::ProcessorRegistrar<Fallback0> registration0(QStringLiteral("application/x-trivaro-test-0"),
    { QStringLiteral("application/x-trivaro-alias-0") }, Internal::ProcessorKind::Fallback);
// The empty alias list is there only to reach the third argument; without that argument this would
// be one of the own processors.
static const Internal::ProcessorRegistrar<Fallback1> registration1(
    QStringLiteral("application/x-trivaro-test-1"), {}, Internal::ProcessorKind::Fallback);

// Stands in for extraction in a separate process.
class ExternalTestProcessor : public ExtractorDocumentProcessor
{
public:
    bool canHandle(const QByteArray &data, QStringView) const override { return data.startsWith("%EXT"); }
    ExtractorDocumentNode nodeFromData(const QByteArray &data) const override
    {
        ExtractorDocumentNode node;
        node.setContent(data);
        // Sets a type for some data only, so that both outcomes can be tested: a type set by the
        // processor is kept, otherwise the factory fills in its own.
        if (data.contains("typed")) {
            node.setMimeType(QStringLiteral("application/pdf"));
        }
        return node;
    }
};

// Matches the function pointer that ProcessorRegistry takes; ownership of the new processor passes
// to the caller.
static std::unique_ptr<ExtractorDocumentProcessor> createExternalTestProcessor()
{
    return std::make_unique<ExternalTestProcessor>();
}

class ExtractorDocumentNodeFactoryTest : public QObject
{
    Q_OBJECT
private:
    // Shared by the test functions, and what they register stays in it. A processor that claims a
    // prefix here is visible to every later probe through this factory.
    ExtractorDocumentNodeFactory m_factory;

private Q_SLOTS:
    void initTestCase()
    {
        // Neither processor claims data by itself: "c" is found through its given type or alias,
        // and "gif" only once a guess has arrived at image/gif.
        m_factory.registerProcessor(std::make_unique<ProbeProcessor>("c", QByteArrayList {}), u"application/x-trivaro-test-c",
            { u"application/x-trivaro-alias-c" });
        m_factory.registerProcessor(std::make_unique<ProbeProcessor>("gif", QByteArrayList {}), u"image/gif");
    }

    void testSizeLimits_data()
    {
        // Both limits are inclusive: 5 and 10,000,000 bytes are accepted, one byte less or more is
        // not.
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("4 bytes") << 4 << false;
        QTest::newRow("5 bytes") << 5 << true;
        QTest::newRow("10,000,000 bytes") << 10'000'000 << true;
        QTest::newRow("10,000,001 bytes") << 10'000'001 << false;
    }
    void testSizeLimits()
    {
        QFETCH(int, size);
        // The leading "7" counts towards the size, hence size - 1 spaces. It also lets ProcessorA
        // claim the data in the second call, which gives no type.
        const QByteArray data = "7" + QByteArray(size - 1, ' ');
        const auto node = m_factory.createNode(data, {}, u"application/x-trivaro-test-a");
        QTEST(!node.isNull(), "accepted");
        // The limits have to apply equally whether the type is given or found by probing.
        QCOMPARE(!m_factory.createNode(data).isNull(), !node.isNull());
    }

    // Own processors are asked in the order of their MIME types, then the fallbacks in theirs. A
    // processor that claims the data but returns a null node does not end the search. For "7
    // reject:a reject:b", A and B both claim and reject, and fallback0 is next.
    void testProbing_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("processor");
        QTest::addColumn<QString>("mimeType");

        QTest::newRow("sorted order") << QByteArray("7 data") << QString() << "a"
                                      << "application/x-trivaro-test-a";
        QTest::newRow("rejected data goes on") << QByteArray("7 reject:a") << QString() << "b"
                                               << "application/x-trivaro-test-b";
        // The data matches no prefix, so the end of the file name alone leads to ProcessorB.
        QTest::newRow("by file name") << QByteArray("no prefix") << QStringLiteral("ticket.probe-b") << "b"
                                      << "application/x-trivaro-test-b";
        QTest::newRow("fallback after all own") << QByteArray("7 reject:a reject:b") << QString() << "fallback0"
                                                << "application/x-trivaro-test-0";
        QTest::newRow("fallback") << QByteArray("8 data") << QString() << "fallback0"
                                  << "application/x-trivaro-test-0";
        QTest::newRow("next fallback") << QByteArray("8 reject:fallback0") << QString() << "fallback1"
                                       << "application/x-trivaro-test-1";
    }
    void testProbing()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, fileName);

        const auto node = m_factory.createNode(data, fileName);
        // The content is the name of the probe that read the data, which tells processors with the
        // same prefix apart.
        QTEST(node.content().toString(), "processor");
        QTEST(node.mimeType(), "mimeType");
    }

    void testGivenMimeType_data()
    {
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QString>("processor");
        QTest::addColumn<QString>("nodeMimeType");

        QTest::newRow("exact") << "application/x-trivaro-test-b"
                               << "b"
                               << "application/x-trivaro-test-b";
        // The test data starts with "7", which fallback1 does not claim. It is used all the same,
        // because a given type skips canHandle().
        QTest::newRow("no probing") << "application/x-trivaro-test-1"
                                    << "fallback1"
                                    << "application/x-trivaro-test-1";
        // An alias finds the processor, but the node reports the type it was registered under.
        QTest::newRow("built-in alias") << "application/x-trivaro-alias-b"
                                        << "b"
                                        << "application/x-trivaro-test-b";
        QTest::newRow("fallback alias") << "application/x-trivaro-alias-0"
                                        << "fallback0"
                                        << "application/x-trivaro-test-0";
        QTest::newRow("registered alias") << "application/x-trivaro-alias-c"
                                          << "c"
                                          << "application/x-trivaro-test-c";
        // The empty expectations stand for a null node without a type.
        QTest::newRow("case-sensitive") << "application/x-trivaro-TEST-b" << QString() << QString();
    }
    void testGivenMimeType()
    {
        QFETCH(QString, mimeType);

        const auto fromData = m_factory.createNode(QByteArray("7 data"), {}, mimeType);
        QTEST(fromData.content().toString(), "processor");
        QTEST(fromData.mimeType(), "nodeMimeType");
        // A node must have a processor exactly when it has content.
        QCOMPARE(!fromData.isNull(), fromData.processor() != nullptr);

        // This overload takes content that is already parsed, so nodeFromData() does not run and
        // the text stays "parsed" instead of becoming the name of the probe.
        const auto fromContent = m_factory.createNode(QVariant(QStringLiteral("parsed")), mimeType);
        QTEST(fromContent.mimeType(), "nodeMimeType");
        QCOMPARE(fromContent.content().toString(), fromData.isNull() ? QString() : QStringLiteral("parsed"));
        // Both overloads have to arrive at the same processor object; for the unknown type both
        // give a null pointer.
        QCOMPARE(fromContent.processor(), fromData.processor());
    }

    // A given type is final: ProcessorB would accept this data, but is not asked after A rejects
    // it. The null node still carries the given type, so a null node does not imply an empty MIME
    // type.
    void testRejectedWithGivenMimeType()
    {
        const auto node = m_factory.createNode(QByteArray("7 reject:a"), {}, u"application/x-trivaro-test-a");
        QVERIFY(node.isNull());
        QCOMPARE(node.mimeType(), QStringLiteral("application/x-trivaro-test-a"));
    }

    void testGuess_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("mimeType");

        // The length is passed explicitly because the data contains a zero byte, at which a plain
        // C string would end. The other binary rows do the same.
        const QByteArray binary("\x01\x02\x00\x03\x04\x05", 6);
        QTest::newRow("by name") << binary << QStringLiteral("picture.gif") << QStringLiteral("image/gif");
        QTest::newRow("by content") << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00", 12) << QString()
                                    << QStringLiteral("image/gif");
        QTest::newRow("by name of a path") << binary << QStringLiteral("/nonexistent/dir/picture.gif")
                                           << QStringLiteral("image/gif");
        // A name says nothing when no processor reads the data as what it names: the content
        // decides, as for the same bytes without a name.
        QTest::newRow("name registered nowhere") << binary << QStringLiteral("archive.7z") << QStringLiteral("application/octet-stream");
        QTest::newRow("rejected under its name") << QByteArray("\x01\x02\x00reject:gif", 13) << QStringLiteral("picture.gif")
                                                 << QStringLiteral("application/octet-stream");
        // An empty expected type means that no node comes out, since no processor is registered
        // for the guessed type.
        QTest::newRow("registered nowhere") << QByteArray("\x1F\x8B\x08\x00\x00\x00\x00\x00", 8) << QStringLiteral("archive.gz") << QString();
    }
    void testGuess()
    {
        if (!Test::useSystemMimeDatabase()) {
            QSKIP("no MIME database installed");
        }
        QFETCH(QByteArray, data);
        QFETCH(QString, fileName);
        QFETCH(QString, mimeType);

        QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.debug=true"));
        if (mimeType.isEmpty()) {
            // ignoreMessage() also demands the message: the test fails if it does not appear. It
            // is a debug message, so the filter rule above has to be set first.
            QTest::ignoreMessage(QtDebugMsg, "No document processor found for mimetype \"application/gzip\"");
        }
        const auto node = m_factory.createNode(data, fileName);
        // Reset before the comparisons, as a failing QCOMPARE leaves the function and the rule
        // would stay on for later tests.
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(node.mimeType(), mimeType);
        if (mimeType == QLatin1String("image/gif")) {
            QCOMPARE(node.content().toString(), QStringLiteral("gif"));
        } else {
            // For a type other than image/gif the node holds the data unchanged; a null node gives
            // an empty byte array.
            QCOMPARE(node.content().toByteArray(), mimeType.isEmpty() ? QByteArray() : data);
        }
        QCOMPARE(node.isNull(), mimeType.isEmpty());
    }

    void testGuessNeverOpensFile()
    {
        if (!Test::useSystemMimeDatabase()) {
            QSKIP("no MIME database installed");
        }
        // The file on disk would be taken for a GIF image, the data given is not.
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("GIF89a\x01\x00\x01\x00\x00\x00", 12);
        // Closing writes the buffered bytes to disk, so the file really has its GIF header when
        // the factory gets its name. The file exists until `file` goes out of scope.
        file.close();
        const QByteArray binary("\x01\x02\x00\x03\x04\x05", 6);
        // Checks only that the type is not image/gif, as what else is guessed for these bytes does
        // not matter here.
        QVERIFY(m_factory.createNode(binary, file.fileName()).mimeType() != QLatin1String("image/gif"));
    }

    void testUnknownMimeType()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.debug=true"));
        // Each overload reports the unknown type once, so the message is announced separately
        // before each call.
        QTest::ignoreMessage(QtDebugMsg, "No document processor found for mimetype \"application/x-unknown\"");
        QVERIFY(m_factory.createNode(QByteArray("7 data"), {}, u"application/x-unknown").isNull());
        QTest::ignoreMessage(QtDebugMsg, "No document processor found for mimetype \"application/x-unknown\"");
        QVERIFY(m_factory.createNode(QVariant(1), u"application/x-unknown").isNull());
        QLoggingCategory::setFilterRules(QString());
    }

    void testDuplicateRegistration()
    {
        // This type belongs to the built-in Fallback1. Registering it again on the factory has a
        // split effect: the new processor joins the own list and is probed, while a lookup by type
        // still finds the first one.
        const char *warning = "Document processor already registered for mimetype: \"application/x-trivaro-test-1\"";
        // Once for the own list, which did not hold the type yet, once for lookups by type.
        QTest::ignoreMessage(QtWarningMsg, warning);
        m_factory.registerProcessor(
            std::make_unique<ProbeProcessor>("second1", QByteArrayList { "9" }), u"application/x-trivaro-test-1");
        // Fallback1 claims "9" as well, but own processors are asked before fallbacks, so the
        // newcomer wins here and loses in the lookup by type that follows.
        QCOMPARE(m_factory.createNode(QByteArray("9 data")).content().toString(), QStringLiteral("second1"));
        QCOMPARE(m_factory.createNode(QByteArray("9 data"), {}, u"application/x-trivaro-test-1").content().toString(),
            QStringLiteral("fallback1"));

        const char *ownWarning = "Document processor already registered for mimetype: \"application/x-trivaro-test-a\"";
        // The own list already holds this type, so both registrations are refused and each one
        // warns. ProcessorA stays in charge for probing and for the given type.
        QTest::ignoreMessage(QtWarningMsg, ownWarning);
        QTest::ignoreMessage(QtWarningMsg, ownWarning);
        m_factory.registerProcessor(
            std::make_unique<ProbeProcessor>("second-a", QByteArrayList { "7" }), u"application/x-trivaro-test-a");
        QCOMPARE(m_factory.createNode(QByteArray("7 data")).content().toString(), QStringLiteral("a"));
        QCOMPARE(m_factory.createNode(QByteArray("7 data"), {}, u"application/x-trivaro-test-a").content().toString(),
            QStringLiteral("a"));
    }

    void testSeparateProcess()
    {
        // The creator is set for the whole process and is not removed afterwards. Whether it is
        // used is decided per factory by setUseSeparateProcess(), which is why m_factory is
        // unaffected at the end.
        ProcessorRegistry::setExternalProcessorCreator(&createExternalTestProcessor);
        ExtractorDocumentNodeFactory factory;
        factory.setUseSeparateProcess(true);

        // Ahead of everything, a given MIME type included.
        const auto node = factory.createNode(QByteArray("%EXT data"), {}, u"application/x-trivaro-test-a");
        // The processor left the type open, so the factory filled in this internal one; the
        // "typed" data below keeps application/pdf.
        QCOMPARE(node.mimeType(), QStringLiteral("internal/external-process"));
        QCOMPARE(node.content().toByteArray(), QByteArray("%EXT data"));
        QVERIFY(node.processor());
        QCOMPARE(factory.createNode(QByteArray("%EXT typed")).mimeType(), QStringLiteral("application/pdf"));
        // Data that the external processor does not claim goes through the usual probing.
        QCOMPARE(factory.createNode(QByteArray("7 data")).mimeType(), QStringLiteral("application/x-trivaro-test-a"));
        // "%EXT" has four bytes and is thus below the minimum of five; the size limit holds for
        // the external processor too.
        QVERIFY(factory.createNode(QByteArray("%EXT")).isNull());

        factory.setUseSeparateProcess(false);
        // With the setting off, the given type decides again for the same data, which ProcessorA
        // reads although it lacks the "7" prefix.
        QCOMPARE(factory.createNode(QByteArray("%EXT data"), {}, u"application/x-trivaro-test-a").content().toString(),
            QStringLiteral("a"));
        // Other factories are not affected.
        QCOMPARE(m_factory.createNode(QByteArray("%EXT data"), {}, u"application/x-trivaro-test-b").content().toString(),
            QStringLiteral("b"));
    }
};

QTEST_GUILESS_MAIN(ExtractorDocumentNodeFactoryTest)

#include "extractordocumentnodefactorytest.moc"
