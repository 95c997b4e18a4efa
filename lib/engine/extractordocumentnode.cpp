/*
 * Implements the nodes of a document tree as handles that share one data object, so a change
 * through one copy shows in all. A parent holds its children strongly and they refer back weakly,
 * which avoids a cycle. Content may depend on the parent's content, so each node in a tree has an
 * anchor that holds its parent's anchor and delays the release. Dates, locations and the script
 * engine are found by walking up the parents.
 */
#include "extractordocumentnode.h"
#include "extractordocumentnode_p.h"

#include "engine/extractordocumentprocessor.h"
#include "engine/extractorfilter.h"

#include <QJSEngine>
#include <QQmlEngine>

using namespace Trivaro;

// The node is gone by now: its processor releases the content through a detached node that
// holds only MIME type and content, and has no processor to release it a second time.
static void releaseContent(const ExtractorDocumentProcessor *processor, const QString &mimeType, const QVariant &content)
{
    ExtractorDocumentNode node;
    node.setMimeType(mimeType);
    node.setContent(content);
    processor->releaseContent(node);
}

// The body runs before the link to the parent's anchor is dropped, so a child's content is
// released before its parent's. The processor is unset if the node had none.
ExtractorDocumentNodeAnchor::~ExtractorDocumentNodeAnchor()
{
    if (processor) {
        releaseContent(processor, mimeType, content);
    }
}

// For a parent P with one child C, P's destructor hands its content to P's anchor. C still holds
// that anchor, so C's content is released first and P's after it, even if a handle to C outlives
// P.
ExtractorDocumentNodePrivate::~ExtractorDocumentNodePrivate()
{
    if (!processor) {
        return;
    }
    if (anchor) {
        // Released when the anchor goes: right after this, unless descendants still hold it.
        anchor->processor = processor;
        anchor->mimeType = mimeType;
        anchor->content = std::move(content);
    } else {
        releaseContent(processor, mimeType, content);
    }
}

// Created on first use, so a node that never gets a parent or child does without one.
const std::shared_ptr<ExtractorDocumentNodeAnchor> &ExtractorDocumentNodePrivate::ensureAnchor()
{
    if (!anchor) {
        anchor = std::make_shared<ExtractorDocumentNodeAnchor>();
    }
    return anchor;
}

ExtractorDocumentNode::ExtractorDocumentNode()
    : d(std::make_shared<ExtractorDocumentNodePrivate>())
{ }

// Replaces a null pointer by fresh data, because the methods use d unchecked. parent() relies on
// this for a root.
ExtractorDocumentNode::ExtractorDocumentNode(const std::shared_ptr<ExtractorDocumentNodePrivate> &dd)
    : d(dd ? dd : std::make_shared<ExtractorDocumentNodePrivate>())
{ }

ExtractorDocumentNode::ExtractorDocumentNode(const ExtractorDocumentNode &other) = default;
// The moved-from node is left without data, so it may only be assigned to or destroyed.
ExtractorDocumentNode::ExtractorDocumentNode(ExtractorDocumentNode &&other) noexcept = default;
ExtractorDocumentNode::~ExtractorDocumentNode() = default;
ExtractorDocumentNode &ExtractorDocumentNode::operator=(const ExtractorDocumentNode &other) = default;
ExtractorDocumentNode &ExtractorDocumentNode::operator=(ExtractorDocumentNode &&other) noexcept = default;

// A usable node needs content, a processor and a MIME type; lacking one of them is enough to be
// null.
bool ExtractorDocumentNode::isNull() const
{
    return d->content.isNull() || !d->processor || d->mimeType.isEmpty();
}

// Compares identity: copies of a handle are equal, while two nodes with the same content are not.
bool ExtractorDocumentNode::operator==(const ExtractorDocumentNode &other) const
{
    return d == other.d;
}

// Gives a new null node for a root, and also when the parent no longer exists.
ExtractorDocumentNode ExtractorDocumentNode::parent() const
{
    return ExtractorDocumentNode(d->parent.lock());
}

// Sets only the upward links: the weak one to the node and the strong one between the anchors. It
// does not enter this node in the parent's child list; appendChild() does both.
void ExtractorDocumentNode::setParent(const ExtractorDocumentNode &parent)
{
    d->parent = parent.d;
    d->ensureAnchor()->parent = parent.d->ensureAnchor();
}

QString ExtractorDocumentNode::mimeType() const
{
    return d->mimeType;
}

void ExtractorDocumentNode::setMimeType(const QString &mimeType)
{
    d->mimeType = mimeType;
}

QVariant ExtractorDocumentNode::content() const
{
    return d->content;
}

void ExtractorDocumentNode::setContent(const QVariant &content)
{
    d->content = content;
}

const ExtractorDocumentProcessor *ExtractorDocumentNode::processor() const
{
    return d->processor;
}

// The node does not own the processor, which must outlive the node and its anchor, since both call
// it on destruction.
void ExtractorDocumentNode::setProcessor(const ExtractorDocumentProcessor *processor)
{
    d->processor = processor;
}

QVector<ExtractorDocumentNode> ExtractorDocumentNode::childNodes() const
{
    return d->childNodes;
}

