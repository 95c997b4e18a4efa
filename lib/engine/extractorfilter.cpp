/*
 * Tests document nodes against a MIME type, a field and a regular expression, in a scope relative
 * to a start node. The settings sit in implicitly shared data, filled by the setters, load() or
 * fromJSValue(). Both node queries go through walkScope(), which turns the scope into start nodes
 * for a FilterWalk; that compares the node itself first and then, for JSON-LD filters, looks into
 * the node's results. matchesGadget() instead follows a dotted property path by reflection. Text
 * found in results or properties ends in matches(const QString &), which applies the expression.
 */
#include "extractorfilter.h"

#include "engine/extractordocumentnode.h"
#include "engine/extractordocumentprocessor.h"
#include "util/logging_p.h"

#include <QJSValue>
#include <QJsonObject>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QRegularExpression>

using namespace Trivaro;

namespace Trivaro {
// Copies of a filter share one of these; the first write through a shared copy detaches it, so
// changing one filter leaves the others alone.
class ExtractorFilterPrivate : public QSharedData
{
public:
    QString mimeType;
    QString fieldName;
    QRegularExpression pattern;
    ExtractorFilter::Scope scope = ExtractorFilter::Current;
};
}

// Text and binary nodes are matched as a whole, without a field.
static bool needsFieldName(const QString &mimeType)
{
    return mimeType != QLatin1String("text/plain") && mimeType != QLatin1String("application/octet-stream");
}

// Only the five key texts themselves name a scope.
static ExtractorFilter::Scope scopeFromName(const QString &name)
{
    const auto metaEnum = QMetaEnum::fromType<ExtractorFilter::Scope>();
    // Compared case-sensitively and in full: "Parent" gives Parent, while "parent" or
    // "ExtractorFilter::Parent" falls through to Current.
    for (int i = 0; i < metaEnum.keyCount(); ++i) {
        if (name == QLatin1String(metaEnum.key(i))) {
            return static_cast<ExtractorFilter::Scope>(metaEnum.value(i));
        }
    }
    return ExtractorFilter::Current;
}

static QString scopeName(ExtractorFilter::Scope scope)
{
    return QLatin1String(QMetaEnum::fromType<ExtractorFilter::Scope>().valueToKey(scope));
}

ExtractorFilter::ExtractorFilter()
    : d(new ExtractorFilterPrivate)
{ }

ExtractorFilter::ExtractorFilter(const ExtractorFilter &other) = default;
ExtractorFilter::ExtractorFilter(ExtractorFilter &&other) noexcept = default;
ExtractorFilter::~ExtractorFilter() = default;
ExtractorFilter &ExtractorFilter::operator=(const ExtractorFilter &other) = default;
ExtractorFilter &ExtractorFilter::operator=(ExtractorFilter &&other) noexcept = default;

QString ExtractorFilter::mimeType() const
{
    return d->mimeType;
}

void ExtractorFilter::setMimeType(const QString &mimeType)
{
    d->mimeType = mimeType;
}

QString ExtractorFilter::fieldName() const
{
    return d->fieldName;
}

void ExtractorFilter::setFieldName(const QString &fieldName)
{
    d->fieldName = fieldName;
}

QString ExtractorFilter::pattern() const
{
    return d->pattern.pattern();
}

// An invalid expression is stored as it is: it matches nothing, and toJson() still writes its
// text.
void ExtractorFilter::setPattern(const QString &pattern)
{
    d->pattern.setPattern(pattern);
}

ExtractorFilter::Scope ExtractorFilter::scope() const
{
    return d->scope;
}

void ExtractorFilter::setScope(Scope scope)
{
    d->scope = scope;
}

// Overwrites all four settings even when it returns false, so a filter that failed to load holds
// whatever the object gave, with defaults for the rest.
bool ExtractorFilter::load(const QJsonObject &obj)
{
    d->mimeType = obj.value(QLatin1String("mimeType")).toString();
    if (d->mimeType.isEmpty()) {
        qCDebug(generalLogCategory) << "unspecified filter MIME type";
    }
    d->fieldName = obj.value(QLatin1String("field")).toString();
    // Without "match" the pattern is empty, which is a valid expression that finds a match in any
    // string, the empty one included.
    d->pattern.setPattern(obj.value(QLatin1String("match")).toString());
    const auto scope = obj.value(QLatin1String("scope"));
    d->scope = scope.isString() ? scopeFromName(scope.toString()) : Current;
    // A "text/plain" filter loads without a field, while "application/ld+json" with an empty field
    // is refused. The expression is checked here because setPattern() reports nothing.
    return !d->mimeType.isEmpty() && (!d->fieldName.isEmpty() || !needsFieldName(d->mimeType)) && d->pattern.isValid();
}

