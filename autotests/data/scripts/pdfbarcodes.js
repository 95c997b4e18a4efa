// Reads the QR codes of a PDF document's first page.
function main(pdf, node) {
    if (node.mimeType != "application/pdf") {
        return [];
    }
    var results = [];
    var images = pdf.pages[0].images;
    for (var i = 0; i < images.length; ++i) {
        var code = Barcode.decodeQR(images[i]);
        if (code) {
            results.push({ "@type": "Ticket", "ticketToken": "qrcode:" + code });
        }
    }
    return results;
}

// Keeps the last node and its content after the call, as a careless script may.
var keptNode;
var keptDocument;
function keep(pdf, node) {
    keptNode = node;
    keptDocument = pdf;
    return [];
}
