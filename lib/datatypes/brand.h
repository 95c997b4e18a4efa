#pragma once

#include "datatypes/datatypes.h"

namespace Trivaro {

#define TRIVARO_BRAND_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QString, name, setName)

class BrandPrivate;

/// A product brand, such as the make of a rental car.
class TRIVARO_EXPORT Brand
{
    TRIVARO_GADGET(Brand, TRIVARO_BRAND_PROPERTIES)
};

}

Q_DECLARE_METATYPE(Trivaro::Brand)
