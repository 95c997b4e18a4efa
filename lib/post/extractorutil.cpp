#include "extractorutil_p.h"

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
        return {text, QString()};
    }
    // The matcher finds the last mention; repeating on what lies before it ends at the first one.
    std::pair<QString, QString> result{text, QString()};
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
        result = {remaining, match.name};
    }
}

}
