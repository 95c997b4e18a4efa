#include "htmldocumentprocessor_p.h"

#include "engine/extractordocumentnodefactory.h"
#include "engine/extractorengine.h"
#include "engine/ownedptr.h"
#include "engine/processorregistrar_p.h"
#include "html/htmldocument.h"
#include "html/htmlelementutil_p.h"
#include "jsonld/schemaorg_p.h"
#include "util/jsonrepair_p.h"
#include "util/jsontext_p.h"
#include "util/logging_p.h"
#include "util/textutil_p.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QQmlEngine>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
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

// Where the type name starts when it is the URL's file name as it is: the usual plain name
// after the last slash of a plain URL; -1 for anything that the URL parser would decode, cut
// or correct.
std::ptrdiff_t plainTypeNameStart(std::string_view itemType)
{
    const auto isPlain = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    const size_t slash = itemType.rfind('/');
    if (slash == std::string_view::npos) {
        return -1;
    }
    const bool plain = std::all_of(itemType.begin() + slash + 1, itemType.end(), isPlain)
        && std::all_of(itemType.begin(), itemType.begin() + slash, [&isPlain](char c) {
               return isPlain(c) || c == ':' || c == '/' || c == '.';
           });
    return plain ? std::ptrdiff_t(slash + 1) : -1;
}

// Whether @p itemType names a schema.org type. Text starting in ASCII is checked as it is; the
// decoder could only change text that starts otherwise (by dropping a byte-order mark).
bool isSchemaOrgItemType(const HtmlElementUtil::AttributeValue &itemType)
{
    const std::string_view text = itemType.text();
    if (text.empty()) {
        return false;
    }
    if (static_cast<unsigned char>(text.front()) >= 0x80) {
        return SchemaOrg::prefixLength(itemType.toString()) > 0;
    }
    const auto startsWith = [text](QLatin1String prefix) { return text.substr(0, size_t(prefix.size())) == std::string_view(prefix.data(), size_t(prefix.size())); };
    return startsWith(SchemaOrg::Prefix) || startsWith(SchemaOrg::SecurePrefix);
}

// Writes the type name of @p itemType, the URL's file name, as a JSON string; a plain type is
// read as it is.
void appendTypeName(std::string &json, const HtmlElementUtil::AttributeValue &itemType)
{
    const std::string_view text = itemType.text();
    const auto nameStart = plainTypeNameStart(text);
    if (nameStart >= 0) {
        JsonText::appendUtf8String(json, text.substr(size_t(nameStart)));
        return;
    }
    JsonText::appendString(json, QUrl(itemType.toString()).fileName(QUrl::FullyDecoded));
}

// Names of one itemprop text beyond these are left out: every name repeats the value, and a
// crafted page would otherwise multiply its text by the thousands.
constexpr int MaxPropertyNames = 64;

// Calls @p visit with each name of a space-separated itemprop text, up to MaxPropertyNames; a
// text without a space is one name as it is. False when names were left out.
template <typename Visitor> bool forEachPropertyName(std::string_view itemProp, Visitor visit)
{
    if (itemProp.find(' ') == std::string_view::npos) {
        visit(itemProp);
        return true;
    }
    int count = 0;
    while (!itemProp.empty()) {
        const size_t space = std::min(itemProp.find(' '), itemProp.size());
        if (space > 0) {
            if (count++ == MaxPropertyNames) {
                return false;
            }
            visit(itemProp.substr(0, space));
        }
        itemProp.remove_prefix(std::min(space + 1, itemProp.size()));
    }
    return true;
}

// Writes the value of the property on @p element as a JSON string.
void appendPropertyValue(std::string &json, const HtmlElement &element)
{
    // A content attribute gives the value on any element, as search engines read microdata:
    // it holds the machine-readable form of what the element shows.
    const auto content = HtmlElementUtil::attributeValue(element, "content");
    if (!content.isNull() || HtmlElementUtil::isNamed(element, "meta")) {
        JsonText::appendUtf8String(json, content.text());
        return;
    }
    if (HtmlElementUtil::isNamed(element, "time")) {
        JsonText::appendUtf8String(json, HtmlElementUtil::attributeValue(element, "datetime").text());
        return;
    }
    if (HtmlElementUtil::isNamed(element, "link") || HtmlElementUtil::isNamed(element, "a") || HtmlElementUtil::isNamed(element, "img")) {
        for (const char *attribute : { "href", "src" }) {
            const auto value = HtmlElementUtil::attributeValue(element, attribute);
            if (!value.isNull()) {
                JsonText::appendUtf8String(json, value.text());
                return;
            }
        }
    }
    JsonText::appendString(json, element.recursiveContent());
}

