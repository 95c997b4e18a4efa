/*
 * Completes flights known from boarding-pass barcodes with the text printed on the same PDF page.
 * For each page, extract() first gathers the airports of all its passes, then searches the page
 * text for their names and terminals, and for times when exactly two airports are involved. The
 * airport map built this way is shared by all passes of the page and decides whether times are
 * used at all. Each completed reservation finally takes the place of its unchanged raw form in a
 * copy of the document's results, which is returned whole.
 */
#include "genericboardingpassextractor_p.h"

#include "datatypes/flight.h"
#include "datatypes/reservation.h"
#include "engine/extractordocumentnode.h"
#include "engine/extractorregistrar_p.h"
#include "jsonld/jsonlddocument.h"
#include "knowledgedb/airportdb.h"
#include "knowledgedb/airportnamesearch.h"
#include "knowledgedb/wordtokenizer.h"
#include "pdf/pdfdocument.h"
#include "pdf/pdfpage.h"
#include "post/flightutil_p.h"
#include "text/terminalnamematcher_p.h"
#include "text/timeexpressionscanner_p.h"
#include "util/locationutil.h"
#include "util/logging_p.h"
#include "util/textutil_p.h"

#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

using namespace Trivaro;
using KnowledgeDb::IataCode;

static const Internal::ExtractorRegistrar<GenericBoardingPassExtractor> registration;

