#include "dayofyear_p.h"

#include <QDateTime>

namespace Trivaro::DayOfYear {

// The Julian day of 1 January of a year after 1 BC in the proleptic Gregorian calendar, as
// QDate counts it, without QDate's calendar checks: every boarding pass and ticket date is a
// day of a year, and building it from parts was most of the cost of reading one.
static qint64 newYearJulianDay(int year)
{
    // Days to 1 March of the year before, counted from 1 March 4801 BC, then March to December.
    const qint64 y = qint64(year) + 4799;
    return 1 + 306 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

QDate date(int year, int day)
{
    if (year >= 1 && year <= 9999) {
        return QDate::fromJulianDay(newYearJulianDay(year) + day - 1);
    }
    const QDate newYear(year, 1, 1);
    return newYear.isValid() ? newYear.addDays(day - 1) : QDate();
}

int year(const QDate &date)
{
    const qint64 julianDay = date.toJulianDay();
    if (!date.isValid() || julianDay < newYearJulianDay(1) || julianDay >= newYearJulianDay(10000)) {
        return date.year();
    }
    // The Gregorian year of a Julian day by whole 400-, 4- and 1-year cycles counted from March,
    // the inverse of newYearJulianDay(); the divisions by constants compile to multiplications.
    const qint64 a = julianDay + 32044;
    const qint64 centuries = (4 * a + 3) / 146097;
    const qint64 inCentury = a - 146097 * centuries / 4;
    const qint64 years = (4 * inCentury + 3) / 1461;
    const qint64 dayFromMarch = inCentury - 1461 * years / 4;
    const qint64 monthFromMarch = (5 * dayFromMarch + 2) / 153;
    return static_cast<int>(100 * centuries + years - 4800 + monthFromMarch / 10);
}

int yearWithLastDigit(int digit, int contextYear)
{
    const auto floorMod10 = [](int value) { return ((value % 10) + 10) % 10; };
    return contextYear - floorMod10(floorMod10(contextYear) - floorMod10(digit));
}

QDate notBefore(int day, const QDateTime &context)
{
    if (!context.isValid()) {
        return {};
    }
    const auto contextDate = context.date();
    const auto contextYear = year(contextDate);
    const auto candidate = date(contextYear, day);
    if (candidate.isValid() && candidate < contextDate) {
        return date(contextYear + 1, day);
    }
    return candidate;
}

}
