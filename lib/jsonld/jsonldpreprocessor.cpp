/*
 * Turns a parsed JSON-LD object into a flat list of simpler objects with one type and, where it
 * was a list, one "reservationFor" element each. normalizeInto() is the core: it splits by
 * "@type", or descends into "@graph" when there is no type, then runs the table-driven filter
 * engine over the whole tree. The rewrites after that touch the top level alone, steered by bit
 * flags read from the keys that are present. Their order matters: the main entity is merged first
 * because it can bring in keys for later steps, actions are created before they are normalized,
 * and the fan-out comes last so that the other work is done once.
 */
#include "jsonldpreprocessor_p.h"
#include "jsonldfilterengine_p.h"
#include "schemaorg_p.h"

#include "util/latin1literal_p.h"
#include "util/logging_p.h"

#include <QCborArray>
#include <QCborMap>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <iterator>

namespace Trivaro::JsonLdPreprocessor {

// Replaces a non-empty array by its first element, dropping further ones: [a, b] becomes a. An
// empty array, a plain value and a missing key are left alone.
void unwrapSingleElementArray(QJsonObject &obj, const char *key)
{
    const auto name = QLatin1String(key);
    const auto value = obj.value(name);
    if (value.isArray() && !value.toArray().isEmpty()) {
        obj.insert(name, value.toArray().first());
    }
}

// A lone action object counts as a list of one, so that it is kept next to the new action.
static QJsonArray valueAsArray(const QJsonValue &value)
{
    if (value.isArray()) {
        return value.toArray();
    }
    if (value.isObject()) {
        return QJsonArray{value};
    }
    // Anything else, a missing value included, counts as no actions, so the caller starts a new
    // list.
    return {};
}

// Appends an action of the given type whose target is the property's value. The action type has to
// be given without prefix, since it is compared with bare type names.
void urlPropertyToAction(QJsonObject &obj, const char *key, const char *actionType, bool removeSource)
{
    const auto name = QLatin1String(key);
    const auto url = obj.value(name);
    // Without this check a missing or null property would still create an action, one without a
    // usable target.
    if (url.isNull() || url.isUndefined()) {
        return;
    }
    const auto type = QLatin1String(actionType);
    QJsonArray actions = valueAsArray(obj.value(QLatin1String("potentialAction")));
    for (const auto &action : std::as_const(actions)) {
        // An action of the same type wins over the property. Returning here also leaves the source
        // property in place, even with removeSource set.
        if (JsonLd::bareTypeName(action.toObject()) == type) {
            return;
        }
    }
    actions.push_back(QJsonObject{{QStringLiteral("@type"), type}, {QStringLiteral("target"), url}});
    obj.insert(QStringLiteral("potentialAction"), actions);
    if (removeSource) {
        obj.remove(name);
    }
}

// A lookup through the CBOR map that shares the object's data, which compares the stored keys as
// they are; QJsonObject's builds a string of the key and decodes each key it compares with.
static QCborValue lookUp(const QJsonObject &obj, QLatin1String key)
{
    // A missing key gives an undefined value, which reads as an empty string or an empty array;
    // the callers treat that as nothing to do.
    return QCborMap::fromJsonObject(obj).value(key);
}

// Filter callbacks take just the object, so this binds the key. The engine finishes nested objects
// first, so the location taken out of the list has already been filtered.
static void unwrapEventLocation(QJsonObject &obj)
{
    unwrapSingleElementArray(obj, "location");
}

static void dateOnlyDepartureToDay(QJsonObject &obj)
{
    // Only the length is tested: year, month and day with two dashes take 4+1+2+1+2 = 10
    // characters, while a value with a time is longer. An existing "departureDay" is kept, and
    // "departureTime" then stays too.
    if (obj.value(QLatin1String("departureTime")).toString().size() == 10) {
        JsonLd::moveProperty(obj, "departureTime", "departureDay");
    }
}

static void convertAcceptsReservations(QJsonObject &obj)
{
    const auto value = obj.value(QLatin1String("acceptsReservations"));
    // Booleans are already in the wanted form and pass through, as does a missing value.
    if (!value.isString()) {
        return;
    }
    const auto text = value.toString();
    if (text == QLatin1String("Yes")) {
        obj.insert(QStringLiteral("acceptsReservations"), true);
    } else if (text == QLatin1String("No")) {
        obj.insert(QStringLiteral("acceptsReservations"), false);
    } else {
        // Text other than the two words is taken as the place to reserve: it becomes the target of
        // a ReserveAction and the property is removed, unless such an action is already there.
        urlPropertyToAction(obj, "acceptsReservations", "ReserveAction", true);
    }
}

static void flattenAddressCountry(QJsonObject &obj)
{
    const auto country = obj.value(QLatin1String("addressCountry"));
    if (country.isObject()) {
        // Inserting an undefined value removes the key, so a country object without a "name"
        // leaves the address with no country at all.
        obj.insert(QStringLiteral("addressCountry"), country.toObject().value(QLatin1String("name")));
    }
}

// A type is mapped once and the result is not looked up here again, but the two tables below are
// searched with the new name. A filter or property row for "Restaurant" would therefore not match;
// it has to name "FoodEstablishment".
static constexpr JsonLdFilterEngine::TypeMapping typeMappings[] = {
    {"AutoDealer", "LocalBusiness"},
    {"AutoRepair", "LocalBusiness"},
    {"AutomotiveBusiness", "LocalBusiness"},
    {"Bakery", "FoodEstablishment"},
    {"BarOrPub", "FoodEstablishment"},
    {"BedAndBreakfast", "LodgingBusiness"},
    {"Brewery", "FoodEstablishment"},
    {"BusStop", "BusStation"},
    {"BusinessEvent", "Event"},
    {"CafeOrCoffeeShop", "FoodEstablishment"},
    {"Campground", "LodgingBusiness"},
    {"Car", "RentalCar"},
    {"ChildrensEvent", "Event"},
    {"ComedyEvent", "Event"},
    {"ComputerStore", "LocalBusiness"},
    {"DanceEvent", "Event"},
    {"Distillery", "FoodEstablishment"},
    {"EditAction", "UpdateAction"},
    {"EducationEvent", "Event"},
    {"ElectronicsStore", "LocalBusiness"},
    {"EntertainmentBusiness", "LocalBusiness"},
    {"ExhibitionEvent", "Event"},
    {"FastFoodRestaurant", "FoodEstablishment"},
    {"Festival", "Event"},
    {"HobbyShop", "LocalBusiness"},
    {"HomeAndConstructionBusiness", "LocalBusiness"},
    {"Hostel", "LodgingBusiness"},
    {"Hotel", "LodgingBusiness"},
    {"IceCreamShop", "FoodEstablishment"},
    {"LiteraryEvent", "Event"},
    {"Motel", "LodgingBusiness"},
    {"MovieTheater", "LocalBusiness"},
    {"MusicEvent", "Event"},
    {"Resort", "LodgingBusiness"},
    {"Restaurant", "FoodEstablishment"},
    {"SaleEvent", "Event"},
    {"ScreeningEvent", "Event"},
    {"SocialEvent", "Event"},
    {"SportsEvent", "Event"},
    {"Store", "LocalBusiness"},
    {"TaxiService", "Taxi"},
    {"TheaterEvent", "Event"},
    {"VisualArtsEvent", "Event"},
    {"Winery", "FoodEstablishment"},
};
// The engine uses binary search, so a misplaced row could be missed silently. The order is by
// byte, capitals before small letters: "BusStop" precedes "BusinessEvent" because 'S' sorts before
// 'i'. Names must also be unique, as a lookup yields one row.
static_assert(Internal::isSortedByFirstColumn(typeMappings, Internal::Order::StrictlyAscending));

// A callback runs after the nested objects are done and after the property renames for the same
// type, so it sees the new names.
static constexpr JsonLdFilterEngine::TypeFilter typeFilters[] = {
    {"Event", unwrapEventLocation},
    {"Flight", dateOnlyDepartureToDay},
    {"FoodEstablishment", convertAcceptsReservations},
    {"PostalAddress", flattenAddressCountry},
};
static_assert(Internal::isSortedByFirstColumn(typeFilters, Internal::Order::StrictlyAscending));

// A rename is skipped when the target name is already present, leaving both properties.
static constexpr JsonLdFilterEngine::PropertyMapping propertyMappings[] = {
    {"BusTrip", "arrivalStation", "arrivalBusStop"},
    {"BusTrip", "busCompany", "provider"},
    {"BusTrip", "departureStation", "departureBusStop"},
    {"Flight", "provider", "airline"},
    {"LodgingReservation", "checkinDate", "checkinTime"},
    {"LodgingReservation", "checkoutDate", "checkoutTime"},
    {"ProgramMembership", "program", "programName"},
    {"ProgramMembership", "memberNumber", "membershipNumber"},
    {"TrainTrip", "trainCompany", "provider"},
};
// Several rows may share a type, as the engine applies the whole range of equal names; hence the
// weaker order than above.
static_assert(Internal::isSortedByFirstColumn(propertyMappings, Internal::Order::Ascending));

static void moveTicketTokenIntoTicket(QJsonObject &res)
{
    const auto token = res.value(QLatin1String("ticketToken")).toString();
    // Covers a missing token and one that is not a string.
    if (token.isEmpty()) {
        return;
    }
    QJsonObject ticket = res.value(QLatin1String("reservedTicket")).toObject();
    // The ticket's own token takes precedence, and the outer one then stays where it is.
    if (ticket.contains(QLatin1String("ticketToken"))) {
        return;
    }
    // Without a ticket object to extend, a new one is made, which needs a type of its own. An
    // existing ticket keeps the type it has.
    if (ticket.isEmpty()) {
        ticket.insert(QStringLiteral("@type"), QStringLiteral("Ticket"));
    }
    ticket.insert(QStringLiteral("ticketToken"), token);
    res.insert(QStringLiteral("reservedTicket"), ticket);
    res.remove(QStringLiteral("ticketToken"));
}

// "http://schema.org/Cancelled" becomes "http://schema.org/ReservationCancelled", the key of our
// enumeration; the same for the https form.
static void qualifyReservationStatus(QJsonObject &res)
{
    // The "/Reservation" test keeps the rewrite from applying twice, which would give
    // "ReservationReservationCancelled". A status with neither schema.org prefix comes out
    // unchanged.
    QString status = lookUp(res, QLatin1String("reservationStatus")).toString();
    if (status.isEmpty() || status.contains(QLatin1String("/Reservation"))) {
        return;
    }
    // Neither prefix contains the other, so the two replacements do not meet.
    status.replace(SchemaOrg::Prefix, SchemaOrg::Prefix + QLatin1String("Reservation"));
    status.replace(SchemaOrg::SecurePrefix, SchemaOrg::SecurePrefix + QLatin1String("Reservation"));
    res.insert(QStringLiteral("reservationStatus"), status);
}

// The top-level keys the rewrites start from. Each rewrite does nothing without its key, and a
// lookup in a QJsonObject decodes the keys it compares with; reading the keys once tells which
// rewrites apply, and most documents need few of them.
enum RewriteKey : quint32 {
    // Bit positions are indexes into the names array in rewriteKeysOf(): "url" is names[9] and
    // UrlKey is 1 << 9. A key added, removed or moved in one place must be changed the same way in
    // the other.
    MainEntityOfPageKey = 1 << 0,
    TicketTokenKey = 1 << 1,
    ReservationStatusKey = 1 << 2,
    ProgramMembershipKey = 1 << 3,
    ActionKey = 1 << 4,
    CancelReservationUrlKey = 1 << 5,
    CheckinUrlKey = 1 << 6,
    ModifyReservationUrlKey = 1 << 7,
    TicketDownloadUrlKey = 1 << 8,
    UrlKey = 1 << 9,
    ReservationIdKey = 1 << 10,
    CapitalUrlKey = 1 << 11,
    PotentialActionKey = 1 << 12,
    ImageKey = 1 << 13,
    // Only set for a list, the one value that fans out.
    ReservationForListKey = 1 << 14,
};

// The keys read on the way are appended to @p keys.
static quint32 rewriteKeysOf(const QJsonObject &obj, QVector<QString> &keys)
{
    static constexpr QLatin1String names[] = {
        latin1Literal("mainEntityOfPage"),
        latin1Literal("ticketToken"),
        latin1Literal("reservationStatus"),
        latin1Literal("programMembership"),
        latin1Literal("action"),
        latin1Literal("cancelReservationUrl"),
        latin1Literal("checkinUrl"),
        latin1Literal("modifyReservationUrl"),
        latin1Literal("ticketDownloadUrl"),
        latin1Literal("url"),
        latin1Literal("reservationId"),
        latin1Literal("Url"),
        latin1Literal("potentialAction"),
        latin1Literal("image"),
        latin1Literal("reservationFor"),
    };
    quint32 flags = 0;
    keys.clear();
    keys.reserve(obj.size());
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        keys.push_back(it.key());
        const QString &key = keys.back();
        for (std::size_t i = 0; i < std::size(names); ++i) {
            // The comparison is case-sensitive, which keeps "url" and "Url" apart. Comparing the
            // sizes first rules out most names cheaply.
            if (key.size() == names[i].size() && key == names[i]) {
                const quint32 flag = 1u << i;
                if (flag != ReservationForListKey || it.value().isArray()) {
                    flags |= flag;
                }
                break;
            }
        }
    }
    return flags;
}

