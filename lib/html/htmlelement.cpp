/*
 * Wraps nodes of a libxml2 tree as small handles and reads names, attributes, links, text and
 * XPath results from them. A handle holds one node pointer and owns nothing, so the document has
 * to outlive it, as well as the views and raw byte arrays that HtmlElementUtil returns into the
 * tree. A null handle gives empty results instead of failing. Text from content() and
 * recursiveContent() passes through appendFragment, which joins the pieces and normalises their
 * white space; the first looks at direct children, the second walks the subtree with enterNode and
 * leaveNode around each node.
 */
#include "htmlelement.h"
#include "htmlelementutil_p.h"
#include "libxmlsupport_p.h"
#include "util/utf8validation_p.h"

#include <libxml/xpath.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace Trivaro {

static QString fromXmlString(const xmlChar *text)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text));
}

// The type test matters because attribute and text nodes carry names too; with it leaveNode can be
// called for any node, even an attribute called "p".
static bool hasName(const xmlNode *node, const char *name)
{
    return node->type == XML_ELEMENT_NODE && node->name && qstricmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

// The given node counts as a candidate itself, so callers pass node->children or node->next;
// passing the current element would return it again.
static xmlNode *nextElement(xmlNode *node)
{
    while (node && node->type != XML_ELEMENT_NODE) {
        node = node->next;
    }
    return node;
}

// Appends a text fragment: separated from earlier text by one space, leading white space
// dropped, CR LF and lone CR turned into LF, no-break spaces into plain ones.
static void appendFragment(QString &text, const QString &fragment)
{
    if (fragment.isEmpty()) {
        return;
    }
    // This runs before leading white space is skipped, so a fragment of blanks alone still leaves
    // one space after a word: "a" and "  " give "a ". After a line feed no space is added.
    if (!text.isEmpty() && !text.back().isSpace()) {
        text += QLatin1Char(' ');
    }
    int i = 0;
    while (i < fragment.size() && fragment[i].isSpace()) {
        ++i;
    }
    const QChar *rest = fragment.constData() + i;
    const int restSize = fragment.size() - i;
    // Most fragments need neither replacement and are appended whole.
    if (std::none_of(rest, rest + restSize, [](QChar c) { return c == QLatin1Char('\r') || c == QChar(0xA0); })) {
        text.append(rest, restSize);
        return;
    }
    // A CR is held back until the next character shows whether it belongs to a CR LF pair:
    // "a\r\nb" writes only the LF, while "a\rb" writes an LF before the b, both giving "a\nb".
    bool afterCarriageReturn = false;
    for (; i < fragment.size(); ++i) {
        const QChar c = fragment[i];
        if (afterCarriageReturn && c != QLatin1Char('\n')) {
            text += QLatin1Char('\n');
        }
        afterCarriageReturn = c == QLatin1Char('\r');
        if (afterCarriageReturn) {
            continue;
        }
        text += c == QChar(0xA0) ? QChar(QLatin1Char(' ')) : c;
    }
}

static void appendNodeContent(QString &text, xmlNode *node)
{
    std::unique_ptr<xmlChar, decltype(xmlFree)> content(xmlNodeGetContent(node), xmlFree);
    appendFragment(text, fromXmlString(content.get()));
}

// Trimming in place: text only ever has leading white space before its first word, so
// repeated trims over a long text stay cheap.
static void trimAndBreakLine(QString &text)
{
    // The old trailing line feed is trimmed before a new one is added, so several calls in a row
    // leave one: "a\n" becomes "a" and then "a\n" again. Two br elements in a row thus give one
    // line break here, where content() keeps both.
    int end = text.size();
    while (end > 0 && text[end - 1].isSpace()) {
        --end;
    }
    text.truncate(end);
    int start = 0;
    while (start < text.size() && text[start].isSpace()) {
        ++start;
    }
    text.remove(0, start);
    text += QLatin1Char('\n');
}

HtmlElement::HtmlElement() = default;

HtmlElement::HtmlElement(void *node)
    : m_node(node)
{ }

bool HtmlElement::isNull() const
{
    return !m_node;
}

QString HtmlElement::name() const
{
    const xmlNode *node = HtmlNodeAccess::node(*this);
    return node ? fromXmlString(node->name) : QString();
}

// The name is matched exactly in attributeValue, whereas hasAttribute ignores ASCII case: for an
// attribute stored as "href", asking for "HREF" gives a null string here and true there.
QString HtmlElement::attribute(const QString &attr) const
{
    const xmlNode *node = HtmlNodeAccess::node(*this);
    // Only elements have attributes; XPath results may be attribute or text nodes.
    if (!node || node->type != XML_ELEMENT_NODE) {
        return {};
    }
    // Attribute names are short ASCII words, converted without allocating.
    char shortName[32];
    QByteArray longName;
    const char *name = shortName;
    // The strict comparison keeps a byte for the terminating NUL: up to 31 characters fit, and
    // "href" fills five bytes.
    if (attr.size() < int(sizeof(shortName))
        && std::all_of(attr.begin(), attr.end(), [](QChar c) { return c.unicode() > 0 && c.unicode() < 0x80; })) {
        std::transform(attr.begin(), attr.end(), shortName, [](QChar c) { return char(c.unicode()); });
        shortName[attr.size()] = '\0';
    } else {
        longName = attr.toUtf8();
        name = longName.constData();
    }
    return HtmlElementUtil::attributeValue(*this, name).toString();
}

bool HtmlElement::hasAttribute(const QString &attr) const
{
    const xmlNode *node = HtmlNodeAccess::node(*this);
    // Attribute nodes from XPath share the element layout only up to "doc".
    if (!node || node->type != XML_ELEMENT_NODE) {
        return false;
    }
    const QByteArray name = attr.toUtf8();
    for (const xmlAttr *property = node->properties; property; property = property->next) {
        if (property->name && qstricmp(reinterpret_cast<const char *>(property->name), name.constData()) == 0) {
            return true;
        }
    }
    return false;
}

QStringList HtmlElement::attributes() const
{
    const xmlNode *node = HtmlNodeAccess::node(*this);
    if (!node || node->type != XML_ELEMENT_NODE) {
        return {};
    }
    QStringList names;
    for (const xmlAttr *property = node->properties; property; property = property->next) {
        names.push_back(fromXmlString(property->name));
    }
    return names;
}

// The root element's parent is the document node, which is not an element, so climbing ends there
// with a null handle.
HtmlElement HtmlElement::parent() const
{
    const xmlNode *node = HtmlNodeAccess::node(*this);
    if (!node || !node->parent || node->parent->type != XML_ELEMENT_NODE) {
        return {};
    }
    return HtmlNodeAccess::wrap(node->parent);
}

HtmlElement HtmlElement::firstChild() const
{
    const xmlNode *node = HtmlNodeAccess::node(*this);
    return node ? HtmlNodeAccess::wrap(nextElement(node->children)) : HtmlElement();
}

HtmlElement HtmlElement::nextSibling() const
{
    const xmlNode *node = HtmlNodeAccess::node(*this);
    return node ? HtmlNodeAccess::wrap(nextElement(node->next)) : HtmlElement();
}

static QVariant scriptLink(const HtmlElement &element)
{
    return element.isNull() ? QVariant::fromValue(nullptr) : QVariant::fromValue(element);
}

QVariant HtmlElement::parentVariant() const
{
    return scriptLink(parent());
}

QVariant HtmlElement::firstChildVariant() const
{
    return scriptLink(firstChild());
}

QVariant HtmlElement::nextSiblingVariant() const
{
    return scriptLink(nextSibling());
}

QJsonObject HtmlElement::toJSON() const
{
    QJsonObject json;
    if (isNull()) {
        return json;
    }
    json.insert(QLatin1String("name"), name());
    QJsonObject attributeValues;
    for (const auto &attributeName : attributes()) {
        attributeValues.insert(attributeName, attribute(attributeName));
    }
    json.insert(QLatin1String("attributes"), attributeValues);
    json.insert(QLatin1String("content"), content());
    return json;
}

// Text inside child elements is left out, and the pieces around it are joined with a space: a
// paragraph made of "a", a bold "b" and "c" gives "a c".
QString HtmlElement::content() const
{
    const xmlNode *node = HtmlNodeAccess::node(*this);
    if (!node) {
        return {};
    }
    QString text;
    for (xmlNode *child = node->children; child; child = child->next) {
        switch (child->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            appendFragment(text, fromXmlString(child->content));
            break;
        case XML_ELEMENT_NODE:
            if (hasName(child, "br")) {
                text += QLatin1Char('\n');
            }
            break;
        case XML_ENTITY_REF_NODE:
            appendNodeContent(text, child);
            break;
        default:
            break;
        }
    }
    return text.trimmed();
}

// Returns whether the node's children are to be walked.
static bool enterNode(QString &text, xmlNode *node)
{
    switch (node->type) {
    case XML_ELEMENT_NODE:
        if (hasName(node, "style")) {
            return false;
        }
        if (hasName(node, "table")) {
            trimAndBreakLine(text);
        }
        return true;
    case XML_COMMENT_NODE:
    case XML_ATTRIBUTE_NODE:
        return false;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
        appendFragment(text, fromXmlString(node->content));
        return false;
    case XML_ENTITY_REF_NODE:
        appendNodeContent(text, node);
        return true;
    default:
        return true;
    }
}

// Called once for a node after its subtree, so the line feed follows the text of a paragraph or
// row. Cells add none: a row with the cells "a" and "b" gives "a b" and one line feed.
static void leaveNode(QString &text, const xmlNode *node)
{
    if (hasName(node, "br") || hasName(node, "p") || hasName(node, "tr")) {
        trimAndBreakLine(text);
    }
}

QString HtmlElement::recursiveContent() const
{
    xmlNode *start = HtmlNodeAccess::node(*this);
    if (!start) {
        return {};
    }
    QString text;
    if (!enterNode(text, start)) {
        leaveNode(text, start);
        return text.trimmed();
    }
    // Without recursion: the depth of the tree comes from the input.
    struct Frame
    {
        xmlNode *node;
        xmlNode *nextChild;
    };
    // Each frame holds a node already entered and the child to visit next; a null nextChild means
    // that the node's subtree is done.
    std::vector<Frame> stack { { start, start->children } };
    while (!stack.empty()) {
        xmlNode *child = stack.back().nextChild;
        if (!child) {
            leaveNode(text, stack.back().node);
            stack.pop_back();
            continue;
        }
        // Advanced before a push, since afterwards back() is the child's frame and this node would
        // meet the same child again.
        stack.back().nextChild = child->next;
        if (enterNode(text, child) && child->children) {
            stack.push_back({ child, child->children });
        } else {
            // A node that gets no frame is left at once, which is how a childless br gets its line
            // break; the others are left when their frame is popped.
            leaveNode(text, child);
        }
    }
    return text.trimmed();
}

static void ignoreXPathError(void *, xmlErrorPtr) { }

QVariant HtmlElement::eval(const QString &xpath) const
{
    xmlNode *node = HtmlNodeAccess::node(*this);
    if (!node) {
        return {};
    }
    LibXmlErrorSilencer silencer;
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(node->doc), &xmlXPathFreeContext);
    if (!context) {
        return {};
    }
    context->error = &ignoreXPathError;
    // Relative expressions start here: "a" finds child elements of this node, while "//a" searches
    // the whole document from its root.
    context->node = node;

    const QByteArray expression = xpath.toUtf8();
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(expression.constData()), context.get()), &xmlXPathFreeObject);
    if (!result) {
        return {};
    }
    switch (result->type) {
    case XPATH_NODESET: {
        QVariantList elements;
        const xmlNodeSet *nodes = result->nodesetval;
        // An empty set may come as a null pointer; it gives an empty list, not an invalid variant,
        // so callers can tell no match from a bad expression.
        const int count = nodes ? nodes->nodeNr : 0;
        elements.reserve(count);
        for (int i = 0; i < count; ++i) {
            // Namespace nodes are copies that die with the result.
            if (nodes->nodeTab[i]->type == XML_NAMESPACE_DECL) {
                continue;
            }
            // The nodes belong to the document, so these handles stay usable after the result
            // object is freed.
            elements.push_back(QVariant::fromValue(HtmlNodeAccess::wrap(nodes->nodeTab[i])));
        }
        return elements;
    }
    case XPATH_BOOLEAN:
        return bool(result->boolval);
    case XPATH_NUMBER:
        return result->floatval;
    case XPATH_STRING:
        return fromXmlString(result->stringval);
    default:
        return {};
    }
}

