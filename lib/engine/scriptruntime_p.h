#pragma once

#include "engine/extractorresult.h"

#include <QThread>

#include <memory>

class QJSEngine;
class QJSValue;
class QTimer;

namespace Trivaro {

class ExtractorDocumentNode;
class ExtractorEngine;
class ScriptExtractor;

namespace JsApi {
class Barcode;
class ByteArray;
class ExtractorEngine;
class JsonLd;
}

/// The JavaScript engine of one extraction engine, with the script API installed as globals,
/// and a watchdog thread that interrupts a script call running longer than one second.
///
/// Script calls may nest (a script extracting a document whose extractors are scripts too): the
/// outermost call owns the one time budget, which nested calls neither restart nor stop.
class ScriptRuntime
{
public:
    ScriptRuntime();
    ~ScriptRuntime();
    ScriptRuntime(const ScriptRuntime &) = delete;
    ScriptRuntime &operator=(const ScriptRuntime &) = delete;

    QJSEngine *jsEngine() const;
    /// Points the script API at @p engine and its barcode decoder.
    void setExtractorEngine(ExtractorEngine *engine);

    /// Evaluates the extractor's script and calls its entry function on @p node, triggered by
    /// @p trigger. Every failure gives an empty result.
    ExtractorResult runScriptExtractor(const ScriptExtractor &extractor, const ExtractorDocumentNode &node,
        const ExtractorDocumentNode &trigger);

    /// Starts the time budget that all script calls of one extraction share, besides the
    /// limit of each call; once it is spent, further calls are skipped.
    void startExtraction();
    /// The budget of one extraction in milliseconds (10 s unless tests set a smaller one).
    void setExtractionTimeBudget(int milliseconds);

private:
    bool loadScriptFile(const QString &fileName);
    ExtractorResult callEntryFunction(const ScriptExtractor &extractor, QJSValue function,
        const ExtractorDocumentNode &node, const ExtractorDocumentNode &trigger, bool topLevel);
    ExtractorResult convertResult(const QJSValue &value, const QString &scriptFileName) const;
    void printScriptError(const QJSValue &error, const QString &scriptFileName) const;
    void startWatchdog(int milliseconds);
    void stopWatchdog();

    std::unique_ptr<JsApi::Barcode> m_barcodeApi;
    std::unique_ptr<JsApi::ByteArray> m_byteArrayApi;
    std::unique_ptr<QJSEngine> m_engine;
    // Children of m_engine.
    JsApi::JsonLd *m_jsonLdApi = nullptr;
    JsApi::ExtractorEngine *m_engineApi = nullptr;
    QThread m_watchdogThread;
    // Lives in m_watchdogThread and is deleted there when the thread finishes.
    QTimer *m_watchdogTimer = nullptr;
    int m_callDepth = 0;
    int m_extractionBudgetMs;
    qint64 m_extractionSpentMs = 0;
    bool m_budgetWarned = false;
};

}
