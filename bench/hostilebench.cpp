/*
 * Times the extraction engine on input built to be as expensive as its limits allow: an e-mail
 * with a huge number of empty parts, and a script that returns a huge number of results. Each
 * iteration sets the data again before extracting, while the engine itself is reused. The program
 * has its own main because scripts need an application object to exist before any benchmark runs.
 */
#include "engine/extractorengine.h"
#include "engine/scriptextractor.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Trivaro;

// The worst cases the limits of one extraction bound, so that their cost stays visible.

// An e-mail of about 10 MB that is nothing but empty parts.
static QByteArray emailOfEmptyParts()
{
    QByteArray mail = "Subject: parts\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n";
    while (mail.size() < 9'900'000) {
        // A part takes only 9 bytes, so the loop writes about 1.1 million of them.
        mail += "--b\r\n\r\n\r\n";
    }
    return mail + "--b--\r\n";
}

static void extractEmailOfManyParts(benchmark::State &state)
{
    const QByteArray mail = emailOfEmptyParts();
    ExtractorEngine engine;
    for (auto _ : state) {
        engine.setData(mail);
        benchmark::DoNotOptimize(engine.extract());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * mail.size());
}
BENCHMARK(extractEmailOfManyParts)->Unit(benchmark::kMillisecond);

// A script that returns 300,000 reservations within its second.
static void extractScriptOfManyResults(benchmark::State &state)
{
    // Deletes the directory and the script in it when the function returns, so it has to stay in
    // scope throughout the timed loop.
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("many.js"));
    QFile file(script);
    if (!file.open(QFile::WriteOnly)) {
        state.SkipWithError("cannot write the script");
        return;
    }
    file.write("function main() {\n"
               "    var results = [];\n"
               "    for (var i = 0; i < 300000; ++i) {\n"
               "        results.push({ \"@type\": \"FoodEstablishmentReservation\", \"reservationNumber\": \"R\" + i,\n"
               "            \"reservationFor\": { \"@type\": \"FoodEstablishment\", \"name\": \"Table \" + i } });\n"
               "    }\n"
               "    return results;\n"
               "}\n");
    // Closing flushes the buffered text to disk; the script could otherwise be read incomplete.
    file.close();

    // Declared before the engine, which receives only its address, so that it is destroyed after
    // the engine.
    ScriptExtractor extractor;
    extractor.setMimeType(QStringLiteral("text/plain"));
    extractor.setScriptFileName(script);
    extractor.setScriptFunction(QStringLiteral("main"));
    ExtractorEngine engine;
    engine.setAdditionalExtractors({ &extractor });
    for (auto _ : state) {
        // The MIME type given here matches the one set on the extractor, which ties the script to
        // this input.
        engine.setData("some text to run the script on", {}, u"text/plain");
        benchmark::DoNotOptimize(engine.extract());
    }
}
BENCHMARK(extractScriptOfManyResults)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Scripts need an application object; the limits' warnings would flood the output.
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.warning=false"));
    // These are the steps BENCHMARK_MAIN() would perform, written out so that the application
    // object above can enclose them.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