namespace {

// What a page prints about one airport of its boarding passes.
struct PrintedAirport {
    // In the order of first appearance on the page, without repeats that differ only in case;
    // joined with spaces they become the airport's name.
    QStringList nameWords;
    // Empty until a terminal is found; a later find on the page replaces an earlier one.
    QString terminal;
};
using PrintedAirports = std::map<IataCode, PrintedAirport>;

// One boarding-pass node: its results as found, and what its flights are completed to.
struct BoardingPass {
    // Stays as it was read, because replaceResults() finds the place of a result by comparing with
    // it. Entry i here belongs to entry i of the completed list.
    QJsonArray raw;
    /// Per raw result, the reservation to complete; null for results that are no flight reservation.
    QVector<QVariant> completed;
    // Where a pass has several flight reservations, the last valid code wins for each airport,
    // while the day is that of the last reservation even if it is invalid.
    IataCode departure;
    IataCode arrival;
    QDate departureDay;
};

// A null member means that this time could not be determined; flightTimes() leaves all three null
// when the printed times fit no known pattern.
struct FlightTimes {
    QDateTime boarding;
    QDateTime departure;
    QDateTime arrival;
};

const TerminalNameMatcher &terminalMatcher()
{
    // Right behind an airport name word, ending where a word would.
    static const TerminalNameMatcher matcher(QStringLiteral("^"), QStringLiteral("(?=\\b|\\s|$)"));
    return matcher;
}

// Accepts integer types only, since toInt() would also convert strings and floating-point values
// that are no page index. The range is checked by the caller.
std::optional<int> pageIndex(const QVariant &location)
{
    switch (location.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return location.toInt();
    default:
        return {};
    }
}

// A flight without a code gets a default-constructed one. The airport map holds valid codes only,
// so looking up an invalid one finds nothing.
IataCode airportCode(const Airport &airport)
{
    return airport.iataCode().isEmpty() ? IataCode() : IataCode(airport.iataCode());
}

BoardingPass readBoardingPass(const ExtractorDocumentNode &passNode)
{
    BoardingPass pass;
    pass.raw = passNode.jsonLdResult();
    for (const auto &value : pass.raw) {
        const auto reservation = JsonLdDocument::fromJsonSingular(value.toObject());
        if (reservation.userType() != qMetaTypeId<FlightReservation>()) {
            // The null entry keeps the two lists the same length, so that an index means the same
            // result in both.
            pass.completed.push_back({});
            continue;
        }
        pass.completed.push_back(reservation);
        // Of the last flight, which for a single leg is the only one.
        const auto flight = reservation.value<FlightReservation>().reservationFor().value<Flight>();
        if (const auto code = airportCode(flight.departureAirport()); code.isValid()) {
            pass.departure = code;
        }
        if (const auto code = airportCode(flight.arrivalAirport()); code.isValid()) {
            pass.arrival = code;
        }
        pass.departureDay = flight.departureDay();
    }
    return pass;
}

// An airport already in the map keeps its entry, so the map's size is the number of different
// airports: two passes for the same leg give 2, a connection over a third airport gives 3. Later
// steps take a size of 2 as the sign of a single leg.
void registerAirports(const BoardingPass &pass, PrintedAirports &airports)
{
    for (const auto &value : pass.completed) {
        if (value.isNull()) {
            continue;
        }
        const auto flight = value.value<FlightReservation>().reservationFor().value<Flight>();
        for (const auto code : {airportCode(flight.departureAirport()), airportCode(flight.arrivalAirport())}) {
            if (code.isValid()) {
                airports.emplace(code, PrintedAirport());
            }
        }
    }
}

// A word seen before in another case is not added again; the preferred of the two spellings
// replaces the stored one in its old position.
void addNameWord(PrintedAirport &airport, QStringView word)
{
    for (auto &known : airport.nameWords) {
        if (word.compare(known, Qt::CaseInsensitive) == 0) {
            known = TextUtil::preferredSpelling(known, word).toString();
            return;
        }
    }
    airport.nameWords.push_back(word.toString());
}

// The words of the page that name the airports of its boarding passes, and the terminals
// printed right behind them.
void findAirportNames(const QString &text, PrintedAirports &airports)
{
    WordTokenizer tokenizer(text);
    while (tokenizer.hasNext()) {
        const auto word = tokenizer.next();
        // "International" is in too many airport names to tell them apart, and the code
        // itself is no name.
        if (word.compare(QLatin1String("international"), Qt::CaseInsensitive) == 0
            || (word.size() == 3 && airports.count(IataCode(word)) > 0)) {
            qCDebug(generalLogCategory) << "  ignoring" << word;
            continue;
        }
        const auto codes = KnowledgeDb::iataCodesFromName(word);
        // The offset comes from pointer arithmetic, which needs the word to be a view into this
        // very text and not a copy. For "Oslo T2" the word "Oslo" starts at 0 and has 4
        // characters, so the rest begins at the space before "T2".
        const auto rest = QStringView(text).mid(int(word.data() - text.constData()) + word.size());
        // One word can name several airports. Those not on the page's passes are skipped, and each
        // one that is on them receives the word.
        for (const auto code : codes) {
            const auto airport = airports.find(code);
            if (airport == airports.end()) {
                continue;
            }
            if (generalLogCategory().isDebugEnabled()) {
                QStringList codeNames;
                std::transform(codes.begin(), codes.end(), std::back_inserter(codeNames), [](IataCode c) { return c.toString(); });
                qCDebug(generalLogCategory) << "  found candidate:" << word << codeNames;
            }
            addNameWord(airport->second, word);
            const auto terminal = terminalMatcher().match(rest);
            // An airport's own code printed behind its name is not taken for a terminal.
            if (terminal.hasMatch() && terminal.name != code.toString()) {
                airport->second.terminal = terminal.name;
            }
        }
    }
}

// Works on a copy of the flight and of each airport, so a changed airport has to be set on the
// flight again. An airport that is not in the map is left as it is.
Flight withPrintedAirports(Flight flight, const PrintedAirports &airports)
{
    if (const auto printed = airports.find(airportCode(flight.departureAirport())); printed != airports.end()) {
        auto airport = flight.departureAirport();
        airport.setName(printed->second.nameWords.join(QLatin1Char(' ')));
        flight.setDepartureAirport(airport);
        flight.setDepartureTerminal(printed->second.terminal);
    }
    if (const auto printed = airports.find(airportCode(flight.arrivalAirport())); printed != airports.end()) {
        auto airport = flight.arrivalAirport();
        airport.setName(printed->second.nameWords.join(QLatin1Char(' ')));
        flight.setArrivalAirport(airport);
        flight.setArrivalTerminal(printed->second.terminal);
    }
    return flight;
}

// The wall-clock time at the airport.
QDateTime atAirport(const QDateTime &time, IataCode airport)
{
    // Attaches the zone without converting: a printed 10:00 stays 10:00 but now means that hour at
    // the airport. With no known zone the time is returned unchanged.
    const auto zone = KnowledgeDb::timezoneForAirport(airport);
    return zone.isValid() ? QDateTime(time.date(), time.time(), zone) : time;
}

// Seconds from leaving @p from at @p departure to reaching @p to at @p arrival, each in its
// airport's time zone; empty unless that is a flight a plane can make.
std::optional<qint64> plausibleFlightDuration(const QDateTime &departure, IataCode from, const QDateTime &arrival, IataCode to)
{
    const auto fromCoordinate = KnowledgeDb::coordinateForAirport(from);
    const auto toCoordinate = KnowledgeDb::coordinateForAirport(to);
    const int distance = fromCoordinate.isValid() && toCoordinate.isValid()
        ? int(LocationUtil::distance(fromCoordinate.latitude, fromCoordinate.longitude, toCoordinate.latitude, toCoordinate.longitude))
        : std::numeric_limits<int>::max();

    const auto departureAtAirport = atAirport(departure, from);
    const auto arrivalAtAirport = atAirport(arrival, to);
    // The zones matter here: 10:00 at UTC+0 to 13:00 at UTC+2 is 3600 seconds and just passes the
    // lower limit, while an arrival printed as 12:30 gives 1800 and is refused. Should either time
    // be invalid, secsTo() yields 0, which is refused too.
    const auto seconds = departureAtAirport.secsTo(arrivalAtAirport);
    if (seconds < 3600 || departureAtAirport >= arrivalAtAirport) {
        return {};
    }
    // Capped before narrowing, so that a very long span cannot wrap into a small or negative
    // duration. The caller still gets the uncapped seconds.
    const auto duration = int(std::min<qint64>(seconds, std::numeric_limits<int>::max()));
    if (!FlightUtil::isPlausibleFlightDistance(distance, duration)) {
        return {};
    }
    return seconds;
}

bool isPlausibleFlight(const QDateTime &departure, IataCode from, const QDateTime &arrival, IataCode to)
{
    return plausibleFlightDuration(departure, from, arrival, to).has_value();
}

// The times printed on the day of departure, sorted and each once.
QVector<QDateTime> printedTimes(const QVector<TimeExpressionHit> &hits, const QDate &departureDay)
{
    // A hit without a date is put on the departure day, so an arrival after midnight printed as a
    // bare time ends up before the departure in the sorted list; flightTimes() allows for that.
    QVector<QDateTime> times;
    for (const auto &hit : hits) {
        if (hit.value.userType() == QMetaType::QDateTime) {
            const auto time = hit.value.toDateTime();
            if (time.date() == departureDay) {
                times.push_back(time);
            }
        } else if (hit.value.userType() == QMetaType::QTime) {
            times.push_back(QDateTime(departureDay, hit.value.toTime()));
        }
    }
    // Dropping invalid times comes first, and sorting must precede unique(), which removes only
    // neighbouring duplicates. A time printed twice must count once, because flightTimes() chooses
    // its case by the number of entries.
    times.erase(std::remove_if(times.begin(), times.end(), [](const QDateTime &time) { return !time.isValid(); }), times.end());
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

// Boarding comes at most an hour before departure; a duration is printed as a time of day.
FlightTimes flightTimes(const QVector<QDateTime> &times, IataCode from, IataCode to)
{
    // Relies on sorted, distinct times. The airports' zones serve only to test whether a flight is
    // plausible; the times returned are the ones passed in, without those zones.
    constexpr qint64 MaximumBoardingTime = 3600;
    if (times.size() == 2) {
        // For 09:20 and 10:00 the gap is 2400 seconds, which suits boarding and departure. If the
        // same pair could also be a flight, as may happen when flying west across time zones, its
        // meaning is ambiguous and nothing is returned.
        if (times[0].secsTo(times[1]) <= MaximumBoardingTime && !isPlausibleFlight(times[0], from, times[1], to)) {
            return {times[0], times[1], {}};
        }
    } else if (times.size() == 3) {
        // The usual full set, for example boarding 09:20, departure 10:00 and arrival 12:30.
        if (times[0].secsTo(times[1]) <= MaximumBoardingTime && isPlausibleFlight(times[1], from, times[2], to)) {
            return {times[0], times[1], times[2]};
        }
        // An arrival on the next day, printed first.
        const auto nextDayArrival = times[0].addDays(1);
        // With 06:15, 22:10 and 22:50, the 06:15 sorted first only because it was put on the
        // departure day; moved on by a day it is an arrival 7 hours 25 minutes after 22:50, before
        // zones are considered.
        if (times[1].secsTo(times[2]) <= MaximumBoardingTime && isPlausibleFlight(times[2], from, nextDayArrival, to)) {
            return {times[1], times[2], nextDayArrival};
        }
        // With 02:30, 10:00 and 12:30 in one time zone, the flight takes 9000 seconds or 150
        // minutes, which equals 2 * 60 + 30, so the first entry is the duration and no boarding
        // time is known. This works only where the duration sorts before the departure.
        const auto duration = plausibleFlightDuration(times[1], from, times[2], to);
        if (duration && *duration / 60 == times[0].time().hour() * 60 + times[0].time().minute()) {
            return {{}, times[1], times[2]};
        }
    }
    return {};
}

// Where the flight has a time of its own that differs, the page's times belong to something else.
Flight withFlightTimes(Flight flight, const FlightTimes &times)
{
    const auto differs = [](const QDateTime &own, const QDateTime &found) { return own.isValid() && found.isValid() && own != found; };
    // One contradiction discards all three found times, including those for which the flight has
    // no value yet. A time missing on either side is no contradiction.
    if (differs(flight.boardingTime(), times.boarding) || differs(flight.departureTime(), times.departure)
        || differs(flight.arrivalTime(), times.arrival)) {
        return flight;
    }
    if (!flight.boardingTime().isValid() && times.boarding.isValid()) {
        flight.setBoardingTime(times.boarding);
    }
    if (!flight.departureTime().isValid() && times.departure.isValid()) {
        flight.setDepartureTime(times.departure);
    }
    if (!flight.arrivalTime().isValid() && times.arrival.isValid()) {
        flight.setArrivalTime(times.arrival);
    }
    return flight;
}

// Needs the airport map finished for the whole page, since its size decides about the times and
// its entries supply the names. Null entries stay null, which tells replaceResults() to keep the
// raw result.
void completeFlights(BoardingPass &pass, const PrintedAirports &airports, const QVector<TimeExpressionHit> &timeHits)
{
    // Times are only told apart for a single leg.
    const auto times = airports.size() == 2 ? flightTimes(printedTimes(timeHits, pass.departureDay), pass.departure, pass.arrival)
                                            : FlightTimes();
    for (auto &value : pass.completed) {
        if (value.isNull()) {
            continue;
        }
        auto reservation = value.value<FlightReservation>();
        const auto flight = withFlightTimes(withPrintedAirports(reservation.reservationFor().value<Flight>(), airports), times);
        // The variants hold copies, so the flight must be put back into the reservation and the
        // reservation back into the list, or the changes would be lost.
        reservation.setReservationFor(QVariant::fromValue(flight));
        value = QVariant::fromValue(reservation);
    }
}

// Puts each completed reservation where the pass node's result reached the document's results.
void replaceResults(QJsonArray &results, QVector<bool> &replaced, const BoardingPass &pass)
{
    // The results and their flags run in parallel and must keep equal lengths. A result that is no
    // flight reservation is written back as itself, but its place is marked as taken all the same.
    for (int i = 0; i < pass.raw.size(); ++i) {
        const QJsonValue completed = pass.completed.at(i).isNull() ? pass.raw.at(i) : QJsonValue(JsonLdDocument::toJson(pass.completed.at(i)));
        int index = 0;
        // Skipping places already taken lets equal raw results be matched one to one: with the
        // same pass at 0 and 1, the first replaces entry 0 and the second entry 1.
        while (index < results.size() && (replaced.at(index) || results.at(index) != pass.raw.at(i))) {
            ++index;
        }
        // A raw result that is not among the document's results is appended in completed form and
        // flagged, so that no later pass can claim it.
        if (index == results.size()) {
            results.push_back(completed);
            replaced.push_back(true);
        } else {
            results[index] = completed;
            replaced[index] = true;
        }
    }
}

}

GenericBoardingPassExtractor::GenericBoardingPassExtractor()
{
    m_filter.setMimeType(QStringLiteral("internal/iata-bcbp"));
    m_filter.setScope(ExtractorFilter::Descendants);
}

GenericBoardingPassExtractor::~GenericBoardingPassExtractor() = default;

QString GenericBoardingPassExtractor::name() const
{
    return QStringLiteral("<Generic PDF Boarding Pass>");
}

bool GenericBoardingPassExtractor::canHandle(const ExtractorDocumentNode &node) const
{
    // Content that is no PDF document gives a null pointer, which settles the answer before the
    // filter has to look through the nodes below.
    return node.content().value<PdfDocument *>() && m_filter.matches(node);
}

ExtractorResult GenericBoardingPassExtractor::extract(const ExtractorDocumentNode &node, const ExtractorEngine *) const
{
    const auto document = node.content().value<PdfDocument *>();
    if (!document) {
        return {};
    }

    QVector<ExtractorDocumentNode> candidates;
    m_filter.allMatches(node, candidates);
    std::vector<std::pair<int, ExtractorDocumentNode>> passNodes;
    for (const auto &candidate : candidates) {
        // Completing a pass needs a page to read and a result to complete, so nodes without an
        // integer location, with a page outside the document or with an empty result are left out.
        const auto page = pageIndex(candidate.location());
        if (page && *page >= 0 && *page < document->pageCount() && !candidate.result().isEmpty()) {
            passNodes.emplace_back(*page, candidate);
        }
    }
    if (passNodes.empty()) {
        return {};
    }
    // Puts the passes of a page next to each other, as the loop below handles one run of equal
    // page numbers at a time; a page split into two runs would have its airports counted
    // separately. Being stable, the sort keeps the found order within a page.
    std::stable_sort(passNodes.begin(), passNodes.end(), [](const auto &lhs, const auto &rhs) { return lhs.first < rhs.first; });

    // Starting from everything the node already has is what preserves the results that are not
    // boarding passes.
    auto results = node.jsonLdResult();
    QVector<bool> replaced(results.size(), false);
    for (auto pageBegin = passNodes.begin(); pageBegin != passNodes.end();) {
        const int page = pageBegin->first;
        const auto pageEnd = std::find_if(pageBegin, passNodes.end(), [page](const auto &entry) { return entry.first != page; });

        // The airports of all passes on the page, so that two passes on one page are seen as two legs.
        std::vector<BoardingPass> passes;
        PrintedAirports airports;
        for (auto it = pageBegin; it != pageEnd; ++it) {
            // All passes are registered before the text is searched, because findAirportNames()
            // records words only for airports already in the map.
            passes.push_back(readBoardingPass(it->second));
            registerAirports(passes.back(), airports);
        }

        qCDebug(generalLogCategory) << "scanning page" << page << "for airport names";
        const auto text = document->page(page).text();
        findAirportNames(text, airports);
        TimeExpressionScanner timeScanner;
        // In any other case completeFlights() ignores the hits, so the scan is skipped.
        if (airports.size() == 2) {
            timeScanner.scan(text);
        }
        for (auto &pass : passes) {
            completeFlights(pass, airports, timeScanner.hits());
            replaceResults(results, replaced, pass);
        }
        pageBegin = pageEnd;
    }
    return ExtractorResult(results);
}
