/*
 * Times the HTML classes on a generated mail body of about 200 KB: parsing it, visiting its
 * elements, collecting its text and evaluating XPath queries. Only parseMailBody includes parsing
 * in its measurement; the others parse once and work on the finished document. The unique_ptr in
 * each benchmark owns the document, and the elements are used only while it is alive.
 */
#include "html/htmldocument.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Trivaro;

// An HTML booking mail of about 200 KB: layout tables, inline styles, a style sheet,
// paragraphs with entities and links, and a JSON-LD block.
static QByteArray bookingMailBody()
{
    QByteArray html = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>Your booking</title>
<style>table { border-collapse: collapse; } td { padding: 4px; font-family: sans-serif; }</style>
<script type="application/ld+json">{"@context": "http://schema.org", "@type": "LodgingReservation", "reservationNumber": "X1"}</script>
</head><body><table width="100%" cellpadding="0" cellspacing="0"><tr><td align="center">)";
    // The size ends the loop, not a fixed count, so the body is slightly longer than 204,800
    // bytes: the last segment is always written in full.
    for (int i = 0; html.size() < 200 * 1024; ++i) {
        html
            += R"(<table class="segment" style="width:600px;border:1px solid #ccc"><tr><td style="color:#333">Departure</td><td><b>Berlin Hbf</b>&nbsp;(tief)</td><td>08:)"
            + QByteArray::number(10 + i % 50) + R"(</td></tr><tr><td>Arrival</td><td><b>M&uuml;nchen Hbf</b></td><td>12:)"
            + QByteArray::number(10 + i % 50) + R"(</td></tr></table><p>Coach )" + QByteArray::number(i % 14) + R"(, seat )"
            + QByteArray::number(i) + R"(<br>Please be at the platform &ndash; <a href="https://example.com/booking/)"
            + QByteArray::number(i) + R"(">details</a> &amp; <span style="font-size:small">conditions</span></p>
<!-- segment separator -->
)";
    }
    html += "</td></tr></table></body></html>";
    return html;
}

// Visits the descendants depth first and counts them, without the element passed in. The recursion
// goes as deep as the elements are nested. No element of the generated body has an itemtype, so
// each lookup measures the case of an absent attribute.
static void walk(const HtmlElement &element, int &count)
{
    for (HtmlElement child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        ++count;
        benchmark::DoNotOptimize(child.attribute(QStringLiteral("itemtype")));
        walk(child, count);
    }
}

static void parseMailBody(benchmark::State &state)
{
    const QByteArray html = bookingMailBody();
    for (auto _ : state) {
        // The document is freed at the end of each iteration, so its destruction is part of the
        // measured time.
        std::unique_ptr<HtmlDocument> document(HtmlDocument::fromData(html));
        benchmark::DoNotOptimize(document.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * html.size());
}
BENCHMARK(parseMailBody)->Unit(benchmark::kMillisecond);

static void walkElements(benchmark::State &state)
{
    const std::unique_ptr<HtmlDocument> document(HtmlDocument::fromData(bookingMailBody()));
    int count = 0;
    for (auto _ : state) {
        // Starts again at zero so that the count left after the loop is that of a single walk,
        // which is then multiplied by the iterations.
        count = 0;
        walk(document->root(), count);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(walkElements)->Unit(benchmark::kMillisecond);

static void recursiveContent(benchmark::State &state)
{
    const QByteArray html = bookingMailBody();
    const std::unique_ptr<HtmlDocument> document(HtmlDocument::fromData(html));
    for (auto _ : state) {
        benchmark::DoNotOptimize(document->root().recursiveContent());
    }
    // The rate refers to the size of the HTML source, not to that of the text collected from it.
    state.SetBytesProcessed(int64_t(state.iterations()) * html.size());
}
BENCHMARK(recursiveContent)->Unit(benchmark::kMillisecond);

static void evalXPath(benchmark::State &state)
{
    const std::unique_ptr<HtmlDocument> document(HtmlDocument::fromData(bookingMailBody()));
    for (auto _ : state) {
        // In this body the first query finds just the one script block, whereas the second returns
        // a link target for every segment. Together they cover a sparse and a large result.
        benchmark::DoNotOptimize(document->eval(QStringLiteral("//script[@type='application/ld+json'] | //*[@itemtype]")));
        benchmark::DoNotOptimize(document->eval(QStringLiteral("//a/@href")));
    }
}
BENCHMARK(evalXPath)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
