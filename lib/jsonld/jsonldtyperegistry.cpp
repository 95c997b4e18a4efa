/*
 * Keeps the table that leads from a JSON-LD type name to the class's meta-object and meta-type id.
 * One TypeRegistry is created on first use from the built-in types; its entries stay sorted by
 * name, and a hash index over copies of the names answers findJsonLdType(). registerType() inserts
 * at the sorted place and rebuilds the index. Nothing here locks, so registering must not overlap
 * with lookups from other threads.
 */
#include "jsonlddocument.h"
#include "jsonlddocument_p.h"

#include "datatypes/action.h"
#include "datatypes/boattrip.h"
#include "datatypes/brand.h"
#include "datatypes/bustrip.h"
#include "datatypes/creativework.h"
#include "datatypes/event.h"
#include "datatypes/flight.h"
#include "datatypes/geocoordinates.h"
#include "datatypes/organization.h"
#include "datatypes/person.h"
#include "datatypes/place.h"
#include "datatypes/postaladdress.h"
#include "datatypes/programmembership.h"
#include "datatypes/rentalcar.h"
#include "datatypes/reservation.h"
#include "datatypes/seat.h"
#include "datatypes/taxi.h"
#include "datatypes/ticket.h"
#include "datatypes/touristattractionvisit.h"
#include "datatypes/traintrip.h"
#include "util/logging_p.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace Trivaro {

using Internal::JsonLdTypeEntry;

// T must be declared as a meta-type, and qMetaTypeId() registers it with Qt on the first call.
template <typename T> static JsonLdTypeEntry entryFor()
{
    return { T::typeName(), &T::staticMetaObject, qMetaTypeId<T>() };
}

// The base Reservation is left out on purpose: an untyped reservation is nothing to extract.
static std::vector<JsonLdTypeEntry> builtinTypes()
{
    // Appended in byte order, so that creating the registry needs no sort.
    return {
        entryFor<Action>(),
        entryFor<Airline>(),
        entryFor<Airport>(),
        entryFor<BoatReservation>(),
        entryFor<BoatTerminal>(),
        entryFor<BoatTrip>(),
        entryFor<Brand>(),
        entryFor<BusReservation>(),
        entryFor<BusStation>(),
        entryFor<BusTrip>(),
        entryFor<CancelAction>(),
        entryFor<CheckInAction>(),
        entryFor<CreativeWork>(),
        entryFor<DigitalDocument>(),
        entryFor<DownloadAction>(),
        entryFor<EmailMessage>(),
        entryFor<Event>(),
        entryFor<EventReservation>(),
        entryFor<Flight>(),
        entryFor<FlightReservation>(),
        entryFor<FoodEstablishment>(),
        entryFor<FoodEstablishmentReservation>(),
        entryFor<GeoCoordinates>(),
        entryFor<LocalBusiness>(),
        entryFor<LodgingBusiness>(),
        entryFor<LodgingReservation>(),
        entryFor<Organization>(),
        entryFor<Person>(),
        entryFor<Place>(),
        entryFor<PostalAddress>(),
        entryFor<ProgramMembership>(),
        entryFor<RentalCar>(),
        entryFor<RentalCarReservation>(),
        entryFor<ReserveAction>(),
        entryFor<Seat>(),
        entryFor<Taxi>(),
        entryFor<TaxiReservation>(),
        entryFor<Ticket>(),
        entryFor<TouristAttraction>(),
        entryFor<TouristAttractionVisit>(),
        entryFor<TrainReservation>(),
        entryFor<TrainStation>(),
        entryFor<TrainTrip>(),
        entryFor<UpdateAction>(),
        entryFor<ViewAction>(),
    };
}

namespace {
// Hashes the characters and not the address, so a view into the caller's text finds the entry
// whose key points into names.
struct ViewHash {
    std::size_t operator()(QStringView view) const { return qHash(view); }
};

// The types in byte order of their names, with an index by name: every object read looks its
// type up, and hashing the name once costs less than comparing it along a search.
struct TypeRegistry {
    // registerType() searches this by halves, so a built-in type added out of byte order would
    // break the search for duplicates and insert positions.
    std::vector<JsonLdTypeEntry> types = builtinTypes();
    // The names as Latin-1, each byte one code unit, which the index's views point into.
    std::vector<QString> names;
    // Holds positions in types, which go stale as soon as an entry is inserted before others.
    std::unordered_map<QStringView, std::size_t, ViewHash> indexByName;

    TypeRegistry() { reindex(); }

    void reindex()
    {
        // Cleared before names, because the keys are views into those strings.
        indexByName.clear();
        names.clear();
        names.reserve(types.size());
        for (const JsonLdTypeEntry &entry : types) {
            names.push_back(QString::fromLatin1(entry.name));
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            indexByName.emplace(names[i], i);
        }
    }
};
}

static TypeRegistry &registry()
{
    static TypeRegistry registry;
    return registry;
}

const JsonLdTypeEntry *Internal::findJsonLdType(QStringView typeName)
{
    const TypeRegistry &types = registry();
    const auto it = types.indexByName.find(typeName);
    // Points into the vector, so it holds just until the next registerType(), which may move the
    // entries.
    return it == types.indexByName.end() ? nullptr : &types.types[it->second];
}

const QMetaObject *Internal::gadgetMetaObject(int userType)
{
    // Qt also has meta-objects for enumerations and QObject pointers; the flag keeps those out.
    if (!(QMetaType::typeFlags(userType) & QMetaType::IsGadget)) {
        return nullptr;
    }
    return QMetaType::metaObjectForType(userType);
}

void JsonLdDocument::registerType(const char *typeName, const QMetaObject *metaObject, int metaTypeId)
{
    // Qualified because the local variable hides the function of the same name.
    TypeRegistry &registry = Trivaro::registry();
    auto &types = registry.types;
    // Finds the first entry not less than the name, which is either the duplicate or the place to
    // insert: "Car" would go between "CancelAction" and "CheckInAction".
    const auto it = std::lower_bound(types.begin(), types.end(), typeName,
        [](const JsonLdTypeEntry &entry, const char *name) { return std::strcmp(entry.name, name) < 0; });
    if (it != types.end() && std::strcmp(it->name, typeName) == 0) {
        qCWarning(generalLogCategory) << "Type already registered:" << typeName;
        // The first registration stays in force.
        return;
    }
    // The entry keeps the pointer to the name, and each later reindex() reads it again, so the
    // string must live as long as the registry.
    types.insert(it, { typeName, metaObject, metaTypeId });
    registry.reindex();
}

}
