/*
 * Recognises JSON arrays that use the ActivityStreams vocabulary and rewrites their objects into
 * schema.org form. canHandle() looks for one object that declares the context; extract() then
 * converts the elements one by one. A conversion first copies type names to "@type" and then runs
 * a filter engine over the object with the two tables below.
 */
#include "activitypubextractor_p.h"

#include "engine/extractordocumentnode.h"
#include "engine/extractorregistrar_p.h"
#include "jsonld/jsonldfilterengine_p.h"
#include "util/latin1literal_p.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

using namespace Trivaro;

// Nothing else here refers to this object; it exists for the effect of creating it, so it must
// stay although it looks unused.
static const Internal::ExtractorRegistrar<ActivityPubExtractor> registration;

namespace {
// The JSON-LD context of ActivityStreams 2.0.
constexpr QLatin1String ActivityStreamsContext = latin1Literal("https://www.w3.org/ns/activitystreams");

// Accepts the context as a single string or as an array. A value that is not an object yields an
// empty object, thus an empty text and false.
bool declaresActivityStreams(const QJsonValue &value)
{
    const auto context = value.toObject().value(QLatin1String("@context"));
    if (context.isArray()) {
        const auto contexts = context.toArray();
        // An array may mix strings and objects; toString() turns an object into an empty text,
        // which never matches.
        return std::any_of(
            contexts.begin(), contexts.end(), [](const QJsonValue &entry) { return entry.toString() == ActivityStreamsContext; });
    }
    return context.toString() == ActivityStreamsContext;
}

// Replaces a "geo" that is already there. A missing latitude or longitude is an undefined value,
// which QJsonObject leaves out.
void insertGeoCoordinates(QJsonObject &place)
{
    place.insert(QLatin1String("geo"),
        QJsonObject {
            { QLatin1String("@type"), QLatin1String("GeoCoordinates") },
            { QLatin1String("latitude"), place.value(QLatin1String("latitude")) },
            { QLatin1String("longitude"), place.value(QLatin1String("longitude")) },
        });
}

constexpr JsonLdFilterEngine::TypeFilter typeFilters[] = {
    { "Place", insertGeoCoordinates },
};
// Each row holds the type, the ActivityStreams name and the schema.org name.
constexpr JsonLdFilterEngine::PropertyMapping propertyMappings[] = {
    { "Event", "endTime", "endDate" },
    { "Event", "startTime", "startDate" },
};
// One filter per type at most, hence strict order; the mappings below may repeat a type, as
// "Event" does.
static_assert(Internal::isSortedByFirstColumn(typeFilters, Internal::Order::StrictlyAscending));
static_assert(Internal::isSortedByFirstColumn(propertyMappings, Internal::Order::Ascending));

// ActivityStreams names the type "type"; nested objects first, objects in arrays are left as they are.
void copyTypes(QJsonObject &obj)
{
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (it.value().isObject()) {
            auto child = it.value().toObject();
            copyTypes(child);
            // toObject() returned a copy, so the changed child has to be written back.
            it.value() = child;
        }
    }
    const auto type = obj.value(QLatin1String("type")).toString();
    // A "type" that is missing or not a string, such as an array, reads as empty and adds no
    // "@type".
    if (!type.isEmpty()) {
        obj.insert(QLatin1String("@type"), type);
    }
}

QJsonValue convert(const QJsonValue &value)
{
    if (!value.isObject()) {
        return value;
    }
    auto obj = value.toObject();
    // Has to come before the filter run, so that the engine sees objects that already carry
    // "@type".
    copyTypes(obj);
    JsonLdFilterEngine filterEngine;
    filterEngine.setTypeFilters(typeFilters);
    filterEngine.setPropertyMappings(propertyMappings);
    filterEngine.filterRecursive(obj);
    return obj;
}
}

QString ActivityPubExtractor::name() const
{
    return QStringLiteral("<ActivityPub>");
}

bool ActivityPubExtractor::canHandle(const ExtractorDocumentNode &node) const
{
    const auto content = node.content();
    // Other content, even a single QJsonObject, is refused here, so extract() can rely on an
    // array.
    if (content.userType() != QMetaType::QJsonArray) {
        return false;
    }
    const auto array = content.toJsonArray();
    return std::any_of(array.begin(), array.end(), declaresActivityStreams);
}

ExtractorResult ActivityPubExtractor::extract(const ExtractorDocumentNode &node, const ExtractorEngine *) const
{
    QJsonArray result;
    const auto array = node.content().toJsonArray();
    for (const auto &value : array) {
        // Keeps order and count: elements that are not objects pass unchanged, and objects without
        // the context are converted as well.
        result.push_back(convert(value));
    }
    return ExtractorResult(result);
}