// The members of one object in a JSON text while it is written, so that a later value of a
// name replaces the earlier one: Qt's parser keeps an arbitrary one of duplicate keys and does
// not free the others' objects. A replaced member is only marked, and all of them leave the
// text at once when the object closes, so that many repeated names cost no more than the text:
// erasing each at once would move the rest of the text every time. The object is the last
// thing in the text while it is open.
class ObjectMembers
{
public:
    bool isEmpty() const { return m_members.empty(); }

    /// Writes the separator and the key @p name of a new member at the end of @p json, and
    /// marks an earlier member of the same name as replaced.
    void begin(std::string &json, std::string_view name)
    {
        if (!m_members.empty()) {
            json += ',';
        }
        const size_t keyOffset = json.size();
        JsonText::appendUtf8String(json, name);
        const size_t keySize = json.size() - keyOffset;
        const int earlier = find(json, std::string_view(json).substr(keyOffset));
        if (earlier >= 0) {
            m_members[size_t(earlier)].replaced = true;
            m_hasReplaced = true;
        }
        json += ':';
        m_members.push_back({ keyOffset, keySize, false });
        if (!m_index.empty()) {
            m_index[json.substr(keyOffset, keySize)] = m_members.size() - 1;
        } else if (m_members.size() > MaxListed) {
            indexAll(json);
        }
    }

    /// Removes the replaced members from the text, before the object's closing brace is
    /// written; the members are not to be used afterwards.
    void dropReplaced(std::string &json) const
    {
        if (!m_hasReplaced) {
            return;
        }
        // Each member runs from its key to the separator before the next one.
        size_t out = m_members.front().keyOffset;
        bool first = true;
        for (size_t i = 0; i < m_members.size(); ++i) {
            if (m_members[i].replaced) {
                continue;
            }
            const size_t begin = m_members[i].keyOffset;
            const size_t end = i + 1 < m_members.size() ? m_members[i + 1].keyOffset - 1 : json.size();
            if (!first) {
                json[out++] = ',';
            }
            first = false;
            // Moves towards the front only, over text already copied or dropped.
            std::memmove(&json[out], json.data() + begin, end - begin);
            out += end - begin;
        }
        json.resize(out);
    }

private:
    struct Member
    {
        // Where its quoted key starts, after the separator of all members but the first.
        size_t keyOffset;
        size_t keySize;
        bool replaced;
    };
    // Beyond this many members, keys are found through a hash.
    static constexpr size_t MaxListed = 16;

    // The member not replaced with the quoted key @p key, or -1.
    int find(const std::string &json, std::string_view key) const
    {
        if (!m_index.empty()) {
            const auto entry = m_index.find(std::string(key));
            return entry == m_index.end() ? -1 : int(entry->second);
        }
        for (size_t i = 0; i < m_members.size(); ++i) {
            if (!m_members[i].replaced && std::string_view(json).substr(m_members[i].keyOffset, m_members[i].keySize) == key) {
                return int(i);
            }
        }
        return -1;
    }

    // The later of two members of a name is the one not replaced.
    void indexAll(const std::string &json)
    {
        for (size_t j = 0; j < m_members.size(); ++j) {
            m_index[json.substr(m_members[j].keyOffset, m_members[j].keySize)] = j;
        }
    }

    std::vector<Member> m_members;
    std::unordered_map<std::string, size_t> m_index;
    bool m_hasReplaced = false;
};

// A microdata item and the items nested in it, written as JSON text and parsed once: Qt builds
// objects from text faster than through inserts. A nested item is usually written in place,
// under its property name. One under several names, or nested deeper than the JSON parser
// allows, is parsed on its own and set into its parent's object once that is parsed; a null
// there keeps its place among the values of the same name (the text holds no other nulls).
// A later value of a name replaces an earlier one, in the text.
// Items nested without a property name, and JSON-LD blocks inside the item, go to the result.
// Iterative, like forEachElement().
class MicrodataItemText
{
public:
    explicit MicrodataItemText(QJsonArray &result)
        : m_result(result)
    { }

    /// Reads the properties of @p item; false when it has none.
    bool read(const HtmlElement &item);
    /// Adds the type of the item read, from its itemtype, after all other properties.
    void addType() { addType(m_read); }
    /// Adds a string property to the item read, after all others.
    void addProperty(const char *name, const QString &value);
    /// The item read, with the properties added.
    QJsonObject toObject();

private:
    struct Item
    {
        HtmlElement element;
        // Where the item's text starts; zero or more levels of items written in place above it.
        size_t start = 0;
        int depth = 0;
        ObjectMembers members;
        std::vector<std::pair<QString, QJsonObject>> separateItems;
        // The next element to look at on each level between the item and its properties.
        std::vector<HtmlElement> pending;
    };

