#include "post/flightutil_p.h"

#include <QTest>

#include <limits>

using namespace Trivaro;

class FlightUtilTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testPlausibleFlightDistance_data()
    {
        QTest::addColumn<int>("distance");
        QTest::addColumn<int>("duration");
        QTest::addColumn<bool>("plausible");

        // Two hours allow 500,000 to 4,280,000 m, both excluded.
        QTest::newRow("2 h, 500 km") << 500'000 << 7200 << false;
        QTest::newRow("2 h, just over 500 km") << 500'001 << 7200 << true;
        QTest::newRow("2 h, just under 4280 km") << 4'279'999 << 7200 << true;
        QTest::newRow("2 h, 4280 km") << 4'280'000 << 7200 << false;
        QTest::newRow("2 h, 4300 km") << 4'300'000 << 7200 << false;
        // Under an hour the lower bound is halved: 62,500 m instead of 125,000 m for 30 minutes.
        QTest::newRow("30 min, 100 km") << 100'000 << 1800 << true;
        QTest::newRow("30 min, 62.5 km") << 62'500 << 1800 << false;
        QTest::newRow("1 h, 200 km") << 200'000 << 3600 << false;
        QTest::newRow("59:59, 200 km") << 200'000 << 3599 << true;
        QTest::newRow("no time") << 0 << 0 << false;
        // Unknown positions count as the largest distance; the bounds must not overflow.
        QTest::newRow("largest distance, 100 days") << std::numeric_limits<int>::max() << 100 * 86400 << true;
        QTest::newRow("largest distance, largest duration") << std::numeric_limits<int>::max() << std::numeric_limits<int>::max() << false;
    }

    void testPlausibleFlightDistance()
    {
        QFETCH(int, distance);
        QFETCH(int, duration);
        QTEST(FlightUtil::isPlausibleFlightDistance(distance, duration), "plausible");
    }
};

QTEST_GUILESS_MAIN(FlightUtilTest)

#include "flightutiltest.moc"
