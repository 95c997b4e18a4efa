/*
 * Lets a script extract a document found inside the one it works on. The two extract overloads
 * differ only in how the factory creates the node; extractNode then checks the limits, hangs the
 * node below the current one and runs the engine on it. Processing can lead back into extract,
 * which is what the depth counter follows.
 */
#include "extractorengine_p.h"

#include "engine/extractordocumentnodefactory.h"
#include "engine/extractorengine.h"
#include "util/logging_p.h"

using namespace Trivaro;

JsApi::ExtractorEngine::ExtractorEngine(QObject *parent)
    : QObject(parent)
{ }

JsApi::ExtractorEngine::~ExtractorEngine() = default;

void JsApi::ExtractorEngine::setEngine(Trivaro::ExtractorEngine *engine)
{
    m_engine = engine;
}

ExtractorDocumentNode JsApi::ExtractorEngine::currentNode() const
{
    return m_currentNode;
}

void JsApi::ExtractorEngine::setCurrentNode(const ExtractorDocumentNode &node)
{
    m_currentNode = node;
}

void JsApi::ExtractorEngine::resetExtractionCount()
{
    m_extractionCount = 0;
}

template <typename CreateNode> QVariant JsApi::ExtractorEngine::extractNode(CreateNode createNode)
{
    if (!m_engine) {
        return QVariant::fromValue(ExtractorDocumentNode());
    }
    // Counts extractions still inside processNode: with 11 under way the twelfth gets an empty
    // node, without using up the per-call count.
    if (m_depth >= maximumDepth) {
        qCWarning(generalLogCategory) << "Recursion depth limit reached, aborting";
        return QVariant::fromValue(ExtractorDocumentNode());
    }
    // Warned once per top-level call; a script may well retry in a loop.
    if (m_extractionCount++ >= maximumExtractionsPerCall) {
        // The counter has been raised already: the 65th attempt reads 65 here and warns, later
        // ones are refused silently.
        if (m_extractionCount == maximumExtractionsPerCall + 1) {
            qCWarning(generalLogCategory) << "Nested extraction limit reached, aborting";
        }
        return QVariant::fromValue(ExtractorDocumentNode());
    }

    // Both are put back after processNode, so the calling script goes on with its own node and the
    // engine with its former hints.
    const auto previousHints = m_engine->hints();
    const auto previousNode = m_currentNode;
    m_engine->setHints(previousHints | Trivaro::ExtractorEngine::ThoroughImageScan);

    auto node = createNode(m_engine->documentNodeFactory());
    m_currentNode.appendChild(node);
    ++m_depth;
    m_engine->processNode(node);
    --m_depth;

    m_engine->setHints(previousHints);
    m_currentNode = previousNode;
    return QVariant::fromValue(node);
}

QVariant JsApi::ExtractorEngine::extract(const QByteArray &data)
{
    return extractNode([&data](const ExtractorDocumentNodeFactory *factory) {
        return factory->createNode(data);
    });
}

QVariant JsApi::ExtractorEngine::extract(const QVariant &content, const QString &mimeType)
{
    return extractNode([&content, &mimeType](const ExtractorDocumentNodeFactory *factory) {
        return factory->createNode(content, mimeType);
    });
}
