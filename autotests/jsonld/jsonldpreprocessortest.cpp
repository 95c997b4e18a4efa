/*
 * Tests the normalization of JSON-LD input, two small helpers it is built with, and the
 * table-driven engine that renames types and properties and runs filters. Most cases are
 * data-driven: a _data() function fills a table and the function of the same name runs once per
 * row. The normalize() rows come from a JSON file in the test data directory, the others are
 * written inline. Two further tests feed normalize() large generated input and check the size of
 * the result, and the engine test builds its own small tables so that the outcome depends on
 * nothing else.
 */
#include "jsonld/jsonldfilterengine_p.h"
#include "jsonld/jsonldpreprocessor_p.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Trivaro;

// Parses an inline fixture. A syntax error ends the whole run through qFatal(), because the empty
// object it would otherwise give could match an equally broken expectation.
static QJsonObject parseObject(const char *json)
{
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        qFatal("bad fixture: %s", qPrintable(error.errorString()));
    }
    return doc.object();
}

class JsonLdPreprocessorTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testNormalize_data()
    {
        QTest::addColumn<QJsonObject>("input");
        QTest::addColumn<QJsonArray>("expected");
        // One case per entry: "name", the "input" object and the "expected" result array.
        QFile file(QStringLiteral(TRIVARO_TEST_DATA_DIR "/jsonld/preprocessor-cases.json"));
        QVERIFY(file.open(QFile::ReadOnly));
        const auto cases = QJsonDocument::fromJson(file.readAll()).array();
        // Also catches a file with a syntax error: fromJson() then gives a null document, whose
        // array() is empty, and the test would otherwise have no rows from it.
        QVERIFY(!cases.isEmpty());
        for (const auto &c : cases) {
            const auto obj = c.toObject();
            QTest::newRow(obj.value(QLatin1String("name")).toString().toUtf8().constData())
                << obj.value(QLatin1String("input")).toObject() << obj.value(QLatin1String("expected")).toArray();
        }
    }

    void testNormalize()
    {
        QFETCH(QJsonObject, input);
        QFETCH(QJsonArray, expected);
        const auto result = JsonLdPreprocessor::normalize(input);
        // Prints the complete result as JSON before the comparison fails, so that it can be held
        // against the "expected" array of the case.
        if (result != expected) {
            qWarning().noquote() << QJsonDocument(result).toJson(QJsonDocument::Compact);
        }
        QCOMPARE(result, expected);
    }

    // Each copy must not carry the whole array along.
    void testLargeFanOut()
    {
        // One reservation for 20000 flights has to become 20000 reservations with one flight each.
        // The last one must carry flight number 19999, which shows that the order is kept.
        constexpr int count = 20000;
        QJsonArray flights;
        for (int i = 0; i < count; ++i) {
            flights.push_back(QJsonObject{{QStringLiteral("@type"), QStringLiteral("Flight")}, {QStringLiteral("flightNumber"), QString::number(i)}});
        }
        const QJsonObject res{{QStringLiteral("@type"), QStringLiteral("FlightReservation")}, {QStringLiteral("reservationFor"), flights}};
        const auto result = JsonLdPreprocessor::normalize(res);
        QCOMPARE(result.size(), count);
        QCOMPARE(result.last().toObject().value(QLatin1String("reservationFor")).toObject().value(QLatin1String("flightNumber")).toString(),
                 QString::number(count - 1));
        // The list must be replaced by its single element, not by an array of length one.
        QVERIFY(result.first().toObject().value(QLatin1String("reservationFor")).isObject());
    }

    // A long type list times a long "reservationFor" list must not multiply: only the first
    // types count.
    void testLongTypeList()
    {
        QJsonArray types;
        for (int i = 0; i < 1000; ++i) {
            types.push_back(QStringLiteral("FlightReservation"));
        }
        // The parentheses copy the inner array. With braces, it could end up as the only element
        // of another array.
        const QJsonArray flights(QJsonArray{QJsonObject{{QStringLiteral("@type"), QStringLiteral("Flight")}},
                                            QJsonObject{{QStringLiteral("@type"), QStringLiteral("Flight")}}});
        const QJsonObject res{{QStringLiteral("@type"), types}, {QStringLiteral("reservationFor"), flights}};
        // 1000 types times 2 flights would give 2000 results. Only 16 types are taken, so 16 * 2 =
        // 32 remain.
        QCOMPARE(JsonLdPreprocessor::normalize(res).size(), 16 * 2);
    }

    // A property moves only if the source exists and the target does not. A null counts as an
    // existing value and moves too, and when both names are present the object stays as it is,
    // source included.
    void testMoveProperty_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("moved") << QByteArray(R"({"a": 1})") << QByteArray(R"({"b": 1})");
        QTest::newRow("null moved") << QByteArray(R"({"a": null})") << QByteArray(R"({"b": null})");
        QTest::newRow("target present") << QByteArray(R"({"a": 1, "b": 2})") << QByteArray(R"({"a": 1, "b": 2})");
        QTest::newRow("source missing") << QByteArray(R"({"c": 1})") << QByteArray(R"({"c": 1})");
    }
    void testMoveProperty()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        auto obj = parseObject(input.constData());
        JsonLd::moveProperty(obj, "a", "b");
        QCOMPARE(obj, parseObject(expected.constData()));
    }

    // Only the exact http and https schema.org prefixes are cut off. Another vocabulary or another
    // spelling of the scheme leaves the name whole, and a type that is missing or no string gives
    // a null string.
    void testBareTypeName_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray(R"({"@type": "Flight"})") << QStringLiteral("Flight");
        QTest::newRow("prefixed") << QByteArray("{\"@type\": \"http://schema.org/Flight\"}") << QStringLiteral("Flight");
        QTest::newRow("https") << QByteArray("{\"@type\": \"https://schema.org/Flight\"}") << QStringLiteral("Flight");
        QTest::newRow("other vocabulary") << QByteArray("{\"@type\": \"https://example.org/Flight\"}") << QStringLiteral("https://example.org/Flight");
        QTest::newRow("case-sensitive prefix") << QByteArray("{\"@type\": \"HTTP://schema.org/Flight\"}") << QStringLiteral("HTTP://schema.org/Flight");
        QTest::newRow("not a string") << QByteArray(R"({"@type": ["Flight"]})") << QString();
        QTest::newRow("missing") << QByteArray(R"({})") << QString();
    }
    void testBareTypeName()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, expected);
        QCOMPARE(JsonLd::bareTypeName(parseObject(input.constData())), expected);
    }

    void testEngineTables()
    {
        static constexpr JsonLdFilterEngine::TypeMapping types[] = {{"A", "B"}};
        static constexpr JsonLdFilterEngine::PropertyMapping properties[] = {
            {"A", "x", "y"}, {"B", "one", "two"}, {"B", "two", "three"}, {"C", "x", "z"}};
        // Records whether "three" exists at the moment the filter runs, which makes the order of
        // renames and filters visible in the result.
        static constexpr JsonLdFilterEngine::TypeFilter filters[] = {
            {"B", [](QJsonObject &obj) { obj.insert(QStringLiteral("seen"), obj.contains(QLatin1String("three"))); }}};
        // The two "B" rows share a first column, so the table is ascending but not strictly so.
        // Several renames for one type need this weaker order.
        static_assert(Internal::isSortedByFirstColumn(properties, Internal::Order::Ascending));
        static_assert(!Internal::isSortedByFirstColumn(properties, Internal::Order::StrictlyAscending));

        // "A" becomes "B" first, so the "A" row for "x" no longer applies and "x" stays. "one"
        // becomes "two" and then "three", after which the filter sets "seen" to true. The child
        // matches the "C" row on its own.
        auto obj = parseObject(R"({"@type": "A", "one": 1, "x": 2, "child": {"@type": "C", "x": 3}})");
        JsonLdFilterEngine empty;
        auto unchanged = obj;
        QVERIFY(!empty.filterRecursive(unchanged));
        QCOMPARE(unchanged, obj);

        JsonLdFilterEngine engine;
        engine.setTypeMappings(types);
        engine.setPropertyMappings(properties);
        engine.setTypeFilters(filters);
        // Neither "D" nor "E" is in a table, so the walk through the child and the list must
        // report no change.
        auto untouched = parseObject(R"({"@type": "D", "child": {"@type": "E", "x": 1}, "list": [{"@type": "E"}]})");
        const auto original = untouched;
        QVERIFY(!engine.filterRecursive(untouched));
        QCOMPARE(untouched, original);
        QVERIFY(engine.filterRecursive(obj));
        // Renames use the mapped type, in table order, so "one" travels on to "three".
        QCOMPARE(obj, parseObject(R"({"@type": "B", "three": 1, "x": 2, "seen": true, "child": {"@type": "C", "z": 3}})"));

        // A change deep in an array reaches the top; a filter that leaves its object alone changes nothing.
        auto nested = parseObject(R"({"@type": "D", "list": [{"@type": "E"}, [{"@type": "A"}]]})");
        // The "A" object sits two arrays deep and has no "three", hence "seen" is false here.
        QVERIFY(engine.filterRecursive(nested));
        QCOMPARE(nested, parseObject(R"({"@type": "D", "list": [{"@type": "E"}, [{"@type": "B", "seen": false}]]})"));
        // This filter runs on the child but only reads from it, so the return value has to tell a
        // real change from a filter merely having been called.
        static constexpr JsonLdFilterEngine::TypeFilter readingFilters[] = {{"E", [](QJsonObject &obj) { obj.value(QLatin1String("x")); }}};
        JsonLdFilterEngine reading;
        reading.setTypeFilters(readingFilters);
        auto read = parseObject(R"({"@type": "D", "child": {"@type": "E", "x": 1}})");
        QVERIFY(!reading.filterRecursive(read));
    }
};

QTEST_GUILESS_MAIN(JsonLdPreprocessorTest)

#include "jsonldpreprocessortest.moc"
