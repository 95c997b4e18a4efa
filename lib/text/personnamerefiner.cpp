/*
 * Looks up a traveller's name in the document's text and takes over the spelling found there.
 * refineRecursive walks a value down to its persons and hands each to refine, which looks up the
 * name parts with bestSpelling and then tries to complete a given name that the barcode cut off.
 * bestSpelling tests the text position by position with matchLength, which compares letters
 * through agrees. No state is kept between calls.
 */
#include "personnamerefiner_p.h"

#include "datatypes/person.h"
#include "util/latin1literal_p.h"
#include "util/textutil_p.h"

#include <QLatin1String>
#include <QMetaProperty>
#include <QRegularExpression>

namespace Trivaro {

namespace {

// Compared case-sensitively, so entries have to be upper-case like the barcode names.
constexpr QLatin1String honorifics[] = {
    latin1Literal("DR"),
    latin1Literal("MR"),
    latin1Literal("MRS"),
    latin1Literal("MS"),
};

// "é" matches a barcode's "E", but not a differently accented "è".
bool agrees(QChar textChar, QChar nameChar)
{
    const QChar t = textChar.toCaseFolded();
    const QChar n = nameChar.toCaseFolded();
    if (t == n) {
        return true;
    }
    // Base letters count only when the two decomposition tags differ: "é" decomposes and "e" does
    // not, so they agree, while "é" and "è" both decompose canonically and do not.
    return t.decompositionTag() != n.decompositionTag() && TextUtil::baseCharacter(t) == TextUtil::baseCharacter(n);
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
    // A rest of the name that is just an honorific may be absent from the text: "ERIKA MRS"
    // matches "Erika," with length 5.
    if (n < name.size() && !PersonNameRefiner::isHonorific(name.mid(n))) {
        return -1;
    }
    return t - start;
}

// Templates of a full given name next to the family name, as boarding passes print them.
constexpr const char *fullGivenNameTemplates[] = {
    R"((?:^|\s)(%1\w+) %2(?:$|\s))",
    R"((?:^|\s)%2 ?/ ?(%1\w+)(?:$|\s))",
    R"((?:^|\s)%2, (%1\w+)(?:$|\s))",
};

// Every position of the text is compared with the whole name: longer names are none, and
// would make that quadratic over a page of text.
constexpr int maximumNameLength = 128;

// Boarding-pass barcodes have 20 characters for family name, "/" and given name, cutting long given names.
constexpr int cutOffNameLength = 19;

QString withoutTrailingHonorific(const QString &name)
{
    // The space in front is required so that a name merely ending in these letters stays whole:
    // "MUSTER MR" becomes "MUSTER", "ADR" is kept.
    for (const auto &honorific : honorifics) {
        if (name.size() > honorific.size() && name.endsWith(honorific)
            && name.at(name.size() - honorific.size() - 1) == QLatin1Char(' ')) {
            return name.left(name.size() - honorific.size() - 1);
        }
    }
    return name;
}

}

Person PersonNameRefiner::refine(QStringView text, const Person &person)
{
    Person refined = person;
    if (person.familyName().isEmpty() && person.givenName().isEmpty()) {
        refined.setName(bestSpelling(text, person.name().trimmed()));
        return refined;
    }

    refined.setFamilyName(bestSpelling(text, person.familyName().trimmed()));
    const QString givenName = person.givenName().trimmed();
    refined.setGivenName(bestSpelling(text, givenName));
    // A changed spelling means that the text has the given name as a whole word, so nothing was
    // cut. Otherwise 19 letters are the sign of a cut: "WEATHERBY" (9) and "CONSTANTIN" (10) add
    // up to it.
    if (refined.givenName() != givenName || person.familyName().size() + person.givenName().size() != cutOffNameLength
        || givenName.size() <= 2) {
        return refined;
    }
    const QString escapedGivenName = QRegularExpression::escape(givenName);
    // The refined family name is used since the pattern ignores case but not accents.
    const QString escapedFamilyName = QRegularExpression::escape(refined.familyName());
    for (const char *pattern : fullGivenNameTemplates) {
        // The two-argument arg() fills both places in one pass, so a "%2" inside a name is not
        // replaced.
        const QRegularExpression re(
            QString::fromLatin1(pattern).arg(escapedGivenName, escapedFamilyName), QRegularExpression::CaseInsensitiveOption);
        const auto match = re.match(text);
        if (match.hasMatch()) {
            refined.setGivenName(match.captured(1));
            break;
        }
    }
    return refined;
}

QVariant PersonNameRefiner::refineRecursive(const QVariant &value, QStringView text)
{
    if (JsonLd::isA<Person>(value)) {
        return refine(text, value.value<Person>());
    }
    const QMetaObject *metaObject = QMetaType::metaObjectForType(value.userType());
    if (!metaObject) {
        return value;
    }
    QVariant result = value;
    for (int i = 0; i < metaObject->propertyCount(); ++i) {
        const auto property = metaObject->property(i);
        if (!property.isStored() || property.isEnumType()) {
            continue;
        }
        // Only variants and value classes are descended into; strings, dates and numbers are left
        // alone.
        if (property.userType() != QMetaType::QVariant && !QMetaType::metaObjectForType(property.userType())) {
            continue;
        }
        property.writeOnGadget(result.data(), refineRecursive(property.readOnGadget(result.constData()), text));
    }
    return result;
}

QString PersonNameRefiner::bestSpelling(QStringView text, const QString &name)
{
    if (name.size() <= 1 || name.size() > maximumNameLength) {
        return name;
    }
    for (int start = 0; start < text.size(); ++start) {
        const int length = matchLength(text, start, name);
        if (length < 0) {
            continue;
        }
        const int end = start + length;
        // The stretch must be whole words, or "ANN" would be found in "Hannover".
        if ((start > 0 && TextUtil::isLetter(text[start - 1])) || (end < text.size() && TextUtil::isLetter(text[end]))) {
            continue;
        }
        const auto stretch = text.mid(start, length).trimmed();
        // A stretch no better than the name does not end the search, as a later one may be.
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
