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
        QCOMPARE(QMetaType::typeName(id), QByteArray("Trivaro::" + typeName.toLatin1()).constData());
        const QVariant value = Test::filledValue(id);

        const QJsonObject written = JsonLdDocument::toJson(value);
        const QMetaObject *metaObject = QMetaType::metaObjectForType(id);
        for (int i = 0; i < metaObject->propertyCount(); ++i) {
            const QMetaProperty property = metaObject->property(i);
            if (property.isStored()) {
                QVERIFY2(written.contains(QLatin1String(property.name())), property.name());
            }
        }

        const QVariant read = JsonLdDocument::fromJsonSingular(written);
        QCOMPARE(read.userType(), id);
        QCOMPARE(Test::compactJson(JsonLdDocument::toJson(read)), Test::compactJson(written));
    }
};

QTEST_GUILESS_MAIN(JsonLdRoundTripTest)

#include "jsonldroundtriptest.moc"
