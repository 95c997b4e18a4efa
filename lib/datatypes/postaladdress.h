/*
 * Declares an address as a value type whose fields are plain strings, with one computed property
 * that tells whether it is empty.
 */
#pragma once

#include "datatypes/datatypes.h"

namespace Trivaro {

// isEmpty() tests the five texts by name, so a new stored field has to be added there as well.
#define TRIVARO_POSTAL_ADDRESS_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QString, streetAddress, setStreetAddress) \
    STORED(C, QString, addressLocality, setAddressLocality) \
    STORED(C, QString, postalCode, setPostalCode) \
    STORED(C, QString, addressRegion, setAddressRegion) \
    STORED(C, QString, addressCountry, setAddressCountry) \
    COMPUTED(C, bool, isEmpty)

class PostalAddressPrivate;

/// A postal address; the country is usually an ISO 3166-1 alpha-2 code.
class TRIVARO_EXPORT PostalAddress
{
    TRIVARO_GADGET(PostalAddress, TRIVARO_POSTAL_ADDRESS_PROPERTIES)
};

}

Q_DECLARE_METATYPE(Trivaro::PostalAddress)