// No rewrite here makes the key of a later one; actions may appear for the steps after it.
static quint32 rewriteReservation(QJsonObject &res, quint32 keys)
{
    if (keys & TicketTokenKey) {
        moveTicketTokenIntoTicket(res);
    }
    if (keys & ReservationStatusKey) {
        qualifyReservationStatus(res);
    }
    if (keys & ProgramMembershipKey) {
        JsonLd::moveProperty(res, "programMembership", "programMembershipUsed");
    }
    // Must come before the URL steps: these create "potentialAction", and the move does nothing
    // once that exists. This way their actions join the ones listed under "action".
    if (keys & ActionKey) {
        JsonLd::moveProperty(res, "action", "potentialAction");
    }
    if (keys & CancelReservationUrlKey) {
        urlPropertyToAction(res, "cancelReservationUrl", "CancelAction", true);
    }
    if (keys & CheckinUrlKey) {
        urlPropertyToAction(res, "checkinUrl", "CheckInAction", true);
    }
    if (keys & ModifyReservationUrlKey) {
        urlPropertyToAction(res, "modifyReservationUrl", "UpdateAction", true);
    }
    if (keys & TicketDownloadUrlKey) {
        urlPropertyToAction(res, "ticketDownloadUrl", "DownloadAction", true);
    }
    // The reservation's own URL stays as a property besides becoming an action, unlike the URLs
    // above.
    if (keys & UrlKey) {
        urlPropertyToAction(res, "url", "ViewAction", false);
    }
    if (keys & ReservationIdKey) {
        JsonLd::moveProperty(res, "reservationId", "reservationNumber");
    }
    // Placed after the "url" step, so a value moved from "Url" does not produce a ViewAction.
    if (keys & CapitalUrlKey) {
        JsonLd::moveProperty(res, "Url", "url");
    }
    const quint32 actionSources
        = ActionKey | CancelReservationUrlKey | CheckinUrlKey | ModifyReservationUrlKey | TicketDownloadUrlKey | UrlKey;
    // The flags describe the keys before the rewrites, so the action flag is added whenever a
    // source was present. It may be set without need, for a null URL for instance;
    // normalizePotentialActions() looks for the key itself.
    return (keys & actionSources) ? keys | PotentialActionKey : keys;
}

