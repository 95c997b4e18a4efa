#include "extractorpostprocessor.h"

#include "airporttimezones_p.h"
#include "elementnormalizer_p.h"
#include "flightnormalizer_p.h"
#include "mergeutil.h"
#include "mergeutil_p.h"
#include "sortutil.h"
#include "sortutil_p.h"
#include "tripends_p.h"

#include "datatypes/boattrip.h"
#include "datatypes/bustrip.h"
#include "datatypes/event.h"
#include "datatypes/flight.h"
#include "datatypes/organization.h"
#include "datatypes/programmembership.h"
#include "datatypes/reservation.h"
#include "datatypes/ticket.h"
#include "datatypes/touristattractionvisit.h"
#include "datatypes/traintrip.h"
#include "jsonld/jsonld.h"
#include "jsonld/jsonlddocument.h"
#include "jsonld/jsonlddocument_p.h"
#include "util/logging_p.h"

#include <QDateTime>

#include <algorithm>
#include <utility>
#include <vector>

namespace Trivaro {

namespace {

// One document's worth of bookings is a few dozen elements; merging and folding compare every
// element with every other.
constexpr int MaximumElementCount = 1000;

using Normalize = QVariant (*)(const QVariant &element, const QDateTime &contextDate, AirportTimeZones &zones);

template <typename T, T (*Normalizer)(T)> QVariant normalizeAs(const QVariant &element, const QDateTime &, AirportTimeZones &)
{
    return QVariant::fromValue(Normalizer(element.value<T>()));
}

QVariant normalizeFlightReservation(const QVariant &element, const QDateTime &contextDate, AirportTimeZones &zones)
{
    return QVariant::fromValue(
        FlightNormalizer::normalizeFlightReservation(element.value<FlightReservation>(), contextDate, zones));
}

QVariant normalizeFlight(const QVariant &element, const QDateTime &, AirportTimeZones &zones)
{
    return QVariant::fromValue(FlightNormalizer::normalizeFlight(element.value<Flight>(), zones));
}

struct NormalizerEntry
{
    int metaTypeId;
    Normalize normalize;
};

// Chosen by the exact type: a derived value does not take its base's normaliser. Loose trips are
// normalised like the trips of reservations, so that folding them in lays clean values over clean ones.
const std::vector<NormalizerEntry> &normalizers()
{
    using namespace ElementNormalizer;
    static const std::vector<NormalizerEntry> table {
        { qMetaTypeId<FlightReservation>(), normalizeFlightReservation },
        { qMetaTypeId<TrainReservation>(), normalizeAs<TrainReservation, normalizeTrainReservation> },
        { qMetaTypeId<LodgingReservation>(), normalizeAs<LodgingReservation, normalizeLodgingReservation> },
        { qMetaTypeId<FoodEstablishmentReservation>(),
            normalizeAs<FoodEstablishmentReservation, normalizeFoodEstablishmentReservation> },
        { qMetaTypeId<TouristAttractionVisit>(), normalizeAs<TouristAttractionVisit, normalizeTouristAttractionVisit> },
        { qMetaTypeId<BusReservation>(), normalizeAs<BusReservation, normalizeBusReservation> },
        { qMetaTypeId<BoatReservation>(), normalizeAs<BoatReservation, normalizeBoatReservation> },
        { qMetaTypeId<EventReservation>(), normalizeAs<EventReservation, normalizeEventReservation> },
        { qMetaTypeId<RentalCarReservation>(), normalizeAs<RentalCarReservation, normalizeRentalCarReservation> },
        { qMetaTypeId<TaxiReservation>(), normalizeAs<TaxiReservation, normalizeTaxiReservation> },
        { qMetaTypeId<LodgingBusiness>(), normalizeAs<LodgingBusiness, normalizeBusiness<LodgingBusiness>> },
        { qMetaTypeId<FoodEstablishment>(), normalizeAs<FoodEstablishment, normalizeBusiness<FoodEstablishment>> },
        { qMetaTypeId<Event>(), normalizeAs<Event, normalizeEvent> },
        { qMetaTypeId<LocalBusiness>(), normalizeAs<LocalBusiness, normalizeBusiness<LocalBusiness>> },
        { qMetaTypeId<ProgramMembership>(), normalizeAs<ProgramMembership, normalizeProgramMembership> },
        { qMetaTypeId<Ticket>(), normalizeAs<Ticket, normalizeTicket> },
        { qMetaTypeId<Flight>(), normalizeFlight },
        { qMetaTypeId<TrainTrip>(), normalizeAs<TrainTrip, normalizeTrainTrip> },
        { qMetaTypeId<BusTrip>(), normalizeAs<BusTrip, normalizeBusTrip> },
        { qMetaTypeId<BoatTrip>(), normalizeAs<BoatTrip, normalizeBoatTrip> },
    };
    return table;
}

QVariant normalized(const QVariant &element, const QDateTime &contextDate, AirportTimeZones &zones)
{
    const auto &table = normalizers();
    const auto it = std::find_if(
        table.begin(), table.end(), [&element](const NormalizerEntry &entry) { return entry.metaTypeId == element.userType(); });
    return it == table.end() ? element : it->normalize(element, contextDate, zones);
}

// A journey booked as a whole may carry what its legs lack: the documents it came from and the
// ticket that is valid for all of it.
void keepWholeJourneyDetails(const QVariant &journey, QVariant &leg)
{
    for (const char *name : { "subjectOf", "reservedTicket" }) {
        const QVariant value = JsonLdDocument::readProperty(journey, name);
        if (!JsonLd::valueIsNull(value) && JsonLd::valueIsNull(JsonLdDocument::readProperty(leg, name))) {
            JsonLdDocument::writeProperty(leg, name, value);
        }
    }
}

// The reflected class of an element's value; null for other values.
const QMetaObject *typeOf(const QVariant &element)
{
    return Internal::gadgetMetaObject(element.userType());
}

// MergeUtil::isSame() holds only for values of which one's class is the other's or derives from
// it. The passes compare every element with every other, so each one's class is looked up once.
bool areRelated(const QMetaObject *lhs, const QMetaObject *rhs)
{
    return lhs && rhs && (lhs->inherits(rhs) || rhs->inherits(lhs));
}

// What the fold pass reads of an element, once and again after a change: what the element is
// for, and the classes of both.
struct FoldView
{
    explicit FoldView(const QVariant &element)
        : reservationFor(JsonLdDocument::readProperty(element, "reservationFor"))
        , reservationForType(typeOf(reservationFor))
        , type(typeOf(element))
    {
    }