HtmlElementUtil::AttributeValue HtmlElementUtil::attributeValue(const HtmlElement &element, const char *name)
{
    xmlNode *node = HtmlNodeAccess::node(element);
    if (!node || node->type != XML_ELEMENT_NODE) {
        return {};
    }
    // The usual value, a single text node, read in place; anything else as libxml2 assembles it.
    const xmlAttr *property = node->properties;
    // After the loop a null property means that the name was not found. Leaving by break means
    // that it was, but with a value that xmlGetProp has to assemble, such as one made of several
    // nodes.
    for (; property; property = property->next) {
        if (!xmlStrEqual(property->name, reinterpret_cast<const xmlChar *>(name))) {
            continue;
        }
        const xmlNode *value = property->children;
        if (value && !value->next && (value->type == XML_TEXT_NODE || value->type == XML_CDATA_SECTION_NODE) && value->content) {
            return AttributeValue(std::string_view(reinterpret_cast<const char *>(value->content)));
        }
        break;
    }
    // Without attribute declarations to default from, a name not among the element's attributes
    // is absent; most elements lack most of the attributes asked for.
    const auto declaresAttributes = [](const xmlDtd *dtd) { return dtd && dtd->attributes; };
    if (!property && node->doc && !declaresAttributes(node->doc->intSubset) && !declaresAttributes(node->doc->extSubset)) {
        return {};
    }
    std::unique_ptr<xmlChar, decltype(xmlFree)> value(xmlGetProp(node, reinterpret_cast<const xmlChar *>(name)), xmlFree);
    return value ? AttributeValue(QByteArray(reinterpret_cast<const char *>(value.get()))) : AttributeValue();
}

