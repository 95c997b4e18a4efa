/*
 * Holds the JSON-LD text writer to the result of the slower route that builds objects by inserts.
 * Internal::toJsonValueByInserts() supplies the expected value throughout, while
 * JsonLdTextWriter::toJsonValue() returns an optional that is empty when text cannot express the
 * value. One test requires both routes to agree over many kinds of data, another requires the
 * writer to decline and the public JsonLdDocument call to deliver the insert form, and the last
 * checks a whole document of mixed values.
 */
#include "support/jsonfixture.h"
#include "support/samplevalues.h"

#include "datatypes/flight.h"
#include "datatypes/geocoordinates.h"
#include "datatypes/person.h"
#include "datatypes/place.h"
#include "datatypes/reservation.h"
#include "datatypes/ticket.h"
#include "jsonld/jsonlddocument.h"
#include "jsonld/jsonlddocument_p.h"
#include "jsonld/jsonldtextwriter_p.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>
#include <QUrl>

#include <limits>

using namespace Trivaro;
using Test::compactJson;

Q_DECLARE_METATYPE(std::optional<QJsonValue>)

static QVariant personNamed(const QString &name)
{
    Person person;
    person.setName(name);
    return person;
}

static QVariant flightDeparting(const QDateTime &departure)
{
    Flight flight;
    // The number gives the flight some data whatever the departure is, so that no row turns into a
    // test of an empty flight.
    flight.setFlightNumber(QStringLiteral("1"));
    flight.setDepartureTime(departure);
    return flight;
}

// Takes floats so that a row states the very single-precision value to be written. The name keeps
// the place from being empty when a coordinate is missing.
static QVariant placeAt(float latitude, float longitude)
{
    Place place;
    place.setName(QStringLiteral("here"));
    place.setGeo(GeoCoordinates(latitude, longitude));
    return place;
}