static void mergeMainEntityOfPage(QJsonObject &obj)
{
    // A page given as a plain URL reads as an empty object and stays untouched.
    const auto mainEntity = obj.value(QLatin1String("mainEntityOfPage")).toObject();
    if (mainEntity.isEmpty()) {
        return;
    }
    obj.remove(QStringLiteral("mainEntityOfPage"));
    for (auto it = mainEntity.begin(); it != mainEntity.end(); ++it) {
        // The outer object keeps its "@type" and other '@' keys, and its own properties win over
        // those of the main entity.
        if (!it.key().startsWith(QLatin1Char('@')) && !obj.contains(it.key())) {
            obj.insert(it.key(), it.value());
        }
    }
}

static bool listsDesktopWebPlatform(const QJsonObject &target)
{
    const auto platform = target.value(QLatin1String("actionPlatform"));
    const QJsonArray platforms = platform.isArray() ? platform.toArray() : QJsonArray{platform};
    for (const auto &p : platforms) {
        if (SchemaOrg::isTerm(p.toString(), QLatin1String("DesktopWebPlatform"))) {
            return true;
        }
    }
    return false;
}

// The first target with a valid URL template wins, unless a later one is meant for desktop browsers.
static void simplifyActionTarget(QJsonObject &action)
{
    // Traced with three valid targets, a mobile one A, a desktop one B and another mobile one C: A
    // is taken first, B replaces it, C is skipped. Of several desktop targets the last valid one
    // stays. A missing template gives an empty URL, which is not valid.
    const auto target = action.value(QLatin1String("target"));
    const QJsonArray targets = target.isArray() ? target.toArray() : target.isObject() ? QJsonArray{target} : QJsonArray{};
    QString url;
    for (const auto &t : targets) {
        const auto targetObj = t.toObject();
        if (!url.isEmpty() && !listsDesktopWebPlatform(targetObj)) {
            continue;
        }
        const QUrl candidate(targetObj.value(QLatin1String("urlTemplate")).toString(), QUrl::TolerantMode);
        if (candidate.isValid()) {
            url = candidate.toString();
        }
    }
    if (!url.isEmpty()) {
        action.insert(QStringLiteral("target"), url);
    } else {
        // Reached also when the target is already a plain string, as in the actions made by
        // urlPropertyToAction(); the move then leaves it alone.
        JsonLd::moveProperty(action, "url", "target");
    }
}

