#pragma once

#include "trivaro_export.h"

class QDateTime;
class QVariant;

namespace Trivaro {

/// The time span of an element, and the order of elements by it.
namespace SortUtil {

/// When the element begins: a departure, a check-in, a pick-up, an event's start. Elements that
/// carry only a day begin at 23:59:59 of it, after the day's timed elements; a hotel stay counts
/// from the end of its check-in day. Invalid when the element has no time.
TRIVARO_EXPORT QDateTime startDateTime(const QVariant &element);
/// When the element ends; a check-out counts from the beginning of its day. Invalid when the
/// element has no end (a taxi ride has none).
TRIVARO_EXPORT QDateTime endDateTime(const QVariant &element);

/// True when @p lhs begins before @p rhs; reservations of one type that begin together are
/// ordered by check-out, then by traveller and ticket name. This is no strict weak order
/// (the tie-breaks do not compose across types), so sort with std::stable_sort, which keeps the
/// order of elements that compare neither way, and never with std::sort.
TRIVARO_EXPORT bool isBefore(const QVariant &lhs, const QVariant &rhs);

}
}
