#include "dayofyear_p.h"

#include <QDateTime>

namespace Trivaro::DayOfYear {

QDate date(int year, int day)
{
    const QDate newYear(year, 1, 1);
    return newYear.isValid() ? newYear.addDays(day - 1) : QDate();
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
    const auto candidate = date(contextDate.year(), day);
    if (candidate.isValid() && candidate < contextDate) {
        return date(contextDate.year() + 1, day);
    }
    return candidate;
}

}
