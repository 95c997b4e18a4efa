/*
 * Checks the trip classes: how the departure day is derived or stored, when setting it detaches
 * shared data, and what counts for equality. Flight and TrainTrip run through the same table of
 * times, since they follow different rules for boarding times and for storing a day. The last test
 * compares bus and boat trips through their nested stations and terminals.
 */
#include "support/sharing.h"

#include "datatypes/boattrip.h"
#include "datatypes/bustrip.h"
#include "datatypes/flight.h"
#include "datatypes/traintrip.h"

#include <QTest>

using namespace Trivaro;
using Trivaro::Test::sharesData;

static QDateTime dateTime(const char *iso)
{
    // Text with an offset such as +02:00 keeps that offset; text without one is taken as local
    // time. Unparsable text gives an invalid QDateTime, not an error.
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

class TripTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testDepartureDay_data()
    {
        QTest::addColumn<QDate>("storedDay");
        QTest::addColumn<QDateTime>("departureTime");
        QTest::addColumn<QDateTime>("boardingTime");
        QTest::addColumn<QDate>("flightDay");
        QTest::addColumn<QDate>("trainDay");

        const QDate may1(2024, 5, 1);
        // In a zone at +05:30 this moment is already 2 May, so converting to local time would give
        // the wrong day.
        QTest::newRow("date as the offset time states it")
            << QDate() << dateTime("2024-05-01T22:30:00+02:00") << QDateTime() << may1 << may1;
        // This is 22:30 on 30 April in UTC, but the day wanted is the one written with the offset.
        QTest::newRow("UTC date is not used")
            << QDate() << dateTime("2024-05-01T00:30:00+02:00") << QDateTime() << may1 << may1;
        QTest::newRow("boarding time for flights only")
            << QDate() << QDateTime() << dateTime("2024-05-01T21:45:00") << may1 << QDate();
        QTest::newRow("no times") << QDate() << QDateTime() << QDateTime() << QDate() << QDate();
        // A time stamp of zero is a valid date in 1970 but counts as not set, so the flight falls
        // back to its boarding time and the train has no day.
        QTest::newRow("departure from a zero time stamp")
            << QDate() << QDateTime::fromSecsSinceEpoch(0, Qt::UTC) << dateTime("2024-05-01T21:45:00") << may1 << QDate();
        QTest::newRow("1970 boarding time") << QDate() << QDateTime() << dateTime("1970-06-01T10:00:00") << QDate() << QDate();
        // Together with the 1970 rows this marks the limit: the first day of 1971 is accepted.
        QTest::newRow("1971 supplies the day")
            << QDate() << dateTime("1971-01-01T10:00:00") << QDateTime() << QDate(1971, 1, 1) << QDate(1971, 1, 1);
        QTest::newRow("stored day wins")
            << QDate(2024, 4, 30) << dateTime("2024-05-01T10:00:00") << dateTime("2024-05-01T09:30:00") << QDate(2024, 4, 30) << QDate(2024, 4, 30);
    }

    void testDepartureDay()
    {
        QFETCH(QDate, storedDay);
        QFETCH(QDateTime, departureTime);
        QFETCH(QDateTime, boardingTime);
        QFETCH(QDate, flightDay);
        QFETCH(QDate, trainDay);

        Flight flight;
        flight.setDepartureTime(departureTime);
        flight.setBoardingTime(boardingTime);
        // The setter is called only for a real day, so the other rows exercise the derived value.
        if (storedDay.isValid()) {
            flight.setDepartureDay(storedDay);
        }
        QCOMPARE(flight.departureDay(), flightDay);

        TrainTrip trip;
        trip.setDepartureTime(departureTime);
        if (storedDay.isValid()) {
            trip.setDepartureDay(storedDay);
        }
        QCOMPARE(trip.departureDay(), trainDay);
    }

    // A train trip does not store the day its departure time implies, so the day follows later
    // changes of the time; a flight stores it and keeps it.
    void testSettingTheImpliedDay()
    {
        TrainTrip trip;
        trip.setDepartureTime(dateTime("2024-05-01T10:00:00"));
        // The copy shares its data with the original until one of them is changed, which makes it
        // a probe for whether the setter wrote anything.
        const TrainTrip tripBefore = trip;
        trip.setDepartureDay(QDate(2024, 5, 1));
        QVERIFY(sharesData(trip, tripBefore));
        trip.setDepartureTime(dateTime("2024-05-02T10:00:00"));
        // Had 1 May been stored, it would win over the new time and this would still give 1 May.
        QCOMPARE(trip.departureDay(), QDate(2024, 5, 2));

        Flight flight;
        flight.setDepartureTime(dateTime("2024-05-01T10:00:00"));
        const Flight flightBefore = flight;
        flight.setDepartureDay(QDate(2024, 5, 1));
        QVERIFY(!sharesData(flight, flightBefore));
        flight.setDepartureTime(dateTime("2024-05-02T10:00:00"));
        QCOMPARE(flight.departureDay(), QDate(2024, 5, 1));

        // Through reflection too: the write goes through the setter.
        TrainTrip reflected;
        reflected.setDepartureTime(dateTime("2024-05-01T10:00:00"));
        const TrainTrip reflectedBefore = reflected;
        const QMetaProperty day = TrainTrip::staticMetaObject.property(TrainTrip::staticMetaObject.indexOfProperty("departureDay"));
        // The write reports success although nothing is stored, because the day equals the implied
        // one.
        QVERIFY(day.writeOnGadget(&reflected, QDate(2024, 5, 1)));
        QVERIFY(sharesData(reflected, reflectedBefore));
        // 3 May differs from the implied 1 May, so this time the day is stored and read back.
        QVERIFY(day.writeOnGadget(&reflected, QDate(2024, 5, 3)));
        QCOMPARE(reflected.departureDay(), QDate(2024, 5, 3));
    }

    void testDepartureDayTakesNoPartInEquality()
    {
        Flight a;
        a.setFlightNumber(QStringLiteral("LH 400"));
        Flight b = a;
        b.setDepartureDay(QDate(2024, 5, 1));
        // The day differs between a and b, yet they stay equal; the train name set further down
        // does make a difference.
        QVERIFY(a == b);

        TrainTrip c;
        c.setTrainNumber(QStringLiteral("ICE 1"));
        TrainTrip d = c;
        d.setDepartureDay(QDate(2024, 5, 1));
        QVERIFY(c == d);
        d.setTrainName(QStringLiteral("Sprinter"));
        QVERIFY(c != d);
    }

    void testNestedPlacesCompareAsTheirClass()
    {
        BusTrip a;
        BusStation stop;
        stop.setName(QStringLiteral("ZOB"));
        a.setDepartureBusStop(stop);
        BusTrip b;
        BusStation sameStop;
        sameStop.setName(QStringLiteral("ZOB"));
        b.setDepartureBusStop(sameStop);
        // The two stops were built separately, so they can only match by content.
        QVERIFY(a == b);
        b.setBusNumber(QStringLiteral("N1"));
        QVERIFY(a != b);

        BoatTrip ferry;
        BoatTerminal terminal;
        terminal.setGeo(GeoCoordinates(54.5f, 11.2f));
        ferry.setDepartureBoatTerminal(terminal);
        BoatTrip ferryAgain;
        // Floats near 54.5 are about 0.0000038 apart, so 54.500001f rounds to exactly 54.5f and
        // both terminals hold the same latitude.
        terminal.setGeo(GeoCoordinates(54.500001f, 11.2f));
        ferryAgain.setDepartureBoatTerminal(terminal);
        QVERIFY(ferry == ferryAgain);
    }
};

// The tests need no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TripTest)

#include "triptest.moc"
