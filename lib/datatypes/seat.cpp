/*
 * Defines the shared data of Seat and generates its accessors from the property list.
 */
#include "seat.h"

#include "datatypes_p.h"

namespace Trivaro {

class SeatPrivate : public QSharedData
{
public:
    TRIVARO_PRIVATE_MEMBERS(Seat, TRIVARO_SEAT_PROPERTIES)
};

TRIVARO_DEFINE_GADGET(Seat, TRIVARO_SEAT_PROPERTIES)

}

#include "moc_seat.cpp"
