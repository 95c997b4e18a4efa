/*
 * Checks which times and dates are found in free text, where each one starts and ends, and what
 * value it is given. testScan() compares the hits of one scan as two parallel lists, the source
 * text of each span and its value. The type of the value tells the cases apart: a QTime for a time
 * alone, a QDateTime for a date joined to its time, a QDate for a date standing apart. The
 * remaining tests cover reuse of a scanner and the shortcut for texts with exactly one time.
 */
#include "text/timeexpressionscanner_p.h"

#include <QDateTime>
#include <QTest>

using namespace Trivaro;

class TimeExpressionScannerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The two lists in a row run in parallel, in the order of the text, and must have the same
    // length. Empty lists mean that nothing may be found.
    void testScan_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("spans");
        QTest::addColumn<QVariantList>("values");

        // These wrap the expected values in a QVariant, so that times, dates and date-times can
        // share one list.
        const auto t = [](int h, int m) { return QVariant(QTime(h, m)); };
        const auto dt = [](int y, int mo, int d, int h, int m) { return QVariant(QDateTime({ y, mo, d }, { h, m })); };

        QTest::newRow("24 hour") << QStringLiteral("Departure 18:30") << QStringList { QStringLiteral("18:30") }
                                 << QVariantList { t(18, 30) };
        QTest::newRow("single-digit hour") << QStringLiteral("at 9:05.") << QStringList { QStringLiteral("9:05") }
                                           << QVariantList { t(9, 5) };
        QTest::newRow("letter h") << QStringLiteral("10h30") << QStringList { QStringLiteral("10h30") }
                                  << QVariantList { t(10, 30) };
        QTest::newRow("dot") << QStringLiteral("Boarding 07.45") << QStringList { QStringLiteral("07.45") }
                             << QVariantList { t(7, 45) };
        // Digits without a separator are read as hours and minutes here, and the unit behind them
        // belongs to the span.
        QTest::newRow("hrs") << QStringLiteral("1845 Hrs") << QStringList { QStringLiteral("1845 Hrs") }
                             << QVariantList { t(18, 45) };
        QTest::newRow("several") << QStringLiteral("Boarding 09:15 Departure 09:45 Arrival 11:20")
                                 << QStringList { QStringLiteral("09:15"), QStringLiteral("09:45"), QStringLiteral("11:20") }
                                 << QVariantList { t(9, 15), t(9, 45), t(11, 20) };
        // A hyphen directly behind a time does not spoil it, and both ends of the range are
        // reported.
        QTest::newRow("range") << QStringLiteral("10:00-12:00")
                               << QStringList { QStringLiteral("10:00"), QStringLiteral("12:00") }
                               << QVariantList { t(10, 0), t(12, 0) };

        QTest::newRow("PM with space") << QStringLiteral("9:45 PM") << QStringList { QStringLiteral("9:45 PM") }
                                       << QVariantList { t(21, 45) };
        // Twelve is the special case of the 12-hour clock: 12:10 am becomes 0:10, while 12:10 pm
        // in the next row stays 12:10 instead of becoming 24:10.
        QTest::newRow("12 am is midnight") << QStringLiteral("12:10 am") << QStringList { QStringLiteral("12:10 am") }
                                           << QVariantList { t(0, 10) };
        QTest::newRow("12 pm is noon") << QStringLiteral("12:10 pm") << QStringList { QStringLiteral("12:10 pm") }
                                       << QVariantList { t(12, 10) };
        QTest::newRow("p.m.") << QStringLiteral("3:20p.m.") << QStringList { QStringLiteral("3:20p.m.") }
                              << QVariantList { t(15, 20) };
        QTest::newRow("short p") << QStringLiteral("3:20p") << QStringList { QStringLiteral("3:20p") }
                                 << QVariantList { t(15, 20) };
        QTest::newRow("short a") << QStringLiteral("12:20a") << QStringList { QStringLiteral("12:20a") }
                                 << QVariantList { t(0, 20) };
        QTest::newRow("arabic pm") << QStringLiteral("10:30 م") << QStringList { QStringLiteral("10:30 م") }
                                   << QVariantList { t(22, 30) };
        QTest::newRow("greek pm") << QStringLiteral("10:30 μ.μ.") << QStringList { QStringLiteral("10:30 μ.μ.") }
                                  << QVariantList { t(22, 30) };
        // The hour is already past noon, so nothing is added, but the suffix still belongs to the
        // span.
        QTest::newRow("pm on a 24 hour time")
            << QStringLiteral("18:30 PM") << QStringList { QStringLiteral("18:30 PM") } << QVariantList { t(18, 30) };
        // A single "a" directly behind the minutes counts as am, as in the row with "12:20a".
        // Behind a space it is the start of another word and stays outside the span.
        QTest::newRow("word after space is no suffix")
            << QStringLiteral("10:00 approx") << QStringList { QStringLiteral("10:00") } << QVariantList { t(10, 0) };

        QTest::newRow("japanese") << QStringLiteral("出発 14時30分") << QStringList { QStringLiteral("14時30分") }
                                  << QVariantList { t(14, 30) };
        // The marker stands in front of the time and is part of the span; 3 in the afternoon gives
        // 15. The next row does the same without spaces, where 12 in the morning gives 0.
        QTest::newRow("korean pm") << QStringLiteral("오후 3시 30분") << QStringList { QStringLiteral("오후 3시 30분") }
                                   << QVariantList { t(15, 30) };
        QTest::newRow("korean am") << QStringLiteral("오전12시5분") << QStringList { QStringLiteral("오전12시5분") }
                                   << QVariantList { t(0, 5) };
        QTest::newRow("chinese") << QStringLiteral("下午3點30分") << QStringList { QStringLiteral("下午3點30分") }
                                 << QVariantList { t(15, 30) };
        QTest::newRow("chinese colon") << QStringLiteral("上午12:15") << QStringList { QStringLiteral("上午12:15") }
                                       << QVariantList { t(0, 15) };
        // The marker in front says afternoon and the suffix says morning. The contradiction
        // rejects the time altogether instead of choosing one of them.
        QTest::newRow("am and pm") << QStringLiteral("下午3:30 am") << QStringList() << QVariantList();

        // The text starts with the letter h as separator, so the later "10.50" with a dot is not
        // taken for a time.
        QTest::newRow("first notation kept") << QStringLiteral("Boarding 10h30, gate closes 10.50")
                                             << QStringList { QStringLiteral("10h30") } << QVariantList { t(10, 30) };
        // A time with seconds is not shortened to its first part, nor may "00:30" be picked out of
        // it.
        QTest::newRow("seconds") << QStringLiteral("10:00:30") << QStringList() << QVariantList();
        QTest::newRow("letter behind") << QStringLiteral("10:00abc") << QStringList() << QVariantList();
        // The character behind the minutes is an Arabic-Indic digit. It has to count as a digit
        // just like an ASCII one, so the number goes on and there is no time.
        QTest::newRow("digit beyond ascii behind") << QStringLiteral("10:00\u0663") << QStringList() << QVariantList();
        QTest::newRow("inside a word") << QStringLiteral("A10:00") << QStringList() << QVariantList();
        // Hours end at 23, so 24:00 is not accepted as midnight.
        QTest::newRow("hour out of range") << QStringLiteral("24:00 25:10") << QStringList() << QVariantList();
        QTest::newRow("minute out of range") << QStringLiteral("23:60") << QStringList() << QVariantList();
        QTest::newRow("no time") << QStringLiteral("Gate B12, seat 14A") << QStringList() << QVariantList();
        QTest::newRow("empty") << QString() << QStringList() << QVariantList();

        // A date and a time with one space between them merge into one hit whose span covers both.
        QTest::newRow("dotted date and time")
            << QStringLiteral("Dep 12.05.2023 18:30") << QStringList { QStringLiteral("12.05.2023 18:30") }
            << QVariantList { dt(2023, 5, 12, 18, 30) };
        // Date and time both use dots, so the scanner must not read "12.05" at the start as a
        // time.
        QTest::newRow("dotted date and dotted time")
            << QStringLiteral("12.05.2023 18.30") << QStringList { QStringLiteral("12.05.2023 18.30") }
            << QVariantList { dt(2023, 5, 12, 18, 30) };
        QTest::newRow("month name") << QStringLiteral("05 Jan 2024 10:15") << QStringList { QStringLiteral("05 Jan 2024 10:15") }
                                    << QVariantList { dt(2024, 1, 5, 10, 15) };
        QTest::newRow("month name in capitals")
            << QStringLiteral("05 DEC 2024 10:15") << QStringList { QStringLiteral("05 DEC 2024 10:15") }
            << QVariantList { dt(2024, 12, 5, 10, 15) };
        // Month names are accepted as "Jan" or "DEC" but not in lower case. The date is then
        // ignored and the time is reported alone.
        QTest::newRow("month name in lower case")
            << QStringLiteral("05 jan 2024 10:15") << QStringList { QStringLiteral("10:15") } << QVariantList { t(10, 15) };
        // Here the date follows the time with a word between them. Both are reported, each with
        // its own span and type.
        QTest::newRow("date apart from time")
            << QStringLiteral("18:30 on 12.05.2023") << QStringList { QStringLiteral("18:30"), QStringLiteral("12.05.2023") }
            << QVariantList { t(18, 30), QDate(2023, 5, 12) };
        // The second space is enough to keep the two apart, so they appear as two hits.
        QTest::newRow("two spaces between") << QStringLiteral("12.05.2023  18:30")
                                            << QStringList { QStringLiteral("12.05.2023"), QStringLiteral("18:30") }
                                            << QVariantList { QDate(2023, 5, 12), t(18, 30) };
        // February has no 31st day. The invalid date is dropped without taking the valid time
        // behind it along.
        QTest::newRow("invalid date") << QStringLiteral("31.02.2023 18:30") << QStringList { QStringLiteral("18:30") }
                                      << QVariantList { t(18, 30) };
        QTest::newRow("unknown month") << QStringLiteral("05 Foo 2024 10:15") << QStringList { QStringLiteral("10:15") }
                                       << QVariantList { t(10, 15) };
        // A date is reported only beside a time; with no time in the text the result is empty.
        QTest::newRow("date without time") << QStringLiteral("Valid 12.05.2023") << QStringList() << QVariantList();
        QTest::newRow("two dates and times")
            << QStringLiteral("12.05.2023 18:30 - 13.05.2023 07:05")
            << QStringList { QStringLiteral("12.05.2023 18:30"), QStringLiteral("13.05.2023 07:05") }
            << QVariantList { dt(2023, 5, 12, 18, 30), dt(2023, 5, 13, 7, 5) };
        // Merging has to keep the hits in order and leave none out or doubled. 19:00 is followed
        // by a date after one space and still stays a plain time, because a date joins the time
        // behind it and not the one in front.
        QTest::newRow("merged and plain in turn")
            << QStringLiteral("12.05.2023 18:30 19:00 13.05.2023 07:05 14.05.2023 08:10 20:00")
            << QStringList { QStringLiteral("12.05.2023 18:30"), QStringLiteral("19:00"), QStringLiteral("13.05.2023 07:05"),
                   QStringLiteral("14.05.2023 08:10"), QStringLiteral("20:00") }
            << QVariantList { dt(2023, 5, 12, 18, 30), t(19, 0), dt(2023, 5, 13, 7, 5), dt(2023, 5, 14, 8, 10), t(20, 0) };
    }
    void testScan()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, spans);
        QFETCH(QVariantList, values);

        TimeExpressionScanner scanner;
        scanner.scan(text);
        QStringList foundSpans;
        QVariantList foundValues;
        for (const auto &hit : scanner.hits()) {
            // The end is exclusive. Cutting the span out of the text checks both positions at once
            // and makes a failure readable.
            foundSpans.push_back(text.mid(hit.start, hit.end - hit.start));
            foundValues.push_back(hit.value);
        }
        QCOMPARE(foundSpans, spans);
        QCOMPARE(foundValues, values);
    }

    // One scanner can be used for several texts. Each scan must drop the hits of the one before,
    // also when the new text has none.
    void testRescanReplacesHits()
    {
        TimeExpressionScanner scanner;
        scanner.scan(QStringLiteral("10:00 11:00"));
        QCOMPARE(scanner.hits().size(), 2);
        scanner.scan(QStringLiteral("nothing"));
        QVERIFY(scanner.hits().isEmpty());
    }

    // An invalid QTime is expected unless the text holds one time and nothing else: a second time,
    // a joined date and a separate date all rule it out.
    void testSingleTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("time");
        QTest::newRow("one time") << QStringLiteral("Boarding 9:15 PM") << QTime(21, 15);
        QTest::newRow("two times") << QStringLiteral("09:15 - 09:45") << QTime();
        QTest::newRow("date-time") << QStringLiteral("12.05.2023 09:15") << QTime();
        QTest::newRow("time and separate date") << QStringLiteral("09:15, 12.05.2023") << QTime();
        QTest::newRow("none") << QStringLiteral("Gate closes 20 min before departure") << QTime();
    }
    void testSingleTime()
    {
        QFETCH(QString, text);
        QFETCH(QTime, time);
        TimeExpressionScanner scanner;
        // No scan() call comes first, since singleTime() takes the text itself.
        QCOMPARE(scanner.singleTime(text), time);
    }
};

// Runs the tests without a GUI application. The moc file has to be included below because the
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TimeExpressionScannerTest)
#include "timeexpressionscannertest.moc"
