/*
 * Checks that values keep their type and data when written as JSON-LD, read back, merged or
 * assigned to a property. The first test does this for each registered type; the other two place
 * an object of a derived class under a property declared with a base class and follow it through
 * the same operations. Each _data function supplies the rows for the test of the same name, which
 * Qt Test runs once per row, so column names and types must match the QFETCH lines. Results are
 * compared as compact JSON text.
 */
#include "support/jsonfixture.h"
#include "support/samplevalues.h"

#include "jsonld/jsonlddocument.h"
#include "jsonld/jsonlddocument_p.h"

#include <QJsonObject>
#include <QMetaProperty>
#include <QTest>

using namespace Trivaro;

class JsonLdRoundTripTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testRoundTrip_data()
    {
        QTest::addColumn<QString>("typeName");
        // Rows come from the type registry, so a newly registered type is covered without a change
        // here.
        for (const QString &name : Test::registeredTypeNames()) {
            QTest::newRow(qPrintable(name)) << name;
        }
    }

    // write(read(write(x))) == write(x), with every stored property of x present in the text.
    void testRoundTrip()
    {
        QFETCH(QString, typeName);
        const auto *entry = Internal::findJsonLdType(typeName);
        QVERIFY(entry);
        const int id = entry->metaTypeId;
        // The meta type must be named like the JSON type with the namespace in front, as in
        // "Trivaro::Flight". The tests below rely on this when they cut a JSON type name out of
        // typeName().
        QCOMPARE(QMetaType::typeName(id), QByteArray("Trivaro::" + typeName.toLatin1()).constData());
        const QVariant value = Test::filledValue(id);

        const QJsonObject written = JsonLdDocument::toJson(value);
        const QMetaObject *metaObject = QMetaType::metaObjectForType(id);
        // Counting from 0 includes the properties inherited from base classes. Those declared as
        // not stored are passed over, as they need not appear in the output.
        for (int i = 0; i < metaObject->propertyCount(); ++i) {
            const QMetaProperty property = metaObject->property(i);
            if (property.isStored()) {
                QVERIFY2(written.contains(QLatin1String(property.name())), property.name());
            }
        }

        const QVariant read = JsonLdDocument::fromJsonSingular(written);
        // The type is checked by itself first, so that a value read as another class is reported
        // as such and not as a difference in text.
        QCOMPARE(read.userType(), id);
        QCOMPARE(Test::compactJson(JsonLdDocument::toJson(read)), Test::compactJson(written));
    }

    // A value of a class derived from a property's own class, under that property.
    void testDerivedValueUnderBaseProperty_data()
    {
        // The column "kept" says whether the nested object is expected to survive under the
        // property or to be dropped by the reader.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QByteArray>("nested");
        QTest::addColumn<bool>("kept");

        const QByteArray airline("{'@type': 'Airline', 'name': 'Lufthansa', 'iataCode': 'LH'}");
        const QByteArray business("{'@type': 'LocalBusiness', 'name': 'Autovermietung Kraus', 'email': 'info@example.org'}");
        const QByteArray restaurant("{'@type': 'FoodEstablishment', 'name': 'Zur Post', 'url': 'https://example.org/'}");
        // 50.25 and 8.5 are exact binary fractions, so even single precision gives back the same
        // text.
        const QByteArray airport("{'@type': 'Airport', 'name': 'Frankfurt', 'iataCode': 'FRA', "
                                 "'geo': {'@type': 'GeoCoordinates', 'latitude': 50.25, 'longitude': 8.5}}");
        const QByteArray station("{'@type': 'TrainStation', 'name': 'Frankfurt Hbf', 'identifier': 'uic:8000105'}");
        // Converts the literals to the exact column types, which QTestData requires when a row is
        // filled.
        const auto row = [](const char *name, const char *type, const char *property, const QByteArray &nested, bool kept) {
            QTest::newRow(name) << QString::fromLatin1(type) << QString::fromLatin1(property) << nested << kept;
        };
        row("reservation provider", "FlightReservation", "provider", airline, true);
        row("reservation provider two classes down", "FoodEstablishmentReservation", "provider", restaurant, true);
        row("ticket issuer", "Ticket", "issuedBy", airline, true);
        row("rental company", "RentalCar", "rentalCompany", business, true);
        row("train trip provider", "TrainTrip", "provider", business, true);
        row("bus trip provider", "BusTrip", "provider", airline, true);
        row("rental pick-up location", "RentalCarReservation", "pickupLocation", airport, true);
        row("rental drop-off location", "RentalCarReservation", "dropoffLocation", station, true);
        row("taxi pick-up location", "TaxiReservation", "pickupLocation", airport, true);
        // The last three rows expect the object to be dropped: a Person is no company, a
        // LocalBusiness is no pick-up location, and a plain Place is too general where an airport
        // is required.
        row("unrelated class", "RentalCar", "rentalCompany", "{'@type': 'Person', 'name': 'Kraus'}", false);
        row("class of another family", "RentalCarReservation", "pickupLocation", business, false);
        row("base class under a derived property", "Flight", "departureAirport", "{'@type': 'Place', 'name': 'Frankfurt'}", false);
    }
    void testDerivedValueUnderBaseProperty()
    {
        QFETCH(QString, type);
        QFETCH(QString, property);
        QFETCH(QByteArray, nested);
        QFETCH(bool, kept);
        const QJsonObject nestedObject = Test::jsonObject(nested.constData());
        const QVariant value = JsonLdDocument::fromJsonSingular({ { QStringLiteral("@type"), type }, { property, nestedObject } });
        // Holds for dropped objects too: a nested object that does not fit must not make the outer
        // value unreadable.
        QVERIFY(value.isValid());
        const QByteArray name = property.toLatin1();
        // Gives an undefined value if the written object lacks the key, which differs from a null
        // or an empty object under that key.
        const auto writtenProperty = [&name](const QVariant &v) { return JsonLdDocument::toJson(v).value(QLatin1String(name)); };

        if (!kept) {
            QVERIFY(writtenProperty(value).isUndefined());
            return;
        }
        // The property holds a handle of its own class, which sees the base data.
        const QVariant held = JsonLdDocument::readProperty(value, name.constData());
        const QMetaObject *metaObject = QMetaType::metaObjectForType(value.userType());
        // The expected type is the one the property declares, not the class named in the nested
        // JSON. The derived class shows up again only when the value is written.
        QCOMPARE(held.userType(), metaObject->property(metaObject->indexOfProperty(name.constData())).userType());
        QCOMPARE(JsonLdDocument::readProperty(held, "name"), nestedObject.value(QLatin1String("name")).toVariant());

        // Written with its own type and every property, and read back the same.
        QCOMPARE(Test::compactJson(writtenProperty(value)), Test::compactJson(nestedObject));
        const QJsonObject written = JsonLdDocument::toJson(value);
        // Repeats the round trip for the outer object, which must come out with the nested one
        // unchanged.
        QCOMPARE(Test::compactJson(JsonLdDocument::toJson(JsonLdDocument::fromJsonSingular(written))), Test::compactJson(written));

        // Kept by apply on either side, and merged with a value of the property's own class.
        const QVariant empty = JsonLdDocument::fromJsonSingular({ { QStringLiteral("@type"), type } });
        QCOMPARE(Test::compactJson(writtenProperty(JsonLdDocument::apply(empty, value))), Test::compactJson(nestedObject));
        QCOMPARE(Test::compactJson(writtenProperty(JsonLdDocument::apply(value, empty))), Test::compactJson(nestedObject));

        // Takes what follows the first "::", so "Trivaro::Place" gives "Place".
        const QString baseType = QString::fromLatin1(held.typeName()).section(QLatin1String("::"), 1);
        // None of the nested objects above has a telephone number, so the two sides of the merge
        // do not conflict and one expected result serves both orders.
        const QJsonObject baseObject { { QStringLiteral("@type"), baseType }, { QStringLiteral("telephone"), QStringLiteral("+49 69 1") } };
        const QVariant base = JsonLdDocument::fromJsonSingular({ { QStringLiteral("@type"), type }, { property, baseObject } });
        QJsonObject merged = nestedObject;
        merged.insert(QStringLiteral("telephone"), QStringLiteral("+49 69 1"));
        QCOMPARE(Test::compactJson(writtenProperty(JsonLdDocument::apply(base, value))), Test::compactJson(merged));
        // Here the base value is applied last, yet the merged object must keep the derived "@type"
        // and members.
        QCOMPARE(Test::compactJson(writtenProperty(JsonLdDocument::apply(value, base))), Test::compactJson(merged));
    }

    // Derived data without a member of the base class still differs from the empty base value
    // a property starts with, so that setting it is not skipped as a change to nothing.
    void testDerivedMembersOnly_data()
    {
        // The first two rows have a code but no name. The third has no member of its own class, so
        // nothing but its type tells it from a base value.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QByteArray>("nested");
        QTest::newRow("airport by code") << QStringLiteral("RentalCarReservation") << QStringLiteral("pickupLocation")
                                         << QByteArray("{'@type': 'Airport', 'iataCode': 'MUC'}");
        QTest::newRow("airline by code") << QStringLiteral("FlightReservation") << QStringLiteral("provider")
                                         << QByteArray("{'@type': 'Airline', 'iataCode': 'LH'}");
        QTest::newRow("train station, type only") << QStringLiteral("TaxiReservation") << QStringLiteral("pickupLocation")
                                                  << QByteArray("{'@type': 'TrainStation', 'name': 'Frankfurt Hbf'}");
    }
    void testDerivedMembersOnly()
    {
        QFETCH(QString, type);
        QFETCH(QString, property);
        QFETCH(QByteArray, nested);
        const QJsonObject nestedObject = Test::jsonObject(nested.constData());
        const QVariant value = JsonLdDocument::fromJsonSingular({ { QStringLiteral("@type"), type }, { property, nestedObject } });
        // Already reading the object has to set the property; had it been skipped as unchanged,
        // the key would be missing here.
        QCOMPARE(Test::compactJson(JsonLdDocument::toJson(value).value(property)), Test::compactJson(nestedObject));

        // Set again over a base value with the same base members.
        const QString baseType = QString::fromLatin1(JsonLdDocument::readProperty(value, property.toLatin1().constData()).typeName()).section(QLatin1String("::"), 1);
        // Turns the nested object into its base counterpart. The airport row is left with nothing
        // but a type, while the station row keeps its name and has no code to remove.
        QJsonObject baseObject = nestedObject;
        baseObject.insert(QStringLiteral("@type"), baseType);
        baseObject.remove(QStringLiteral("iataCode"));
        QVariant overBase = JsonLdDocument::fromJsonSingular({ { QStringLiteral("@type"), type }, { property, baseObject } });
        // Old and new value now agree in all base members and differ in derived data or type
        // alone. A comparison limited to the base class would find them equal and leave the old
        // value in place.
        JsonLdDocument::writeProperty(overBase, property.toLatin1().constData(), JsonLdDocument::readProperty(value, property.toLatin1().constData()));
        QCOMPARE(Test::compactJson(JsonLdDocument::toJson(overBase).value(property)), Test::compactJson(nestedObject));
    }
};

QTEST_GUILESS_MAIN(JsonLdRoundTripTest)

#include "jsonldroundtriptest.moc"