    // Below the JSON parser's nesting limit of 1024 (libxml2 itself stops nesting at 256).
    static constexpr int MaxDepthInPlace = 512;

    void openItem(const HtmlElement &element, int depth);
    void beginMember(Item &item, std::string_view name);
    void addType(Item &item);
    void closeItem(const Item &item);
    void finishNestedItem(Item &item);
    QJsonObject parseItem(const Item &item) const;
    void warnNamesLeftOut();

    QJsonArray &m_result;
    std::string m_json;
    std::vector<Item> m_items;
    Item m_read;
    bool m_namesLeftOut = false;
};

void MicrodataItemText::openItem(const HtmlElement &element, int depth)
{
    m_items.push_back({ element, m_json.size(), depth, {}, {}, { element.firstChild() } });
    m_json += '{';
}

// Once for each item read: a crafted page may hold many such names.
void MicrodataItemText::warnNamesLeftOut()
{
    if (!m_namesLeftOut) {
        m_namesLeftOut = true;
        qCWarning(generalLogCategory) << "Microdata: names beyond the first" << MaxPropertyNames << "of an itemprop left out";
    }
}

void MicrodataItemText::beginMember(Item &item, std::string_view name)
{
    item.members.begin(m_json, name);
}

void MicrodataItemText::closeItem(const Item &item)
{
    item.members.dropReplaced(m_json);
    m_json += '}';
}

bool MicrodataItemText::read(const HtmlElement &element)
{
    openItem(element, 0);
    while (m_items.size() > 1 || !m_items.back().pending.empty()) {
        auto &item = m_items.back();
        if (item.pending.empty()) {
            finishNestedItem(item);
            continue;
        }
        const HtmlElement next = item.pending.back();
        if (next.isNull()) {
            item.pending.pop_back();
            continue;
        }
        item.pending.back() = next.nextSibling();

        const auto itemProp = HtmlElementUtil::attributeValue(next, "itemprop");
        if (isSchemaOrgItemType(HtmlElementUtil::attributeValue(next, "itemtype"))) {
            const bool inPlace = !itemProp.isEmpty() && itemProp.text().find(' ') == std::string_view::npos && item.depth < MaxDepthInPlace;
            if (inPlace) {
                beginMember(item, itemProp.text());
            }
            openItem(next, inPlace ? item.depth + 1 : 0);
            continue;
        }
        if (!itemProp.isEmpty()) {
            // The value is written once; further names repeat its text.
            bool first = true;
            size_t valueStart = 0;
            std::string value;
            const bool allNames = forEachPropertyName(itemProp.text(), [&](std::string_view name) {
                if (first) {
                    first = false;
                    beginMember(item, name);
                    valueStart = m_json.size();
                    appendPropertyValue(m_json, next);
                    return;
                }
                if (value.empty()) {
                    value = m_json.substr(valueStart);
                }
                beginMember(item, name);
                m_json += value;
            });
            if (!allNames) {
                warnNamesLeftOut();
            }
        } else if (isJsonLdScript(next)) {
            parseLdJsonTolerant(HtmlElementUtil::contentUtf8(next), m_result);
        } else {
            item.pending.push_back(next.firstChild());
        }
    }
    m_read = std::move(m_items.back());
    m_items.pop_back();
    return !m_read.members.isEmpty();
}

void MicrodataItemText::addType(Item &item)
{
    beginMember(item, "@type");
    appendTypeName(m_json, HtmlElementUtil::attributeValue(item.element, "itemtype"));
}

void MicrodataItemText::finishNestedItem(Item &item)
{
    addType(item);
    closeItem(item);
    Item finished = std::move(item);
    m_items.pop_back();
    Item &parent = m_items.back();
    const bool inPlace = finished.depth > 0;
    if (inPlace && finished.separateItems.empty()) {
        return;
    }
    const QJsonObject object = parseItem(finished);
    m_json.resize(finished.start);
    if (inPlace) {
        // The property name is written already.
        m_json += "null";
        parent.separateItems.emplace_back(HtmlElementUtil::attributeValue(finished.element, "itemprop").toString(), object);
        return;
    }
    const auto itemProp = HtmlElementUtil::attributeValue(finished.element, "itemprop");
    if (itemProp.isEmpty()) {
        m_result.push_back(object);
        return;
    }
    const bool allNames = forEachPropertyName(itemProp.text(), [&](std::string_view name) {
        beginMember(parent, name);
        m_json += "null";
        parent.separateItems.emplace_back(QString::fromUtf8(name.data(), int(name.size())), object);
    });
    if (!allNames) {
        warnNamesLeftOut();
    }
}

