/*
 * Converts fixture archives with unarchiveKeyedArchive() and compares the JSON that results, then
 * feeds plain JSON values to collectTypedObjects(). The conversion tests open a fixture through
 * readerOf(), announce the debug messages they expect and only then convert, because
 * QTest::ignoreMessage() acts on messages that come after it. Cyclic, deep, heavily shared and
 * damaged archives check that conversion ends with a bounded result in which null stands for what
 * was not converted.
 */
#include "plist/keyedarchive_p.h"
#include "plist/plistreader_p.h"

#include "support/damageddata.h"
#include "support/debuglogging.h"
#include "support/jsonfixture.h"
#include "support/testdata.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace Trivaro;

// Stops the whole run for a fixture that is not a binary property list. An empty reader converts
// to null, which is also the result that the "not a keyed archive" row expects, so a broken
// fixture could otherwise pass unnoticed.
static PListReader readerOf(const char *fixture)
{
    const PListReader reader(Test::testData((QByteArray("plist/") + fixture).constData()));
    if (reader.isEmpty()) {
        qFatal("not a binary property list: %s", fixture);
    }
    return reader;
}

// The number of values equal to @p leaf in @p value.
static int countLeaves(const QJsonValue &value, const QJsonValue &leaf)
{
    // The comparison comes before the descent, so an array can itself be the leaf:
    // testWideSharedObject() counts empty arrays this way. An equal value counts once and is not
    // searched further.
    if (value == leaf) {
        return 1;
    }
    int count = 0;
    // toArray() gives an empty array for anything that is not one, so scalars and objects end the
    // recursion with 0. Leaves inside objects are therefore not counted.
    for (const auto &element : value.toArray()) {
        count += countLeaves(element, leaf);
    }
    return count;
}

class KeyedArchiveTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testConversion_data()
    {
        QTest::addColumn<QByteArray>("fixture");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("messages");

        // The expected text lists members in key order, as QJsonObject keeps them sorted. "@type"
        // comes first because '@' sorts before the lowercase letters.
        QTest::newRow("typed dictionaries") << QByteArray("reservation-archive.plist")
            << QByteArray("{\"@type\":\"FlightReservation\",\"reservationFor\":{\"@type\":\"Flight\",\"airline\":{\"@type\":\"Airline\","
                          "\"iataCode\":\"LH\"},\"arrivalAirport\":{\"@type\":\"Airport\",\"iataCode\":\"MUC\"},\"departureAirport\":"
                          "{\"@type\":\"Airport\",\"iataCode\":\"TXL\"},\"departureTime\":\"2024-03-02T08:30:00+01:00\",\"flightNumber\":"
                          "\"1234\"},\"reservationNumber\":\"XKCD42\",\"underName\":{\"@type\":\"Person\",\"name\":\"Erika Mustermann\"}}")
            << QStringList();
        QTest::newRow("array and number") << QByteArray("untyped-archive.plist")
                                          << QByteArray("{\"count\":2,\"legs\":[\"TXL\",\"MUC\"],\"title\":\"Trip to Munich\"}") << QStringList();
        QTest::newRow("mutable classes fall back") << QByteArray("nested-typed-archive.plist")
            << QByteArray("{\"items\":[{\"@type\":\"Event\",\"name\":\"Concert\"},{\"@type\":\"LodgingReservation\",\"reservationFor\":"
                          "{\"@type\":\"LodgingBusiness\",\"name\":\"Hotel Seeblick\"}}],\"meta\":{\"source\":\"app\",\"version\":2}}")
            << QStringList();
        // Eight-byte integers keep their 64 bits; wider ones are not read.
        QTest::newRow("unsupported values") << QByteArray("scalars-archive.plist")
            << QByteArray("{\"@type\":\"Thing\",\"big\":1099511627776,\"date\":null,\"flag\":null,\"huge\":0,\"link\":null,"
                          "\"negative\":-7,\"real\":null,\"small\":7}")
            << QStringList { QStringLiteral("unhandled class 6"), QStringLiteral("unhandled class 7"), QStringLiteral("unhandled class 1"),
                             QStringLiteral("oversized int not supported"), QStringLiteral("unhandled dict object") };
        // The reference back to the object being converted becomes null, while the members beside
        // it are kept.
        QTest::newRow("cycle") << QByteArray("cyclic-archive.plist") << QByteArray("{\"name\":\"loop\",\"self\":null}")
                               << QStringList { QStringLiteral("keyed archive reference too deep or cyclic") };
        QTest::newRow("reference beyond the objects") << QByteArray("dangling-uid-archive.plist")
                                                      << QByteArray("{\"name\":\"lost\",\"target\":null}")
                                                      << QStringList { QStringLiteral("keyed archive reference beyond its objects 999") };
        QTest::newRow("array root") << QByteArray("array-root-archive.plist") << QByteArray("[{\"@type\":\"Event\",\"name\":\"Concert\"}]")
                                    << QStringList();
        // A readable property list without the archive structure gives null, so this row differs
        // from testEmptyReader(), where there is nothing to read.
        QTest::newRow("not a keyed archive") << QByteArray("plain-dictionary.plist") << QByteArray("null")
                                             << QStringList { QStringLiteral("not NSKeyedArchiver data \"\"") };
    }
    void testConversion()
    {
        QFETCH(QByteArray, fixture);
        QFETCH(QStringList, messages);
        const auto reader = readerOf(fixture.constData());
        const Test::DebugLogging debug;
        // An announced message that never arrives fails the test, so the list also proves that
        // these messages are logged. The pattern is anchored at its start alone, which lets a
        // message go on after the listed text, and escaping makes its characters literal.
        for (const auto &message : messages) {
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(message)));
        }
        QTEST(Test::compactJson(unarchiveKeyedArchive(reader)), "json");
    }

    void testEmptyReader()
    {
        // The second reader gets the right magic but only 25 bytes, too few for an 8-byte header
        // and a 32-byte trailer.
        QVERIFY(unarchiveKeyedArchive(PListReader()).isNull());
        QVERIFY(unarchiveKeyedArchive(PListReader(QByteArray("bplist00 but nothing more"))).isNull());
    }

    void testDepthLimit()
    {
        // 80 dictionaries, each the "next" of the one before.
        const auto reader = readerOf("deep-archive.plist");
        const Test::DebugLogging debug;
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^keyed archive reference too deep or cyclic")));
        QJsonValue level = unarchiveKeyedArchive(reader);
        int depth = 0;
        // Walks down the chain, counting one object per level. Of the 80 dictionaries 64 are
        // converted, and the "next" of the last one is null. A missing member would be undefined
        // instead, so isNull() below also proves that the key was kept.
        while (level.isObject()) {
            ++depth;
            level = level.toObject().value(QLatin1String("next"));
        }
        QCOMPARE(depth, 64);
        QVERIFY(level.isNull());
    }

    void testSharedObjectsBounded()
    {
        // Twenty levels that each hold the level below twice: a million leaves if expanded.
        const auto reader = readerOf("shared-archive.plist");
        const Test::DebugLogging debug;
        QTest::ignoreMessage(QtDebugMsg, "keyed archive too large, conversion stopped");
        const QJsonValue result = unarchiveKeyedArchive(reader);
        QVERIFY(result.isArray());
        const int leaves = countLeaves(result, QStringLiteral("leaf"));
        // Full expansion would give 2^20 = 1,048,576 leaves. The lower bound shows that shared
        // objects are still repeated in the result, the upper one that conversion stops long
        // before the end. The exact limit may move between the two without breaking the test.
        QVERIFY(leaves > 10'000);
        QVERIFY(leaves < 100'000);
    }

    void testRepeatedTextBounded()
    {
        // 20,000 elements that all name one string of 20,000 characters: the text limit is met
        // after 500 of them, and the others are not decoded.
        const auto reader = readerOf("repeated-text-archive.plist");
        const Test::DebugLogging debug;
        QTest::ignoreMessage(QtDebugMsg, "keyed archive too large, conversion stopped");
        const QJsonValue result = unarchiveKeyedArchive(reader);
        // The array keeps its length when the limit is met: 500 strings of 20,000 characters make
        // 10,000,000 characters, and the other 19,500 places hold null.
        QCOMPARE(result.toArray().size(), 20'000);
        QCOMPARE(countLeaves(result, QString(20'000, QLatin1Char('x'))), 500);
        QCOMPARE(countLeaves(result, QJsonValue::Null), 19'500);
    }

    void testWideSharedObject()
    {
        // One archived array with 2,000 further keys, named from 2,000 places.
        const QJsonValue result = unarchiveKeyedArchive(readerOf("wide-shared-archive.plist"));
        QCOMPARE(result.toArray().size(), 2'000);
        // Going through 2,000 keys again for each of 2,000 places would take four million steps.
        // The result has to hold the same empty array in every place, with none of them replaced
        // by null.
        QCOMPARE(countLeaves(result, QJsonArray()), 2'000);
    }

    void testDamagedArchive()
    {
        Test::forEachDamagedCopy(Test::testData("plist/reservation-archive.plist"), [](const QByteArray &data) {
            const PListReader reader(data);
            // Reads the objects one by one first, which also reaches those that the conversion
            // does not get to from the root.
            for (quint64 i = 0; i < reader.objectCount(); ++i) {
                (void)reader.object(i);
            }
            const QJsonValue result = unarchiveKeyedArchive(reader);
            // Damage may change the result in many ways, so it is enough that conversion returns a
            // defined value. A failing QVERIFY returns from the lambda, not from the test
            // function.
            QVERIFY(!result.isUndefined());
        });
    }

    void testCollectTypedObjects_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QJsonArray>("typed");

        // A typed object is taken whole: the airport stays inside its flight and is not listed a
        // second time.
        QTest::newRow("typed object, not searched") << Test::json("{'@type': 'Flight', 'airport': {'@type': 'Airport'}}")
                                                    << Test::jsonArray("[{'@type': 'Flight', 'airport': {'@type': 'Airport'}}]");
        // The members were written as b, a, c but are visited in sorted order, so both objects
        // under "a" precede the one under "b". The number under "c" adds nothing.
        QTest::newRow("members in key order") << Test::json("{'b': {'@type': 'B'}, 'a': [{'@type': 'A1'}, {'@type': 'A2'}], 'c': 1}")
                                              << Test::jsonArray("[{'@type': 'A1'}, {'@type': 'A2'}, {'@type': 'B'}]");
        QTest::newRow("below untyped objects") << Test::json("{'outer': {'inner': {'@type': 'X', 'n': 1}}}")
                                               << Test::jsonArray("[{'@type': 'X', 'n': 1}]");
        QTest::newRow("arrays of arrays") << Test::json("[[{'@type': 'A'}], [[{'@type': 'B'}]], 'text', {'@type': 'C'}]")
                                          << Test::jsonArray("[{'@type': 'A'}, {'@type': 'B'}, {'@type': 'C'}]");
        // The key "type" without '@' does not make an object typed.
        QTest::newRow("nothing typed") << Test::json("{'a': {'b': [1, {'type': 'x'}]}}") << QJsonArray();
        QTest::newRow("scalar") << QJsonValue(42) << QJsonArray();
    }
    void testCollectTypedObjects()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QJsonArray, typed);
        // Appended after what the array holds.
        QJsonArray result { QStringLiteral("before") };
        collectTypedObjects(value, result);
        // The expected list gets the same first element, so a collector that cleared or replaced
        // the array would fail here.
        typed.prepend(QStringLiteral("before"));
        QCOMPARE(Test::compactJson(result), Test::compactJson(typed));
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(KeyedArchiveTest)

#include "keyedarchivetest.moc"