static void normalizePotentialActions(QJsonObject &obj)
{
    const auto it = obj.constFind(QLatin1String("potentialAction"));
    if (it == obj.constEnd()) {
        return;
    }
    QJsonArray actions = it.value().isArray() ? it.value().toArray() : QJsonArray{it.value()};
    for (auto actionIt = actions.begin(); actionIt != actions.end(); ++actionIt) {
        QJsonObject action = (*actionIt).toObject();
        simplifyActionTarget(action);
        *actionIt = action;
    }
    // Stored as a list even for a single action, so later readers meet one form.
    obj.insert(QStringLiteral("potentialAction"), actions);
}

static void unwrapImage(QJsonObject &obj)
{
    unwrapSingleElementArray(obj, "image");
    const auto image = obj.value(QLatin1String("image"));
    if (image.isObject() && JsonLd::bareTypeName(image.toObject()) == QLatin1String("ImageObject")) {
        // An ImageObject without "url" gives an undefined value, which removes "image".
        obj.insert(QStringLiteral("image"), image.toObject().value(QLatin1String("url")));
    }
}

// Built once, on first use, and shared by later calls. The engine keeps pointers to the tables,
// which is fine as they have static storage.
static const JsonLdFilterEngine &importFilterEngine()
{
    static const JsonLdFilterEngine engine = [] {
        JsonLdFilterEngine e;
        e.setTypeMappings(typeMappings);
        e.setTypeFilters(typeFilters);
        e.setPropertyMappings(propertyMappings);
        return e;
    }();
    return engine;
}

