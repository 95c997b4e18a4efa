/*
 * Finds a terminal designation by trying five notations, each set up once in the constructor
 * between the caller's anchors. match() then only runs them and returns range and name from two
 * named groups.
 */
#include "terminalnamematcher_p.h"

namespace Trivaro {

namespace {
struct TerminalPattern
{
    const char *pattern;
    bool caseInsensitive;
};

// Written-out words in any case; the short "T1" forms only in capitals, as "t1" is too common otherwise.
constexpr TerminalPattern terminalPatterns[] = {
    { R"( ?\((?:terminal|aerogare) (?<name>\w.*)\))", true },
    { R"( ?\((?<name>\w.*) (?:terminal|aerogare)\))", true },
    { R"((?:, | ?- ?| )(?:terminal|aerogare) (?<name>\w.*?))", true },
    { R"( T-?(?<name>\d[A-Z]?))", false },
    { R"( ?\(T(?<name>\d[A-Z]?)\))", false },
};
}

TerminalNameMatcher::TerminalNameMatcher(const QString &frontAnchor, const QString &backAnchor)
{
    // A notation added to the table needs a larger m_patterns, or the build stops here.
    static_assert(std::size(terminalPatterns) == std::tuple_size_v<decltype(m_patterns)>);
    for (std::size_t i = 0; i < m_patterns.size(); ++i) {
        const auto &p = terminalPatterns[i];
        // The anchors stay outside the "terminal" group, so they are not part of the reported
        // range.
        m_patterns[i].setPattern(
            frontAnchor + QLatin1String("(?<terminal>") + QLatin1String(p.pattern) + QLatin1Char(')') + backAnchor);
        m_patterns[i].setPatternOptions(
            p.caseInsensitive ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption);
        m_patterns[i].optimize();
    }
}

TerminalNameMatcher::Match TerminalNameMatcher::match(QStringView text) const
{
    // Table order decides, not the position in the text.
    for (const auto &re : m_patterns) {
        const auto m = re.match(text);
        if (m.hasMatch()) {
            return { m.capturedStart(QStringLiteral("terminal")), m.capturedEnd(QStringLiteral("terminal")),
                m.captured(QStringLiteral("name")) };
        }
    }
    return {};
}

}