static bool isAsciiSpace(char c)
{
    // Tab to CR covers 0x09 to 0x0D, the ASCII characters besides the space that QChar::isSpace
    // accepts, so trimming agrees with content().
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Whether content() would only trim the text: no CR or no-break space to replace, valid UTF-8
// without a leading byte-order mark, and ASCII at both ends, so that no other space is trimmed.
static bool contentIsTrimmedText(const char *begin, const char *end)
{
    if (begin == end) {
        return true;
    }
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    static constexpr char noBreakSpace[] = "\xc2\xa0";
    return isAscii(*begin) && isAscii(*(end - 1)) && !std::memchr(begin, '\r', size_t(end - begin))
        && std::search(begin, end, noBreakSpace, noBreakSpace + 2) == end && Utf8::isValid(begin, end - begin);
}

QByteArray HtmlElementUtil::contentUtf8(const HtmlElement &element)
{
    const xmlNode *node = HtmlNodeAccess::node(element);
    // A script's text is one text node, which is usually passed on as it is.
    const xmlNode *child = node ? node->children : nullptr;
    if (child && !child->next && (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content) {
        const auto *begin = reinterpret_cast<const char *>(child->content);
        const char *end = begin + std::strlen(begin);
        while (begin < end && isAsciiSpace(*begin)) {
            ++begin;
        }
        while (end > begin && isAsciiSpace(*(end - 1))) {
            --end;
        }
        if (contentIsTrimmedText(begin, end)) {
            // No bytes are copied: the array points into the document, must not outlive it, and
            // has no NUL at its end where white space was trimmed.
            return QByteArray::fromRawData(begin, int(end - begin));
        }
    }
    return element.content().toUtf8();
}

// Unlike hasName it does not test the node type, so an attribute node called "title" from XPath
// matches as a title element does.
bool HtmlElementUtil::isNamed(const HtmlElement &element, const char *name)
{
    const xmlNode *node = HtmlNodeAccess::node(element);
    return node && node->name && std::strcmp(reinterpret_cast<const char *>(node->name), name) == 0;
}

// Compares identity, not content: two elements with equal text differ, and two null elements are
// equal.
bool HtmlElement::operator==(const HtmlElement &other) const
{
    return m_node == other.m_node;
}

bool HtmlElement::operator!=(const HtmlElement &other) const
{
    return m_node != other.m_node;
}

}