// The text writer must give exactly what building the objects by inserts gives: the same
// members, the same JSON types (integers stay integers) and so the same text.
class JsonLdTextWriterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testAgreesWithInserts_data()
    {
        QTest::addColumn<QVariant>("value");

        for (const QString &name : Test::registeredTypeNames()) {
            QTest::newRow(qPrintable(QLatin1String("filled ") + name))
                << Test::filledValue(Internal::findJsonLdType(name)->metaTypeId);
        }
        // Every reservation the post-processing fixtures hold.
        const QString postData = QFINDTESTDATA("../data/post");
        // Each value read from a file becomes a row named after the file and its index, so a
        // failure points to the fixture entry. A file that cannot be opened ends this function,
        // and the rows below are then not added.
        for (const QString &file : QDir(postData).entryList({ QStringLiteral("*.jsonld") })) {
            QFile input(postData + QLatin1Char('/') + file);
            QVERIFY(input.open(QIODevice::ReadOnly));
            const auto values = JsonLdDocument::fromJson(QJsonDocument::fromJson(input.readAll()).array());
            for (int i = 0; i < values.size(); ++i) {
                QTest::newRow(qPrintable(file + QLatin1Char(' ') + QString::number(i))) << values[i];
            }
        }

        QTest::newRow("no data") << QVariant(Flight());
        // The space after \x01 ends the hexadecimal escape, which would otherwise take in any hex
        // digits that follow.
        QTest::newRow("escapes") << personNamed(QStringLiteral("\"quoted\" back\\slash \t\n\x01 / end"));
        QTest::newRow("beyond ASCII") << personNamed(QString::fromUtf8("Zoë Ärger 東京 🚆"));
        // A high surrogate without its low half and a low one without its high half are not valid
        // UTF-16 and have no proper UTF-8 form, so both routes must treat them alike.
        QTest::newRow("lone surrogates") << personNamed(QString(QChar(0xd800)) + QLatin1Char('x') + QChar(0xdfff));
        // Whole numbers are a case of their own, because they must get the same JSON number type
        // on both routes.
        QTest::newRow("whole coordinates") << placeAt(50.0f, -8.0f);
        QTest::newRow("fractional coordinates") << placeAt(52.5163f, 1e-30f);
        QTest::newRow("huge coordinate") << placeAt(3.0e38f, -1.0e20f);
        QTest::newRow("missing coordinate") << placeAt(std::numeric_limits<float>::quiet_NaN(), 7.25f);
        QTest::newRow("local time") << flightDeparting(QDateTime({ 2024, 3, 1 }, { 9, 5, 7 }));
        QTest::newRow("UTC") << flightDeparting(QDateTime({ 2024, 3, 1 }, { 9, 5 }, Qt::UTC));
        // The offset is -12600 seconds, or -03:30, so sign and minutes both matter.
        QTest::newRow("negative offset") << flightDeparting(
            QDateTime({ 2024, 3, 1 }, { 9, 5 }, Qt::OffsetFromUTC, -(3 * 3600 + 1800)));
        // 3630 seconds are one hour and 30 seconds, while an ISO 8601 offset has room for hours
        // and minutes only.
        QTest::newRow("offset with seconds") << flightDeparting(QDateTime({ 2024, 3, 1 }, { 9, 5 }, Qt::OffsetFromUTC, 3630));
        QTest::newRow("zero offset") << flightDeparting(QDateTime({ 2024, 3, 1 }, { 9, 5 }, Qt::OffsetFromUTC, 0));
        QTest::newRow("milliseconds dropped") << flightDeparting(QDateTime({ 2024, 3, 1 }, { 9, 5, 7, 999 }, Qt::UTC));
        QTest::newRow("named zone") << flightDeparting(QDateTime({ 2024, 7, 1 }, { 9, 5 }, QTimeZone("America/St_Johns")));
        // The next four rows surround the range of four-digit years, where padding, a fifth digit
        // or a minus sign changes the length of the date.
        QTest::newRow("first year") << flightDeparting(QDateTime({ 1, 1, 1 }, { 0, 0 }, Qt::UTC));
        QTest::newRow("last four-digit year") << flightDeparting(QDateTime({ 9999, 12, 31 }, { 23, 59, 59 }, Qt::UTC));
        QTest::newRow("five-digit year") << flightDeparting(QDateTime({ 10000, 1, 1 }, { 0, 0 }, Qt::UTC));
        QTest::newRow("year before Christ") << flightDeparting(QDateTime({ -44, 3, 15 }, { 12, 0 }, Qt::UTC));
        // QTime(25, 0) is invalid, and QDateTime replaces an invalid time on a valid date with
        // midnight.
        QTest::newRow("invalid time") << flightDeparting(QDateTime({ 2024, 3, 1 }, QTime(25, 0)));

        Airport muc;
        muc.setIataCode(QStringLiteral("MUC"));
        RentalCarReservation rental;
        // The property has the base class, so the airport code must be found through the derived
        // data behind it.
        rental.setPickupLocation(muc);
        rental.setReservationStatus(Reservation::ReservationCancelled);
        QTest::newRow("derived data under a base property") << QVariant(rental);

        Ticket ticket;
        // Mixes objects, scalars, nested and empty lists, and dates and times both valid and
        // invalid, since list elements carry no declared property type to go by.
        ticket.setSubjectOf({ QVariant::fromValue(Person()), QStringLiteral("text"), QDate(2024, 3, 1), QDate(), 5, 2.5, true,
            QUrl(QStringLiteral("https://example.org/a b")), QVariantList {}, QVariantList { 1, QVariantList { 2 } },
            QStringList { QStringLiteral("a"), QStringLiteral("b") }, QDate(1, 1, 1), QDate(9999, 12, 31), QDate(10000, 1, 1),
            QDate(-5, 3, 1), QTime(9, 5, 7, 999), QTime(0, 0), QTime(), QTime(25, 0) });
        QTest::newRow("list of everything") << QVariant(ticket);
        QTest::newRow("bare list") << QVariant(QVariantList { personNamed(QStringLiteral("a")), Flight(), 3 });
        QTest::newRow("empty list") << QVariant(QVariantList {});
    }

    void testAgreesWithInserts()
    {
        QFETCH(QVariant, value);
        const QJsonValue expected = Internal::toJsonValueByInserts(value);
        const std::optional<QJsonValue> written = JsonLdTextWriter::toJsonValue(value);
        // Must come before the dereferences below. It also fails a row for which the writer gave
        // up, which would otherwise hide behind the fallback.
        QVERIFY(written);
        QCOMPARE(*written, expected);
        QCOMPARE(compactJson(*written), compactJson(expected));

        // And as a document's only element.
        QJsonArray expectedArray;
        // Only objects become document elements. For a bare list the expected document is
        // therefore empty.
        if (expected.isObject()) {
            QJsonObject obj = expected.toObject();
            obj.insert(QStringLiteral("@context"), QStringLiteral("http://schema.org"));
            expectedArray.push_back(obj);
        }
        QCOMPARE(JsonLdDocument::toJson(QVector<QVariant> { value }), expectedArray);
    }

    // What text cannot state is built by inserts, in the same form.
    void testFallsBack_data()
    {
        QTest::addColumn<QVariant>("value");
        // JSON has no notation for infinity, whether it comes from a float property or from a
        // double in a list.
        QTest::newRow("infinite coordinate") << placeAt(std::numeric_limits<float>::infinity(), 1.0f);
        QTest::newRow("infinite number in a list") << QVariant(QVariantList { std::numeric_limits<double>::infinity() });
        QVariantList deep { 1 };
        for (int i = 0; i < 600; ++i) {
            // Puts the whole list into a new one each time, so the depth grows and not the number
            // of elements.
            deep = QVariantList { deep };
        }
        QTest::newRow("deeper than the parser goes") << QVariant(deep);
    }

    void testFallsBack()
    {
        QFETCH(QVariant, value);
        QCOMPARE(JsonLdTextWriter::toJsonValue(value), std::optional<QJsonValue>());
        // The caller of the public function must not notice that the writer declined.
        QCOMPARE(JsonLdDocument::toJsonValue(value), Internal::toJsonValueByInserts(value));
    }

    // Writes all types in one call, with values to be skipped between them, so that a skipped
    // value can neither leave a gap nor disturb its neighbours. The arrays are compared as a
    // whole, which fixes the order too.
    void testDocumentOfMany()
    {
        QVector<QVariant> values;
        QJsonArray expected;
        for (const QString &name : Test::registeredTypeNames()) {
            values.push_back(Test::filledValue(Internal::findJsonLdType(name)->metaTypeId));
            QJsonObject obj = Internal::toJsonValueByInserts(values.back()).toObject();
            obj.insert(QStringLiteral("@context"), QStringLiteral("http://schema.org"));
            expected.push_back(obj);
            // Left out: values without data, and values that are no objects.
            values.push_back(Flight());
            values.push_back(QStringLiteral("text"));
        }
        // A date-time in a named zone is written as an object, unlike the plain text above, and so
        // it belongs in the document with a context of its own.
        values.push_back(QDateTime({ 2024, 3, 1 }, { 9, 5 }, QTimeZone("Europe/Berlin")));
        QJsonObject zoned = Internal::toJsonValueByInserts(values.back()).toObject();
        zoned.insert(QStringLiteral("@context"), QStringLiteral("http://schema.org"));
        expected.push_back(zoned);
        QCOMPARE(JsonLdDocument::toJson(values), expected);
    }
};

QTEST_GUILESS_MAIN(JsonLdTextWriterTest)

#include "jsonldtextwritertest.moc"
