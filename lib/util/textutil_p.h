#pragma once

#include "trivaro_export.h"

#include <QString>

class QByteArray;

namespace Trivaro {

/// Text normalisation shared by the comparisons of names that arrive in different spellings.
/// Texts are handled as UTF-16 code units; surrogate pairs are not combined.
namespace TextUtil {

/// A letter: A-Z and a-z below 128, the Unicode letter property above.
TRIVARO_AUTOTEST_EXPORT bool isLetter(QChar c);
/// An upper-case letter: A-Z below 128, the Unicode upper-case category above.
TRIVARO_AUTOTEST_EXPORT bool isUpperCaseLetter(QChar c);
/// @p c without its diacritic: the first character of a canonical decomposition, else @p c.
TRIVARO_AUTOTEST_EXPORT QChar baseCharacter(QChar c);

/// Case folded, with Latin diacritics removed and Latin compatibility forms (ligatures) expanded.
TRIVARO_AUTOTEST_EXPORT QString foldForComparison(QStringView text);
/// Lower-case umlauts written as two letters ("ü" as "ue"), other diacritics removed.
TRIVARO_AUTOTEST_EXPORT QString expandUmlauts(QStringView text);
/// True when the text has an upper-case letter but not only upper-case letters.
TRIVARO_AUTOTEST_EXPORT bool hasMixedCase(QStringView text);
/// Length of the longest run of consecutive upper-case letters.
TRIVARO_AUTOTEST_EXPORT int maxUpperCaseRun(QStringView text);
/// Case-insensitive length of the common prefix, relative to the longer text (0 to 1).
TRIVARO_AUTOTEST_EXPORT float commonPrefixRatio(QStringView lhs, QStringView rhs);
/// The better of two spellings of one name: non-ASCII over ASCII, mixed over single case, longer over shorter.
TRIVARO_AUTOTEST_EXPORT QStringView preferredSpelling(QStringView lhs, QStringView rhs);
/// HTML character entities resolved, then leading, trailing and repeated whitespace removed.
TRIVARO_AUTOTEST_EXPORT QString resolveEntitiesAndSimplify(QStringView text);
/// True when @p data, after leading ASCII whitespace, starts with @p prefix and has more bytes after it.
TRIVARO_AUTOTEST_EXPORT bool hasPrefixAfterWhitespace(const QByteArray &data, const char *prefix);

}
}
