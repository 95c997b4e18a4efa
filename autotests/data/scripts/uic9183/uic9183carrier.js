// A carrier's extractor: it reads the ticket's facts and its layout record itself.
function main(ticket, node) {
    var layout = ticket.block("U_TLAY");
    return {
        "@type": "TrainReservation",
        "reservationNumber": ticket.pnr,
        "reservationFor": { "@type": "TrainTrip", "trainName": ticket.carrierId + " " + (layout ? layout.type : "-") }
    };
}
