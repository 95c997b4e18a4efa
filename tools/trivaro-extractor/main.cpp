// trivaro-extractor: prints the reservations found in one document as a JSON-LD array.

#include "engine/extractorcapabilities.h"
#include "engine/extractorengine.h"
#include "engine/extractorengine_p.h"
#include "engine/extractorrepository.h"
#include "jsonld/jsonlddocument.h"
#include "post/extractorpostprocessor.h"
#include "util/extractorvalidator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <unistd.h>

using namespace Trivaro;

namespace {
// The engine takes documents of 5 to 10,000,000 bytes; reading stops past that, so that an
// endless input is not held in memory.
constexpr int MinimumInputSize = 5;
constexpr int MaximumInputSize = 10'000'000;

// Finding no reservations is still a success: the output is then an empty array.
enum ExitCode { Success = 0, InputError = 1, UsageError = 2 };

// Messages go to standard error, so that standard output carries nothing but the results.
void printError(const QString &message)
{
    std::fprintf(stderr, "trivaro-extractor: %s\n", qUtf8Printable(message));
}

// Reads the whole input, or says why it could not.
bool readInput(QFile &file, QByteArray &data, QString &error)
{
    for (;;) {
        const auto chunk = file.read(64 * 1024);
        // An empty chunk means the end of the input or a read error; the check of file.error()
        // after the loop tells which.
        if (chunk.isEmpty()) {
            break;
        }
        data += chunk;
        // Checked after each chunk of 65,536 bytes, so at most 10,065,536 bytes are ever held.
        // Exactly 10,000,000 bytes pass.
        if (data.size() > MaximumInputSize) {
            error = QStringLiteral("it is larger than %1 bytes").arg(MaximumInputSize);
            return false;
        }
    }
    if (file.error() != QFile::NoError) {
        error = file.errorString();
        return false;
    }
    return true;
}

// One line when read by a program; indented text, which ends in a line feed, for a person.
bool writeResults(const QJsonArray &results, bool indented)
{
    auto json = QJsonDocument(results).toJson(indented ? QJsonDocument::Indented : QJsonDocument::Compact);
    if (!json.endsWith('\n')) {
        json.append('\n');
    }
    // fwrite() may only fill the buffer; the flush brings out errors such as a full disk while
    // they can still be reported.
    return std::fwrite(json.constData(), 1, size_t(json.size()), stdout) == size_t(json.size()) && std::fflush(stdout) == 0;
}

// Merged, completed and sorted, without the elements too incomplete to show.
QJsonArray postprocessedAndValidated(const QJsonArray &results, const QDateTime &contextDate)
{
    // The context date has to be set before process(), which uses it. Validation comes last, so
    // that an element is judged after merging has had its chance to complete it.
    ExtractorPostprocessor postprocessor;
    postprocessor.setContextDate(contextDate);
    postprocessor.process(JsonLdDocument::fromJson(results));
    ExtractorValidator validator;
    QVector<QVariant> valid;
    for (const auto &element : postprocessor.result()) {
        if (validator.isValidElement(element)) {
            valid.push_back(element);
        }
    }
    return JsonLdDocument::toJson(valid);
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("trivaro-extractor"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prints the reservations found in a travel or booking document as one JSON-LD array."));
    const auto helpOption = parser.addHelpOption();
    const QCommandLineOption contextDateOption(QStringLiteral("context-date"),
        QStringLiteral("The date-time the document was received, in ISO 8601; completes dates without a year."),
        QStringLiteral("date-time"));
    const QCommandLineOption extractorsOption(QStringLiteral("extractors"),
        QStringLiteral("Names of the only extractors to run where they apply, separated by \";\"."),
        QStringLiteral("names"));
    const QCommandLineOption noValidationOption(QStringLiteral("no-validation"),
        QStringLiteral("Print the results as found: not merged or completed, incomplete ones included."));
    const QCommandLineOption searchPathOption(QStringLiteral("additional-search-path"),
        QStringLiteral("A further directory of extractor scripts, searched first; may be repeated."), QStringLiteral("path"));
    const QCommandLineOption capabilitiesOption(QStringLiteral("capabilities"),
        QStringLiteral("Print the library's version, the versions of its format libraries and its number of extractors."));
    parser.addOptions({ contextDateOption, extractorsOption, noValidationOption, searchPathOption, capabilitiesOption });
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The document; standard input when absent."),
        QStringLiteral("[file]"));

    // parse() leaves errors and the help option to this function, whereas process() would exit by
    // itself, with code 1 instead of UsageError.
    if (!parser.parse(QCoreApplication::arguments())) {
        printError(parser.errorText());
        return UsageError;
    }
    // Tested before the arguments are checked further, so help is printed even beside a wrong
    // number of files.
    if (parser.isSet(helpOption)) {
        std::fputs(qUtf8Printable(parser.helpText()), stdout);
        return Success;
    }
    const auto files = parser.positionalArguments();
    if (files.size() > 1) {
        printError(QStringLiteral("one document at a time, %1 given").arg(files.size()));
        return UsageError;
    }

    // Stays invalid when no date is given, and is passed on to the engine like that.
    QDateTime contextDate;
    const auto contextDateText = parser.value(contextDateOption);
    // An empty date stands for none.
    if (!contextDateText.isEmpty()) {
        contextDate = QDateTime::fromString(contextDateText, Qt::ISODate);
        if (!contextDate.isValid()) {
            printError(QStringLiteral("invalid context date \"%1\": ISO 8601 expected").arg(contextDateText));
            return UsageError;
        }
    }

    ExtractorRepository repository;
    const auto searchPaths = parser.values(searchPathOption);
    // The reload makes the added paths count, so it has to come before the repository is asked for
    // its extractors below.
    if (!searchPaths.isEmpty()) {
        repository.setAdditionalSearchPaths(searchPaths);
        repository.reload();
    }
    // Counting the extractors of the additional search paths too.
    if (parser.isSet(capabilitiesOption)) {
        // Returns before any input is opened, so no document is needed and standard input is not
        // waited for.
        std::fputs(qUtf8Printable(ExtractorCapabilities::capabilitiesString()), stdout);
        return Success;
    }
    // A name unknown here means that this program sees other extractors than its caller: worth
    // a warning, not a failure.
    const auto extractorNames = parser.value(extractorsOption).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Empty parts were dropped by the split: "a;;b" checks "a" and "b" only. Unknown names are
    // reported but stay in the list.
    for (const auto &name : extractorNames) {
        if (!repository.extractorByName(name)) {
            printError(QStringLiteral("unknown extractor \"%1\" ignored").arg(name));
        }
    }

    const QString fileName = files.isEmpty() ? QString() : files.front();
    QFile input(fileName);
    QByteArray data;
    QString readError;
    // An empty file argument also selects standard input, since only the name is tested.
    const bool opened = fileName.isEmpty() ? input.open(stdin, QFile::ReadOnly) : input.open(QFile::ReadOnly);
    if (!opened || !readInput(input, data, readError)) {
        const QString source = fileName.isEmpty() ? QStringLiteral("standard input") : fileName;
        // readError is filled only by readInput(); if opening failed, the reason is in the file
        // object instead.
        printError(QStringLiteral("cannot read %1: %2").arg(source, opened ? readError : input.errorString()));
        return InputError;
    }
    if (data.size() < MinimumInputSize) {
        printError(QStringLiteral("the input is too short to be a document (%1 bytes)").arg(data.size()));
        return InputError;
    }

    ExtractorEngine engine;
    // Tests whether the option was given, not whether names remain: an empty value still restricts
    // the engine, with an empty list.
    if (parser.isSet(extractorsOption)) {
        Internal::restrictRepositoryExtractors(engine, extractorNames);
    }
    // Context date and data must both be in place before extract(). The file name goes along with
    // the data, and is empty for standard input.
    engine.setContextDate(contextDate);
    engine.setData(data, fileName);
    // A null root node means that the engine could make no document of the data. This is told
    // apart from a readable document without reservations, which goes on and succeeds.
    if (engine.rootDocumentNode().isNull()) {
        printError(QStringLiteral("the input is not in a format the extractor reads"));
        return InputError;
    }
    auto results = engine.extract();
    // With no-validation the engine's results are printed untouched: both merging and the
    // completeness check are skipped.
    if (!parser.isSet(noValidationOption)) {
        results = postprocessedAndValidated(results, contextDate);
    }

    // Indented only when standard output is a terminal; a pipe or a file gets a single line.
    if (!writeResults(results, isatty(STDOUT_FILENO))) {
        printError(QStringLiteral("cannot write the results"));
        return InputError;
    }
    return Success;
}
