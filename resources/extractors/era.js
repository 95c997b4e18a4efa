// Train reservations from the ERA barcodes that the library decodes but does not interpret:
// ELB tickets and SSB tickets of versions 1 and 2 (version 3 has a reservation of its own).

// The ticket's date methods take the context date, or the current date without an argument.
function contextDate(node) {
    var date = node.contextDateTime;
    return isValidDate(date) ? date : undefined;
}

function isValidDate(date) {
    return date instanceof Date && !isNaN(date.getTime());
}

// Dates arrive as midnight UTC of their day.
function isoDate(date) {
    return date.toISOString().substr(0, 10);
}

// Absent fields stay absent: an empty text would count as a value when merging.
function setText(obj, name, value) {
    if (value !== undefined && value !== null && String(value) !== "") {
        obj[name] = String(value);
    }
}

function setValidity(ticket, from, until) {
    if (isValidDate(from)) {
        ticket.validFrom = isoDate(from) + "T00:00:00";
    }
    if (isValidDate(until)) {
        ticket.validUntil = isoDate(until) + "T23:59:59";
    }
}

function withoutLeadingZeros(text) {
    return text.trim().replace(/^0+/, "");
}

// ELB: one reservation per travel segment. Stations are the issuing railway's own codes,
// kept as their names.
function parseElbSegment(ticket, segment, context) {
    var res = JsonLd.newTrainReservation();
    setText(res, "reservationNumber", ticket.pnr.trim());

    var trip = res.reservationFor;
    setText(trip.departureStation, "name", segment.departureStation.trim());
    setText(trip.arrivalStation, "name", segment.arrivalStation.trim());
    setText(trip, "trainNumber", withoutLeadingZeros(segment.trainNumber));
    var day = context ? segment.departureDate(context) : segment.departureDate();
    if (isValidDate(day)) {
        trip.departureDay = isoDate(day);
    }

    var reservedTicket = res.reservedTicket;
    reservedTicket.ticketToken = "azteccode:" + ticket.rawData;
    setText(reservedTicket, "ticketNumber", ticket.tcnCode.trim());
    setValidity(reservedTicket, context ? ticket.validFromDate(context) : ticket.validFromDate(),
        context ? ticket.validUntilDate(context) : ticket.validUntilDate());
    var seat = reservedTicket.ticketedSeat;
    setText(seat, "seatingType", segment.classOfTransport.trim());
    setText(seat, "seatSection", withoutLeadingZeros(segment.coachNumber));
    setText(seat, "seatNumber", withoutLeadingZeros(segment.seatNumber));
    return res;
}

function parseElbTicket(ticket, node) {
    var context = contextDate(node);
    var reservations = [parseElbSegment(ticket, ticket.segment1, context)];
    if (ticket.segment2.isValid) {
        reservations.push(parseElbSegment(ticket, ticket.segment2, context));
    }
    return reservations;
}

// SSB station codes: a UIC station number with its country code, or five letters. The
// extremes of the number range are placeholders.
function setSsbStation(station, type, number, alpha) {
    if (type === 0 && number >= 1000001 && number <= 9999998) {
        station.identifier = "uic:" + number;
        station.name = String(number);
    } else if (type === 1 && /^[A-Z]{5}$/.test(alpha)) {
        station.name = alpha;
    }
}

// The last day of validity of a version 1 ticket: on or after its first day.
function ssbV1LastDay(ticket, first) {
    var day = ticket.lastDayOfValidityDay;
    if (!isValidDate(first) || day < 1 || day > 366) {
        return undefined;
    }
    var last = new Date(Date.UTC(first.getUTCFullYear(), 0, day));
    if (last < first) {
        last = new Date(Date.UTC(first.getUTCFullYear() + 1, 0, day));
    }
    return last;
}

function parseSsbTicket(ticket, node) {
    var context = contextDate(node);
    var res = JsonLd.newTrainReservation();
    // Unused text fields hold zeros, which read as the digit 0.
    var pnr = ticket.issuerPNRNumber;
    setText(res, "reservationNumber", !/^0*$/.test(pnr) ? pnr : (ticket.reservationReference > 0 ? ticket.reservationReference : ""));

    var trip = res.reservationFor;
    if (ticket.issuerCode > 0) {
        trip.provider.identifier = "uic:" + ticket.issuerCode;
    }
    if (ticket.trainNumber > 0) {
        trip.trainNumber = String(ticket.trainNumber);
    }
    setSsbStation(trip.departureStation, ticket.departureStationType, ticket.departureStationNum, ticket.departureStationAlpha);
    setSsbStation(trip.arrivalStation, ticket.arrivalStationType, ticket.arrivalStationNum, ticket.arrivalStationAlpha);
    var first = context ? ticket.firstDayOfValidity(context) : ticket.firstDayOfValidity();
    if (isValidDate(first)) {
        trip.departureDay = isoDate(first);
    }

    var reservedTicket = res.reservedTicket;
    reservedTicket.ticketToken = "aztecbin:" + ByteArray.toBase64(ticket.rawData);
    var last = ticket.version === 2 ? (context ? ticket.lastDayOfValidity(context) : ticket.lastDayOfValidity())
                                    : ssbV1LastDay(ticket, first);
    setValidity(reservedTicket, first, last);
    var seat = reservedTicket.ticketedSeat;
    if (ticket.classOfTransport > 0) {
        seat.seatingType = String(ticket.classOfTransport);
    }
    if (ticket.coachNumber > 0) {
        seat.seatSection = String(ticket.coachNumber);
    }
    if (ticket.seatNumber > 0) {
        seat.seatNumber = String(ticket.seatNumber);
    }
    return res;
}
