#include "scriptruntime_p.h"

#include "engine/extractordocumentnode.h"
#include "engine/extractorengine.h"
#include "engine/scriptextractor.h"
#include "jsapi/barcode_p.h"
#include "jsapi/bytearray_p.h"
#include "jsapi/extractorengine_p.h"
#include "jsapi/jsonld_p.h"
#include "util/fileutil_p.h"
#include "util/logging_p.h"

#include <QElapsedTimer>
#include <QJSEngine>
#include <QJSValueIterator>
#include <QQmlEngine>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QTimer>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

using namespace Trivaro;

namespace {

constexpr int scriptTimeLimitMs = 1000;
// All script calls of one extraction together: a document of many parts must not run the
// per-call limit once for each of them.
constexpr int extractionTimeBudgetMs = 10'000;
// Elements taken from one script result; everything after the script is linear in these.
constexpr int maximumResultElements = 1000;
// Scripts are read anew for every call; real ones are a few kilobytes.
constexpr qint64 maximumScriptFileSize = 1024 * 1024;

// Scripts are evaluated anew on every call, so a nested call replaces the global functions of
// the script that started it; these are put back once the nested call is done.
class GlobalPropertySnapshot
{
public:
    explicit GlobalPropertySnapshot(QJSEngine *engine)
        : m_global(engine->globalObject())
    {
        QJSValueIterator it(m_global);
        while (it.hasNext()) {
            it.next();
            m_properties.emplace_back(it.name(), it.value());
        }
    }

    void restore()
    {
        for (const auto &[name, value] : m_properties) {
            m_global.setProperty(name, value);
        }
    }

private:
    QJSValue m_global;
    std::vector<std::pair<QString, QJSValue>> m_properties;
};

// The engine reports errors of resource files with a "qrc:" URL, and of other files with a
// local-file URL.
QString scriptUrl(const QString &fileName)
{
    if (fileName.startsWith(QLatin1Char(':'))) {
        QUrl url;
        url.setScheme(QStringLiteral("qrc"));
        url.setPath(fileName.mid(1));
        return url.toString();
    }
    return QUrl::fromLocalFile(fileName).toString();
}

// Through the variant form, like the engine's own conversions; only objects are results.
std::optional<QJsonObject> toResultObject(const QJSValue &value)
{
    if (!value.isObject()) {
        return {};
    }
    const auto json = QJsonValue::fromVariant(value.toVariant());
    if (!json.isObject()) {
        return {};
    }
    return json.toObject();
}

}

ScriptRuntime::ScriptRuntime()
    : m_barcodeApi(std::make_unique<JsApi::Barcode>())
    , m_byteArrayApi(std::make_unique<JsApi::ByteArray>())
    , m_engine(std::make_unique<QJSEngine>())
    , m_extractionBudgetMs(extractionTimeBudgetMs)
{
    m_engine->installExtensions(QJSEngine::ConsoleExtension);

    m_jsonLdApi = new JsApi::JsonLd(m_engine.get());
    m_engineApi = new JsApi::ExtractorEngine(m_engine.get());
    // The objects belong to the runtime; the garbage collector must never take them.
    const auto install = [this](const char *name, QObject *object) {
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
        m_engine->globalObject().setProperty(QString::fromLatin1(name), m_engine->newQObject(object));
    };
    install("JsonLd", m_jsonLdApi);
    install("Barcode", m_barcodeApi.get());
    install("ByteArray", m_byteArrayApi.get());
    install("ExtractorEngine", m_engineApi);

    m_watchdogThread.setObjectName(QStringLiteral("script watchdog"));
    m_watchdogThread.start();
    m_watchdogTimer = new QTimer;
    m_watchdogTimer->setSingleShot(true);
    m_watchdogTimer->moveToThread(&m_watchdogThread);
    QObject::connect(&m_watchdogThread, &QThread::finished, m_watchdogTimer, &QObject::deleteLater);
    // Runs in the watchdog thread; interrupting is the one thread-safe operation of the engine.
    QJSEngine *engine = m_engine.get();
    QObject::connect(m_watchdogTimer, &QTimer::timeout, m_watchdogTimer, [engine]() {
        engine->setInterrupted(true);
    }, Qt::DirectConnection);
}

ScriptRuntime::~ScriptRuntime()
{
    m_watchdogThread.quit();
    m_watchdogThread.wait();
}

QJSEngine *ScriptRuntime::jsEngine() const
{
    return m_engine.get();
}

void ScriptRuntime::setExtractorEngine(ExtractorEngine *engine)
{
    m_engineApi->setEngine(engine);
    m_barcodeApi->setDecoder(engine ? engine->barcodeDecoder() : nullptr);
}

void ScriptRuntime::startExtraction()
{
    m_extractionSpentMs = 0;
    m_budgetWarned = false;
}

void ScriptRuntime::setExtractionTimeBudget(int milliseconds)
{
    m_extractionBudgetMs = milliseconds;
}

void ScriptRuntime::startWatchdog(int milliseconds)
{
    QMetaObject::invokeMethod(m_watchdogTimer, "start", Qt::QueuedConnection, Q_ARG(int, milliseconds));
    m_engine->setInterrupted(false);
}

