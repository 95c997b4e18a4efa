#include "extractorpostprocessor.h"

#include "elementnormalizer_p.h"
#include "flightnormalizer_p.h"
#include "mergeutil.h"
#include "mergeutil_p.h"
#include "sortutil.h"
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
#include "util/logging_p.h"

#include <QDateTime>

#include <algorithm>
#include <vector>

namespace Trivaro {

namespace {

// One document's worth of bookings is a few dozen elements; merging and folding compare every
// element with every other.
constexpr int MaximumElementCount = 1000;

using Normalize = QVariant (*)(const QVariant &element, const QDateTime &contextDate);

template <typename T, T (*Normalizer)(T)> QVariant normalizeAs(const QVariant &element, const QDateTime &)
{
    return QVariant::fromValue(Normalizer(element.value<T>()));
}

QVariant normalizeFlightReservation(const QVariant &element, const QDateTime &contextDate)
{
    return QVariant::fromValue(FlightNormalizer::normalizeFlightReservation(element.value<FlightReservation>(), contextDate));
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
        { qMetaTypeId<Flight>(), normalizeAs<Flight, FlightNormalizer::normalizeFlight> },
        { qMetaTypeId<TrainTrip>(), normalizeAs<TrainTrip, normalizeTrainTrip> },
        { qMetaTypeId<BusTrip>(), normalizeAs<BusTrip, normalizeBusTrip> },
        { qMetaTypeId<BoatTrip>(), normalizeAs<BoatTrip, normalizeBoatTrip> },
    };
    return table;
}

QVariant normalized(const QVariant &element, const QDateTime &contextDate)
{
    const auto &table = normalizers();
    const auto it = std::find_if(
        table.begin(), table.end(), [&element](const NormalizerEntry &entry) { return entry.metaTypeId == element.userType(); });
    return it == table.end() ? element : it->normalize(element, contextDate);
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

}

class ExtractorPostprocessorPrivate
{
public:
    void mergeOrAppend(const QVariant &element);
    void foldIntoReservations();
    void removeSpanningTrips();

    QVector<QVariant> elements;
    QDateTime contextDate;
    int takenCount = 0;
    bool resultFinalized = false;
};

void ExtractorPostprocessorPrivate::mergeOrAppend(const QVariant &element)
{
    const auto it = std::find_if(
        elements.begin(), elements.end(), [&element](const QVariant &existing) { return MergeUtil::isSame(element, existing); });
    if (it == elements.end()) {
        elements.push_back(element);
    } else {
        *it = MergeUtil::merge(*it, element);
    }
}

// A loose trip, place or event goes into every reservation it is the subject of: two travellers
// on one flight both get it.
void ExtractorPostprocessorPrivate::foldIntoReservations()
{
    for (int p = 0; p < elements.size();) {
        const QVariant loose = elements.at(p);
        bool folded = false;
        for (auto &element : elements) {
            const QVariant reservationFor = JsonLdDocument::readProperty(element, "reservationFor");
            if (MergeUtil::isSame(reservationFor, loose)) {
                JsonLdDocument::writeProperty(element, "reservationFor", MergeUtil::merge(reservationFor, loose));
                folded = true;
            }
        }
        if (folded) {
            elements.removeAt(p);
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
    for (int i = 0; i < taken; ++i) {
        d->mergeOrAppend(normalized(data.at(i), d->contextDate));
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
    // isBefore() is no strict weak order; a stable sort keeps elements that compare neither way
    // in their order.
    std::stable_sort(d->elements.begin(), d->elements.end(), SortUtil::isBefore);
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
