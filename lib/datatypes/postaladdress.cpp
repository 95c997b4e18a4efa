#include "postaladdress.h"

#include "datatypes_p.h"

namespace Trivaro {

class PostalAddressPrivate : public QSharedData
{
public:
    TRIVARO_PRIVATE_MEMBERS(PostalAddress, TRIVARO_POSTAL_ADDRESS_PROPERTIES)
};

TRIVARO_DEFINE_GADGET(PostalAddress, TRIVARO_POSTAL_ADDRESS_PROPERTIES)

// Null and empty texts alike: an address of empty strings has nothing to show.
bool PostalAddress::isEmpty() const
{
    return d->streetAddress.isEmpty() && d->addressLocality.isEmpty() && d->postalCode.isEmpty()
        && d->addressRegion.isEmpty() && d->addressCountry.isEmpty();
}

}

#include "moc_postaladdress.cpp"
