/*
 * Finds a country's row in the compiled-in table and parses its format string into a list of
 * elements. The state of an element tells its kind: a set field, a non-null literal, or neither
 * for a line break. The format is parsed anew on each call and returned by value. The lookup is a
 * binary search and needs the table sorted by code.
 */
#include "addressformat.h"
#include "addressformatdata_p.h"

#include <algorithm>
#include <cstring>

namespace Trivaro::Contacts {

AddressFormatElement AddressFormatElement::fieldElement(AddressFormatField field)
{
    AddressFormatElement element;
    element.m_field = field;
    return element;
}

AddressFormatElement AddressFormatElement::literalElement(const QString &literal)
{
    AddressFormatElement element;
    // A null literal would make isSeparator() true and turn the text into a line break.
    element.m_literal = literal.isNull() ? QString(QLatin1String("")) : literal;
    return element;
}

AddressFormatElement AddressFormatElement::separatorElement()
{
    return {};
}

bool AddressFormatElement::operator==(const AddressFormatElement &other) const
{
    // QString compares null and empty as equal, so nullness is compared separately; otherwise a
    // line break would equal an empty literal.
    return m_field == other.m_field && m_literal.isNull() == other.m_literal.isNull() && m_literal == other.m_literal;
}

// Name, organization, street and locality on lines of their own, no postal code.
static constexpr const char defaultFormat[] = "%N%n%O%n%A%n%C";

static AddressFormatField fieldForCode(char code)
{
    switch (code) {
    case 'N':
        return AddressFormatField::Name;
    case 'O':
        return AddressFormatField::Organization;
    case 'A':
        return AddressFormatField::StreetAddress;
    case 'D':
        return AddressFormatField::DependentLocality;
    case 'C':
        return AddressFormatField::Locality;
    case 'S':
        return AddressFormatField::Region;
    case 'Z':
        return AddressFormatField::PostalCode;
    case 'X':
        return AddressFormatField::SortingCode;
    }
    return AddressFormatField::NoField;
}

// "%N%n%O%n%A%nCH-%Z %C": "%n" is a line break, "%" and a letter a field, anything else literal text.
static QVector<AddressFormatElement> parseFormat(const char *format)
{
    QVector<AddressFormatElement> elements;
    QByteArray literal;
    const auto flushLiteral = [&]() {
        if (!literal.isEmpty()) {
            elements.push_back(AddressFormatElement::literalElement(QString::fromUtf8(literal)));
            literal.clear();
        }
    };
    for (const char *c = format; *c; ++c) {
        // A "%" at the very end has no code after it and is kept as text.
        if (*c != '%' || !*(c + 1)) {
            literal.append(*c);
            continue;
        }
        ++c;
        if (*c == 'n') {
            // Text collected so far must go in before the new element; "%Z %C" likewise gives
            // postal code, " ", locality.
            flushLiteral();
            elements.push_back(AddressFormatElement::separatorElement());
        } else if (const auto field = fieldForCode(*c); field != AddressFormatField::NoField) {
            flushLiteral();
            elements.push_back(AddressFormatElement::fieldElement(field));
        } else {
            // An unknown code stays in the text, percent sign included.
            literal.append('%').append(*c);
        }
    }
    flushLiteral();
    return elements;
}

AddressFormat AddressFormatRepository::formatForCountry(const QString &countryCode)
{
    using Internal::countryAddressFormats;
    const QByteArray code = countryCode.toUpper().toLatin1();
    const auto end = countryAddressFormats + Internal::countryAddressFormatCount;
    const auto it = std::lower_bound(countryAddressFormats, end, code, [](const Internal::CountryAddressFormat &row, const QByteArray &key) {
        return std::strcmp(row.code, key.constData()) < 0;
    });
    // lower_bound gives the first row not below the key, which may belong to another country, so
    // the code itself must match.
    const bool found = code.size() == 2 && it != end && code == it->code;

    AddressFormat format;
    // Format and postal code pattern fall back separately, as a row may have one without the
    // other.
    format.m_elements = parseFormat(found && it->format ? it->format : defaultFormat);
    if (found && it->postalCodePattern) {
        format.m_postalCodePattern = QString::fromUtf8(it->postalCodePattern);
    }
    return format;
}

}
