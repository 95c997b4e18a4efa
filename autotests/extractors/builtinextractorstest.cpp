#include "engine/extractorengine.h"
#include "engine/extractorrepository.h"
#include "engine/scriptextractor.h"
#include "jsonld/jsonlddocument.h"
#include "util/extractorvalidator.h"

#include "support/elbsamples.h"
#include "support/jsonfixture.h"
#include "support/positionalbitwriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

using namespace Trivaro;
using namespace Trivaro::Test;

namespace {
// The six-bit text of SSB versions 1 and 2: digits 0 to 9, then the letters.
QList<int> ssbText(const QByteArray &text)
{
    QList<int> values;
    for (const char c : text) {
        values.push_back(c >= 'A' ? c - 'A' + 10 : c - '0');
    }
    return values;
}

// Issued by carrier 1080, valid from day 160 to 165, class 2, coach 7, seat 45, train 1234,
// between two UIC station numbers.
QByteArray ssbV1Ticket()
{
    auto writer = PositionalBitWriter::ssbTicket(1);
    writer.write(4, 14, 1080).write(39, 9, 160).write(48, 9, 165);
    writer.write(105, 1, 0).write(106, 30, 8000105).write(136, 1, 0).write(137, 30, 8000261);
    writer.write(173, 17, 1234).write(230, 6, 2).write(236, 10, 7).write(246, 7, 45).writeSixBit(260, ssbText("K7X2PQ4"));
    return writer.data();
}

// Issued by carrier 1154, valid from day 160 to day 10 of the next year, first class, between
// stations with letter codes, no train, coach or seat, and a reservation reference for a PNR.
QByteArray ssbV2Ticket()
{
    auto writer = PositionalBitWriter::ssbTicket(2);
    writer.write(4, 14, 1154).write(43, 9, 160).write(52, 9, 10);
    writer.write(109, 1, 1).writeSixBit(110, ssbText("DEHAM")).write(140, 1, 1).writeSixBit(141, ssbText("DKCPH"));
    writer.write(202, 40, 987654321).write(242, 6, 1);
    return writer.data();
}

QByteArray readFile(const QString &name)
{
    QFile file(QStringLiteral(TRIVARO_TEST_DATA_DIR "/extractors/") + name);
    return file.open(QFile::ReadOnly) ? file.readAll() : QByteArray();
}

struct Fixture
{
    const char *name;
    QByteArray (*document)();
    const char *extractor;
    const char *expected;
};

// One document per case that a script of the bundle is written for, and what it finds there
// as the JSON-LD reader sees it (in autotests/data/extractors).
const Fixture fixtures[] = {
    { "ERA ELB, one segment", [] { return ElbSamples::elbTicket(); }, "era-elb", "era-elb-one-segment.json" },
    { "ERA ELB, two segments", [] { return ElbSamples::elbTicket(true); }, "era-elb", "era-elb-two-segments.json" },
    { "ERA SSB version 1", ssbV1Ticket, "era-ssb", "era-ssb-v1.json" },
    { "ERA SSB version 2", ssbV2Ticket, "era-ssb", "era-ssb-v2.json" },
};

const QDateTime contextDate(QDate(2023, 6, 1), QTime(12, 0));
}

class BuiltInExtractorsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testScripts_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("extractor");
        QTest::addColumn<QString>("expected");
        for (const auto &fixture : fixtures) {
            QTest::newRow(fixture.name) << fixture.document() << QString::fromLatin1(fixture.extractor)
                                        << QString::fromLatin1(fixture.expected);
        }
    }
    void testScripts()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, expected);
        ExtractorEngine engine;
        engine.setContextDate(contextDate);
        engine.setData(document);
        const auto results = JsonLdDocument::toJson(JsonLdDocument::fromJson(engine.extract()));
        QTEST(engine.usedCustomExtractor(), "extractor");
        const auto expectedResults = QJsonDocument::fromJson(readFile(expected)).array();
        QVERIFY(!expectedResults.isEmpty());
        QCOMPARE(compactJson(results), compactJson(expectedResults));

        // Complete enough to be kept.
        const ExtractorValidator validator;
        for (const auto &element : JsonLdDocument::fromJson(results)) {
            QVERIFY(validator.isValidElement(element));
        }
    }

    // Each script extractor of the bundle has a fixture above, and each script file its metadata.
    void testEveryScriptHasAFixture()
    {
        const QString bundle = QStringLiteral(":/org.norvel.orvenna/trivaro/extractors/");
        QSet<QString> bundled;
        QSet<QString> scriptFiles;
        for (const auto &extractor : ExtractorRepository().extractors()) {
            const auto script = dynamic_cast<const ScriptExtractor *>(extractor.get());
            if (script && script->fileName().startsWith(bundle)) {
                bundled.insert(script->name());
                scriptFiles.insert(QFileInfo(script->scriptFileName()).fileName());
            }
        }
        QSet<QString> tested;
        for (const auto &fixture : fixtures) {
            tested.insert(QString::fromLatin1(fixture.extractor));
        }
        QCOMPARE(bundled, tested);
        QCOMPARE(scriptFiles, QSet<QString>({ QStringLiteral("era.js") }));
        const auto files = QDir(bundle).entryList(QDir::Files);
        for (const auto &file : files) {
            QVERIFY2(file.endsWith(QLatin1String(".json")) || scriptFiles.contains(file), qPrintable(file));
        }
    }

    // Version 3 has a reservation of its own, which no script replaces.
    void testSsbVersion3LeftToItsProcessor()
    {
        ExtractorEngine engine;
        engine.setContextDate(contextDate);
        engine.setData(PositionalBitWriter::ssbTicket(3).write(22, 5, 1).data());
        QCOMPARE(engine.extract().size(), 1);
        QCOMPARE(engine.usedCustomExtractor(), QString());
    }
};

QTEST_GUILESS_MAIN(BuiltInExtractorsTest)

#include "builtinextractorstest.moc"
