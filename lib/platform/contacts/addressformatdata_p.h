#pragma once

#include <cstddef>

namespace Trivaro::Contacts::Internal {

/// One row of the generated per-country table, sorted by code.
struct CountryAddressFormat {
    const char *code; ///< ISO 3166-1 alpha-2
    const char *format; ///< null: the default format
    const char *postalCodePattern; ///< null: the country has no postal codes
};

extern const CountryAddressFormat countryAddressFormats[];
extern const std::size_t countryAddressFormatCount;

}
