/*
 * Checks how a result held as JSON-LD objects, as typed values or as both converts between the two
 * forms, and how appending merges them. The helpers build values from flight numbers and turn
 * either form back into a list of numbers, so that expectations are plain string lists. Objects of
 * an unknown type exist in the JSON form alone, which makes the two forms differ in length and
 * shows which one a result holds. The append test therefore reads the size first and converts
 * afterwards.
 */
#include "engine/extractorresult.h"

#include "datatypes/flight.h"
#include "support/jsonfixture.h"
#include "support/sharing.h"

#include <QTest>

using namespace Trivaro;

// addColumn<ExtractorResult>() and QFETCH below need the type to be known to the meta-type system.
Q_DECLARE_METATYPE(Trivaro::ExtractorResult)

static QVector<QVariant> flights(std::initializer_list<const char *> numbers)
{
    QVector<QVariant> values;
    for (const auto number : numbers) {
        Flight flight;
        flight.setFlightNumber(QString::fromUtf8(number));
        values.push_back(QVariant::fromValue(flight));
    }
    return values;
}

// A result holding both forms of the given flights.
static ExtractorResult bothForms(std::initializer_list<const char *> numbers)
{
    ExtractorResult result(flights(numbers));
    // The returned array is dropped: the call is made so that the result derives its JSON form and
    // keeps it beside the values.
    result.jsonLdResult();
    return result;
}

static QStringList flightNumbers(const QVector<QVariant> &values)
{
    QStringList numbers;
    for (const auto &value : values) {
        numbers.push_back(value.value<Flight>().flightNumber());
    }
    return numbers;
}

static QStringList flightNumbers(const QJsonArray &array)
{
    QStringList numbers;
    for (const auto &value : array) {
        // An object without a flight number yields an empty entry, so an unknown type stays
        // visible: unknown followed by J reads as ",J".
        numbers.push_back(value.toObject().value(QLatin1String("flightNumber")).toString());
    }
    return numbers;
}

class ExtractorResultTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testConversion()
    {
        const ExtractorResult fromJson(Test::jsonArray("[{'@type':'Flight','flightNumber':'1'},{'@type':'NoSuchType'}]"));
        QCOMPARE(fromJson.size(), 2);
        const auto values = fromJson.result();
        QCOMPARE(flightNumbers(values), QStringList { QStringLiteral("1") });
        // The derived form is kept: a second request hands out the same values.
        QVERIFY(Test::sharesData(values.first().value<Flight>(), fromJson.result().first().value<Flight>()));
        // Deriving the values leaves the JSON form as it was, unknown object included: two
        // objects, one value.
        QCOMPARE(fromJson.jsonLdResult().size(), 2);

        const ExtractorResult fromValues(flights({ "2", "3" }));
        const auto json = fromValues.jsonLdResult();
        QCOMPARE(flightNumbers(json), (QStringList { QStringLiteral("2"), QStringLiteral("3") }));
        QCOMPARE(json.first().toObject().value(QLatin1String("@context")).toString(), QStringLiteral("http://schema.org"));

        QVERIFY(ExtractorResult().isEmpty());
        QCOMPARE(ExtractorResult().size(), 0);
        QVERIFY(!fromValues.isEmpty());
    }

    void testAppend_data()
    {
        QTest::addColumn<ExtractorResult>("receiver");
        QTest::addColumn<ExtractorResult>("other");
        // size() before anything converts: it shows which forms the append filled.
        QTest::addColumn<int>("size");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("json");

        const auto unknownAndFlight = Test::jsonArray("[{'@type':'NoSuchType'},{'@type':'Flight','flightNumber':'J'}]");
        // Empty parts are kept because they stand for unknown objects: ",J" must give two entries,
        // not one.
        const auto list = [](const char *text) { return QString::fromUtf8(text).split(QLatin1Char(','), Qt::KeepEmptyParts); };

        QTest::newRow("empty other") << ExtractorResult(flights({ "A" })) << ExtractorResult() << 1 << list("A") << list("A");
        QTest::newRow("empty receiver takes both forms")
            << ExtractorResult() << bothForms({ "A", "B" }) << 2 << list("A,B") << list("A,B");
        QTest::newRow("empty receiver takes JSON")
            << ExtractorResult() << ExtractorResult(unknownAndFlight) << 2 << list("J") << list(",J");
        QTest::newRow("values grow by values")
            << ExtractorResult(flights({ "A" })) << ExtractorResult(flights({ "B" })) << 2 << list("A,B") << list("A,B");
        // The JSON form is never created, so the unknown object is gone for good.
        QTest::newRow("values grow by converted JSON")
            << ExtractorResult(flights({ "A" })) << ExtractorResult(unknownAndFlight) << 2 << list("A,J") << list("A,J");
        // Two objects plus one converted value make 3; the unknown object yields no value, so the
        // values are just J and B.
        QTest::newRow("JSON grows by converted values")
            << ExtractorResult(unknownAndFlight) << ExtractorResult(flights({ "B" })) << 3 << list("J,B") << list(",J,B");
        // The forms end up with different lengths, two values and three objects. The expected 3
        // shows that size() goes by the JSON form when both exist.
        QTest::newRow("both forms grow in step")
            << bothForms({ "A" }) << ExtractorResult(unknownAndFlight) << 3 << list("A,J") << list("A,,J");
    }
    void testAppend()
    {
        QFETCH(ExtractorResult, receiver);
        QFETCH(ExtractorResult, other);
        QFETCH(int, size);

        // QFETCH made local copies, so moving from other leaves the row's own data alone.
        receiver.append(std::move(other));
        QCOMPARE(receiver.size(), size);
        QTEST(flightNumbers(receiver.jsonLdResult()), "json");
        QTEST(flightNumbers(receiver.result()), "values");
    }
};

QTEST_GUILESS_MAIN(ExtractorResultTest)

#include "extractorresulttest.moc"
