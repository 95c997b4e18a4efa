#include "externalprocessor_p.h"

#include "engine/abstractextractor.h"
#include "engine/extractorengine.h"
#include "engine/extractorrepository.h"
#include "engine/processorregistrar_p.h"
#include "pdf/pdfdocument.h"
#include "util/logging_p.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <algorithm>
#include <limits>
#include <optional>

using namespace Trivaro;

static const Internal::ExternalProcessorRegistrar<ExternalProcessor> registration;

namespace {
constexpr int StartLimit = 1000;
// What the child gets to end by itself once terminated, and to be reaped once killed.
constexpr int TerminateGrace = 1000;
constexpr int KillWait = 5000;
// Far above any list of reservations; a child gone astray must not fill the memory.
constexpr int MaximumOutputSize = 64 * 1024 * 1024;

QString checkedProgramPath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isAbsolute() || !info.isFile() || !info.isExecutable()) {
        qCCritical(generalLogCategory) << "Cannot find external extractor:" << path;
        return {};
    }
    return info.canonicalFilePath();
}

// Ends the child for good, so that neither a process nor a zombie is left behind.
void stop(QProcess &process)
{
    process.terminate();
    if (!process.waitForFinished(TerminateGrace)) {
        process.kill();
        process.waitForFinished(KillWait);
    }
}

int remainingMilliseconds(const QDeadlineTimer &deadline)
{
    return int(std::min<qint64>(deadline.remainingTime(), std::numeric_limits<int>::max()));
}

// The child's standard output, or nothing when it could not run to its end within the limits.
std::optional<QByteArray> runChild(
    const QString &program, const QStringList &arguments, const QByteArray &input, std::chrono::milliseconds finishLimit)
{
    // Not handed to QProcess, which would search PATH for a program without a directory.
    if (program.isEmpty()) {
        qCWarning(generalLogCategory) << "could not start external extractor" << program << "no program found";
        return {};
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bool outputClosed = false;
    QObject::connect(&process, &QProcess::readChannelFinished, [&outputClosed]() { outputClosed = true; });
    process.start(program, arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(StartLimit)) {
        qCWarning(generalLogCategory) << "could not start external extractor" << program << process.errorString();
        if (process.state() != QProcess::NotRunning) {
            stop(process);
        }
        return {};
    }
    process.write(input);
    process.closeWriteChannel();

    // Read as it comes, so that the size limit holds before the output is all in memory.
    const QDeadlineTimer deadline(finishLimit);
    QByteArray output;
    for (;;) {
        output += process.readAllStandardOutput();
        if (output.size() > MaximumOutputSize) {
            qCWarning(generalLogCategory) << "external extractor output exceeds" << MaximumOutputSize << "bytes" << program;
            stop(process);
            return {};
        }
        if (process.state() == QProcess::NotRunning) {
            return output;
        }
        if (deadline.hasExpired()) {
            qCWarning(generalLogCategory) << "external extractor did not exit cleanly" << program << process.errorString();
            stop(process);
            return {};
        }
        // Once the output is closed there is nothing more to read, and waiting for it would return at once.
        if (outputClosed) {
            process.waitForFinished(remainingMilliseconds(deadline));
        } else {
            process.waitForReadyRead(remainingMilliseconds(deadline));
        }
    }
}
}

ExternalProcessor::ExternalProcessor()
    : ExternalProcessor(QStringLiteral(TRIVARO_LIBEXEC_DIR "/trivaro-extractor"))
{ }

ExternalProcessor::ExternalProcessor(const QString &programPath, std::chrono::milliseconds finishLimit)
    : m_programPath(checkedProgramPath(programPath))
    , m_finishLimit(finishLimit)
{ }

bool ExternalProcessor::canHandle(const QByteArray &data, QStringView fileName) const
{
    return PdfDocument::maybePdf(data) || fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

ExtractorDocumentNode ExternalProcessor::nodeFromData(const QByteArray &data) const
{
    ExtractorDocumentNode node;
    node.setContent(data);
    node.setMimeType(QStringLiteral("application/pdf"));
    return node;
}

void ExternalProcessor::addOwnResults(ExtractorDocumentNode &node, const ExtractorEngine *engine) const
{
    const auto output = runChild(m_programPath, childArguments(node, engine), node.content().toByteArray(), m_finishLimit);
    if (!output) {
        return;
    }
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(*output, &error);
    if (!doc.isArray()) {
        qCWarning(generalLogCategory) << "external extractor printed no JSON array:" << m_programPath << error.errorString();
        return;
    }
    node.addResult(ExtractorResult(doc.array()));
}

QString ExternalProcessor::programPath() const
{
    return m_programPath;
}

QStringList ExternalProcessor::childArguments(ExtractorDocumentNode &node, const ExtractorEngine *engine)
{
    std::vector<const AbstractExtractor *> extractors;
    const auto repository = engine ? engine->extractorRepository() : nullptr;
    if (repository) {
        repository->extractorsForNode(node, extractors);
        // The child also runs the text extractors on the document's text.
        const auto mimeType = node.mimeType();
        if (mimeType == QLatin1String("application/pdf")) {
            node.setMimeType(QStringLiteral("text/plain"));
            repository->extractorsForNode(node, extractors);
            node.setMimeType(mimeType);
        }
    }

    QStringList names;
    for (const auto extractor : extractors) {
        const auto name = extractor->name();
        // The child would read such a name as two.
        if (name.contains(QLatin1Char(';'))) {
            qCWarning(generalLogCategory) << "Extractor name with a \";\" not passed to the external extractor:" << name;
            continue;
        }
        names.push_back(name);
    }

    QStringList arguments { QStringLiteral("--context-date"), node.contextDateTime().toString(Qt::ISODate),
        QStringLiteral("--extractors"), names.join(QLatin1Char(';')), QStringLiteral("--no-validation") };
    const auto searchPaths = repository ? repository->additionalSearchPaths() : QStringList();
    for (const auto &path : searchPaths) {
        arguments.push_back(QStringLiteral("--additional-search-path"));
        arguments.push_back(path);
    }
    return arguments;
}
