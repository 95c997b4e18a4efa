/*
 * Checks when names, persons, train numbers, line names and whole train trips count as the same.
 * The rows of a _data method feed the test method of the same name, which compares each pair in
 * both orders, because the answer must not depend on which side comes first. Small builders at the
 * top turn short texts into the values to compare. Trip rows also check that the general
 * comparison agrees with the one for trips. The last test reads the debug traces of the trip
 * comparison, which needs a logging rule set beforehand and taken back afterwards.
 */
#include "support/jsonldfixture.h"
#include "support/messagecapture.h"

#include "datatypes/person.h"
#include "datatypes/traintrip.h"
#include "post/mergeutil.h"
#include "post/mergeutil_p.h"

#include <QLoggingCategory>
#include <QTest>

using namespace Trivaro;

namespace {

// A part left out arrives as nullptr, from which fromUtf8() makes a null string. Rows can
// therefore hold a person with only a full name, or with only the split names.
Person person(const char *name, const char *givenName = nullptr, const char *familyName = nullptr)
{
    Person p;
    p.setName(QString::fromUtf8(name));
    p.setGivenName(QString::fromUtf8(givenName));
    p.setFamilyName(QString::fromUtf8(familyName));
    return p;
}

// A trip from Berlin Hbf to Hamburg Hbf; @p extra adds keys.
TrainTrip trip(const char *extra, const char *departureStation = "Berlin Hbf", const char *arrivalStation = "Hamburg Hbf")
{
    // One arg() call fills in all three texts, so a placeholder inside an argument is not replaced
    // again. %3 directly follows the arrival station, so a non-empty extra has to begin with a
    // comma.
    const QString text
        = QStringLiteral("{'@type': 'TrainTrip', 'departureStation': {'@type': 'TrainStation', 'name': '%1'}, "
                         "'arrivalStation': {'@type': 'TrainStation', 'name': '%2'} %3}")
              .arg(QString::fromUtf8(departureStation), QString::fromUtf8(arrivalStation), QString::fromUtf8(extra));
    return Test::jsonLdValue(text).value<TrainTrip>();
}

// textRow() streams its values in this order and with these types, so the two have to change
// together.
void addTextColumns()
{
    QTest::addColumn<QString>("lhs");
    QTest::addColumn<QString>("rhs");
    QTest::addColumn<bool>("same");
}

// The row's "lhs" and "rhs" compared in both orders by @p isSame, each giving "same".
template <typename T>
void compareBothOrders(bool (*isSame)(const T &, const T &))
{
    QFETCH(T, lhs);
    QFETCH(T, rhs);
    QFETCH(bool, same);
    // A failing QCOMPARE returns from this helper only, not from the test method that called it.
    // Callers should have nothing after the call that relies on its success.
    QCOMPARE(isSame(lhs, rhs), same);
    QCOMPARE(isSame(rhs, lhs), same);
}

// The row is named after its two texts. A line break on the right is written out as \n to keep the
// name on one line, which the "RE 5\n" row of testIsSameLine_data() needs.
void textRow(const char *lhs, const char *rhs, bool same)
{
    QTest::addRow("%s | %s", lhs, QByteArray(rhs).replace('\n', "\\n").constData())
        << QString::fromUtf8(lhs) << QString::fromUtf8(rhs) << same;
}

}

class MergeUtilIdentityTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QTest runs this after each test method and each data row, also when a check failed. The
    // debug rule from testTrainTripTraces() therefore cannot leak into a later test, even if that
    // method returns early.
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    void testIsSameName_data()
    {
        addTextColumns();
        // Case and a title at either end are ignored, and so are the dot after an initial and a
        // trailing number.
        textRow("JAN HOLM", "Jan Holm Mr", true);
        textRow("MR JAN HOLM", "Jan Holm", true);
        textRow("Mrs Eva Berg", "EVA BERG", true);
        textRow("Eva Berg", "Ms Eva Berg", true);
        textRow("J Holm", "J. Holm", true);
        textRow("Jan Holm 2", "Jan Holm", true);
        textRow("Zoë Berg", "Zoe Berg", true);
        // A name that is merely a prefix of the other does not match, and word order counts.
        textRow("Jan Holm", "Jan Hol", false);
        textRow("Jan Holm", "Jon Holm", false);
        textRow("Holm Jan", "Jan Holm", false);
        // Plain names equate "ë" with "e" but not "ü" with "ue". The comparison of persons does
        // accept "ue", as the umlaut rows of testIsSamePerson_data() show.
        textRow("Müller", "Mueller", false);
        // An empty name matches nothing, not even another empty name.
        textRow("", "", false);
        textRow("Jan Holm", "", false);
    }
    void testIsSameName()
    {
        compareBothOrders<QString>(MergeUtil::isSameName);
    }

    void testIsSamePerson_data()
    {
        QTest::addColumn<Person>("lhs");
        QTest::addColumn<Person>("rhs");
        QTest::addColumn<bool>("same");
        QTest::newRow("honorific") << person("MR JAN HOLM") << person("Jan Holm") << true;
        QTest::newRow("other given name") << person("Jan Holm") << person("Jon Holm") << false;
        // The full name exists on one side only and has its words swapped, so the equal given and
        // family names have to decide.
        QTest::newRow("split names") << person(nullptr, "Jan", "Holm") << person("Holm Jan", "JAN", "HOLM") << true;
        // "Alex" is accepted as the start of "Alexander", but only together with an equal family
        // name: "Maier" in the next row breaks the match.
        QTest::newRow("given-name prefix") << person(nullptr, "Alexander", "Meier") << person(nullptr, "Alex", "Meier") << true;
        QTest::newRow("given-name prefix, other family")
            << person(nullptr, "Alexander", "Meier") << person(nullptr, "Alex", "Maier") << false;
        // A full name that consists of the family name alone is enough, although the given name
        // has no counterpart.
        QTest::newRow("family name as full name") << person(nullptr, "Alexander", "Meier") << person("Meier") << true;
        QTest::newRow("umlaut written out") << person(nullptr, "Jan", "Müller") << person(nullptr, "Jan", "Mueller") << true;
        QTest::newRow("umlaut in full name") << person("Jan Müller") << person("JAN MUELLER") << true;
        QTest::newRow("no names") << Person() << Person() << false;
    }
    void testIsSamePerson()
    {
        compareBothOrders<Person>(MergeUtil::isSamePerson);
    }

    void testIsSameTrainNumber_data()
    {
        addTextColumns();
        textRow("ICE 123", "ice123", true);
        textRow("ICE 123", "ICE-123", true);
        // A number without a train type matches one with a type, but two different types do not
        // match, as "IC 123" shows below.
        textRow("123", "ICE 123", true);
        textRow("ICE 123", "ICE 123 Express", true);
        textRow("ICE 123", "ICE\u00A0123", true);
        textRow("ICE 123", "ICE 1234", false);
        textRow("ICE 123", "ICE 123-A", false);
        textRow("ICE 123", "IC 123", false);
        // The digits have to agree as a whole; being the tail of "123" is not enough.
        textRow("23", "ICE 123", false);
    }
    void testIsSameTrainNumber()
    {
        compareBothOrders<QString>(MergeUtil::isSameTrainNumber);
    }

    void testIsSameLine_data()
    {
        addTextColumns();
        textRow("RE 5 (28521)", "RE 5", true);
        // The number in brackets can stand for the line number: "RE 28521" matches through 28521,
        // not through 5.
        textRow("RE 28521", "RE 5 (28521)", true);
        textRow("RE 5 (28521)", "RE 5 (28521)", true);
        // "R" goes with "RE", whereas two specific types such as "RB" and "RE" exclude each other.
        textRow("R 5", "RE 5", true);
        textRow("RE 5 (28521)", "RE 5 (28522)", false);
        textRow("S 1", "S 2", false);
        textRow("RB 5", "RE 5", false);
        // Three digits in brackets do not count as a route number here, unlike the five digits of
        // 28521, so the text no longer matches the bare line.
        textRow("RE 5 (285)", "RE 5", false);
        // The whole text must have the form of a line name. A trailing line break or a missing
        // space already prevents the match.
        textRow("RE 5", "RE 5\n", false);
        textRow("RE5", "RE 5", false);
    }
    void testIsSameLine()
    {
        compareBothOrders<QString>(MergeUtil::isSameLine);
    }

    void testIsSameTrainTrip_data()
    {
        QTest::addColumn<TrainTrip>("lhs");
        QTest::addColumn<TrainTrip>("rhs");
        QTest::addColumn<bool>("same");
        const char *at10 = ", 'trainNumber': 'ICE 123', 'departureTime': '2024-03-10T10:00:00+01:00'";
        const auto arriving = [](const char *number, const char *arrival) {
            // The result is a QByteArray because trip() takes a plain char pointer. The temporary
            // lives until the end of the row's statement, by which time trip() has read it.
            return QStringLiteral(", 'trainNumber': '%1', 'departureTime': '2024-03-10T10:00:00+01:00', 'arrivalTime': '%2'")
                .arg(QLatin1String(number), QLatin1String(arrival))
                .toUtf8();
        };
        const auto arrivingAt = [](const QByteArray &extra, const char *station = "Hamburg Hbf") {
            return trip(extra.constData(), "Berlin Hbf", station);
        };
        QTest::newRow("same number") << trip(at10) << trip(at10) << true;
        // Without times the days are compared, and different days outweigh equal numbers and
        // stations.
        QTest::newRow("other departure days") << trip(", 'trainNumber': 'ICE 123', 'departureDay': '2024-03-10'")
                                              << trip(", 'trainNumber': 'ICE 123', 'departureDay': '2024-03-11'") << false;
        QTest::newRow("other departure times")
            << trip(at10) << trip(", 'trainNumber': 'ICE 123', 'departureTime': '2024-03-10T10:05:00+01:00'") << false;
        // A departure without an offset matches one with an offset when both read 10:00.
        QTest::newRow("floating and offset departure")
            << trip(at10) << trip(", 'trainNumber': 'ICE 123', 'departureTime': '2024-03-10T10:00:00'") << true;
        QTest::newRow("number with and without type, equal arrivals")
            << arrivingAt(arriving("ICE 123", "2024-03-10T12:00:00+01:00"))
            << arrivingAt(arriving("123", "2024-03-10T12:00:00+01:00")) << true;
        QTest::newRow("arrival on one side")
            << arrivingAt(arriving("ICE 123", "2024-03-10T12:00:00+01:00"))
            << trip(", 'trainNumber': '123', 'departureTime': '2024-03-10T10:00:00+01:00'") << true;
        // The limit is inclusive: 12:00:00 to 12:03:00 is 180 s and still the same trip, one
        // second more is not. The tolerance also needs equal arrival stations, as the row with the
        // other station shows.
        QTest::newRow("arrivals 180 s apart") << arrivingAt(arriving("ICE 123", "2024-03-10T12:00:00+01:00"))
                                              << arrivingAt(arriving("123", "2024-03-10T12:03:00+01:00")) << true;
        QTest::newRow("arrivals 181 s apart") << arrivingAt(arriving("ICE 123", "2024-03-10T12:00:00+01:00"))
                                              << arrivingAt(arriving("123", "2024-03-10T12:03:01+01:00")) << false;
        QTest::newRow("arrivals 180 s apart, other stations")
            << arrivingAt(arriving("ICE 123", "2024-03-10T12:00:00+01:00"))
            << arrivingAt(arriving("123", "2024-03-10T12:03:00+01:00"), "Hamburg Dammtor") << false;
        // With neither time nor day on either side the stations decide, so ICE 1 and ICE 2 match
        // here, while equal numbers do not help in the next row.
        QTest::newRow("no departure times, same stations, other numbers")
            << trip(", 'trainNumber': 'ICE 1'") << trip(", 'trainNumber': 'ICE 2'") << true;
        QTest::newRow("no departure times, other stations")
            << trip(", 'trainNumber': 'ICE 1'") << trip(", 'trainNumber': 'ICE 1'", "Berlin Südkreuz") << false;
        // One side has a time, the other only the day. The departure stations then need to agree
        // only loosely: "Berlin Hbf (tief)" passes, "Potsdam Hbf" does not.
        QTest::newRow("one departure time, same city")
            << trip(at10) << trip(", 'trainNumber': 'ICE 123', 'departureDay': '2024-03-10'", "Berlin Hbf (tief)") << true;
        QTest::newRow("one departure time, other city")
            << trip(at10) << trip(", 'trainNumber': 'ICE 123', 'departureDay': '2024-03-10'", "Potsdam Hbf") << false;
        QTest::newRow("one departure time, other number")
            << trip(at10) << trip(", 'trainNumber': 'ICE 125', 'departureDay': '2024-03-10'") << false;
        QTest::newRow("other train names")
            << trip(", 'trainNumber': 'ICE 123', 'trainName': 'Nord', 'departureTime': '2024-03-10T10:00:00+01:00'")
            << trip(", 'trainNumber': 'ICE 123', 'trainName': 'Sud', 'departureTime': '2024-03-10T10:00:00+01:00'") << false;
        QTest::newRow("train name on one side")
            << trip(", 'trainNumber': 'ICE 123', 'trainName': 'Nord', 'departureTime': '2024-03-10T10:00:00+01:00'") << trip(at10)
            << true;
        QTest::newRow("line and route") << trip(", 'trainNumber': 'RE 5 (28521)', 'departureTime': '2024-03-10T10:00:00+01:00'")
                                        << trip(", 'trainNumber': 'RE 5', 'departureTime': '2024-03-10T10:00:00+01:00'") << true;
        // A missing number is no contradiction; the stations take its place and have to agree.
        QTest::newRow("number missing, same stations")
            << trip(at10) << trip(", 'departureTime': '2024-03-10T10:00:00+01:00'") << true;
        QTest::newRow("number missing, other stations")
            << trip(at10) << trip(", 'departureTime': '2024-03-10T10:00:00+01:00'", "Berlin Hbf", "Hamburg-Harburg") << false;
    }
    void testIsSameTrainTrip()
    {
        QFETCH(TrainTrip, lhs);
        QFETCH(TrainTrip, rhs);
        QFETCH(bool, same);
        QCOMPARE(MergeUtil::isSameTrainTrip(lhs, rhs), same);
        QCOMPARE(MergeUtil::isSameTrainTrip(rhs, lhs), same);
        // The general entry point has to reach the same verdict as the comparison for trips.
        QCOMPARE(MergeUtil::isSame(lhs, rhs), same);
    }

    void testTrainTripTraces()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.comparator.debug=true"));
        Test::MessageCapture messages;
        // The traces logged since the last call, each cut to its expected lead where it has it.
        const auto traces = [&messages](const QStringList &leads) {
            // The number of texts collected so far is the index of the expected lead. Past the end
            // value() gives an empty string, so a surplus trace normally keeps its full text and
            // the list comparison fails.
            QStringList texts;
            for (const auto &message : messages.messages()) {
                const QString &lead = leads.value(texts.size());
                texts.push_back(message.text.startsWith(lead + QLatin1Char(' ')) ? lead : message.text);
            }
            // Clearing here keeps the next call to its own traces, and it is also what lets the
            // isEmpty() check at the end start from nothing.
            messages.clear();
            return texts;
        };

        MergeUtil::isSameTrainTrip(trip(""), trip(""));
        const QStringList unbound { QStringLiteral("unbound trip") };
        QCOMPARE(traces(unbound), unbound);

        const char *timed = ", 'trainNumber': 'ICE 123', 'departureTime': '2024-03-10T10:00:00+01:00', "
                            "'arrivalTime': '2024-03-10T12:00:00+01:00'";
        const char *later = ", 'trainNumber': 'ICE 123', 'departureTime': '2024-03-10T10:00:00+01:00', "
                            "'arrivalTime': '2024-03-10T12:01:00+01:00'";
        // The arrivals are one minute apart, so the comparison gets past both times and on to the
        // train numbers.
        MergeUtil::isSameTrainTrip(trip(timed), trip(later));
        const QStringList compared { QStringLiteral("departure time"), QStringLiteral("arrival time"), QStringLiteral("left:"),
            QStringLiteral("right:"), QStringLiteral("same line:") };
        QCOMPARE(traces(compared), compared);

        // With a number on one side only, the trace ends at the missing number and no arrival time
        // is reported.
        MergeUtil::isSameTrainTrip(trip(", 'departureTime': '2024-03-10T10:00:00+01:00'"), trip(timed));
        const QStringList unnumbered { QStringLiteral("departure time"), QStringLiteral("missing train number") };
        QCOMPARE(traces(unnumbered), unnumbered);

        // Off unless logging rules enable them.
        QLoggingCategory::setFilterRules(QString());
        MergeUtil::isSameTrainTrip(trip(timed), trip(later));
        QVERIFY(messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(MergeUtilIdentityTest)

#include "mergeutilidentitytest.moc"
