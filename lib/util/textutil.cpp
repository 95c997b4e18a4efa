/*
 * Normalises, measures and ranks names one UTF-16 unit at a time, without keeping state. The tests
 * for letters and upper case feed the case measurements, and these decide between two spellings of
 * a name once script and length have not. The two conversions share the removal of diacritics but
 * are alternatives, not stages: folding first would strip the umlauts that the expansion looks
 * for.
 */
#include "textutil_p.h"

#include "platform/codecs/htmlentities.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace Trivaro::TextUtil {

bool isLetter(QChar c)
{
    if (c.unicode() < 128) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    }
    return c.isLetter();
}

bool isUpperCaseLetter(QChar c)
{
    if (c.unicode() < 128) {
        return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
    }
    return c.category() == QChar::Letter_Uppercase;
}

QChar baseCharacter(QChar c)
{
    // Only canonical decompositions count: "é" gives "e", while "ø" has none and stays as it is.
    return c.decompositionTag() == QChar::Canonical ? c.decomposition().at(0) : c;
}

QString foldForComparison(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar original : text) {
        // ASCII has no decompositions and folds to lower case; only other characters need the
        // Unicode tables, and names are compared in every same-element test.
        if (original.unicode() < 128) {
            const bool upperCase = original >= QLatin1Char('A') && original <= QLatin1Char('Z');
            result.append(upperCase ? QChar(original.unicode() + 'a' - 'A') : original);
            continue;
        }
        const QChar c = original.toCaseFolded();
        // Checked after case folding. The ligature "ﬁ" becomes the two letters "fi", so the result
        // can be longer than the input and positions in the two texts need not correspond.
        if (c.decompositionTag() == QChar::Compat) {
            if (c.script() == QChar::Script_Latin) {
                result.append(c.decomposition());
            } else {
                result.append(c);
            }
            continue;
        }
        result.append(baseCharacter(c));
    }
    return result;
}

namespace {
struct UmlautExpansion {
    char16_t umlaut;
    const char *expansion;
};
// Must stay sorted by code unit without duplicates, because expandUmlauts() searches it by
// bisection; the assertion below stops the build otherwise.
constexpr UmlautExpansion umlautExpansions[] = {
    {u'\u00E4', "ae"},
    {u'\u00F6', "oe"},
    {u'\u00F8', "oe"},
    {u'\u00FC', "ue"},
    {u'\u0151', "oe"},
};
constexpr bool isStrictlyAscending()
{
    for (std::size_t i = 1; i < std::size(umlautExpansions); ++i) {
        if (umlautExpansions[i - 1].umlaut >= umlautExpansions[i].umlaut) {
            return false;
        }
    }
    return true;
}
static_assert(isStrictlyAscending());
}

// Expects lower-case text, since the table has no capitals: "ü" becomes "ue", but "Ü" only loses
// its diacritic and becomes "U".
QString expandUmlauts(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        // ASCII holds no umlaut and no decomposition.
        if (c.unicode() < 128) {
            result.append(c);
            continue;
        }
        const auto it = std::lower_bound(std::begin(umlautExpansions), std::end(umlautExpansions), c.unicode(),
                                         [](const UmlautExpansion &entry, char16_t value) { return entry.umlaut < value; });
        // The search returns the first entry not below the character, which need not be equal: "é"
        // (U+00E9) lands on the entry for U+00F6, fails this test and becomes plain "e".
        if (it != std::end(umlautExpansions) && it->umlaut == c.unicode()) {
            result.append(QLatin1String(it->expansion));
        } else {
            result.append(baseCharacter(c));
        }
    }
    return result;
}

bool hasMixedCase(QStringView text)
{
    int letters = 0;
    int upperCase = 0;
    for (const QChar c : text) {
        letters += isLetter(c) ? 1 : 0;
        upperCase += isUpperCaseLetter(c) ? 1 : 0;
    }
    // Letters without case count as letters but not as upper case, so capitals next to them are
    // mixed; digits and punctuation count as neither, so "A1" is not mixed.
    return upperCase > 0 && upperCase != letters;
}

int maxUpperCaseRun(QStringView text)
{
    int longest = 0;
    int current = 0;
    for (const QChar c : text) {
        current = isUpperCaseLetter(c) ? current + 1 : 0;
        longest = std::max(longest, current);
    }
    return longest;
}

float commonPrefixRatio(QStringView lhs, QStringView rhs)
{
    if (lhs.isEmpty() || rhs.isEmpty()) {
        return 0.0f;
    }
    const auto shorter = std::min(lhs.size(), rhs.size());
    qsizetype common = 0;
    while (common < shorter && lhs[common].toCaseFolded() == rhs[common].toCaseFolded()) {
        ++common;
    }
    // "Berlin" against "Berlin Hbf" gives 6 / 10 = 0.6. The early return keeps the divisor above
    // zero, and makes two empty texts score 0, not 1.
    return static_cast<float>(common) / static_cast<float>(std::max(lhs.size(), rhs.size()));
}

static bool hasNonAscii(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 127; });
}

// The result is a view into one of the arguments, so the chosen text must outlive it. Each
// criterion is consulted only when the earlier ones tie.
QStringView preferredSpelling(QStringView lhs, QStringView rhs)
{
    if (lhs.isEmpty()) {
        return rhs;
    }
    if (rhs.isEmpty()) {
        return lhs;
    }
    const bool lhsNonAscii = hasNonAscii(lhs);
    if (lhsNonAscii != hasNonAscii(rhs)) {
        return lhsNonAscii ? lhs : rhs;
    }
    const bool lhsMixed = hasMixedCase(lhs);
    if (lhsMixed != hasMixedCase(rhs)) {
        return lhsMixed ? lhs : rhs;
    }
    if (lhs.size() != rhs.size()) {
        return lhs.size() > rhs.size() ? lhs : rhs;
    }
    const int lhsRun = maxUpperCaseRun(lhs);
    const int rhsRun = maxUpperCaseRun(rhs);
    // Among mixed spellings the shorter run of capitals wins, "Berlin" (1) over "BErlin" (2);
    // otherwise the longer one does, "BERLIN" (6) over "berlin" (0). A tie goes to the right
    // value, so swapping the arguments can change the result.
    if (lhsMixed ? lhsRun < rhsRun : lhsRun > rhsRun) {
        return lhs;
    }
    return rhs;
}

QString resolveEntitiesAndSimplify(QStringView text)
{
    // Entities come first, so that whitespace written as an entity is collapsed too.
    return Codecs::resolveEntities(text).simplified();
}

static bool isAsciiWhitespace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool hasPrefixAfterWhitespace(const QByteArray &data, const char *prefix)
{
    const auto prefixLength = static_cast<int>(std::strlen(prefix));
    int offset = 0;
    while (offset < data.size() && isAsciiWhitespace(data[offset])) {
        ++offset;
    }
    // The length test comes first and keeps the comparison inside the data. It is strict: data
    // that ends right after the prefix does not match.
    return data.size() - offset > prefixLength && std::memcmp(data.constData() + offset, prefix, prefixLength) == 0;
}

}
