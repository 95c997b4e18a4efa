#include "htmldocumentprocessor_p.h"

#include "engine/extractordocumentnodefactory.h"
#include "engine/extractorengine.h"
#include "engine/ownedptr.h"
#include "engine/processorregistrar_p.h"
#include "html/htmldocument.h"
#include "html/htmlelementutil_p.h"
#include "jsonld/schemaorg_p.h"
#include "util/jsonrepair_p.h"
#include "util/logging_p.h"
#include "util/textutil_p.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace Trivaro {

static const Internal::ProcessorRegistrar<HtmlDocumentProcessor> registration(
    QStringLiteral("text/html"), { QStringLiteral("application/xhtml+xml") }, Internal::ProcessorKind::Fallback);

namespace {

using OwnedHtmlDocument = Internal::OwnedPtr<HtmlDocument>;

// Takes over a parsed document as the node's owned content, or deletes it when it holds no
// elements below its root.
ExtractorDocumentNode nodeFromDocument(HtmlDocument *document)
{
    ExtractorDocumentNode node;
    if (!document) {
        return node;
    }
    if (document->root().firstChild().isNull()) {
        delete document;
        return node;
    }
    node.setContent(QVariant::fromValue(OwnedHtmlDocument(document)));
    return node;
}

HtmlDocument *documentOf(const ExtractorDocumentNode &node)
{
    return node.content().value<HtmlDocument *>();
}

// Calls @p visit for the elements from @p root on, depth-first in document order, skipping the
// children of those for which it returns false. Iterative, so as not to rely on the parser's
// limit on the nesting depth.
template <typename Visitor> void forEachElement(const HtmlElement &root, Visitor visit)
{
    if (!visit(root)) {
        return;
    }
    std::vector<HtmlElement> pending { root.firstChild() };
    while (!pending.empty()) {
        const HtmlElement element = pending.back();
        if (element.isNull()) {
            pending.pop_back();
            continue;
        }
        pending.back() = element.nextSibling();
        if (visit(element)) {
            pending.push_back(element.firstChild());
        }
    }
}

// The decoded payload of a PNG image given as a data URL; empty for other types and
// malformed URLs.
QByteArray pngFromDataUrl(const QString &url)
{
    const int comma = url.indexOf(QLatin1Char(','));
    if (comma < 0) {
        return {};
    }
    const auto header = QStringView(url).mid(5, comma - 5).split(QLatin1Char(';'));
    if (header.first() != QLatin1String("image/png")) {
        return {};
    }
    if (header.last() == QLatin1String("base64")) {
        // The comma is outside the Base64 alphabet and skipped by the decoder.
        return QByteArray::fromBase64(QStringView(url).mid(comma).trimmed().toUtf8());
    }
    return QByteArray::fromPercentEncoding(QStringView(url).mid(comma + 1).toUtf8());
}

// The image processor checks the size the image's header states before it decodes anything.
void appendDataUrlImage(ExtractorDocumentNode &node, const ExtractorDocumentNodeFactory &factory, const QString &url)
{
    const QByteArray payload = pngFromDataUrl(url);
    if (payload.isEmpty()) {
        return;
    }
    auto child = factory.createNode(payload, {}, u"image/png");
    node.appendChild(child);
}

// Parses a JSON-LD block, mending the common faults of hand-written blocks: a trailing comma
// after the last property or element, objects written back to back, quotes escaped as HTML
// entities.
void parseLdJsonTolerant(const QByteArray &data, QJsonArray &result)
{
    QJsonParseError error;
    auto document = QJsonDocument::fromJson(data, &error);
    if (document.isNull() && !data.isEmpty()) {
        QByteArray repaired = JsonRepair::withoutTrailingCommas(data);
        repaired.replace("}{", "},{");
        if (!repaired.startsWith('[') && !repaired.endsWith(']')) {
            repaired = '[' + repaired + ']';
        }
        repaired.replace("&quot;", "\"");
        document = QJsonDocument::fromJson(repaired);
    }
    if (document.isNull()) {
        qCDebug(generalLogCategory) << data;
        qCDebug(generalLogCategory) << error.errorString() << "at offset" << error.offset;
        return;
    }
    if (document.isArray()) {
        for (const auto &value : document.array()) {
            result.push_back(value);
        }
    } else if (document.isObject()) {
        result.push_back(document.object());
    }
}

bool isJsonLdScript(const HtmlElement &element)
{
    return HtmlElementUtil::isNamed(element, "script")
        && element.attribute(QStringLiteral("type")) == QLatin1String("application/ld+json");
}

QString schemaOrgItemType(const HtmlElement &element)
{
    const QString itemType = element.attribute(QStringLiteral("itemtype"));
    return SchemaOrg::prefixLength(itemType) > 0 ? itemType : QString();
}

QString typeName(const QString &itemType)
{
    // The usual plain name after the last slash is the URL's file name as it is; anything that
    // the URL parser would decode, cut or correct goes through it.
    const int slash = itemType.lastIndexOf(QLatin1Char('/'));
    const auto isPlain = [](QChar c) {
        const auto u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
    };
    if (slash >= 0 && std::all_of(itemType.begin() + slash + 1, itemType.end(), isPlain)
        && std::all_of(itemType.begin(), itemType.begin() + slash, [&isPlain](QChar c) {
               return isPlain(c) || c == QLatin1Char(':') || c == QLatin1Char('/') || c == QLatin1Char('.');
           })) {
        return itemType.mid(slash + 1);
    }
    return QUrl(itemType).fileName(QUrl::FullyDecoded);
}

// Sets @p value under every name of a space-separated itemprop text; a later value of the same
// name replaces an earlier one.
void setProperty(QJsonObject &object, const QString &itemProp, const QJsonValue &value)
{
    if (!itemProp.contains(QLatin1Char(' '))) {
        object.insert(itemProp, value);
        return;
    }
    for (const auto &name : itemProp.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        object.insert(name, value);
    }
}

QString propertyValue(const HtmlElement &element)
{
    // A content attribute gives the value on any element, as search engines read microdata:
    // it holds the machine-readable form of what the element shows.
    const QString content = element.attribute(QStringLiteral("content"));
    if (!content.isNull()) {
        return content;
    }
    if (HtmlElementUtil::isNamed(element, "meta")) {
        return content;
    }
    if (HtmlElementUtil::isNamed(element, "time")) {
        return element.attribute(QStringLiteral("datetime"));
    }
    if (HtmlElementUtil::isNamed(element, "link") || HtmlElementUtil::isNamed(element, "a") || HtmlElementUtil::isNamed(element, "img")) {
        for (const auto &attr : { QStringLiteral("href"), QStringLiteral("src") }) {
            const QString value = element.attribute(attr);
            if (!value.isNull()) {
                return value;
            }
        }
    }
    return element.recursiveContent();
}

// The properties of the microdata item @p item. Items nested under an itemprop become
// objects of their item; nested items without one, and JSON-LD blocks inside the item, go to
// @p result. Iterative, like forEachElement().
QJsonObject parseMicrodataItem(const HtmlElement &item, QJsonArray &result)
{
    struct Frame
    {
        HtmlElement item;
        QJsonObject properties;
        // The next element to look at on each level between the item and its properties.
        std::vector<HtmlElement> pending;
    };
    std::vector<Frame> frames;
    frames.push_back({ item, {}, { item.firstChild() } });

    while (true) {
        auto &frame = frames.back();
        if (frame.pending.empty()) {
            Frame finished = std::move(frame);
            frames.pop_back();
            if (frames.empty()) {
                return finished.properties;
            }
            finished.properties.insert(QLatin1String("@type"), typeName(finished.item.attribute(QStringLiteral("itemtype"))));
            const QString itemProp = finished.item.attribute(QStringLiteral("itemprop"));
            if (itemProp.isEmpty()) {
                result.push_back(finished.properties);
            } else {
                setProperty(frames.back().properties, itemProp, finished.properties);
            }
            continue;
        }

        const HtmlElement element = frame.pending.back();
        if (element.isNull()) {
            frame.pending.pop_back();
            continue;
        }
        frame.pending.back() = element.nextSibling();

        if (!schemaOrgItemType(element).isEmpty()) {
            frames.push_back({ element, {}, { element.firstChild() } });
            continue;
        }
        const QString itemProp = element.attribute(QStringLiteral("itemprop"));
        if (!itemProp.isEmpty()) {
            setProperty(frame.properties, itemProp, propertyValue(element));
        } else if (isJsonLdScript(element)) {
            parseLdJsonTolerant(element.content().toUtf8(), result);
        } else {
            frame.pending.push_back(element.firstChild());
        }
    }
}

void collectMicrodataItem(const HtmlElement &element, const QString &itemType, QJsonArray &result)
{
    QJsonObject item = parseMicrodataItem(element, result);
    if (item.isEmpty()) {
        return;
    }
    item.insert(QLatin1String("@type"), typeName(itemType));
    // An item placed outside the one it belongs to refers to the last one collected. Something
    // else that a JSON-LD block left last is not overwritten.
    const QString itemProp = element.attribute(QStringLiteral("itemprop"));
    if (itemProp.isEmpty() || result.isEmpty() || !result.last().isObject()) {
        item.insert(QLatin1String("@context"), QString(SchemaOrg::Context));
        result.push_back(item);
        return;
    }
    auto last = result.last().toObject();
    last.insert(itemProp, item);
    result[result.size() - 1] = last;
}

// JSON-LD blocks and top-level microdata items below @p root, in document order.
QJsonArray collectStructuredData(const HtmlElement &root)
{
    QJsonArray result;
    forEachElement(root, [&result](const HtmlElement &element) {
        if (isJsonLdScript(element)) {
            parseLdJsonTolerant(element.content().toUtf8(), result);
            return false;
        }
        const QString itemType = schemaOrgItemType(element);
        if (!itemType.isEmpty()) {
            collectMicrodataItem(element, itemType, result);
            return false;
        }
        return true;
    });
    return result;
}

}

