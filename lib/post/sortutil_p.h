#pragma once

#include "comparabledatetime_p.h"

class QVariant;

namespace Trivaro::SortUtil {

/// isBefore() with the start date-times of the two elements worked out beforehand, once per
/// element for sorting many.
bool isBefore(const QVariant &lhs, const ComparableDateTime &lhsStart, const QVariant &rhs, const ComparableDateTime &rhsStart);

}
