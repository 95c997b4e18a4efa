#include "engine/extractordocumentnode.h"
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractordocumentprocessor.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVector>

#include <libxml/HTMLparser.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>

using namespace Trivaro;

// Structured data of booking mails (JSON-LD blocks and microdata) to JSON, against a bare
// libxml2 parse and free of the same bytes, which is the floor of any reader built on it.
// The peer comparison (bench/compare-peers) runs its peer on the pages this program writes
// with --write-inputs.

namespace {

QByteArray htmlPage(const QByteArray &head, const QByteArray &body)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Your booking</title>" + head
        + "</head><body><p>Thank you for your booking.</p>" + body + "</body></html>\n";
}

// One page per markup example of the e-mail markup reference: the JSON-LD block where the
// example has no microdata form, else the microdata, as mails carry one or the other.
QVector<QByteArray> bookingMailParts()
{
    QFile file(QStringLiteral(TRIVARO_CORPORA_DIR "/markup/gmail-markup-examples.json"));
    if (!file.open(QFile::ReadOnly)) {
        return {};
    }
    QVector<QByteArray> pages;
    const auto cases = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("cases")).toArray();
    for (const auto &example : cases) {
        const auto obj = example.toObject();
        const auto jsonLd = obj.value(QLatin1String("jsonld"));
        const QByteArray json = jsonLd.isArray() ? QJsonDocument(jsonLd.toArray()).toJson() : QJsonDocument(jsonLd.toObject()).toJson();
        pages.push_back(htmlPage("<script type=\"application/ld+json\">\n" + json + "</script>", {}));
        const QString microdata = obj.value(QLatin1String("microdata")).toString();
        if (!microdata.isEmpty()) {
            pages.push_back(htmlPage({}, microdata.toUtf8()));
        }
    }
    return pages;
}

// A confirmation with one microdata flight item per segment, grown to at least @p kilobytes.
QByteArray microdataDocument(int kilobytes)
{
    QByteArray body;
    for (int i = 0; body.size() < kilobytes * 1024 - 400; ++i) {
        const QByteArray n = QByteArray::number(i);
        body += "<table class=\"segment\" style=\"width:600px\" itemscope itemtype=\"http://schema.org/FlightReservation\">"
                "<tr><td>Booking <b itemprop=\"reservationNumber\">QX7ZP"
            + n
            + "</b></td></tr><tr><td itemprop=\"reservationFor\" itemscope itemtype=\"http://schema.org/Flight\">"
              "Flight <span itemprop=\"flightNumber\">"
            + QByteArray::number(100 + i % 900)
            + "</span><div itemprop=\"departureAirport\" itemscope itemtype=\"http://schema.org/Airport\">From <span "
              "itemprop=\"iataCode\">TXL</span></div><div itemprop=\"arrivalAirport\" itemscope "
              "itemtype=\"http://schema.org/Airport\">To <span itemprop=\"iataCode\">MUC</span></div>"
              "<time itemprop=\"departureTime\" datetime=\"2027-03-04T08:15:00+01:00\">4 March, 8:15</time>"
              "</td></tr></table>\n";
    }
    return htmlPage({}, body);
}

// An item followed by @p count top-level items that belong to it, each under a property name
// of its own: the first one grows by a property per item.
QByteArray attachedItemsDocument(int count)
{
    QByteArray body = "<div itemscope itemtype=\"http://schema.org/Event\"><meta itemprop=\"name\" content=\"Gala\"/></div>";
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        body += "<div itemprop=\"room" + n + "\" itemscope itemtype=\"http://schema.org/Place\"><meta itemprop=\"name\" content=\"Room "
            + n + "\"/></div>\n";
    }
    return htmlPage({}, body);
}

// A JSON-LD object of @p count members followed by @p count top-level items that belong to it,
// each under a name that sorts before all of its members.
QByteArray attachedToWideItemDocument(int count)
{
    QByteArray json = "{\"@type\": \"Event\"";
    for (int i = 0; i < count; ++i) {
        json += ", \"z" + QByteArray::number(i) + "\": 1";
    }
    QByteArray body = "<script type=\"application/ld+json\">" + json + "}</script>";
    for (int i = 0; i < count; ++i) {
        body += "<div itemprop=\"a" + QByteArray::number(i)
            + "\" itemscope itemtype=\"http://schema.org/Place\"><meta itemprop=\"name\" content=\"Room\"/></div>\n";
    }
    return htmlPage({}, body);
}

