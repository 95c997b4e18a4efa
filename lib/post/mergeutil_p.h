#pragma once

#include "trivaro_export.h"

class QDateTime;
class QString;
class QVariant;

namespace Trivaro {

class TrainTrip;

namespace MergeUtil {

/// Two reservations of compatible transport modes leave at the same time from the same place;
/// when only one has an exact time, on the same day from the same city.
TRIVARO_AUTOTEST_EXPORT bool isSameDeparture(const QVariant &lhs, const QVariant &rhs);
/// The same as isSameDeparture() for the arrival.
TRIVARO_AUTOTEST_EXPORT bool isSameArrival(const QVariant &lhs, const QVariant &rhs);

/// The types of both values are reflected value classes and the one of @p value is the one of
/// @p base or derives from it.
TRIVARO_AUTOTEST_EXPORT bool inheritsMetaType(const QVariant &value, const QVariant &base);

/// The same instant, two invalid date-times counting as equal and one invalid as different.
TRIVARO_AUTOTEST_EXPORT bool isSameInstant(const QDateTime &lhs, const QDateTime &rhs);
/// The same instant; or, when exactly one of the two is local time, the same wall-clock time.
TRIVARO_AUTOTEST_EXPORT bool isSameDateTime(const QDateTime &lhs, const QDateTime &rhs);
/// Both valid and not isSameDateTime().
TRIVARO_AUTOTEST_EXPORT bool conflictingTimes(const QDateTime &lhs, const QDateTime &rhs);

/// Same train: same day, compatible times and stations, the same number or line.
TRIVARO_AUTOTEST_EXPORT bool isSameTrainTrip(const TrainTrip &lhs, const TrainTrip &rhs);
/// Same name up to case, diacritics, punctuation and the honorifics Mr, Mrs and Ms.
TRIVARO_AUTOTEST_EXPORT bool isSameName(const QString &lhs, const QString &rhs);
/// Same train number up to case and punctuation; one may add a word behind a space, before or after.
TRIVARO_AUTOTEST_EXPORT bool isSameTrainNumber(const QString &lhs, const QString &rhs);
/// Two line designations of the form "RE 5 (28521)" naming the same line or route.
TRIVARO_AUTOTEST_EXPORT bool isSameLine(const QString &lhs, const QString &rhs);

}
}