QJsonObject MicrodataItemText::parseItem(const Item &item) const
{
    const auto text = QByteArray::fromRawData(m_json.data() + item.start, int(m_json.size() - item.start));
    QJsonParseError error;
    QJsonObject object = QJsonDocument::fromJson(text, &error).object();
    // The text is escaped and nested within the parser's limits; should it still be refused,
    // the item is lost, which is not to go unnoticed.
    if (error.error != QJsonParseError::NoError) {
        qCWarning(generalLogCategory) << "Microdata item not read:" << error.errorString() << "at offset" << error.offset;
    }
    // The last value of each name counts; a separate item only where it is that last value.
    QSet<QStringView> done;
    for (auto it = item.separateItems.rbegin(); it != item.separateItems.rend(); ++it) {
        if (done.contains(it->first)) {
            continue;
        }
        done.insert(it->first);
        if (object.value(it->first).isNull()) {
            object.insert(it->first, it->second);
        }
    }
    return object;
}

void MicrodataItemText::addProperty(const char *name, const QString &value)
{
    beginMember(m_read, name);
    JsonText::appendString(m_json, value);
}

QJsonObject MicrodataItemText::toObject()
{
    closeItem(m_read);
    return parseItem(m_read);
}

// Top-level items placed outside the one they belong to, set into it together when items start
// to belong to another one or the page ends. The object is built anew in the order of the names, so that
// each member lands at its end: set one by one, each item would move all the members after
// its name, the more of them the more items a page places after it.
class AttachedItems
{
public:
    /// Sets @p item under @p name into result[@p index] when flushed; a later item of a name
    /// replaces an earlier one, and an item replaces a member of its name.
    void add(QJsonArray &result, int index, const QString &name, const QJsonObject &item)
    {
        if (index != m_index) {
            flush(result);
            m_index = index;
        }
        m_items.emplace_back(name, item);
    }

    void flush(QJsonArray &result)
    {
        if (m_items.empty()) {
            return;
        }
        // Sorted stably, a later item of a name is set after, and over, an earlier one.
        std::stable_sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        const QJsonObject target = result.at(m_index).toObject();
        QJsonObject merged;
        auto item = m_items.cbegin();
        for (auto member = target.begin(); member != target.end(); ++member) {
            const QString key = member.key();
            for (; item != m_items.cend() && item->first < key; ++item) {
                merged.insert(item->first, item->second);
            }
            // An item of the name set already stays; one set later replaces the member.
            if (!merged.contains(key)) {
                merged.insert(key, member.value());
            }
        }
        for (; item != m_items.cend(); ++item) {
            merged.insert(item->first, item->second);
        }
        result.replace(m_index, merged);
        m_items.clear();
    }

private:
    int m_index = -1;
    std::vector<std::pair<QString, QJsonObject>> m_items;
};

void collectMicrodataItem(const HtmlElement &element, QJsonArray &result, AttachedItems &attached)
{
    MicrodataItemText item(result);
    if (!item.read(element)) {
        return;
    }
    item.addType();
    // An item placed outside the one it belongs to refers to the last one collected. Something
    // else that a JSON-LD block left last is not overwritten.
    const QString itemProp = element.attribute(QStringLiteral("itemprop"));
    if (itemProp.isEmpty() || result.isEmpty() || !result.last().isObject()) {
        item.addProperty("@context", QString(SchemaOrg::Context));
        result.push_back(item.toObject());
        return;
    }
    attached.add(result, result.size() - 1, itemProp, item.toObject());
}

// JSON-LD blocks and top-level microdata items below @p root, in document order.
QJsonArray collectStructuredData(const HtmlElement &root)
{
    QJsonArray result;
    AttachedItems attached;
    forEachElement(root, [&result, &attached](const HtmlElement &element) {
        if (isJsonLdScript(element)) {
            parseLdJsonTolerant(HtmlElementUtil::contentUtf8(element), result);
            return false;
        }
        if (isSchemaOrgItemType(HtmlElementUtil::attributeValue(element, "itemtype"))) {
            collectMicrodataItem(element, result, attached);
            return false;
        }
        return true;
    });
    attached.flush(result);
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
