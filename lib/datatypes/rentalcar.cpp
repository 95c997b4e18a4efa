/*
 * Defines the shared data of RentalCar and expands its property list into code.
 */
#include "rentalcar.h"

#include "datatypes_p.h"

namespace Trivaro {

class RentalCarPrivate : public QSharedData
{
public:
    TRIVARO_PRIVATE_MEMBERS(RentalCar, TRIVARO_RENTAL_CAR_PROPERTIES)
};

TRIVARO_DEFINE_GADGET(RentalCar, TRIVARO_RENTAL_CAR_PROPERTIES)

}

#include "moc_rentalcar.cpp"
