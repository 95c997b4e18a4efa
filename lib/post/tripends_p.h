#pragma once

#include "comparabledatetime_p.h"

#include "datatypes/reservation.h"

#include <QDate>
#include <QVariant>

namespace Trivaro {
namespace MergeUtil {

/// Where and when the trip of one element begins and ends, read once, for comparing the element
/// with many others as isSameDeparture() and isSameArrival() do: read per pair, the values are
/// converted anew each time, and the instant of a time in a named zone is costly to work out.
/// Implemented with the other same-element rules, in mergeutil.cpp.
class TripEnds
{
public:
    explicit TripEnds(const QVariant &element);

    /// isSameDeparture() of the two elements.
    bool isSameDeparture(const TripEnds &other) const;
    /// isSameArrival() of the two elements.
    bool isSameArrival(const TripEnds &other) const;

    enum class TransportMode { None, Ground, Air };
    struct End
    {
        bool hasExactTime = false;
        ComparableDateTime dateTime;
        QDate date;
        QVariant location;
    };

private:
    bool isSameEnd(const End &lhs, const End &rhs, const TripEnds &other) const;

    TransportMode m_mode;
    Reservation m_reservation;
    End m_departure;
    End m_arrival;
};

}
}