// @p obj holds a list under "reservationFor".
static void appendPerReservationFor(std::vector<NormalizedObject> &result, QJsonObject &obj)
{
    const auto reservationFor = obj.value(QLatin1String("reservationFor"));
    // An empty list still yields the object itself, otherwise the reservation would vanish from
    // the result.
    if (!reservationFor.isArray() || reservationFor.toArray().isEmpty()) {
        result.push_back({ obj, {} });
        return;
    }
    // Without the array in the template each copy stays small, so the cost is linear in the input.
    obj.remove(QStringLiteral("reservationFor"));
    for (const auto &element : reservationFor.toArray()) {
        QJsonObject copy = obj;
        copy.insert(QStringLiteral("reservationFor"), element);
        result.push_back({ copy, {} });
    }
}

// Each type makes a full copy of the object, fanned out again per "reservationFor" element, so
// the cost grows with the product of the two; real documents list two or three types.
constexpr int MaximumTypeCount = 16;

static QStringList typeList(const QCborValue &type)
{
    if (type.isString()) {
        return {type.toString()};
    }
    QStringList types;
    for (const auto &t : type.toArray()) {
        if (!t.isString()) {
            continue;
        }
        // Checked before adding, so the message appears at the 17th string, not at exactly 16.
        // Entries that are not strings do not count.
        if (types.size() == MaximumTypeCount) {
            qCDebug(generalLogCategory) << "More than" << MaximumTypeCount << "types in one object, ignoring the rest";
            break;
        }
        types.push_back(t.toString());
    }
    return types;
}

