#pragma once

#include "datatypes/postaladdress.h"
#include "trivaro_export.h"

#include <QString>

namespace Trivaro {

/// Separates a postal code written into the locality ("10115 Berlin") from it, using the
/// address format of the address's country where it prints the two side by side.
class TRIVARO_AUTOTEST_EXPORT PostalCodeSplitter
{
public:
    /// The ISO 3166-1 alpha-2 code whose format applies to addresses without a country.
    void setDefaultCountry(const QString &country);

    /// Works on a copy of @p address; address() gives the result.
    void split(const PostalAddress &address);
    PostalAddress address() const;

private:
    void splitByCountryFormat();
    void removePostalCodeFromLocality();

    PostalAddress m_result;
    QString m_defaultCountry;
};

}
