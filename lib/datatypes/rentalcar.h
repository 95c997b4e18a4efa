/*
 * Declares a car as a value type that embeds the rental company and the brand as full values, each
 * with properties of its own.
 */
#pragma once

#include "datatypes/brand.h"
#include "datatypes/datatypes.h"
#include "datatypes/organization.h"

namespace Trivaro {

#define TRIVARO_RENTAL_CAR_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QString, name, setName) \
    STORED(C, QString, model, setModel) \
    STORED(C, Trivaro::Organization, rentalCompany, setRentalCompany) \
    STORED(C, Trivaro::Brand, brand, setBrand)

class RentalCarPrivate;

/// A rented car.
class TRIVARO_EXPORT RentalCar
{
    TRIVARO_GADGET(RentalCar, TRIVARO_RENTAL_CAR_PROPERTIES)
};

}

Q_DECLARE_METATYPE(Trivaro::RentalCar)
