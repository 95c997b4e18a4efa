/*
 * Moves a postal code that was written into an address's locality out of it, in two steps that
 * share one working copy, m_result. The first step turns the country's address format into a
 * regular expression and, when the locality matches, sets both fields from the captures. The
 * second deletes a copy of the code that still stands in the locality and needs no country for it.
 * Where the first step finds no usable format or no match, it leaves the copy unchanged, so the
 * second works on the original values.
 */
#include "postalcodesplitter_p.h"

#include "platform/contacts/addressformat.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>

using namespace Trivaro::Contacts;

namespace Trivaro {

namespace {

/// The elements of the one line (or part between separators) that holds both the locality and
/// the postal code; empty when the format prints them apart or lacks one of them.
QVector<AddressFormatElement> localityGroup(const QVector<AddressFormatElement> &elements)
{
    int start = 0;
    int end = elements.size();
    bool hasLocality = false;
    bool hasPostalCode = false;
    for (int i = 0; i < elements.size(); ++i) {
        const auto &element = elements[i];
        if (element.isSeparator()) {
            if (hasLocality && hasPostalCode) {
                end = i;
                break;
            }
            start = i;
            hasLocality = hasPostalCode = false;
        } else if (element.isField()) {
            hasLocality |= element.field() == AddressFormatField::Locality;
            hasPostalCode |= element.field() == AddressFormatField::PostalCode;
        }
    }
    // When the last part holds both fields, no separator follows to end the scan early, so the
    // loop runs out with both flags set and end still at the element count.
    if (!hasLocality || !hasPostalCode) {
        return {};
    }
    return elements.mid(start, end - start);
}

/// "^(?<postalCode>...) (?<locality>\S.*)" for a group "%Z %C"; null when the group holds
/// other fields as well, which the locality text would have to be split into too.
QString groupPattern(const QVector<AddressFormatElement> &group, const QString &postalCodePattern)
{
    const auto fieldCount = std::count_if(group.begin(), group.end(), [](const auto &element) { return element.isField(); });
    if (fieldCount > 2) {
        return {};
    }
    QString pattern = QStringLiteral("^");
    for (const auto &element : group) {
        if (element.isLiteral()) {
            // Literals such as "CH-" are text to match, not pattern syntax.
            pattern += QRegularExpression::escape(element.literal());
        } else if (element.isField() && element.field() == AddressFormatField::Locality) {
            pattern += QLatin1String("(?<locality>\\S.*)");
        } else if (element.isField() && element.field() == AddressFormatField::PostalCode) {
            // The country's expression is pattern syntax and goes in unescaped. The group around
            // it also confines an alternation such as \d{4}|\d{5}, which would otherwise split the
            // whole pattern in two.
            pattern += QLatin1String("(?<postalCode>") + postalCodePattern + QLatin1Char(')');
        }
    }
    return pattern;
}

}

void PostalCodeSplitter::setDefaultCountry(const QString &country)
{
    m_defaultCountry = country;
}

void PostalCodeSplitter::split(const PostalAddress &address)
{
    m_result = address;
    const QString postalCode = m_result.postalCode();
    const QString locality = m_result.addressLocality();
    // A code that is set and does not occur in the locality, such as 10115 with "Berlin", is left
    // as it is.
    if ((postalCode.isEmpty() && !locality.isEmpty()) || (!postalCode.isEmpty() && locality.contains(postalCode))) {
        splitByCountryFormat();
    }
    removePostalCodeFromLocality();
}

PostalAddress PostalCodeSplitter::address() const
{
    return m_result;
}

void PostalCodeSplitter::splitByCountryFormat()
{
    const QString country = m_result.addressCountry().isEmpty() ? m_defaultCountry : m_result.addressCountry();
    const auto format = AddressFormatRepository::formatForCountry(country);
    if (format.elements().isEmpty() || format.postalCodeRegularExpression().isEmpty()) {
        return;
    }
    const auto group = localityGroup(format.elements());
    if (group.isEmpty()) {
        return;
    }
    const QString pattern = groupPattern(group, format.postalCodeRegularExpression());
    if (pattern.isNull()) {
        return;
    }
    const QRegularExpression expression(pattern);
    if (!expression.isValid()) {
        qWarning() << "generated invalid address parsing pattern:" << pattern;
        return;
    }
    // With \d{5} as the code in a format "code, space, locality", "10115 Berlin" gives 10115 and
    // "Berlin", while plain "Berlin" does not match and changes nothing.
    const auto match = expression.match(m_result.addressLocality());
    if (!match.hasMatch()) {
        return;
    }
    const QString postalCode = match.captured(QStringLiteral("postalCode"));
    const QString locality = match.captured(QStringLiteral("locality"));
    if (!postalCode.isEmpty() && !locality.isEmpty()) {
        m_result.setPostalCode(postalCode);
        m_result.setAddressLocality(locality);
    }
}

void PostalCodeSplitter::removePostalCodeFromLocality()
{
    const QString postalCode = m_result.postalCode();
    QString locality = m_result.addressLocality();
    // The test for an empty code has to stay, because contains() is true for an empty string.
    if (postalCode.isEmpty() || !locality.contains(postalCode)) {
        return;
    }
    // Only as a whole word: the code 1000 is no part of "Bruxelles 10001".
    const QRegularExpression word(QLatin1String("(?<!\\w)") + QRegularExpression::escape(postalCode) + QLatin1String("(?!\\w)"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QString withoutCode = locality.remove(word);
    // The length tells whether a whole word was removed: for code 1000, "1000 Bruxelles" shrinks
    // and is trimmed to "Bruxelles", while "Bruxelles 10001" keeps its 15 characters and is not
    // written back.
    if (withoutCode.size() != m_result.addressLocality().size()) {
        m_result.setAddressLocality(withoutCode.trimmed());
    }
}

}
