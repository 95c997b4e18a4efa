/*
 * Times the whole extraction of a booking confirmation, first as a bare HTML body and then as the
 * HTML part of a multipart e-mail. bookingMail() wraps the output of bookingMailBody(), so the
 * difference between the two results shows what unpacking the mail costs. Inputs are built before
 * the timed loops, and each iteration sets the data again on the same engine.
 */
#include "engine/extractorengine.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

using namespace Trivaro;

// An HTML booking confirmation of about 200 KB in the usual e-mail layout: nested layout tables
// with inline styles, a flight reservation as microdata per segment, a hotel reservation as a
// JSON-LD block, and a small inline image.
static QByteArray bookingMailBody()
{
    // The hotel reservation stands once in the head as JSON-LD, while the flights below are
    // microdata, so both ways of embedding structured data are present in one document.
    QByteArray html
        = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Your trip</title>"
          "<style>td { padding: 4px; font-family: sans-serif; }</style>"
          "<script type=\"application/ld+json\">{\"@context\": \"http://schema.org\", \"@type\": "
          "\"LodgingReservation\", \"reservationNumber\": \"H-4471\", \"reservationFor\": {\"@type\": "
          "\"LodgingBusiness\", \"name\": \"Hotel Lindenhof\"}, \"checkinTime\": \"2027-03-04T15:00:00+01:00\", "
          "\"checkoutTime\": \"2027-03-06T11:00:00+01:00\"}</script></head><body>"
          "<img src=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAQAAAADCAIAAAA7ljmRAAAAEElEQVR4nGNQcGiAIwacHADIZwqBh2SLF"
          "gAAAABJRU5ErkJggg==\" alt=\"logo\">"
          "<table width=\"100%\" cellpadding=\"0\" cellspacing=\"0\"><tr><td align=\"center\">";
    // Segments are added until the body reaches 204,800 bytes. The last one is completed, and the
    // closing tags come after it, so the markup stays balanced.
    for (int i = 0; html.size() < 200 * 1024; ++i) {
        // The running number ends up in the reservation number, the seat and the link, so the
        // segments carry distinct bookings: QX7ZP0, QX7ZP1 and so on.
        const QByteArray n = QByteArray::number(i);
        html += "<table class=\"segment\" style=\"width:600px;border:1px solid #ccc\" itemscope "
                "itemtype=\"http://schema.org/FlightReservation\"><tr><td style=\"color:#333\">Booking <b "
                "itemprop=\"reservationNumber\">QX7ZP"
            + n
            + "</b></td></tr><tr><td itemprop=\"reservationFor\" itemscope itemtype=\"http://schema.org/Flight\">"
              "Flight <span itemprop=\"flightNumber\">"
            + QByteArray::number(100 + i % 900)
            + "</span><div itemprop=\"departureAirport\" itemscope itemtype=\"http://schema.org/Airport\">From <span "
              "itemprop=\"iataCode\">TXL</span></div><div itemprop=\"arrivalAirport\" itemscope "
              "itemtype=\"http://schema.org/Airport\">To <span itemprop=\"iataCode\">MUC</span></div>"
              "<time itemprop=\"departureTime\" datetime=\"2027-03-04T08:15:00+01:00\">4 March, 8:15</time>"
              "</td></tr></table><p>Seat "
            + n + "<br>Please be at the gate &ndash; <a href=\"https://example.com/booking/" + n
            + "\">details</a> &amp; <span style=\"font-size:small\">conditions</span></p>\n";
    }
    html += "</td></tr></table></body></html>";
    return html;
}

static void extractHtmlMailBody(benchmark::State &state)
{
    const QByteArray html = bookingMailBody();
    ExtractorEngine engine;
    for (auto _ : state) {
        // Only the bytes are passed, without a file name or MIME type, so recognising the input as
        // HTML is part of the measured work.
        engine.setData(html);
        benchmark::DoNotOptimize(engine.extract());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * html.size());
}
BENCHMARK(extractHtmlMailBody)->Unit(benchmark::kMillisecond);

// The same body as the HTML part of a multipart e-mail, Base64-encoded as mailers send it,
// beside a plain-text part.
static QByteArray bookingMail()
{
    // The empty line after each group of headers is required: it separates them from the content,
    // both for the mail as a whole and for each part.
    QByteArray mail = "From: Aurora Skyways <bookings@example.com>\n"
                      "To: Ada Lindqvist <ada.lindqvist@example.org>\n"
                      "Subject: Your trip to Munich\n"
                      "Date: Mon, 15 Feb 2027 10:12:00 +0100\n"
                      "MIME-Version: 1.0\n"
                      "Content-Type: multipart/alternative; boundary=\"alternative\"\n\n"
                      "--alternative\n"
                      "Content-Type: text/plain; charset=utf-8\n\n"
                      "Your trip to Munich: flights and hotel are booked.\n\n"
                      "--alternative\n"
                      "Content-Type: text/html; charset=utf-8\n"
                      "Content-Transfer-Encoding: base64\n\n";
    // Base64 turns three bytes into four characters, so the encoded body is about a third larger
    // than the HTML.
    const QByteArray encoded = bookingMailBody().toBase64();
    // MIME allows at most 76 characters in an encoded line, which hold 57 bytes of the body. For
    // the last line, mid() returns whatever is left.
    for (int i = 0; i < encoded.size(); i += 76) {
        mail += encoded.mid(i, 76) + '\n';
    }
    // The two dashes after the boundary mark the end of the last part.
    mail += "\n--alternative--\n";
    return mail;
}

static void extractHtmlMail(benchmark::State &state)
{
    const QByteArray mail = bookingMail();
    ExtractorEngine engine;
    for (auto _ : state) {
        engine.setData(mail);
        benchmark::DoNotOptimize(engine.extract());
    }
    // The rate counts the bytes of the encoded mail, not of the HTML inside. When comparing with
    // extractHtmlMailBody, use the time per iteration, as the byte rates refer to different sizes.
    state.SetBytesProcessed(int64_t(state.iterations()) * mail.size());
}
BENCHMARK(extractHtmlMail)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