QJsonObject ExtractorFilter::toJson() const
{
    QJsonObject obj;
    obj.insert(QLatin1String("mimeType"), d->mimeType);
    // Leaves the key out for the kinds matched as a whole, even if a field name was set; load()
    // does not ask for one there.
    if (needsFieldName(d->mimeType)) {
        obj.insert(QLatin1String("field"), d->fieldName);
    }
    obj.insert(QLatin1String("match"), pattern());
    obj.insert(QLatin1String("scope"), scopeName(d->scope));
    return obj;
}

ExtractorFilter ExtractorFilter::fromJSValue(const QJSValue &js)
{
    ExtractorFilter filter;
    filter.d->mimeType = js.property(QStringLiteral("mimeType")).toString();
    // An undefined script value converts to the text "undefined", so a missing field or match has
    // to be told apart by its type before it is taken over.
    const auto field = js.property(QStringLiteral("field"));
    if (field.isString()) {
        filter.d->fieldName = field.toString();
    }
    const auto match = js.property(QStringLiteral("match"));
    if (match.isString()) {
        filter.d->pattern.setPattern(match.toString());
    }
    // Needs no type check: a missing scope becomes "undefined", which is no key, and so Current.
    filter.d->scope = scopeFromName(js.property(QStringLiteral("scope")).toString());
    return filter;
}

bool ExtractorFilter::matches(const QString &data) const
{
    if (!d->pattern.isValid()) {
        // Matching would fail anyway; Qt would add a warning of its own.
        qCDebug(generalLogCategory) << d->pattern.errorString() << d->pattern.pattern();
        return false;
    }
    return d->pattern.match(data).hasMatch();
}

namespace {
// A reflected value a property path is read on: a gadget or an object.
struct ReflectedValue
{
    const QMetaObject *metaObject = nullptr;
    const void *gadget = nullptr;
    const QObject *object = nullptr;

    // Handles gadgets held by value and pointers to objects. The gadget pointer refers to storage
    // inside @p value, so the variant must outlive the result unchanged. Other types and a null
    // object pointer give an empty value, which matchesPropertyPath() takes as no match.
    static ReflectedValue fromVariant(const QVariant &value)
    {
        const auto flags = QMetaType::typeFlags(value.userType());
        // Enumerations have a meta-object too, but no properties to read on them.
        if (flags & QMetaType::IsGadget) {
            return { QMetaType::metaObjectForType(value.userType()), value.constData(), nullptr };
        }
        if (flags & QMetaType::PointerToQObject) {
            if (const auto object = value.value<QObject *>()) {
                return { object->metaObject(), nullptr, object };
            }
        }
        return {};
    }

    QVariant read(const QMetaProperty &property) const { return object ? property.read(object) : property.readOnGadget(gadget); }
};
}

// Reads the first name of the path, then calls itself with the rest on the value found. With
// "reservationFor.name" the dot is at 14: "reservationFor" is read first, and path.mid(15) leaves
// "name", whose value goes to the pattern as text.
static bool matchesPropertyPath(const ExtractorFilter &filter, const ReflectedValue &value, QStringView path)
{
    if (!value.metaObject) {
        return false;
    }
    // Catches an empty field name and a leading dot, and through the recursion also doubled and
    // trailing ones: "a." leaves an empty rest once "a" has been read.
    if (path.isEmpty() || path.startsWith(QLatin1Char('.'))) {
        qCWarning(generalLogCategory) << "invalid gadget property name:" << path.toString() << filter.fieldName();
        return false;
    }
    const auto dot = path.indexOf(QLatin1Char('.'));
    const auto name = dot < 0 ? path : path.left(dot);
    const auto index = value.metaObject->indexOfProperty(name.toUtf8().constData());
    if (index < 0) {
        return false;
    }
    const auto propertyValue = value.read(value.metaObject->property(index));
    if (dot < 0) {
        // A value without a string conversion arrives as an empty string, which an empty pattern
        // still matches. An unknown property has already failed above, whatever the pattern.
        return filter.matches(propertyValue.toString());
    }
    // propertyValue stays alive during the recursive call, which reads a nested gadget straight
    // from its storage.
    return matchesPropertyPath(filter, ReflectedValue::fromVariant(propertyValue), path.mid(dot + 1));
}

bool ExtractorFilter::matchesGadget(const QVariant &value) const
{
    const auto reflected = ReflectedValue::fromVariant(value);
    // The outermost value must be a gadget. A pointer to an object is refused here, though the
    // path may lead through objects further in.
    return reflected.gadget && matchesPropertyPath(*this, reflected, d->fieldName);
}

bool ExtractorFilter::matchesGadget(const QMetaObject *metaObject, const void *gadget) const
{
    return gadget && matchesPropertyPath(*this, { metaObject, gadget, nullptr }, d->fieldName);
}

namespace {
// What a walk does with a node that does not match by itself: look at its results and stop, climb
// to its parent, or take in everything below it.
enum class WalkKind { Current, Ancestors, Descendants };

// One search for matching nodes, in first-match mode (no output) or collecting into @p output.
class FilterWalk
{
public:
    FilterWalk(const ExtractorFilter &filter, QVector<ExtractorDocumentNode> *output)
        : m_filter(filter)
        , m_output(output)
    { }

