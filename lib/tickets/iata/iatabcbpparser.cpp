/*
 * Turns a boarding pass into one flight reservation per leg. Text is validated by building an
 * IataBcbp, then the passenger and the ticket token are made once and shared by the reservations,
 * while flight, seat and membership are read leg by leg. Dates resolve in two steps: the context
 * fixes the issue date, which in turn becomes the context for the flight dates.
 */
#include "iatabcbpparser.h"
#include "iatabcbp.h"

#include "datatypes/flight.h"
#include "datatypes/organization.h"
#include "datatypes/person.h"
#include "datatypes/place.h"
#include "datatypes/programmembership.h"
#include "datatypes/reservation.h"
#include "datatypes/ticket.h"

namespace Trivaro::IataBcbpParser {

// "0012A" becomes "12A"; a text of zeros only becomes empty.
static QString withoutLeadingZeros(const QString &text)
{
    int start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char('0')) {
        ++start;
    }
    return text.mid(start);
}

static Person passenger(const IataBcbpUniqueMandatorySection &section)
{
    Person person;
    const auto name = section.passengerName();
    const auto slash = name.indexOf(QLatin1Char('/'));
    // Splits at the first slash, and only when text stands on both sides: "FAMILY/GIVEN" gives two
    // names, while "FAMILY/" or a text without a slash is kept whole as the name.
    if (slash > 0 && slash < name.size() - 1) {
        person.setFamilyName(name.left(slash));
        person.setGivenName(name.mid(slash + 1));
    } else {
        person.setName(name);
    }
    return person;
}

// Does not test the ticket's validity itself; parseString() does so before calling. The result
// holds the legs in the order of the pass.
QVector<QVariant> parse(const IataBcbp &ticket, const QDateTime &contextDate)
{
    // An invalid context would put every flight into the year 0 or 1970; now is the better guess.
    const auto context = contextDate.isValid() ? contextDate : QDateTime::currentDateTime();
    const auto legs = ticket.uniqueMandatorySection().numberOfLegs();
    // Must come before the loop, as each flight date is resolved against it. Without a valid issue
    // date the context itself is used.
    const auto issueDate = ticket.uniqueConditionalSection().dateOfIssue(context);
    // Flights leave after the boarding pass is issued. Only the context's date counts, so the
    // start of that day is taken in UTC rather than looked up in the local zone.
    const auto flightContext = issueDate.isValid() ? QDateTime(issueDate, QTime(0, 0), Qt::UTC) : context;

    const auto person = passenger(ticket.uniqueMandatorySection());
    Ticket boardingPass;
    // The token carries the whole untrimmed text, so the reservations of a multi-leg pass all have
    // the same one.
    boardingPass.setTicketToken(QLatin1String("aztecCode:") + ticket.rawData());

    QVector<QVariant> reservations;
    reservations.reserve(legs);
    for (int leg = 0; leg < legs; ++leg) {
        const auto mandatory = ticket.repeatedMandatorySection(leg);

        Airport departure;
        departure.setIataCode(mandatory.fromCityAirportCode());
        Airport arrival;
        arrival.setIataCode(mandatory.toCityAirportCode());
        Airline airline;
        airline.setIataCode(mandatory.operatingCarrierDesignator());

        Flight flight;
        // The same context serves each leg; a later leg is not resolved against the date of the
        // one before it.
        flight.setDepartureDay(mandatory.dateOfFlight(flightContext));
        flight.setDepartureAirport(departure);
        flight.setArrivalAirport(arrival);
        flight.setAirline(airline);
        flight.setFlightNumber(withoutLeadingZeros(mandatory.flightNumber()));

        FlightReservation reservation;
        reservation.setReservationFor(QVariant::fromValue(flight));
        reservation.setPassengerSequenceNumber(withoutLeadingZeros(mandatory.checkinSequenceNumber()));
        // A seat "012A" is stored as "12A".
        reservation.setAirplaneSeat(withoutLeadingZeros(mandatory.seatNumber()));
        reservation.setReservationNumber(mandatory.operatingCarrierPNRCode());
        reservation.setUnderName(QVariant::fromValue(person));
        reservation.setReservedTicket(QVariant::fromValue(boardingPass));

        // A leg whose text ends before this section's header gives an empty view here. Membership
        // is set only when a number was read, so an airline designator alone does not create one.
        const auto conditional = ticket.repeatedConditionalSection(leg);
        if (!conditional.frequenFlyerNumber().isEmpty()) {
            ProgramMembership membership;
            membership.setMembershipNumber(conditional.frequenFlyerNumber());
            membership.setProgramName(conditional.frequentFlyerAirlineDesignator());
            membership.setMember(person);
            reservation.setProgramMembershipUsed(membership);
        }

        reservations.push_back(QVariant::fromValue(reservation));
    }
    return reservations;
}

QVector<QVariant> parseString(const QString &text, const QDateTime &contextDate)
{
    const IataBcbp ticket(text);
    // Rejected text gives an empty list, not an error.
    if (!ticket.isValid()) {
        return {};
    }
    return parse(ticket, contextDate);
}

}
