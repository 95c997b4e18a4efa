#pragma once

#include "trivaro_export.h"

#include <QDate>

class QDateTime;

namespace Trivaro {

/// Ticket codes store dates as a day of the year, with at most the last digit of the year;
/// these helpers place such a day relative to a context date.
namespace DayOfYear {

/// 1 January of @p year plus @p day - 1 days (day 0 is 31 December of the year before);
/// a null date for an invalid year.
TRIVARO_AUTOTEST_EXPORT QDate date(int year, int day);

/// QDate::year(), without the calendar's conversion to year, month and day.
TRIVARO_AUTOTEST_EXPORT int year(const QDate &date);

/// The latest year at or before @p contextYear whose last digit is @p digit (taken modulo 10).
int yearWithLastDigit(int digit, int contextYear);

/// @p day in the context's year, or in the year after when that lies before the context's date.
/// A null date for an invalid context.
QDate notBefore(int day, const QDateTime &context);

}
}