    QVariant reservationFor;
    const QMetaObject *reservationForType;
    const QMetaObject *type;
};

}

class ExtractorPostprocessorPrivate
{
public:
    void mergeOrAppend(const QVariant &element, std::vector<const QMetaObject *> &types);
    void foldIntoReservations();
    void removeSpanningTrips();
    void sortByTime();

    QVector<QVariant> elements;
    QDateTime contextDate;
    int takenCount = 0;
    bool resultFinalized = false;
};

// @p types holds the class of each element, and is kept up to date with them.
void ExtractorPostprocessorPrivate::mergeOrAppend(const QVariant &element, std::vector<const QMetaObject *> &types)
{
    const QMetaObject *type = typeOf(element);
    for (int i = 0; i < elements.size(); ++i) {
        if (areRelated(type, types[i]) && MergeUtil::isSame(element, elements.at(i))) {
            elements[i] = MergeUtil::merge(elements.at(i), element);
            types[i] = typeOf(elements.at(i));
            return;
        }
    }
    elements.push_back(element);
    types.push_back(type);
}

// A loose trip, place or event goes into every reservation it is the subject of: two travellers
// on one flight both get it.
void ExtractorPostprocessorPrivate::foldIntoReservations()
{
    std::vector<FoldView> views(elements.cbegin(), elements.cend());
    for (int p = 0; p < elements.size();) {
        const QVariant loose = elements.at(p);
        const QMetaObject *looseType = views[p].type;
        bool folded = false;
        for (int q = 0; q < elements.size(); ++q) {
            if (!areRelated(views[q].reservationForType, looseType) || !MergeUtil::isSame(views[q].reservationFor, loose)) {
                continue;
            }
            JsonLdDocument::writeProperty(elements[q], "reservationFor", MergeUtil::merge(views[q].reservationFor, loose));
            views[q] = FoldView(elements.at(q));
            folded = true;
        }
        if (folded) {
            elements.removeAt(p);
            views.erase(views.begin() + p);
        } else {
            ++p;
        }
    }
}

// A booking from X to Z next to the bookings from X to Y and from Y to Z says nothing the two
// legs do not, apart from what keepWholeJourneyDetails() hands on.
void ExtractorPostprocessorPrivate::removeSpanningTrips()
{
    if (elements.size() <= 2) {
        return;
    }
    // The ends of each element's trip are read once, and again when the element changes.
    std::vector<MergeUtil::TripEnds> ends(elements.cbegin(), elements.cend());

    for (int a = 0; a < elements.size();) {
        int departure = a;
        int arrival = a;
        for (int b = 0; b < elements.size(); ++b) {
            if (b == a) {
                continue;
            }
            if (ends[a].isSameDeparture(ends[b])) {
                departure = b;
            }
            if (ends[a].isSameArrival(ends[b])) {
                arrival = b;
            }
        }
        if (departure != a && arrival != a && departure != arrival) {
            keepWholeJourneyDetails(elements.at(a), elements[departure]);
            keepWholeJourneyDetails(elements.at(a), elements[arrival]);
            // The ticket handed on may bring a seat number, which the comparison reads.
            ends[departure] = MergeUtil::TripEnds(elements.at(departure));
            ends[arrival] = MergeUtil::TripEnds(elements.at(arrival));
            elements.removeAt(a);
            ends.erase(ends.begin() + a);
        } else {
            ++a;
        }
    }
}

void ExtractorPostprocessorPrivate::sortByTime()
{
    // The start of each element is worked out once, not again for every comparison.
    struct Entry
    {
        QVariant element;
        ComparableDateTime start;
    };
    std::vector<Entry> entries;
    entries.reserve(elements.size());
    for (const auto &element : std::as_const(elements)) {
        entries.push_back({ element, ComparableDateTime(SortUtil::startDateTime(element)) });
    }
    // isBefore() is no strict weak order; a stable sort keeps elements that compare neither way
    // in their order.
    std::stable_sort(entries.begin(), entries.end(),
        [](const Entry &lhs, const Entry &rhs) { return SortUtil::isBefore(lhs.element, lhs.start, rhs.element, rhs.start); });
    for (int i = 0; i < elements.size(); ++i) {
        elements[i] = std::move(entries[i].element);
    }
}

ExtractorPostprocessor::ExtractorPostprocessor()
    : d(std::make_unique<ExtractorPostprocessorPrivate>())
{ }

ExtractorPostprocessor::ExtractorPostprocessor(ExtractorPostprocessor &&other) noexcept = default;
ExtractorPostprocessor &ExtractorPostprocessor::operator=(ExtractorPostprocessor &&other) noexcept = default;
ExtractorPostprocessor::~ExtractorPostprocessor() = default;

void ExtractorPostprocessor::process(const QVector<QVariant> &data)
{
    d->resultFinalized = false;
    const int taken = std::min(data.size(), MaximumElementCount - d->takenCount);
    if (taken < data.size()) {
        qCWarning(generalLogCategory) << "Post-processing at most" << MaximumElementCount << "elements, ignoring"
                                      << data.size() - taken;
    }
    d->elements.reserve(d->elements.size() + taken);
    // Looked up once for all the new elements: the classes of the collected ones, and the zones
    // of the airports they name.
    std::vector<const QMetaObject *> types;
    types.reserve(d->elements.size() + taken);
    for (const auto &element : std::as_const(d->elements)) {
        types.push_back(typeOf(element));
    }
    AirportTimeZones zones;
    for (int i = 0; i < taken; ++i) {
        d->mergeOrAppend(normalized(data.at(i), d->contextDate, zones), types);
    }
    d->takenCount += taken;
}

QVector<QVariant> ExtractorPostprocessor::result() const
{
    if (!d->resultFinalized) {
        d->foldIntoReservations();
        d->removeSpanningTrips();
        d->resultFinalized = true;
    }
    d->sortByTime();
    return d->elements;
}

void ExtractorPostprocessor::setContextDate(const QDateTime &dateTime)
{
    d->contextDate = dateTime;
}

void ExtractorPostprocessor::setValidationEnabled(bool validate)
{
    Q_UNUSED(validate)
}

}