bool HtmlDocumentProcessor::canHandle(const QByteArray &data, QStringView fileName) const
{
    return TextUtil::hasPrefixAfterWhitespace(data, "<") || fileName.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)
        || fileName.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive);
}

ExtractorDocumentNode HtmlDocumentProcessor::nodeFromData(const QByteArray &data) const
{
    return nodeFromDocument(HtmlDocument::fromData(data));
}

ExtractorDocumentNode HtmlDocumentProcessor::nodeFromContent(const QVariant &content) const
{
    if (content.userType() == QMetaType::QString) {
        return nodeFromDocument(HtmlDocument::fromString(content.toString()));
    }
    // A document given here is only lent, even when it comes owned by another node.
    if (auto *document = content.value<HtmlDocument *>()) {
        ExtractorDocumentNode node;
        node.setContent(QVariant::fromValue(document));
        return node;
    }
    return ExtractorDocumentProcessor::nodeFromContent(content);
}

void HtmlDocumentProcessor::expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const
{
    const HtmlDocument *document = documentOf(node);
    if (!document || !engine) {
        return;
    }
    const ExtractorDocumentNodeFactory &factory = *engine->documentNodeFactory();
    const HtmlElement root = document->root();
    if (!root.isNull()) {
        forEachElement(root, [&](const HtmlElement &element) {
            if (HtmlElementUtil::isNamed(element, "img")) {
                const QString source = element.attribute(QStringLiteral("src"));
                if (source.startsWith(QLatin1String("data:"))) {
                    appendDataUrlImage(node, factory, source);
                }
            }
            return true;
        });
    }
    auto text = factory.createNode(root.recursiveContent(), u"text/plain");
    node.appendChild(text);
}

void HtmlDocumentProcessor::addOwnResults(ExtractorDocumentNode &node, const ExtractorEngine *) const
{
    const HtmlDocument *document = documentOf(node);
    if (!document || document->root().isNull()) {
        return;
    }
    node.addResult(collectStructuredData(document->root()));
}

QJSValue HtmlDocumentProcessor::contentForScript(const ExtractorDocumentNode &node, QJSEngine *engine) const
{
    HtmlDocument *document = documentOf(node);
    if (!document) {
        return ExtractorDocumentProcessor::contentForScript(node, engine);
    }
    // The node or the node's creator owns the document, never the script engine.
    QQmlEngine::setObjectOwnership(document, QQmlEngine::CppOwnership);
    return engine->newQObject(document);
}

void HtmlDocumentProcessor::releaseContent(ExtractorDocumentNode &node) const
{
    delete node.content().value<OwnedHtmlDocument>().get();
}

}
