/*
 * Tests how JSON-LD objects are read into the value classes, from type names down to single
 * property values. Most tests pass a short JSON text through read(), which returns the first value
 * of the document as a QVariant, and then look at one property of it. Date and time cases go
 * through departureTimeFrom(), which puts a value into a flight and returns what the reader made
 * of it. Where Qt has an ISO 8601 parser of its own, its answer is the expected result, so those
 * tables hold only inputs. Tests that look at log output switch the debug category on, and
 * cleanup() resets it after them.
 */
#include "support/jsonfixture.h"
#include "support/messagecapture.h"

#include "datatypes/flight.h"
#include "datatypes/geocoordinates.h"
#include "datatypes/person.h"
#include "datatypes/place.h"
#include "datatypes/reservation.h"
#include "jsonld/jsonlddocument.h"
#include "jsonld/jsonlddocument_p.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>
#include <QUrl>

#include <climits>
#include <cmath>
#include <limits>

using namespace Trivaro;
using Test::compactJson;
using Test::json;
using Test::jsonArray;
using Test::jsonObject;

// The fixtures quote JSON strings with single quotes to stay readable inside C++ literals. Input
// that cannot be read gives an invalid QVariant.
static QVariant read(const char *text)
{
    return JsonLdDocument::fromJsonSingular(jsonObject(text));
}

// The departure time of a flight read from the JSON value @p value.
static QDateTime departureTimeFrom(const QByteArray &value)
{
    // The value is inserted as it is, so a caller passes text with its quotes, and can equally
    // pass a number or a whole object. If the flight could not be read, value<Flight>() gives a
    // default one.
    const QByteArray text = "{'@type': 'Flight', 'departureTime': " + value + "}";
    return read(text.constData()).value<Flight>().departureTime();
}

class JsonLdReaderTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test function and each data row, even when a failed check returned early, so
    // debug rules set by one test do not leak into the next.
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    void testTypeNames_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("typeName");
        QTest::newRow("bare") << QByteArray("{'@type': 'Flight', 'flightNumber': 'LH 400'}") << QStringLiteral("Trivaro::Flight");
        QTest::newRow("schema.org prefix") << QByteArray("{'@type': 'http://schema.org/Flight', 'flightNumber': 'LH 400'}")
                                           << QStringLiteral("Trivaro::Flight");
        QTest::newRow("https prefix") << QByteArray("{'@type': 'https://schema.org/Flight', 'flightNumber': 'LH 400'}")
                                      << QStringLiteral("Trivaro::Flight");
        QTest::newRow("other prefix") << QByteArray("{'@type': 'https://example.org/Flight', 'flightNumber': 'LH 400'}")
                                      << QString();
        // The base class is no readable type by itself, only concrete reservations are.
        QTest::newRow("base reservation") << QByteArray("{'@type': 'Reservation', 'reservationNumber': 'X'}") << QString();
        QTest::newRow("type not a string") << QByteArray("{'@type': 5, 'flightNumber': 'LH 400'}") << QString();
        QTest::newRow("no type") << QByteArray("{'flightNumber': 'LH 400'}") << QString();
        QTest::newRow("empty object") << QByteArray("{}") << QString();
    }
    void testTypeNames()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, typeName);
        const QVariant value = read(input.constData());
        // An invalid QVariant has a null type name, which becomes an empty string here and matches
        // the rows that expect no value.
        QCOMPARE(QString::fromLatin1(value.typeName()), typeName);
    }

    void testFromJson()
    {
        // Unknown types and non-objects yield nothing; the rest keeps its order.
        const auto values = JsonLdDocument::fromJson(jsonArray("[{'@type': 'Reservation'}, 5, {'@type': 'FlightReservation', "
                                                               "'reservationNumber': 'A'}, {'@type': 'Person', 'name': 'B'}]"));
        QCOMPARE(values.size(), 2);
        QCOMPARE(values[0].value<FlightReservation>().reservationNumber(), QStringLiteral("A"));
        QCOMPARE(values[1].value<Person>().name(), QStringLiteral("B"));

        // A type list gives one value for each type name it holds, and each is read from the same
        // properties. The 3 is no name and is skipped, so three entries give two values.
        const auto typeList = JsonLdDocument::fromJson(
            jsonObject("{'@type': ['FlightReservation', 3, 'TrainReservation'], 'reservationNumber': 'X'}"));
        QCOMPARE(typeList.size(), 2);
        QCOMPARE(typeList[0].userType(), qMetaTypeId<FlightReservation>());
        QCOMPARE(typeList[1].value<TrainReservation>().reservationNumber(), QStringLiteral("X"));

        // The members of "@graph" are read like the elements of an array: the unknown one is
        // dropped and the other two keep their order.
        const auto graph = JsonLdDocument::fromJson(
            jsonObject("{'@graph': [{'@type': 'Person', 'name': 'A'}, {'@type': 'Unknown'}, {'@type': 'Person', 'name': 'B'}]}"));
        QCOMPARE(graph.size(), 2);
        QCOMPARE(graph[1].value<Person>().name(), QStringLiteral("B"));

        QVERIFY(JsonLdDocument::fromJson(QJsonArray()).isEmpty());
    }

    void testFromJsonSingular()
    {
        // Of several readable objects only the first is returned.
        const QVariant first = read("{'@graph': [{'@type': 'Person', 'name': 'A'}, {'@type': 'Person', 'name': 'B'}]}");
        QCOMPARE(first.value<Person>().name(), QStringLiteral("A"));
        QVERIFY(!read("{'@graph': []}").isValid());
        // The first object decides, even when a later one would be readable.
        QVERIFY(!read("{'@graph': [{'@type': 'Unknown'}, {'@type': 'Person', 'name': 'B'}]}").isValid());
        // An object without data is still a value.
        QCOMPARE(read("{'@type': 'Person'}").userType(), qMetaTypeId<Person>());
    }

    void testTypedDateTimeAtTopLevel()
    {
        // A typed date is no value class, yet it is accepted as a value of its own and comes back
        // as a plain QDateTime.
        const QVariant value = JsonLdDocument::valueFromJsonObject(
            jsonObject("{'@type': 'QDateTime', '@value': '2024-03-01T10:00:00', 'timezone': 'Europe/Berlin'}"));
        QCOMPARE(value.userType(), int(QMetaType::QDateTime));
        QCOMPARE(value.toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 0), QTimeZone("Europe/Berlin")));
        // QDateTime compares points in time, so the same moment in another zone would pass the
        // check above. The zone is therefore compared by its id.
        QCOMPARE(value.toDateTime().timeZone().id(), QByteArray("Europe/Berlin"));
    }

    void testConversions_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("expected");

        // The %1 stands for the raw JSON value, so each row decides by its own quotes whether it
        // tests a text or a number.
        const char *food = "{'@type': 'FoodEstablishmentReservation', 'partySize': %1}";
        const auto row
            = [](const char *name, const char *pattern, const char *value, const char *property, const QVariant &expected) {
                  QTest::newRow(name) << QString::fromLatin1(pattern).arg(QLatin1String(value)).toUtf8() << QByteArray(property)
                                      << expected;
              };
        row("int from number", food, "4", "partySize", 4);
        row("int from numeric text", food, "'4'", "partySize", 4);
        row("int from a word", food, "'four'", "partySize", 0);
        // Fractions are rounded, not cut off: 4.6 gives 5.
        row("int from a fraction", food, "4.6", "partySize", 5);
        // A number too large for an int stops at the largest one instead of wrapping around.
        row("int beyond 32 bits", food, "1e12", "partySize", INT_MAX);
        row("int from boolean", food, "true", "partySize", 0);

        const char *place = "{'@type': 'Place', 'telephone': %1}";
        row("text from integral number", place, "12.0", "telephone", QStringLiteral("12"));
        row("text from fraction", place, "0.1", "telephone", QStringLiteral("0.1"));
        row("text from negative number", place, "-3", "telephone", QStringLiteral("-3"));
        // Fractions are written with six significant digits, so 1234567.5 becomes 1.23457e+06.
        // Integral numbers keep all their digits, as the row below shows for one with 13 digits,
        // which is what a telephone number needs.
        row("text from large fraction", place, "1234567.5", "telephone", QStringLiteral("1.23457e+06"));
        row("text from number beyond 32 bits", place, "4930123456789", "telephone", QStringLiteral("4930123456789"));
        row("text from text", place, "'+49 30 1234'", "telephone", QStringLiteral("+49 30 1234"));
        // An empty text stays empty and does not become null, while a boolean or an object gives a
        // null string. The last check in testConversions() tells the two apart.
        row("empty text", place, "''", "telephone", QStringLiteral(""));
        row("text from boolean", place, "true", "telephone", QString());
        row("text from object", place, "{'a': 1}", "telephone", QString());

        const char *status = "{'@type': 'TrainReservation', 'reservationStatus': %1}";
        // Kept as int so that the rows take the integer branch in testConversions(), whichever
        // type the property itself has.
        const QVariant cancelled = int(Reservation::ReservationCancelled);
        const QVariant confirmed = int(Reservation::ReservationConfirmed);
        row("enumeration key", status, "'ReservationCancelled'", "reservationStatus", cancelled);
        row("enumeration with prefix", status, "'http://schema.org/ReservationCancelled'", "reservationStatus", cancelled);
        row("schema.org status name", status, "'http://schema.org/Cancelled'", "reservationStatus", cancelled);
        // The short name counts only behind a schema.org prefix, whereas the full key is accepted
        // with or without one. Without the prefix the status remains what it is on a fresh
        // reservation, confirmed.
        row("bare status name", status, "'Cancelled'", "reservationStatus", confirmed);
        row("enumeration with https prefix", status, "'https://schema.org/ReservationCancelled'", "reservationStatus", cancelled);
        row("https status name", status, "'https://schema.org/Cancelled'", "reservationStatus", cancelled);
        row("enumeration with another prefix", status, "'https://example.org/ReservationCancelled'", "reservationStatus", confirmed);
        // A number is taken as the value of the enumerator. One that matches no enumerator, such
        // as -1, leaves the status confirmed.
        row("enumeration from number", status, "2", "reservationStatus", int(Reservation::ReservationHold));
        row("enumeration from unknown number", status, "-1", "reservationStatus", confirmed);

        const char *geo = "{'@type': 'GeoCoordinates', 'latitude': %1}";
        row("float from number", geo, "52.5", "latitude", 52.5f);
        row("float from text", geo, "'52.5'", "latitude", 52.5f);
        // Text that is no number gives NaN, not 0, which would be a valid latitude.
        row("float from a word", geo, "'north'", "latitude", std::nanf(""));
        // 1e300 is a valid double but far above the largest float, so the conversion ends at
        // infinity.
        row("float beyond its range", geo, "1e300", "latitude", std::numeric_limits<float>::infinity());

        const char *flight = "{'@type': 'Flight', 'departureDay': %1}";
        row("date", flight, "'2024-03-01'", "departureDay", QDate(2024, 3, 1));
        row("invalid date", flight, "'2024-13-01'", "departureDay", QDate());
        // A number is not read as a date, even if its digits could be taken for year, month and
        // day.
        row("date from number", flight, "20240301", "departureDay", QDate());

        const char *event = "{'@type': 'Event', 'url': %1}";
        row("URL", event, "'https://example.org/a?b=c'", "url", QUrl(QStringLiteral("https://example.org/a?b=c")));
        // The space is not valid in a URL. Tolerant parsing encodes it as %20 instead of refusing
        // the address.
        row("URL in tolerant mode", event, "'https://example.org/a b'", "url", QUrl(QStringLiteral("https://example.org/a%20b")));
    }
    void testConversions()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, expected);
        const QVariant actual = JsonLdDocument::readProperty(read(input.constData()), property.constData());
        // NaN is not equal to itself, so a plain comparison would fail even for the right result.
        if (expected.userType() == QMetaType::Float && std::isnan(expected.toFloat())) {
            QVERIFY(std::isnan(actual.toFloat()));
        } else if (expected.userType() == QMetaType::Int) {
            QCOMPARE(actual.toInt(), expected.toInt());
        } else {
            QCOMPARE(actual, expected);
            // QString treats a null and an empty string as equal, so the difference needs a check
            // of its own.
            QCOMPARE(actual.toString().isNull(), expected.toString().isNull());
        }
    }

    // An unknown name stays unset: written back, the status is a valid one, not the bare prefix.
    void testUnknownEnumerationNameIsNotWritten()
    {
        const QVariant value = read("{'@type': 'TrainReservation', 'reservationNumber': 'X', 'reservationStatus': 'Cancelled'}");
        QCOMPARE(JsonLdDocument::toJson(value).value(QLatin1String("reservationStatus")).toString(),
            QStringLiteral("http://schema.org/ReservationConfirmed"));
    }

    void testDateTimes_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QDateTime>("expected");
        const QDate date(2024, 3, 1);
        const QTime ten(10, 0);
        const QTimeZone berlin("Europe/Berlin");
        QTest::newRow("ISO local") << QByteArray("'2024-03-01T10:00:00'") << QDateTime(date, ten);
        QTest::newRow("ISO UTC") << QByteArray("'2024-03-01T10:00:00Z'") << QDateTime(date, ten, Qt::UTC);
        // Offsets are given in seconds: two hours are 2 * 3600 = 7200.
        QTest::newRow("ISO offset") << QByteArray("'2024-03-01T10:00:00+02:00'") << QDateTime(date, ten, Qt::OffsetFromUTC, 7200);
        QTest::newRow("ISO milliseconds") << QByteArray("'2024-03-01T10:00:00.250Z'")
                                          << QDateTime(date, QTime(10, 0, 0, 250), Qt::UTC);
        QTest::newRow("space separator") << QByteArray("'2024-03-01 10:00'") << QDateTime(date, ten);
        QTest::newRow("space separator with seconds") << QByteArray("'2024-03-01 10:00:30'") << QDateTime(date, QTime(10, 0, 30));
        // Spaces around the text and around the colon are ignored.
        QTest::newRow("stray spaces") << QByteArray("' 2024-03-01T10 : 00 '") << QDateTime(date, ten);
        // Read as month, day, year: this is 1 March, not 3 January.
        QTest::newRow("month first") << QByteArray("'03-01-2024 10:00'") << QDateTime(date, ten);
        QTest::newRow("compact UTC") << QByteArray("'20240301T100000Z'") << QDateTime(date, ten, Qt::UTC);
        QTest::newRow("compact offset") << QByteArray("'20240301T100000+0100'") << QDateTime(date, ten, Qt::OffsetFromUTC, 3600);
        QTest::newRow("typed") << QByteArray(
            "{'@type': 'QDateTime', '@value': '2024-03-01T10:00:00', 'timezone': 'Europe/Berlin'}")
                               << QDateTime(date, ten, berlin);
        // The named zone replaces the offset without a conversion. 10:00+05:00 is 06:00 in Berlin
        // on that day, but the result must still read 10:00.
        QTest::newRow("typed keeps the clock time")
            << QByteArray("{'@type': 'QDateTime', '@value': '2024-03-01T10:00:00+05:00', 'timezone': 'Europe/Berlin'}")
            << QDateTime(date, ten, berlin);
        QTest::newRow("typed with schema.org prefix") << QByteArray(
            "{'@type': 'http://schema.org/QDateTime', '@value': '2024-03-01T10:00:00', 'timezone': 'Europe/Berlin'}")
                                                      << QDateTime(date, ten, berlin);
        // An unknown zone keeps the parsed time instead of losing it.
        QTest::newRow("typed with unknown zone")
            << QByteArray("{'@type': 'QDateTime', '@value': '2024-03-01T10:00:00+05:00', 'timezone': 'Mars/Olympus_Mons'}")
            << QDateTime(date, ten, Qt::OffsetFromUTC, 5 * 3600);
        QTest::newRow("typed with a path for a zone")
            << QByteArray("{'@type': 'QDateTime', '@value': '2024-03-01T10:00:00+05:00', 'timezone': '../../../etc/passwd'}")
            << QDateTime(date, ten, Qt::OffsetFromUTC, 5 * 3600);
        // Malformed zone names, with empty or dot segments, a slash at either end or a space,
        // count as unknown. The time then keeps its own offset of 5 * 3600 = 18000 seconds.
        // addRow() puts the zone into the row name to keep the names distinct.
        for (const char *zone : { "Europe//Berlin", "/Europe/Berlin", "Europe/./Berlin", "Europe/Berlin/", ".", "Europe/Ber lin" }) {
            QTest::addRow("typed with zone %s", zone)
                << QByteArray("{'@type': 'QDateTime', '@value': '2024-03-01T10:00:00+05:00', 'timezone': '") + zone + "'}"
                << QDateTime(date, ten, Qt::OffsetFromUTC, 5 * 3600);
        }
        // With neither a zone nor an offset the result is a local time, as for the plain text.
        QTest::newRow("typed without zone") << QByteArray("{'@type': 'QDateTime', '@value': '2024-03-01T10:00:00'}")
                                            << QDateTime(date, ten);
        QTest::newRow("typed without value") << QByteArray("{'@type': 'QDateTime', 'timezone': 'Europe/Berlin'}") << QDateTime();
        // "@value" is only looked at in an object of type QDateTime.
        QTest::newRow("object of another type")
            << QByteArray("{'@type': 'Flight', '@value': '2024-03-01T10:00:00'}") << QDateTime();
        QTest::newRow("word") << QByteArray("'tomorrow'") << QDateTime();
        // A bare number is not interpreted as a timestamp.
        QTest::newRow("number") << QByteArray("1709280000") << QDateTime();
    }
    void testDateTimes()
    {
        QFETCH(QByteArray, value);
        QFETCH(QDateTime, expected);
        const QDateTime actual = departureTimeFrom(value);
        QCOMPARE(actual, expected);
        // Equality only covers the point in time: 10:00Z and 11:00+01:00 are equal. These checks
        // make sure that the time is also stored in the expected form, be it local, UTC, a fixed
        // offset or a zone.
        QCOMPARE(actual.timeSpec(), expected.timeSpec());
        QCOMPARE(actual.offsetFromUtc(), expected.offsetFromUtc());
        QCOMPARE(actual.timeZone().id(), expected.timeZone().id());
    }

    // The forms documents use are read as Qt's own ISO 8601 parser reads them, in every detail
    // (separators, fractions, offsets, days that do not exist, local times in a transition).
    void testIsoDateTimes_data()
    {
        QTest::addColumn<QString>("text");
        // Besides the common cases, the days the European and the New York clocks change.
        const char *const dates[] = { "2024-03-01", "2024-02-29", "0001-01-01", "9999-12-31", "2024-03-31", "2024-10-27", "2023-02-29",
            "0000-01-01", "2024-03-10", "2024-11-03" };
        const char *const separators[] = { "T", " ", "t" };
        const char *const times[] = { "10:05", "10:05:07", "10:05:07.1", "10:05:07.12", "10:05:07.123", "10:05:07.1234", "10:05:07.",
            "10:05:07,5", "00:00", "23:59:59", "24:00", "24:00:00", "01:30", "02:30", "10:05:60", "10:5", "1:05:00" };
        const char *const suffixes[]
            = { "", "Z", "z", "+01:00", "-04:00", "-05:00", "-05:30", "+00:00", "-00:00", "+14:00", "+23:59", "+24:00", "+0100", "+01", " +01:00", "+01:00 ", "x" };
        // Combines 10 dates, 3 separators, 17 times and 17 suffixes, 8670 texts in all, and keeps
        // those that Qt can parse. Texts without a suffix are local times, so their results depend
        // on the zone of the machine.
        for (const char *date : dates) {
            for (const char *separator : separators) {
                for (const char *time : times) {
                    for (const char *suffix : suffixes) {
                        const QString text = QLatin1String(date) + QLatin1String(separator) + QLatin1String(time) + QLatin1String(suffix);
                        // What Qt refuses takes the reader's other formats, tested on their own.
                        if (!QDateTime::fromString(text, Qt::ISODate).isNull()) {
                            QTest::newRow(text.toUtf8().constData()) << text;
                        }
                    }
                }
            }
        }
    }
    void testIsoDateTimes()
    {
        QFETCH(QString, text);
        // Parsed again here instead of being stored in the table, so the row needs nothing but its
        // text.
        const QDateTime expected = QDateTime::fromString(text, Qt::ISODate);
        const QDateTime actual = departureTimeFrom("'" + text.toUtf8() + "'");
        // A local time that the clocks skip is no valid value and leaves the property unset.
        if (expected.isValid()) {
            QCOMPARE(actual.date(), expected.date());
            QCOMPARE(actual.time(), expected.time());
            QCOMPARE(actual.timeSpec(), expected.timeSpec());
            QCOMPARE(actual.offsetFromUtc(), expected.offsetFromUtc());
        } else {
            QVERIFY(!actual.isValid());
        }

        QDateTime expectedTyped = expected;
        // setTimeZone() keeps date and time and only exchanges the zone, which is the rule for
        // typed values: 10:05+01:00 becomes 10:05 in New York. This part also runs when the plain
        // time is invalid, since an hour skipped by the local clocks can exist in New York.
        expectedTyped.setTimeZone(QTimeZone("America/New_York"));
        const QDateTime typed
            = departureTimeFrom("{'@type': 'QDateTime', '@value': '" + text.toUtf8() + "', 'timezone': 'America/New_York'}");
        QCOMPARE(typed.date(), expectedTyped.date());
        QCOMPARE(typed.time(), expectedTyped.time());
        QCOMPARE(typed.timeZone().id(), QByteArray("America/New_York"));
        QCOMPARE(typed.offsetFromUtc(), expectedTyped.offsetFromUtc());
        // In a transition's skipped or repeated hour too.
        QCOMPARE(typed.isValid(), expectedTyped.isValid());
        // On 2024-11-03, 01:30 occurs twice in New York with the same date, time and zone. Only
        // the daylight flag, the offset and the milliseconds show which of the two was chosen. On
        // 2024-03-10, 02:30 does not occur there at all.
        QCOMPARE(typed.isDaylightTime(), expectedTyped.isDaylightTime());
        QCOMPARE(typed.toMSecsSinceEpoch(), expectedTyped.toMSecsSinceEpoch());
    }

    void testIsoDates_data()
    {
        QTest::addColumn<QString>("text");
        // Unlike the table for date and time, this one also keeps what Qt refuses, as a null date
        // is an expected result too. The texts vary a valid date by one detail each, such as a day
        // that does not exist, a short month, a sign or an extra character.
        for (const char *text : { "2024-03-01", "2024-02-29", "2023-02-29", "2024-02-30", "0000-01-01", "0001-01-01", "2024-3-01",
                 "2024/03/01", "2024-03-01x", "2024-03-011", "+024-03-01", " 2024-03-01", "2024-03-01 ", "2024-03-0a" }) {
            QTest::newRow(text) << QString::fromLatin1(text);
        }
        // The escapes spell 2024 with digits outside ASCII. QChar counts them as digits as well,
        // so a check for digits alone does not decide how they are read. The row gets a plain name
        // instead of its text.
        QTest::newRow("full-width digits") << QStringLiteral("\uFF12\uFF10\uFF12\uFF14-03-01");
    }
    void testIsoDates()
    {
        QFETCH(QString, text);
        const QByteArray input = "{'@type': 'Flight', 'departureDay': '" + text.toUtf8() + "'}";
        QCOMPARE(read(input.constData()).value<Flight>().departureDay(), QDate::fromString(text, Qt::ISODate));
    }

    // Zones are kept between reads; each value still gets the zone it names.
    void testTypedZones()
    {
        const char *const zones[] = { "Europe/Berlin", "America/New_York", "Asia/Tokyo", "Australia/Sydney", "Africa/Cairo",
            "America/Sao_Paulo", "Asia/Kolkata", "Europe/London", "Pacific/Auckland", "UTC", "Europe/Moscow", "America/Los_Angeles" };
        // The first round meets each zone for the first time. The later rounds ask for it again
        // after eleven others, so a zone that was kept under the wrong name or pushed out would
        // show up here.
        for (int round = 0; round < 3; ++round) {
            for (const char *zone : zones) {
                const QByteArray value = QByteArray("{'@type': 'QDateTime', '@value': '2024-07-01T10:00:00', 'timezone': '") + zone + "'}";
                const QDateTime actual = departureTimeFrom(value);
                // Zones can share an offset in July and then give equal times, so the id is
                // checked besides the time.
                QCOMPARE(actual.timeZone().id(), QByteArray(zone));
                QCOMPARE(actual, QDateTime(QDate(2024, 7, 1), QTime(10, 0), QTimeZone(zone)));
            }
        }
    }

    void testDateTimeLogs()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.debug=true"));
        // The expected message has to be announced before the call that logs it. The test fails if
        // it does not arrive.
        QTest::ignoreMessage(QtDebugMsg, "Datetime parsing failed for \"tomorrow\"");
        QVERIFY(departureTimeFrom("'tomorrow'").isNull());
        // Only the start of the message is matched, because the rest describes the local time and
        // differs between machines.
        QTest::ignoreMessage(QtDebugMsg,
            QRegularExpression(QStringLiteral("^Unknown time zone \"Mars/Olympus_Mons\" for QDateTime\\(2024-03-01 10:00:00")));
        QVERIFY(departureTimeFrom("{'@type': 'QDateTime', '@value': '2024-03-01T10:00:00', 'timezone': 'Mars/Olympus_Mons'}")
                    .isValid());
        // A missing zone is normal input and must stay silent, in contrast to an unknown one.
        Test::MessageCapture capture;
        QVERIFY(departureTimeFrom("{'@type': 'QDateTime', '@value': '2024-03-01T10:00:00'}").isValid());
        QVERIFY(capture.isEmpty());
    }

    void testNestedValues()
    {
        const auto reservation
            = read("{'@type': 'FlightReservation', 'reservationFor': {'@type': 'Flight', 'flightNumber': 'LH 400',"
                   " 'departureAirport': {'@type': 'Airport', 'iataCode': 'FRA', 'geo': {'latitude': 50.0, 'longitude': 8.5}}}}")
                  .value<FlightReservation>();
        // "reservationFor" can hold different classes and comes back as a QVariant, while the
        // airport is returned as its own class.
        const auto flight = reservation.reservationFor().value<Flight>();
        QCOMPARE(flight.flightNumber(), QStringLiteral("LH 400"));
        QCOMPARE(flight.departureAirport().iataCode(), QStringLiteral("FRA"));
        // An untyped object under a typed property is read as that type.
        QCOMPARE(flight.departureAirport().geo(), GeoCoordinates(50.0f, 8.5f));
    }

    void testNestedValuesLeftUnset_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("property");
        // A nested object without any data leaves the property invalid instead of storing an empty
        // flight. At the top level the same object is a value, see testFromJsonSingular().
        QTest::newRow("only a type") << QByteArray("{'@type': 'FlightReservation', 'reservationFor': {'@type': 'Flight'}}")
                                     << QByteArray("reservationFor");
        // The rule applies at each depth: an airline that has only a type is no data for the
        // flight around it.
        QTest::newRow("only nested types") << QByteArray(
            "{'@type': 'FlightReservation', 'reservationFor': {'@type': 'Flight', 'airline': {'@type': 'Airline'}}}")
                                           << QByteArray("reservationFor");
        QTest::newRow("text under an untyped property")
            << QByteArray("{'@type': 'FlightReservation', 'underName': 'Erika'}") << QByteArray("underName");
        // An untyped property gives no hint about the class to read, so the object needs a known
        // type of its own. Under a typed property the type may be left out, as in
        // testNestedValues().
        QTest::newRow("untyped object under an untyped property")
            << QByteArray("{'@type': 'FlightReservation', 'underName': {'name': 'Erika'}}") << QByteArray("underName");
        QTest::newRow("unknown type") << QByteArray(
            "{'@type': 'FlightReservation', 'underName': {'@type': 'Human', 'name': 'Erika'}}")
                                      << QByteArray("underName");
    }
    void testNestedValuesLeftUnset()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, property);
        QVERIFY(!JsonLdDocument::readProperty(read(input.constData()), property.constData()).isValid());
    }

    // No converters between the value classes: a value of another class leaves the property as it is.
    void testNestedValueOfAnotherClass()
    {
        const auto flight
            = read("{'@type': 'Flight', 'departureAirport': {'@type': 'Place', 'name': 'Frankfurt'}}").value<Flight>();
        // The place is read but is not an airport, so its name must not turn up in the departure
        // airport.
        QVERIFY(flight.departureAirport().name().isNull());
    }

    void testLists()
    {
        // Of the seven elements only the text and the person are kept. The number, the unknown
        // type, the null, the nested array and the boolean are dropped without leaving gaps.
        const auto reservation = read("{'@type': 'FlightReservation', 'subjectOf': ['doc', 5, {'@type': 'Person', 'name': 'E'}, "
                                      "{'@type': 'Unknown'}, null, ['x'], true]}")
                                     .value<FlightReservation>();
        const QVariantList list = reservation.subjectOf();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0], QVariant(QStringLiteral("doc")));
        QCOMPARE(list[1].value<Person>().name(), QStringLiteral("E"));

        // A single text is not turned into a list with one element.
        QVERIFY(read("{'@type': 'FlightReservation', 'subjectOf': 'doc'}").value<FlightReservation>().subjectOf().isEmpty());
    }

    void testKeys()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.debug=true"));
        Test::MessageCapture capture;
        const auto flight
            = read("{'@type': 'Flight', '@id': 'x', '@context': 'y', 'nothing': 1, 'flightNumber': 'LH 400', 'zzz': 2}")
                  .value<Flight>();
        QCOMPARE(flight.flightNumber(), QStringLiteral("LH 400"));
        // The whole list is compared, so an additional message, for example about "@id", would
        // fail the test. QJsonObject iterates its keys in sorted order, which fixes the order of
        // the two messages.
        QCOMPARE(capture.texts(),
            (QStringList {
                QStringLiteral("org.norvel.trivaro: property \"nothing\" could not be set on object of type Trivaro::Flight"),
                QStringLiteral("org.norvel.trivaro: property \"zzz\" could not be set on object of type Trivaro::Flight"),
            }));
    }

    // Nested objects are searched as well, and an object without keys holds no data. Any other
    // value counts as data, even an empty array or a null.
    void testHasOnlyTypeKeys_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("onlyTypeKeys");
        QTest::newRow("empty") << QByteArray("{}") << true;
        QTest::newRow("type") << QByteArray("{'@type': 'Flight'}") << true;
        QTest::newRow("nested types") << QByteArray("{'@type': 'Flight', 'a': {'@type': 'Airport', 'b': {}}}") << true;
        QTest::newRow("text") << QByteArray("{'@type': 'Flight', 'a': 'x'}") << false;
        QTest::newRow("nested number") << QByteArray("{'a': {'b': 1}}") << false;
        QTest::newRow("array") << QByteArray("{'a': []}") << false;
        QTest::newRow("null") << QByteArray("{'a': null}") << false;
    }
    void testHasOnlyTypeKeys()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, onlyTypeKeys);
        QCOMPARE(JsonLdDocument::hasOnlyTypeKeys(jsonObject(input.constData())), onlyTypeKeys);
    }
};

QTEST_GUILESS_MAIN(JsonLdReaderTest)

#include "jsonldreadertest.moc"