QJsonArray structuredData(const ExtractorDocumentNodeFactory &factory, const QByteArray &html)
{
    auto node = factory.createNode(html, {}, u"text/html");
    if (node.isNull()) {
        return {};
    }
    node.processor()->addOwnResults(node, nullptr);
    return node.jsonLdResult();
}

// The options the HTML document reader parses with.
void parseAndFree(const QByteArray &html)
{
    constexpr int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NOBLANKS
        | HTML_PARSE_NONET | HTML_PARSE_COMPACT;
    xmlFreeDoc(htmlReadMemory(html.constData(), html.size(), nullptr, "utf-8", options));
}

void processMailParts(benchmark::State &state)
{
    const auto pages = bookingMailParts();
    if (pages.isEmpty()) {
        state.SkipWithError("markup examples not available");
        return;
    }
    const ExtractorDocumentNodeFactory factory;
    for (const auto &page : pages) {
        if (structuredData(factory, page).isEmpty()) {
            state.SkipWithError("a page gave no structured data");
            return;
        }
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const auto &page : pages) {
            benchmark::DoNotOptimize(structuredData(factory, page));
            bytes += page.size();
        }
    }
    state.SetItemsProcessed(state.iterations() * pages.size());
    state.SetBytesProcessed(bytes);
}
BENCHMARK(processMailParts);

void parseMailPartsBare(benchmark::State &state)
{
    const auto pages = bookingMailParts();
    if (pages.isEmpty()) {
        state.SkipWithError("markup examples not available");
        return;
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const auto &page : pages) {
            parseAndFree(page);
            bytes += page.size();
        }
    }
    state.SetItemsProcessed(state.iterations() * pages.size());
    state.SetBytesProcessed(bytes);
}
BENCHMARK(parseMailPartsBare);

void processBySize(benchmark::State &state)
{
    const auto html = microdataDocument(int(state.range(0)));
    const ExtractorDocumentNodeFactory factory;
    for (auto _ : state) {
        benchmark::DoNotOptimize(structuredData(factory, html));
    }
    state.SetBytesProcessed(state.iterations() * html.size());
}
BENCHMARK(processBySize)->RangeMultiplier(4)->Range(2, 512)->Unit(benchmark::kMicrosecond);

void parseBySizeBare(benchmark::State &state)
{
    const auto html = microdataDocument(int(state.range(0)));
    for (auto _ : state) {
        parseAndFree(html);
    }
    state.SetBytesProcessed(state.iterations() * html.size());
}
BENCHMARK(parseBySizeBare)->RangeMultiplier(4)->Range(2, 512)->Unit(benchmark::kMicrosecond);

// The structured data of a page that @p document generates for state.range(0) items.
void processGeneratedItems(benchmark::State &state, QByteArray (*document)(int))
{
    const auto html = document(int(state.range(0)));
    const ExtractorDocumentNodeFactory factory;
    for (auto _ : state) {
        benchmark::DoNotOptimize(structuredData(factory, html));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void processAttachedItems(benchmark::State &state)
{
    processGeneratedItems(state, attachedItemsDocument);
}
BENCHMARK(processAttachedItems)->RangeMultiplier(4)->Range(256, 4096)->Unit(benchmark::kMicrosecond);

void processItemsAttachedToWideItem(benchmark::State &state)
{
    processGeneratedItems(state, attachedToWideItemDocument);
}
BENCHMARK(processItemsAttachedToWideItem)->RangeMultiplier(4)->Range(256, 4096)->Unit(benchmark::kMicrosecond);

// Writes the mail parts as numbered files into @p directory, for the peer comparison.
int writeInputs(const char *directory)
{
    const auto pages = bookingMailParts();
    if (pages.isEmpty() || !QDir().mkpath(QString::fromLocal8Bit(directory))) {
        std::cerr << "cannot write the inputs" << std::endl;
        return 1;
    }
    for (int i = 0; i < pages.size(); ++i) {
        QFile file(QDir(QString::fromLocal8Bit(directory)).filePath(QStringLiteral("part-%1.html").arg(i, 2, 10, QLatin1Char('0'))));
        if (!file.open(QFile::WriteOnly) || file.write(pages.at(i)) != pages.at(i).size()) {
            std::cerr << "cannot write the inputs" << std::endl;
            return 1;
        }
    }
    return 0;
}

}

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-inputs") == 0) {
        return writeInputs(argv[2]);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
