// Reads a UIC 918.3 ticket the way extractor scripts do: the parser's facts, and each record
// through its typed view from block().
(function(ticket) {
    var head = ticket.block("U_HEAD");
    var layout = ticket.block("U_TLAY");
    var flex = ticket.block("U_FLEX");
    var bl = ticket.block("0080BL");
    var ut = ticket.block("1154UT");
    var issuing = flex.issuingDetail;
    return [
        "pnr=" + ticket.pnr,
        "carrier=" + ticket.carrierId,
        "head=" + head.ticketKey,
        "layout=" + layout.type,
        "rct2=" + ticket.rct2Ticket.outboundDepartureStation,
        "flex=" + issuing.issuingYear + "/" + issuing.issuingDay,
        "document=" + flex.transportDocument[0].ticket.classCode,
        "bl=" + bl.orderBlockCount + "/" + bl.findSubBlock("001").content,
        "ut=" + ut.findSubBlock("KJ").content,
        "record=" + ticket.block("118199").contentText,
        "missing=" + ticket.block("U_HEA"),
        "unknown=" + (ticket.block("9999XX") !== null)
    ].join(" ");
})
