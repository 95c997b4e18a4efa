#include "extractorutil.h"
#include "extractorutil_p.h"

#include "datatypes/flight.h"
#include "text/terminalnamematcher_p.h"

namespace Trivaro {

namespace {

// Airport names come from documents; longer ones are no airport name, and the patterns
// backtrack quadratically over their length.
constexpr int maximumAirportNameLength = 256;

const TerminalNameMatcher &airportNameTerminalMatcher()
{
    static const TerminalNameMatcher matcher(QStringLiteral("^.*"), QStringLiteral("$"));
    return matcher;
}

bool isTerminalSeparator(QChar c)
{
    return c.isSpace() || c == QLatin1Char(',') || c == QLatin1Char('-');
}

}

std::pair<QString, QString> ExtractorUtil::splitTerminal(const QString &text)
{
    if (text.size() > maximumAirportNameLength) {
        return { text, QString() };
    }
    // The matcher finds the last mention; repeating on what lies before it ends at the first one.
    std::pair<QString, QString> result { text, QString() };
    QString remaining = text;
    for (;;) {
        const auto match = airportNameTerminalMatcher().match(remaining);
        if (!match.hasMatch()) {
            return result;
        }
        int end = match.start;
        while (end > 0 && isTerminalSeparator(remaining.at(end - 1))) {
            --end;
        }
        remaining.truncate(end);
        result = { remaining, match.name };
    }
}

// Cuts the terminal mention off the airport's name and returns the terminal.
static QString takeTerminal(Airport &airport)
{
    auto [name, terminal] = ExtractorUtil::splitTerminal(airport.name());
    airport.setName(name);
    return terminal;
}

Flight ExtractorUtil::extractTerminals(Flight flight)
{
    if (flight.departureTerminal().isEmpty()) {
        auto airport = flight.departureAirport();
        flight.setDepartureTerminal(takeTerminal(airport));
        flight.setDepartureAirport(airport);
    }
    if (flight.arrivalTerminal().isEmpty()) {
        auto airport = flight.arrivalAirport();
        flight.setArrivalTerminal(takeTerminal(airport));
        flight.setArrivalAirport(airport);
    }
    return flight;
}

}
