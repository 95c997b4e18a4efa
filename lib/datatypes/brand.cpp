/*
 * Expands the property list of Brand into its shared data, accessors and comparison.
 */
#include "brand.h"

#include "datatypes_p.h"

namespace Trivaro {

class BrandPrivate : public QSharedData
{
public:
    TRIVARO_PRIVATE_MEMBERS(Brand, TRIVARO_BRAND_PROPERTIES)
};

TRIVARO_DEFINE_GADGET(Brand, TRIVARO_BRAND_PROPERTIES)

}

#include "moc_brand.cpp"
