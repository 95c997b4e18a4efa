/*
 * Tests the processor that hands a PDF to a separate extractor program: the document goes to the
 * child's standard input, and a JSON array of results is read from its standard output. Most tests
 * put a small shell script in the program's place, which records what it was given or misbehaves
 * in a chosen way; the last one runs the installed program on a real PDF. Scripts and extractor
 * definitions live in one temporary directory. initTestCase() registers the definitions with the
 * extractor repository, whose search paths are shared by all engines, so a test that changes them
 * has to put them back.
 */
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractorengine.h"
#include "engine/extractorrepository.h"
#include "engine/processorregistry_p.h"
#include "processors/externalprocessor_p.h"
#include "support/barcodewriter.h"
#include "support/jsonfixture.h"
#include "support/pdfwriter.h"
#include "support/stderrcapture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <chrono>
#include <csignal>

using namespace Trivaro;
using namespace std::chrono_literals;

namespace {
// The child needs no PDF reader here; the bytes only have to look like a PDF.
const QByteArray FakePdf = QByteArrayLiteral("%PDF-1.4\n% not parsed in this process\n");

// A failed check only returns from this function: the test is marked as failed, but its caller
// runs on. The file is closed on return, which matters for scripts, as Linux refuses to execute a
// file that is open for writing.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QFile::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
}

// A file that cannot be opened reads as empty, so a script that never wrote it shows up as a
// failed comparison.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QFile::ReadOnly) ? file.readAll() : QByteArray();
}

// The single quotes are not JSON. Pass this through Test::json() and Test::compactJson() before
// giving it to a child or a barcode.
const char *const TwoReservations = "[{'@type': 'TrainReservation', 'reservationNumber': 'FIRST'},"
                                    " {'@type': 'TrainReservation', 'reservationNumber': 'SECOND'}]";
}

class ExternalProcessorTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_extractors;

    // A shell script standing in for the extractor program.
    QString writeStub(const QByteArray &body)
    {
        // Numbers the scripts stub1, stub2 and so on across all tests, so none overwrites another.
        static int count = 0;
        const auto path = m_dir.filePath(QStringLiteral("stub%1").arg(++count));
        writeFile(path, "#!/bin/sh\n" + body + '\n');
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Meant to be put between single quotes in a script, so the path may contain spaces but no
    // single quote.
    QByteArray stubPath(const char *name) const { return QFile::encodeName(m_dir.filePath(QLatin1String(name))); }

    // Sets the processor by hand, which the node factory would otherwise do. Keep the processor
    // alive for as long as the node is used.
    static ExtractorDocumentNode pdfNode(const ExternalProcessor &processor, const QByteArray &data = FakePdf)
    {
        auto node = processor.nodeFromData(data);
        node.setProcessor(&processor);
        return node;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_extractors = m_dir.filePath(QStringLiteral("extractors"));
        QVERIFY(QDir().mkpath(m_extractors));
        // A PDF extractor keyed on the document's parent, one for the text the child reads,
        // and one whose pattern the unparsed document cannot match.
        writeFile(m_extractors + QLatin1String("/pdfcontext.json"),
            Test::compactJson(
                Test::json("{'mimeType': 'application/pdf', 'filter': [{'mimeType': 'text/plain', 'scope': 'Parent'}]}")));
        writeFile(m_extractors + QLatin1String("/textonly.json"),
            Test::compactJson(Test::json("{'mimeType': 'text/plain', 'filter': [{'mimeType': 'text/plain'}]}")));
        // The raw bytes of FakePdf do contain "PDF", yet the argument lists expected below do not
        // name this extractor.
        writeFile(m_extractors + QLatin1String("/textpattern.json"),
            Test::compactJson(Test::json("{'mimeType': 'text/plain', 'filter': [{'mimeType': 'text/plain', 'match': 'PDF'}]}")));
        // The object is local, but the paths set through it also apply to the engines that later
        // tests create. reload() has to come after the paths are set.
        ExtractorRepository repository;
        repository.setAdditionalSearchPaths({ m_extractors });
        repository.reload();
    }

    void cleanupTestCase()
    {
        ExtractorRepository repository;
        repository.setAdditionalSearchPaths({});
        repository.reload();
    }

    void testProgramPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("found");
        QTest::newRow("executable") << QStringLiteral("stub") << true;
        QTest::newRow("missing") << QStringLiteral("missing") << false;
        QTest::newRow("not executable") << QStringLiteral("plain") << false;
        QTest::newRow("directory") << QStringLiteral("extractors") << false;
        QTest::newRow("relative") << QString() << false;
    }
    void testProgramPath()
    {
        QFETCH(QString, path);
        QFETCH(bool, found);
        const auto stub = writeStub("echo '[]'");
        // Has the content of a script but no execute permission, which is all that sets it apart
        // from a usable program.
        writeFile(m_dir.filePath(QStringLiteral("plain")), "#!/bin/sh\n");
        // The rows hold keys rather than paths: "stub" is the script just written, an empty key
        // its bare file name without a directory, and other keys name an entry of the temporary
        // directory.
        const auto fullPath = path == QLatin1String("stub") ? stub
            : path.isEmpty()                                ? QFileInfo(stub).fileName()
                                                            : m_dir.filePath(path);
        // Announced before the constructor runs, because that is where the program is looked up.
        if (!found) {
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Cannot find external extractor: ")));
        }
        const ExternalProcessor processor(fullPath);
        // The canonical path is expected, as the temporary directory may itself be reached through
        // a symbolic link.
        QCOMPARE(processor.programPath(), found ? QFileInfo(stub).canonicalFilePath() : QString());
    }

    void testInstalledProgram()
    {
        const ExternalProcessor processor;
        QCOMPARE(processor.programPath(), QFileInfo(QStringLiteral(TRIVARO_EXTRACTOR_PROGRAM)).canonicalFilePath());
    }

    void testCanHandle_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("handled");
        QTest::newRow("PDF data") << FakePdf << QString() << true;
        QTest::newRow("PDF file name") << QByteArray("not a PDF") << QStringLiteral("Ticket.PDF") << true;
        QTest::newRow("other") << QByteArray("not a PDF") << QStringLiteral("ticket.txt") << false;
    }
    void testCanHandle()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, fileName);
        const ExternalProcessor processor(writeStub("echo '[]'"));
        QTEST(processor.canHandle(data, fileName), "handled");
        // Making a node does not repeat the check: even "not a PDF" becomes an application/pdf
        // node with its bytes unchanged.
        const auto node = processor.nodeFromData(data);
        QCOMPARE(node.mimeType(), QStringLiteral("application/pdf"));
        QCOMPARE(node.content().toByteArray(), data);
    }

    // The child's arguments, one per line, and the document it reads.
    void testCommandLine()
    {
        // printf repeats its format for each argument, so an empty one still gets a line. The
        // newline after the last argument is why the expected list ends in an empty string.
        const auto stub
            = writeStub("printf '%s\\n' \"$@\" > '" + stubPath("arguments") + "'\ncat > '" + stubPath("input") + "'\necho '[]'");
        const ExternalProcessor processor(stub);
        ExtractorEngine engine;
        // More than the 65536 bytes a Linux pipe holds by default, so the document cannot be
        // delivered in a single write before the child starts reading.
        const auto document = FakePdf + QByteArray(200'000, 'x');
        auto node = pdfNode(processor, document);
        node.setContextDateTime(QDateTime({ 2024, 1, 2 }, { 10, 0 }));
        // A text/plain parent is what the filter of pdfcontext asks for; without one, as in the
        // next test, only textonly is passed.
        auto parent = engine.documentNodeFactory()->createNode(QByteArray("the e-mail's text"), {}, u"text/plain");
        node.setParent(parent);

        processor.addOwnResults(node, &engine);
        QCOMPARE(QString::fromUtf8(readFile(m_dir.filePath(QStringLiteral("arguments")))).split(QLatin1Char('\n')),
            QStringList({ QStringLiteral("--context-date"), QStringLiteral("2024-01-02T10:00:00"), QStringLiteral("--extractors"),
                QStringLiteral("pdfcontext;textonly"), QStringLiteral("--no-validation"),
                QStringLiteral("--additional-search-path"), m_extractors, QString() }));
        QCOMPARE(readFile(m_dir.filePath(QStringLiteral("input"))), document);
        QCOMPARE(node.mimeType(), QStringLiteral("application/pdf"));
    }

    void testCommandLineWithoutContext()
    {
        const ExternalProcessor processor(writeStub("echo '[]'"));
        ExtractorEngine engine;
        auto node = pdfNode(processor);
        // A missing context date is passed as an empty argument rather than left out, so the
        // extractor list stays at index 3. The script is not run here.
        QCOMPARE(ExternalProcessor::childArguments(node, &engine),
            QStringList({ QStringLiteral("--context-date"), QString(), QStringLiteral("--extractors"), QStringLiteral("textonly"),
                QStringLiteral("--no-validation"), QStringLiteral("--additional-search-path"), m_extractors }));
    }

    // The child splits the list at ";": such a name would reach it as two others.
    void testSemicolonInName()
    {
        const auto directory = m_dir.filePath(QStringLiteral("semicolon"));
        QVERIFY(QDir().mkpath(directory));
        writeFile(directory + QLatin1String("/a;b.json"),
            Test::compactJson(Test::json("{'mimeType': 'text/plain', 'filter': [{'mimeType': 'text/plain'}]}")));
        ExtractorRepository repository;
        repository.setAdditionalSearchPaths({ directory, m_extractors });
        repository.reload();

        const ExternalProcessor processor(writeStub("echo '[]'"));
        ExtractorEngine engine;
        auto node = pdfNode(processor);
        QTest::ignoreMessage(QtWarningMsg, "Extractor name with a \";\" not passed to the external extractor: \"a;b\"");
        const auto arguments = ExternalProcessor::childArguments(node, &engine);
        // Restored before the comparison, since a failing QCOMPARE leaves the function and later
        // tests would keep the extra directory.
        repository.setAdditionalSearchPaths({ m_extractors });
        repository.reload();
        QCOMPARE(arguments.at(3), QStringLiteral("textonly"));
    }

    void testChildOutput_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QByteArray>("results");
        QTest::addColumn<QString>("warning");

        // Goes between single quotes in the shell scripts. That works because the compact form
        // uses double quotes and the data contains no single quote.
        const auto two = Test::compactJson(Test::json(TwoReservations));
        const QString noArray = QStringLiteral("^external extractor printed no JSON array: ");
        QTest::newRow("two reservations") << "cat > /dev/null\necho '" + two + "'" << two << QString();
        QTest::newRow("exit code not examined") << "cat > /dev/null\necho '" + two + "'\nexit 3" << two << QString();
        // The child exits without touching its input. That the document could not be delivered is
        // no error as long as the output is an array.
        QTest::newRow("input not read") << QByteArray("echo '[]'") << QByteArray("[]") << QString();
        QTest::newRow("nothing") << QByteArray("cat > /dev/null") << QByteArray("[]") << noArray;
        QTest::newRow("garbage") << QByteArray("cat > /dev/null\necho 'Segmentation fault'") << QByteArray("[]") << noArray;
        // Valid JSON, but a single object is not wrapped in an array here; it is refused like
        // garbage.
        QTest::newRow("object") << QByteArray("echo '{\"@type\": \"Event\"}'") << QByteArray("[]") << noArray;
        // The limit is 64 MiB, 64 * 1024 * 1024 = 67108864 bytes, and 70000000 lies just beyond
        // it.
        QTest::newRow("too much") << QByteArray("head -c 70000000 /dev/zero") << QByteArray("[]")
                                  << QStringLiteral("^external extractor output exceeds 67108864 bytes ");
    }
    void testChildOutput()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, warning);
        const ExternalProcessor processor(writeStub(script));
        ExtractorEngine engine;
        // More than a pipe holds, for the child that does not read it.
        auto node = pdfNode(processor, FakePdf + QByteArray(1'000'000, 'x'));
        if (!warning.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        }
        processor.addOwnResults(node, &engine);
        QTEST(Test::compactJson(node.jsonLdResult()), "results");
    }

    void testStandardErrorForwarded()
    {
        const ExternalProcessor processor(writeStub("echo 'child speaking' >&2\necho '[]'"));
        ExtractorEngine engine;
        auto node = pdfNode(processor);
        // Has to be in place before the child starts. The text is then compared byte for byte,
        // including the newline that echo adds.
        Test::StderrCapture capture;
        processor.addOwnResults(node, &engine);
        QCOMPARE(capture.text(), QByteArray("child speaking\n"));
    }

    void testTimeLimit_data()
    {
        QTest::addColumn<QByteArray>("script");
        // exec replaces the shell with sleep under the same process id. Without it, sleep would be
        // a child of the shell and could outlive it, and the recorded id would be the wrong one.
        QTest::newRow("sleeps") << QByteArray("exec sleep 30");
        // An ignored signal stays ignored across exec, so sleep does not react to SIGTERM and has
        // to be killed.
        QTest::newRow("ignores the request to end") << QByteArray("trap '' TERM\nexec sleep 30");
        // The output ends at once while the process lives on, so the time limit has to cover the
        // wait for its exit as well as the reading.
        QTest::newRow("closes its output") << QByteArray("exec sleep 30 >&-");
    }
    void testTimeLimit()
    {
        QFETCH(QByteArray, script);
        // Otherwise a script that never ran would go unnoticed, with the id from the previous row
        // read in its place.
        QFile::remove(m_dir.filePath(QStringLiteral("pid")));
        const ExternalProcessor processor(writeStub("echo $$ > '" + stubPath("pid") + "'\n" + script), 1s);
        ExtractorEngine engine;
        auto node = pdfNode(processor);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^external extractor did not exit cleanly ")));
        processor.addOwnResults(node, &engine);
        QVERIFY(node.result().isEmpty());

        const auto pid = readFile(m_dir.filePath(QStringLiteral("pid"))).trimmed().toInt();
        // toInt() gives 0 for a missing or garbled file, and kill() with 0 would address the
        // test's own process group.
        QVERIFY(pid > 0);
        // Reaped as well: a zombie would still take the signal test.
        QCOMPARE(::kill(pid, 0), -1);
        // The -1 alone is not proof: EPERM would mean that a process with this id still exists,
        // ESRCH that there is none.
        QCOMPARE(errno, ESRCH);
    }

    void testMissingProgram()
    {
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Cannot find external extractor: ")));
        const ExternalProcessor processor(m_dir.filePath(QStringLiteral("missing")));
        ExtractorEngine engine;
        auto node = pdfNode(processor);
        // A second message, at the time of use: the constructor reports the missing program but
        // still leaves an object that can be called, which then adds no results.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^could not start external extractor ")));
        processor.addOwnResults(node, &engine);
        QVERIFY(node.result().isEmpty());
    }

    // The engine's way, with the installed program: the reservations of a ticket PDF's QR code.
    void testSeparateProcess()
    {
        const auto code
            = Test::BarcodeWriter::binaryImage(BarcodeDecoder::QRCode, Test::compactJson(Test::json(TwoReservations)));
        Test::PdfWriter writer;
        Test::PdfWriter::Page page;
        page.images[QByteArrayLiteral("Code")] = writer.addImage(Test::PdfWriter::greyImage(code));
        // An image fills the unit square, which this matrix scales to 160 by 160 points with its
        // lower left corner at (50, 400). The name after the slash has to match the key in
        // page.images.
        page.content = "q 160 0 0 160 50 400 cm /Code Do Q\n" + Test::PdfWriter::textContent(50, 700, 12, "Your tickets");
        writer.addPage(page);

        ExtractorEngine engine;
        // Comes before setData(), so that the root node is given the external processor, as
        // checked below.
        engine.setUseSeparateProcess(true);
        // 3600 seconds east of UTC. The offset has to survive the trip through the command line,
        // as the "+01:00" expected at the end shows.
        engine.setContextDate(QDateTime({ 2024, 1, 2 }, { 10, 0 }, Qt::OffsetFromUTC, 3600));
        engine.setData(writer.toByteArray());
        QCOMPARE(engine.rootDocumentNode().processor(), ProcessorRegistry::instance()->externalProcessor());
        const auto results = engine.extract();
        QCOMPARE(results.size(), 2);
        QCOMPARE(results.at(0).toObject().value(QLatin1String("reservationNumber")).toString(), QStringLiteral("FIRST"));
        QCOMPARE(results.at(1).toObject().value(QLatin1String("reservationNumber")).toString(), QStringLiteral("SECOND"));
        // Dated by the child, from the context date it was given.
        QCOMPARE(results.at(0).toObject().value(QLatin1String("modifiedTime")).toString(),
            QStringLiteral("2024-01-02T10:00:00+01:00"));
    }
};

QTEST_GUILESS_MAIN(ExternalProcessorTest)

#include "externalprocessortest.moc"