    // Whether this walk found a node; in collect mode, whether it appended one. Earlier entries
    // of the output list do not count.
    bool walk(const ExtractorDocumentNode &node, WalkKind kind)
    {
        // A null parent ends the climb of the Ancestors kind and makes the Parent scope fail.
        if (node.isNull()) {
            return false;
        }
        // A matching node hides its descendants, and the nearest matching ancestor the ones above it.
        if (matchesDirectly(node)) {
            append(node);
            return true;
        }
        switch (kind) {
        case WalkKind::Current:
            return matchesResults(node);
        case WalkKind::Ancestors:
            // The climb compares the ancestors themselves; unlike the other kinds, it does not
            // look into their results.
            return walk(node.parent(), WalkKind::Ancestors);
        case WalkKind::Descendants:
            // A node's results hold those of its children: collecting, the deepest nodes they
            // come from are taken instead of this one.
            if (isCollecting()) {
                // The order of the operands decides what is collected: when a child yields a
                // match, the right side is skipped and this node is not appended as well. When no
                // child does, a matching result makes this node the one taken.
                return walkChildren(node, WalkKind::Descendants) || matchesResults(node);
            }
            // For a yes or no answer the order cannot change the outcome, so the node's own
            // results are tried before descending.
            return matchesResults(node) || walkChildren(node, WalkKind::Descendants);
        }
        return false;
    }

    bool walkChildren(const ExtractorDocumentNode &node, WalkKind kind)
    {
        bool found = false;
        for (const auto &child : node.childNodes()) {
            // Unlike ||, this calls walk() for the next child even after a hit, which collecting
            // needs to gather the matches of all siblings.
            found |= walk(child, kind);
            if (found && !isCollecting()) {
                return true;
            }
        }
        return found;
    }

private:
    bool isCollecting() const { return m_output; }

    void append(const ExtractorDocumentNode &node)
    {
        if (m_output) {
            m_output->push_back(node);
        }
    }

    bool matchesDirectly(const ExtractorDocumentNode &node) const
    {
        if (node.mimeType() != m_filter.mimeType()) {
            return false;
        }
        // With neither field nor pattern the MIME type alone decides, and the processor is not
        // asked.
        if (m_filter.fieldName().isEmpty() && m_filter.pattern().isEmpty()) {
            return true;
        }
        return node.processor()->matches(m_filter, node);
    }

    // The field name as a key path into each JSON-LD result, whatever the node's own kind.
    bool matchesResults(const ExtractorDocumentNode &node)
    {
        if (m_filter.mimeType() != QLatin1String("application/ld+json")) {
            return false;
        }
        const auto result = node.result();
        if (result.isEmpty()) {
            return false;
        }
        const auto path = m_filter.fieldName().split(QLatin1Char('.'));
        bool found = false;
        const auto objects = result.jsonLdResult();
        for (const auto &object : objects) {
            QJsonValue value = object;
            for (const auto &key : path) {
                // For "reservationFor.name" this takes the object under "reservationFor", then its
                // "name". A missing key, or a step into something other than an object, such as an
                // array, ends in a value whose text is empty, so a pattern that accepts the empty
                // string still matches.
                value = value.isObject() ? value.toObject().value(key) : QJsonValue();
            }
            if (m_filter.matches(value.toString())) {
                if (!isCollecting()) {
                    return true;
                }
                append(node);
                found = true;
            }
        }
        return found;
    }

    // Held by reference, so the walk must not outlive the filter or the output list.
    const ExtractorFilter &m_filter;
    QVector<ExtractorDocumentNode> *m_output;
};
}

// The node itself is tested for the Current scope alone; the others begin at its parent or its
// children. Parent and Children use the Current kind, which goes no further than the node it is
// given and so keeps the search one level away.
static bool walkScope(const ExtractorFilter &filter, const ExtractorDocumentNode &node, QVector<ExtractorDocumentNode> *output)
{
    FilterWalk walk(filter, output);
    switch (filter.scope()) {
    case ExtractorFilter::Current:
        return walk.walk(node, WalkKind::Current);
    case ExtractorFilter::Parent:
        return walk.walk(node.parent(), WalkKind::Current);
    case ExtractorFilter::Ancestors:
        return walk.walk(node.parent(), WalkKind::Ancestors);
    case ExtractorFilter::Children:
        return walk.walkChildren(node, WalkKind::Current);
    case ExtractorFilter::Descendants:
        return walk.walkChildren(node, WalkKind::Descendants);
    }
    return false;
}

bool ExtractorFilter::matches(const ExtractorDocumentNode &node) const
{
    // Without a list the walk stops at the first hit.
    return walkScope(*this, node, nullptr);
}

void ExtractorFilter::allMatches(const ExtractorDocumentNode &node, QVector<ExtractorDocumentNode> &matches) const
{
    walkScope(*this, node, &matches);
}
