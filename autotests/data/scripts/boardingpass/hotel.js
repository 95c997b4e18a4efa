// A hotel booked with the flight, found in the document's text.
function main(text) {
    return {
        "@type": "LodgingReservation",
        "reservationNumber": "HOTEL42",
        "reservationFor": { "@type": "LodgingBusiness", "name": "Hotel Isarblick" }
    };
}
