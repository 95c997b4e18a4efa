#pragma once

#include "trivaro_export.h"

#include <QString>
#include <QVector>

namespace Trivaro::Contacts {

/// The parts of an address, as numbered in address formats.
enum class AddressFormatField {
    NoField = 0,
    Country = 1,
    Region = 2,
    Locality = 4,
    DependentLocality = 8,
    SortingCode = 16,
    PostalCode = 32,
    StreetAddress = 64,
    Organization = 128,
    Name = 256,
};

/// One element of an address format: a field, a literal text, or a line break.
class TRIVARO_EXPORT AddressFormatElement
{
public:
    static AddressFormatElement fieldElement(AddressFormatField field);
    static AddressFormatElement literalElement(const QString &literal);
    static AddressFormatElement separatorElement();

    bool isField() const { return m_field != AddressFormatField::NoField; }
    bool isLiteral() const { return !isField() && !m_literal.isNull(); }
    bool isSeparator() const { return !isField() && m_literal.isNull(); }
    AddressFormatField field() const { return m_field; }
    QString literal() const { return m_literal; }

    bool operator==(const AddressFormatElement &other) const;

private:
    AddressFormatField m_field = AddressFormatField::NoField;
    QString m_literal;
};

/// The address layout of one country: its ordered elements and its postal-code pattern.
class TRIVARO_EXPORT AddressFormat
{
public:
    QVector<AddressFormatElement> elements() const { return m_elements; }
    /// Empty when the country has no postal codes.
    QString postalCodeRegularExpression() const { return m_postalCodePattern; }

private:
    friend class AddressFormatRepository;
    QVector<AddressFormatElement> m_elements;
    QString m_postalCodePattern;
};

/// Per-country address formats, compiled in.
class TRIVARO_EXPORT AddressFormatRepository
{
public:
    /// The format for an ISO 3166-1 alpha-2 code (case-insensitive); countries without a format
    /// of their own, and unknown or empty codes, get a default format without a postal code.
    static AddressFormat formatForCountry(const QString &countryCode);
};

}