// A null child is dropped silently, so its MIME type, content and processor have to be set before.
// The caller's handle shares the data and therefore sees the new parent too.
void ExtractorDocumentNode::appendChild(ExtractorDocumentNode &child)
{
    if (child.isNull()) {
        return;
    }
    child.setParent(*this);
    d->childNodes.push_back(child);
}

ExtractorResult ExtractorDocumentNode::result() const
{
    return d->result;
}

QJsonArray ExtractorDocumentNode::jsonLdResult() const
{
    return d->result.jsonLdResult();
}

// Adds to the results found so far, whereas setResult() discards them.
void ExtractorDocumentNode::addResult(ExtractorResult &&result)
{
    d->result.append(std::move(result));
}

void ExtractorDocumentNode::setResult(ExtractorResult &&result)
{
    d->result = std::move(result);
}

// The nearest valid date wins, starting with the node itself. If only the grandparent has one, the
// third step returns it; if nobody has, the root's invalid date is returned.
QDateTime ExtractorDocumentNode::contextDateTime() const
{
    for (auto node = d;;) {
        auto parent = node->parent.lock();
        if (node->contextDateTime.isValid() || !parent) {
            return node->contextDateTime;
        }
        // Holding the ancestor by shared pointer keeps it alive during the step.
        node = std::move(parent);
    }
}

void ExtractorDocumentNode::setContextDateTime(const QDateTime &contextDateTime)
{
    d->contextDateTime = contextDateTime;
}

// Inherits like contextDateTime(), with a null variant as the mark for "not set".
QVariant ExtractorDocumentNode::location() const
{
    for (auto node = d;;) {
        auto parent = node->parent.lock();
        if (!node->location.isNull() || !parent) {
            return node->location;
        }
        node = std::move(parent);
    }
}

void ExtractorDocumentNode::setLocation(const QVariant &location)
{
    d->location = location;
}

QString ExtractorDocumentNode::usedExtractor() const
{
    return d->usedExtractor;
}

void ExtractorDocumentNode::setUsedExtractor(const QString &usedExtractor)
{
    d->usedExtractor = usedExtractor;
}

// Stored at the root so that the whole tree finds it. It can be const because only the shared data
// changes, not the handle.
void ExtractorDocumentNode::setScriptEngine(QJSEngine *engine) const
{
    auto top = d;
    while (auto parent = top->parent.lock()) {
        top = std::move(parent);
    }
    top->scriptEngine = engine;
}

QJSValue ExtractorDocumentNode::contentJsValue() const
{
    if (!d->processor) {
        return {};
    }
    // The search starts at the node itself, as that may be the root. Without an engine in the
    // chain the result is undefined.
    for (auto node = d; node; node = node->parent.lock()) {
        if (node->scriptEngine) {
            auto content = d->processor->contentForScript(*this, node->scriptEngine);
            // Content belongs to the node (or to its parent's content); the garbage collector
            // would otherwise delete an object without a parent once the script drops it.
            if (content.isQObject()) {
                QQmlEngine::setObjectOwnership(content.toQObject(), QQmlEngine::CppOwnership);
            }
            return content;
        }
    }
    return {};
}

// Wraps the nodes as variants for use from scripts; the entries share their data with the real
// children.
QVariantList ExtractorDocumentNode::childNodesVariant() const
{
    QVariantList nodes;
    nodes.reserve(d->childNodes.size());
    for (const auto &child : d->childNodes) {
        nodes.push_back(QVariant::fromValue(child));
    }
    return nodes;
}

QVariant ExtractorDocumentNode::parentVariant() const
{
    if (auto parent = d->parent.lock()) {
        return QVariant::fromValue(ExtractorDocumentNode(parent));
    }
    // A script sees null here and can test for it; a null node would be an object and so count as
    // true.
    return QVariant::fromValue(nullptr);
}

// Describes the node and its subtree by recursion; a null node gives an empty object. Date and
// location are the inherited ones, so a value set at the root is repeated in its descendants.
QJsonObject ExtractorDocumentNode::toJSON() const
{
    QJsonObject json;
    if (isNull()) {
        return json;
    }
    json.insert(QLatin1String("mimeType"), d->mimeType);
    const auto dateTime = contextDateTime();
    if (dateTime.isValid()) {
        json.insert(QLatin1String("contextDateTime"), dateTime.toString(Qt::ISODate));
    }
    const auto location = this->location();
    if (!location.isNull()) {
        json.insert(QLatin1String("location"), QJsonValue::fromVariant(location));
    }
    json.insert(QLatin1String("result"), jsonLdResult());
    QJsonArray children;
    for (const auto &child : d->childNodes) {
        children.push_back(child.toJSON());
    }
    json.insert(QLatin1String("childNodes"), children);
    return json;
}

// Converts the script's filter object, lets it collect matches starting from this node, and wraps
// them as variants in the order found.
QVariantList ExtractorDocumentNode::findChildNodes(const QJSValue &jsFilter) const
{
    const auto filter = ExtractorFilter::fromJSValue(jsFilter);
    QVector<ExtractorDocumentNode> matches;
    filter.allMatches(*this, matches);
    QVariantList nodes;
    nodes.reserve(matches.size());
    for (const auto &match : matches) {
        nodes.push_back(QVariant::fromValue(match));
    }
    return nodes;
}
