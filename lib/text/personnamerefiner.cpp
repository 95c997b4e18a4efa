#include "personnamerefiner_p.h"

#include "util/textutil_p.h"

#include <QLatin1String>

namespace Trivaro {

namespace {

constexpr QLatin1String honorifics[] = {
    QLatin1String("DR"),
    QLatin1String("MR"),
    QLatin1String("MRS"),
    QLatin1String("MS"),
};

QChar baseCharacter(QChar c)
{
    return c.decompositionTag() == QChar::Canonical ? c.decomposition().at(0) : c;
}

// "é" matches a barcode's "E", but not a differently accented "è".
bool agrees(QChar textChar, QChar nameChar)
{
    const QChar t = textChar.toCaseFolded();
    const QChar n = nameChar.toCaseFolded();
    if (t == n) {
        return true;
    }
    return t.decompositionTag() != n.decompositionTag() && baseCharacter(t) == baseCharacter(n);
}

bool isLetter(QChar c)
{
    if (c.unicode() < 128) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    }
    return c.isLetter();
}

// Length of the stretch of @p text from @p start that spells @p name, or -1.
int matchLength(QStringView text, int start, QStringView name)
{
    int t = start;
    int n = 0;
    while (n < name.size() && t < text.size()) {
        if (agrees(text[t], name[n])) {
            ++t;
            ++n;
        } else if (n > 0 && text[t].isSpace() && !name[n].isSpace() && t + 1 < text.size() && agrees(text[t + 1], name[n])) {
            // "VANDERBERG" in the barcode for "Van Der Berg" in the text
            ++t;
        } else {
            break;
        }
    }
    if (n < name.size() && !PersonNameRefiner::isHonorific(name.mid(n))) {
        return -1;
    }
    return t - start;
}

QString withoutTrailingHonorific(const QString &name)
{
    for (const auto &honorific : honorifics) {
        if (name.size() > honorific.size() && name.endsWith(honorific) && name.at(name.size() - honorific.size() - 1) == QLatin1Char(' ')) {
            return name.left(name.size() - honorific.size() - 1);
        }
    }
    return name;
}

}

QString PersonNameRefiner::bestSpelling(QStringView text, const QString &name)
{
    if (name.size() <= 1) {
        return name;
    }
    for (int start = 0; start < text.size(); ++start) {
        const int length = matchLength(text, start, name);
        if (length < 0) {
            continue;
        }
        const int end = start + length;
        if ((start > 0 && isLetter(text[start - 1])) || (end < text.size() && isLetter(text[end]))) {
            continue;
        }
        const auto stretch = text.mid(start, length).trimmed();
        if (TextUtil::preferredSpelling(stretch, name) != name) {
            return withoutTrailingHonorific(stretch.toString());
        }
    }
    return name;
}

bool PersonNameRefiner::isHonorific(QStringView text)
{
    const auto trimmed = text.trimmed();
    for (const auto &honorific : honorifics) {
        if (trimmed == honorific) {
            return true;
        }
    }
    return false;
}

}
