/*
 * Holds DayOfYear::date() and DayOfYear::year() against QDate over long runs of years and days.
 * One test goes from a year and a day number to a date, the other from a date back to its year, so
 * both directions must follow the same calendar. The loops stop at the first mismatch and name the
 * input that caused it.
 */
#include "tickets/dayofyear_p.h"

#include <QTest>

using namespace Trivaro;

// Days of the year are placed by our own day count; QDate's calendar is the reference.
class DayOfYearTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testDateAsQDate()
    {
        // Day 1 is 1 January, hence day - 1, and day 0 is 31 December of the year before. QDate
        // has no year 0, so an invalid date is expected there.
        const auto reference = [](int year, int day) {
            const QDate newYear(year, 1, 1);
            return newYear.isValid() ? newYear.addDays(day - 1) : QDate();
        };
        QVector<int> years{-4713, -101, -1, 0, 1, 2, 3, 4, 99, 100, 101, 399, 400, 401, 1582, 1583, 1899, 1900, 1970};
        for (int year = 1990; year <= 2110; ++year) {
            years.push_back(year);
        }
        years << 2399 << 2400 << 2401 << 9998 << 9999 << 10000 << 10001 << 123456;
        for (const int year : qAsConst(years)) {
            for (int day = -400; day <= 1000; ++day) {
                const auto expected = reference(year, day);
                const auto actual = DayOfYear::date(year, day);
                if (actual != expected || actual.isValid() != expected.isValid()) {
                    QFAIL(qPrintable(QStringLiteral("year %1 day %2: %3, expected %4")
                                         .arg(year)
                                         .arg(day)
                                         .arg(actual.toString(Qt::ISODate), expected.toString(Qt::ISODate))));
                }
            }
        }
    }

    void testYearAsQDate()
    {
        // Starting in year -2 takes the loop across the step from year -1 straight to year 1.
        QVector<qint64> julianDays;
        // Every day from 1 BC to AD 10001, and the ends of QDate's range.
        for (qint64 day = QDate(-2, 1, 1).toJulianDay(); day <= QDate(10001, 12, 31).toJulianDay(); ++day) {
            julianDays.push_back(day);
        }
        julianDays << 0 << -1 << QDate(-4713, 1, 1).toJulianDay() << QDate(123456, 7, 8).toJulianDay();
        for (const qint64 julianDay : qAsConst(julianDays)) {
            const auto day = QDate::fromJulianDay(julianDay);
            if (DayOfYear::year(day) != day.year()) {
                QFAIL(qPrintable(QStringLiteral("%1: %2").arg(day.toString(Qt::ISODate)).arg(DayOfYear::year(day))));
            }
        }
        // An invalid date has a year too: QDate reports 0.
        QCOMPARE(DayOfYear::year(QDate()), QDate().year());
    }
};

QTEST_GUILESS_MAIN(DayOfYearTest)

#include "dayofyeartest.moc"