void ScriptRuntime::stopWatchdog()
{
    // Blocking: once the watchdog thread has stopped the timer, no late expiry can interrupt
    // the next call, and the engine is left usable for code outside script calls.
    QMetaObject::invokeMethod(m_watchdogTimer, "stop", Qt::BlockingQueuedConnection);
    m_engine->setInterrupted(false);
}

ExtractorResult ScriptRuntime::runScriptExtractor(const ScriptExtractor &extractor, const ExtractorDocumentNode &node,
    const ExtractorDocumentNode &trigger)
{
    const bool topLevel = m_callDepth == 0;
    std::optional<GlobalPropertySnapshot> outerGlobals;
    QElapsedTimer callTimer;
    if (topLevel) {
        const qint64 remainingMs = m_extractionBudgetMs - m_extractionSpentMs;
        if (remainingMs <= 0) {
            if (!m_budgetWarned) {
                m_budgetWarned = true;
                qCWarning(generalLogCategory) << "Script time of this extraction used up, skipping further script extractors";
            }
            return {};
        }
        callTimer.start();
        startWatchdog(static_cast<int>(std::min<qint64>(scriptTimeLimitMs, remainingMs)));
        m_engineApi->resetExtractionCount();
    } else {
        outerGlobals.emplace(m_engine.get());
    }
    ++m_callDepth;

    ExtractorResult result;
    if (loadScriptFile(extractor.scriptFileName())) {
        const auto function = m_engine->globalObject().property(extractor.scriptFunction());
        if (function.isCallable()) {
            result = callEntryFunction(extractor, function, node, trigger, topLevel);
        } else {
            qCWarning(generalLogCategory) << "Script entry point not found!" << extractor.scriptFunction();
        }
    }

    --m_callDepth;
    if (outerGlobals) {
        outerGlobals->restore();
    }
    if (topLevel) {
        stopWatchdog();
        m_extractionSpentMs += callTimer.elapsed();
    }
    return result;
}

bool ScriptRuntime::loadScriptFile(const QString &fileName)
{
    if (fileName.isEmpty()) {
        return false;
    }
    QString error;
    const auto data = FileUtil::readRegularFile(fileName, maximumScriptFileSize, &error);
    if (!data) {
        qCWarning(generalLogCategory) << "Failed to open extractor script" << fileName << error;
        return false;
    }
    const auto source = QString::fromUtf8(data->constData(), static_cast<int>(qstrnlen(data->constData(), static_cast<uint>(data->size()))));
    const auto result = m_engine->evaluate(source, fileName, 1);
    if (result.isError()) {
        printScriptError(result, fileName);
        return false;
    }
    return true;
}

ExtractorResult ScriptRuntime::callEntryFunction(const ScriptExtractor &extractor, QJSValue function,
    const ExtractorDocumentNode &node, const ExtractorDocumentNode &trigger, bool topLevel)
{
    qCDebug(generalLogCategory) << "Running script extractor" << extractor.scriptFileName() << extractor.scriptFunction();

    // A nested call runs on the tree of the outer one, and hands it back as it found it.
    const auto outerContextDate = m_jsonLdApi->contextDate();
    const auto outerNode = m_engineApi->currentNode();
    node.setScriptEngine(m_engine.get());
    trigger.setScriptEngine(m_engine.get());
    m_jsonLdApi->setContextDate(node.contextDateTime());
    m_engineApi->setCurrentNode(node);

    const auto value = function.call({ node.contentJsValue(), m_engine->toScriptValue(node), m_engine->toScriptValue(trigger) });
    auto result = convertResult(value, extractor.scriptFileName());

    m_engineApi->setCurrentNode(outerNode);
    m_jsonLdApi->setContextDate(outerContextDate);
    if (topLevel) {
        node.setScriptEngine(nullptr);
        trigger.setScriptEngine(nullptr);
    }
    return result;
}

ExtractorResult ScriptRuntime::convertResult(const QJSValue &value, const QString &scriptFileName) const
{
    if (value.isError()) {
        printScriptError(value, scriptFileName);
        return {};
    }
    QJsonArray results;
    if (value.isArray()) {
        int count = value.property(QStringLiteral("length")).toInt();
        if (count > maximumResultElements) {
            qCWarning(generalLogCategory) << "Script result of" << count << "elements, keeping the first" << maximumResultElements;
            count = maximumResultElements;
        }
        for (int i = 0; i < count; ++i) {
            if (const auto obj = toResultObject(value.property(static_cast<quint32>(i)))) {
                results.push_back(*obj);
            }
        }
    } else if (value.isObject()) {
        if (const auto obj = toResultObject(value)) {
            results.push_back(*obj);
        }
    } else {
        qCWarning(generalLogCategory) << "Invalid result type from script";
    }
    return results;
}

void ScriptRuntime::printScriptError(const QJSValue &error, const QString &scriptFileName) const
{
    const auto fileName = error.property(QStringLiteral("fileName"));
    const QString source = fileName.isString() ? fileName.toString() : scriptUrl(scriptFileName);
    qCWarning(generalLogCategory).noquote().nospace() << "JS ERROR: [" << source << "]:"
        << error.property(QStringLiteral("lineNumber")).toInt() << ": " << error.toString();
}
