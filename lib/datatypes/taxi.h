/*
 * Declares a taxi as a value type with a name as its only property.
 */
#pragma once

#include "datatypes/datatypes.h"

namespace Trivaro {

#define TRIVARO_TAXI_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QString, name, setName)

class TaxiPrivate;

/// A booked taxi.
class TRIVARO_EXPORT Taxi
{
    TRIVARO_GADGET(Taxi, TRIVARO_TAXI_PROPERTIES)
};

}

Q_DECLARE_METATYPE(Trivaro::Taxi)
