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
#include <vector>

namespace Trivaro {

using Internal::JsonLdTypeEntry;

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

static std::vector<JsonLdTypeEntry> &registry()
{
    static std::vector<JsonLdTypeEntry> types = builtinTypes();
    return types;
}

// Type names are ASCII, so comparing UTF-16 code units with bytes keeps the byte order.
static int compareTypeName(const char *lhs, QStringView rhs)
{
    for (const QChar c : rhs) {
        const auto l = static_cast<unsigned char>(*lhs++);
        if (l == 0) {
            return -1;
        }
        if (l != c.unicode()) {
            return l < c.unicode() ? -1 : 1;
        }
    }
    return *lhs ? 1 : 0;
}

const JsonLdTypeEntry *Internal::findJsonLdType(QStringView typeName)
{
    const auto &types = registry();
    const auto it = std::lower_bound(types.begin(), types.end(), typeName,
        [](const JsonLdTypeEntry &entry, QStringView name) { return compareTypeName(entry.name, name) < 0; });
    if (it == types.end() || compareTypeName(it->name, typeName) != 0) {
        return nullptr;
    }
    return &*it;
}

const QMetaObject *Internal::gadgetMetaObject(int userType)
{
    if (!(QMetaType::typeFlags(userType) & QMetaType::IsGadget)) {
        return nullptr;
    }
    return QMetaType::metaObjectForType(userType);
}

void JsonLdDocument::registerType(const char *typeName, const QMetaObject *metaObject, int metaTypeId)
{
    auto &types = registry();
    const auto it = std::lower_bound(types.begin(), types.end(), typeName,
        [](const JsonLdTypeEntry &entry, const char *name) { return std::strcmp(entry.name, name) < 0; });
    if (it != types.end() && std::strcmp(it->name, typeName) == 0) {
        qCWarning(generalLogCategory) << "Type already registered:" << typeName;
        return;
    }
    types.insert(it, { typeName, metaObject, metaTypeId });
}

}
