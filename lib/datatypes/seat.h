#pragma once

#include "datatypes/datatypes.h"

namespace Trivaro {

#define TRIVARO_SEAT_PROPERTIES(STORED, COMPUTED, C) \
    STORED(C, QString, seatNumber, setSeatNumber) \
    STORED(C, QString, seatRow, setSeatRow) \
    STORED(C, QString, seatSection, setSeatSection) \
    STORED(C, QString, seatingType, setSeatingType)

class SeatPrivate;

/// A reserved seat; seatSection is the coach of a train, seatingType the class.
class TRIVARO_EXPORT Seat
{
    TRIVARO_GADGET(Seat, TRIVARO_SEAT_PROPERTIES)
};

}

Q_DECLARE_METATYPE(Trivaro::Seat)
