/*
 * Filters extracted elements in two stages: the type of the top-level element is compared with the
 * accepted classes, then its content is tested by per-class rules. A table maps meta objects to
 * rule functions, and checkCompleteness() climbs from the value's class through its base classes,
 * applying the rule of each class that has one. The rule for reservations calls
 * checkCompleteness() again on the reserved thing, so nested values are judged by the same table.
 * The settings live in the private object, which is handed to the rules for that purpose.
 */
#include "extractorvalidator.h"

#include "datatypes/boattrip.h"
#include "datatypes/bustrip.h"
#include "datatypes/event.h"
#include "datatypes/flight.h"
#include "datatypes/organization.h"
#include "datatypes/programmembership.h"
#include "datatypes/reservation.h"
#include "datatypes/ticket.h"
#include "datatypes/traintrip.h"
#include "util/logging_p.h"

#include <QMetaType>

#include <algorithm>
#include <iterator>

namespace Trivaro {

class ExtractorValidatorPrivate
{
public:
    // True when no rule along the class hierarchy of the value objects. Reaches nested values
    // through isCompleteReservation().
    bool checkCompleteness(const QVariant &value) const;

    // Compared with the top-level element, not with what a reservation holds.
    std::vector<const QMetaObject *> acceptedTypes;
    // Read by isCompleteReservation(), where false lets a bare cancellation through.
    bool acceptOnlyCompleteElements = true;
};

namespace {

// Either property is enough, so an airport known just by its IATA code passes.
bool isCompleteAirport(const Airport &airport)
{
    return !airport.iataCode().isEmpty() || !airport.name().isEmpty();
}

bool isCompleteFlight(const ExtractorValidatorPrivate *, const QVariant &value)
{
    const auto flight = JsonLd::convert<Flight>(value);
    // Asks for a departure day rather than a time, so the rule itself does not insist on a known
    // hour.
    return isCompleteAirport(flight.departureAirport()) && isCompleteAirport(flight.arrivalAirport()) && flight.departureDay().isValid();
}

bool isCompleteTrainTrip(const ExtractorValidatorPrivate *, const QVariant &value)
{
    const auto trip = JsonLd::convert<TrainTrip>(value);
    return !trip.departureStation().name().isEmpty() && !trip.arrivalStation().name().isEmpty() && trip.departureDay().isValid();
}

bool isCompleteBusTrip(const ExtractorValidatorPrivate *, const QVariant &value)
{
    const auto trip = JsonLd::convert<BusTrip>(value);
    // Stricter than the flight and train rules: a valid departure time is needed here, not just a
    // day.
    return !trip.departureBusStop().name().isEmpty() && !trip.arrivalBusStop().name().isEmpty() && trip.departureTime().isValid();
}

bool isCompleteBoatTrip(const ExtractorValidatorPrivate *, const QVariant &value)
{
    const auto trip = JsonLd::convert<BoatTrip>(value);
    return !trip.departureBoatTerminal().name().isEmpty() && !trip.arrivalBoatTerminal().name().isEmpty()
        && trip.departureTime().isValid() && trip.arrivalTime().isValid();
}

bool isCompleteEvent(const ExtractorValidatorPrivate *, const QVariant &value)
{
    const auto event = JsonLd::convert<Event>(value);
    return !event.name().isEmpty() && event.startDate().isValid();
}

bool isCompleteLocalBusiness(const ExtractorValidatorPrivate *, const QVariant &value)
{
    return !JsonLd::convert<LocalBusiness>(value).name().isEmpty();
}

bool isCompleteFoodEstablishmentReservation(const ExtractorValidatorPrivate *, const QVariant &value)
{
    return JsonLd::convert<FoodEstablishmentReservation>(value).startTime().isValid();
}

bool isCompleteLodgingReservation(const ExtractorValidatorPrivate *, const QVariant &value)
{
    const auto res = JsonLd::convert<LodgingReservation>(value);
    // Equal times pass; a checkout before the check-in does not.
    return res.checkinTime().isValid() && res.checkoutTime().isValid() && res.checkinTime() <= res.checkoutTime();
}

bool isCompleteReservation(const ExtractorValidatorPrivate *d, const QVariant &value)
{
    const auto res = JsonLd::convert<Reservation>(value);
    // A cancellation without reservationFor needs a modification time and a reservation number to
    // pass. This settles the Reservation rule alone: a derived class with its own rule in the
    // table still has to satisfy that one.
    if (!d->acceptOnlyCompleteElements && res.reservationFor().isNull() && res.modifiedTime().isValid()
        && !res.reservationNumber().isEmpty() && res.reservationStatus() == Reservation::ReservationCancelled) {
        return true;
    }
    // An empty reservationFor has no meta object, so it is rejected by this call.
    if (d->checkCompleteness(res.reservationFor())) {
        return true;
    }
    qCDebug(validatorLogCategory) << "Reservation element discarded due to rejected reservationFor property:"
                                  << res.reservationFor().typeName();
    return false;
}

bool isCompleteProgramMembership(const ExtractorValidatorPrivate *, const QVariant &value)
{
    const auto program = JsonLd::convert<ProgramMembership>(value);
    return (!program.membershipNumber().isEmpty() || !program.token().isEmpty()) && !program.programName().isEmpty();
}

bool isCompleteTicket(const ExtractorValidatorPrivate *, const QVariant &value)
{
    const auto ticket = JsonLd::convert<Ticket>(value);
    return !ticket.ticketToken().isEmpty() && !ticket.name().isEmpty();
}

// Pairs a class with its test. The private object is a parameter so that a test can read the
// settings and descend into nested values.
struct CompletenessRule {
    const QMetaObject *metaObject;
    bool (*isComplete)(const ExtractorValidatorPrivate *d, const QVariant &value);
};

// Searched by exact class at each step up the hierarchy, so the order of rows does not matter. A
// second row for the same class would have no effect, as the search stops at the first match.
const CompletenessRule completenessRules[] = {
    {&Flight::staticMetaObject, isCompleteFlight},
    {&TrainTrip::staticMetaObject, isCompleteTrainTrip},
    {&BusTrip::staticMetaObject, isCompleteBusTrip},
    {&BoatTrip::staticMetaObject, isCompleteBoatTrip},
    {&Event::staticMetaObject, isCompleteEvent},
    {&LocalBusiness::staticMetaObject, isCompleteLocalBusiness},
    {&FoodEstablishmentReservation::staticMetaObject, isCompleteFoodEstablishmentReservation},
    {&LodgingReservation::staticMetaObject, isCompleteLodgingReservation},
    {&Reservation::staticMetaObject, isCompleteReservation},
    {&ProgramMembership::staticMetaObject, isCompleteProgramMembership},
    {&Ticket::staticMetaObject, isCompleteTicket},
};

}

bool ExtractorValidatorPrivate::checkCompleteness(const QVariant &value) const
{
    // A value without a meta object, such as a plain string or an empty variant, matches no rule
    // and is turned down instead of passing unchecked.
    const QMetaObject *metaObject = QMetaType::metaObjectForType(value.userType());
    if (!metaObject) {
        qCDebug(validatorLogCategory) << "Element discarded due to non-gadget type:" << value.typeName();
        return false;
    }
    // Where both a class and its base have a rule, both must accept. Classes without one are
    // skipped, so a gadget with no rule in its whole chain counts as complete.
    for (; metaObject; metaObject = metaObject->superClass()) {
        const auto rule = std::find_if(std::begin(completenessRules), std::end(completenessRules),
                                       [metaObject](const CompletenessRule &r) { return r.metaObject == metaObject; });
        if (rule != std::end(completenessRules) && !rule->isComplete(this, value)) {
            return false;
        }
    }
    return true;
}

ExtractorValidator::ExtractorValidator()
    : d(std::make_unique<ExtractorValidatorPrivate>())
{
}

// Defined where the private class is complete, which unique_ptr needs in order to delete it.
ExtractorValidator::~ExtractorValidator() = default;

void ExtractorValidator::setAcceptedTypes(std::vector<const QMetaObject *> &&acceptedTypes)
{
    d->acceptedTypes = std::move(acceptedTypes);
}

void ExtractorValidator::setAcceptOnlyCompleteElements(bool completeOnly)
{
    d->acceptOnlyCompleteElements = completeOnly;
}

bool ExtractorValidator::isValidElement(const QVariant &elem) const
{
    const auto isAcceptedTopLevelType = [this, &elem]() {
        // Also skips the meta object test below; a value without one is then rejected by
        // checkCompleteness().
        if (d->acceptedTypes.empty()) {
            return true;
        }
        const QMetaObject *metaObject = QMetaType::metaObjectForType(elem.userType());
        if (!metaObject) {
            qCDebug(validatorLogCategory) << "Element discarded due to non-gadget top-level type:" << elem.typeName();
            return false;
        }
        // Climbing to the base classes lets one listed base class admit the types derived from it.
        for (; metaObject; metaObject = metaObject->superClass()) {
            if (std::find(d->acceptedTypes.begin(), d->acceptedTypes.end(), metaObject) != d->acceptedTypes.end()) {
                return true;
            }
        }
        return false;
    };
    if (!isAcceptedTopLevelType()) {
        qCDebug(validatorLogCategory) << "Element discarded due to unsupported top-level type:" << elem.typeName();
        return false;
    }
    return d->checkCompleteness(elem);
}

}
