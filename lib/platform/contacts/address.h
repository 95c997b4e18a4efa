#pragma once

#include "trivaro_export.h"

#include <QString>

namespace Trivaro::Contacts {

/// How Address::formatted lays an address out.
enum class AddressFormatStyle {
    /// Several lines as on an envelope, the country last.
    MultiLinePostal = 2,
    /// One line, the lines of the postal form joined by ", ".
    SingleLine = 4,
    /// One line for map and search queries, without name and organization.
    GeoUriQuery = 5,
};

/// A postal address, formatted according to the conventions of its country.
class TRIVARO_EXPORT Address
{
public:
    QString street() const { return m_street; }
    void setStreet(const QString &street) { m_street = street; }
    QString postalCode() const { return m_postalCode; }
    void setPostalCode(const QString &postalCode) { m_postalCode = postalCode; }
    QString locality() const { return m_locality; }
    void setLocality(const QString &locality) { m_locality = locality; }
    QString region() const { return m_region; }
    void setRegion(const QString &region) { m_region = region; }
    /// An ISO 3166-1 alpha-2 code or a country name.
    QString country() const { return m_country; }
    void setCountry(const QString &country) { m_country = country; }

    bool isEmpty() const;

    QString formatted(AddressFormatStyle style, const QString &name = {}, const QString &organization = {}) const;

private:
    QString m_street;
    QString m_postalCode;
    QString m_locality;
    QString m_region;
    QString m_country;
};

}