// Appends to the result without clearing it, which lets the recursion collect into one list. Two
// types and three "reservationFor" elements give 2 × 3 = 6 objects.
void normalizeInto(const QJsonObject &obj, std::vector<NormalizedObject> &result)
{
    const QCborValue typeValue = lookUp(obj, QLatin1String("@type"));
    const auto types = typeList(typeValue);
    // Just an untyped object is searched for "@graph". Elements that are not objects read as empty
    // ones and add nothing.
    if (types.isEmpty()) {
        for (const auto &element : obj.value(QLatin1String("@graph")).toArray()) {
            normalizeInto(element.toObject(), result);
        }
        return;
    }

    QVector<QString> keys;
    for (const auto &type : types) {
        QJsonObject copy = obj;
        // Left as it is, a single type keeps the copy sharing the input's data.
        if (types.size() > 1 || !typeValue.isString()) {
            copy.insert(QStringLiteral("@type"), type);
        }
        // The copy's type is this one, as a text.
        importFilterEngine().filterRecursive(copy, SchemaOrg::withoutPrefix(type));
        quint32 flags = rewriteKeysOf(copy, keys);
        if (flags & MainEntityOfPageKey) {
            mergeMainEntityOfPage(copy);
            // The merge removed one key and may have added others, so both the flags and the key
            // list are out of date.
            flags = rewriteKeysOf(copy, keys);
        }
        // Has to be taken after the last reading of the keys, since the comparison at the end
        // decides whether that list still fits the object.
        const QJsonObject keyed = copy;
        // Testing the end of the name works with and without the schema.org prefix.
        if (type.endsWith(QLatin1String("Reservation"))) {
            flags = rewriteReservation(copy, flags);
        }
        if (flags & PotentialActionKey) {
            normalizePotentialActions(copy);
        }
        if (flags & ImageKey) {
            unwrapImage(copy);
        }
        if (flags & ReservationForListKey) {
            appendPerReservationFor(result, copy);
        } else {
            // Unchanged since its keys were read, the copy still shares the data of that moment,
            // and comparing is immediate.
            result.push_back({ copy, copy == keyed ? keys : QVector<QString>() });
        }
    }
}

// Convenience form for callers that need just the objects: the key lists are dropped, the order is
// kept, and input without any typed object gives an empty array.
QJsonArray normalize(const QJsonObject &obj)
{
    std::vector<NormalizedObject> normalized;
    normalizeInto(obj, normalized);
    QJsonArray result;
    for (const NormalizedObject &element : normalized) {
        result.push_back(element.object);
    }
    return result;
}

}
