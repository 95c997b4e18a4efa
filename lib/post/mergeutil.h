#pragma once

#include "trivaro_export.h"

#include <functional>

class QVariant;

namespace Trivaro {

class Person;

/// Whether two elements describe the same booking, trip, place or ticket, and how two such
/// elements combine.
namespace MergeUtil {

/// True when @p lhs and @p rhs describe the same thing. Not symmetric: the exact type of @p lhs
/// selects the rule. Null or unrelated values are never the same; two values of one type that
/// has no rule and no registered comparator always are.
TRIVARO_EXPORT bool isSame(const QVariant &lhs, const QVariant &rhs);

/// True when two reservations of one type belong into one calendar entry: the same hotel stay
/// in two bookings, or two bookings of the same trip or event.
TRIVARO_EXPORT bool isSameIncidence(const QVariant &lhs, const QVariant &rhs);

/// True when two persons are the same traveller, allowing for honorifics, diacritics, umlauts
/// written out, and given names abbreviated to a prefix.
TRIVARO_EXPORT bool isSamePerson(const Person &lhs, const Person &rhs);

/// One element that keeps the best of two that describe the same thing (see isSame()); where
/// they disagree, @p rhs wins, except that texts and names take the better spelling, a named
/// time zone is not lost to a floating or UTC time, a barcode is not lost to a URL or a shorter
/// barcode, nested values merge property by property and document ids accumulate. Of two
/// reservations the more recently modified one counts as @p rhs; the more derived type of the
/// two survives. Unrelated types give a null variant and a warning.
TRIVARO_EXPORT QVariant merge(const QVariant &lhs, const QVariant &rhs);

/// Makes isSame() ask @p comparator for two values of exactly the type @p metaTypeId, which have
/// no rule of their own; an earlier comparator of that type is replaced. An empty function is
/// refused. Not synchronised: register before using the library from several threads.
TRIVARO_EXPORT void registerComparator(int metaTypeId, std::function<bool(const QVariant &, const QVariant &)> &&comparator);

}
}
