/*
 * Checks the reflection data of the ticket structures and enumerations against a golden text file.
 * initTestCase parses that file into m_golden, which the later test functions read but do not
 * change. testTotals guards the golden data itself with fixed sums; testType and testHeader then
 * run once per structure, the former on its properties and the latter on the first bits of its
 * encoding. The enumerations are compared through the meta-object of the namespace, and
 * testDefaults works on default-constructed values without the golden file.
 */
#include "fcbtestutil.h"

#include "tickets/era/fcb/fcbticket.h"

#include <QFile>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QSequentialIterable>
#include <QTest>

using namespace Trivaro;
using namespace Trivaro::Test::FcbTestUtil;

namespace {

// The type is a C++ type name that QMetaType can resolve. The presence word is "required" or
// "optional"; anything else is treated as a field with a default, which has a bit in the presence
// map but no IsSet flag.
struct GoldenField {
    QByteArray name;
    QByteArray type;
    QByteArray presence;
};

// mapWidth is the number of bits in the presence map, 0 for a structure without one. The order of
// the fields matters, since testType expects the properties in the same order.
struct GoldenType {
    QByteArray name;
    bool extensible = false;
    int mapWidth = 0;
    QList<GoldenField> fields;
};

// The position of a name in values is also its expected numeric value.
struct GoldenEnum {
    QByteArray name;
    bool scoped = false;
    QByteArrayList values;
};

// The expected model, written out from the field tables of the format independently of the generator's input.
struct Golden {
    QList<GoldenType> types;
    QList<GoldenEnum> enums;
};

// Parses a line-based format: "enum" lines, unindented structure lines, and indented field lines.
// Words are accessed by index without a length check, so a line with too few of them breaks the
// parsing.
Golden readGolden()
{
    Golden golden;
    QFile file(QStringLiteral(TRIVARO_TEST_DATA_DIR "/fcb/reflection.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read the reflection golden file");
    }
    for (const auto &line : file.readAll().split('\n')) {
        // simplified() removes the indentation from the words, so the tests below look at the raw
        // line to tell fields from structures.
        const auto words = line.simplified().split(' ');
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith("enum ")) {
            // The names start at the fourth word: "enum Color scoped red green" would give two
            // values, red as 0 and green as 1.
            golden.enums.push_back({words[1], words[2] == "scoped", words.mid(3)});
        } else if (line.startsWith(' ')) {
            // A field belongs to the structure line most recently read, so at least one such line
            // has to come before it.
            golden.types.back().fields.push_back({words[0], words[1], words[2]});
        } else {
            golden.types.push_back({words[0], words[1] == "extensible", words[2].toInt(), {}});
        }
    }
    return golden;
}

QByteArray qualified(const QByteArray &name)
{
    return "Trivaro::Fcb::" + name;
}

// The IsSet flags of a decoded structure that report true.
QByteArrayList setFlags(const QVariant &value)
{
    QByteArrayList flags;
    const auto metaObject = QMetaType::metaObjectForType(value.userType());
    for (int i = 0; i < metaObject->propertyCount(); ++i) {
        const auto property = metaObject->property(i);
        if (QByteArray(property.name()).endsWith("IsSet") && property.readOnGadget(value.constData()).toBool()) {
            flags.push_back(property.name());
        }
    }
    return flags;
}

}

class FcbReflectionTest : public QObject
{
    Q_OBJECT
private:
    // Filled by initTestCase, which Qt Test runs before the other test functions and their data
    // functions.
    Golden m_golden;

private Q_SLOTS:
    void initTestCase()
    {
        m_golden = readGolden();
    }

    // The other tests loop over the golden data and would pass unnoticed over anything missing
    // from it. These sums catch a truncated or wrongly parsed file, and have to be updated when
    // the model grows.
    void testTotals()
    {
        int fields = 0, optional = 0, maps = 0, widest = 0;
        for (const auto &type : std::as_const(m_golden.types)) {
            fields += type.fields.size();
            optional += int(std::count_if(type.fields.begin(), type.fields.end(), [](const auto &field) { return field.presence == "optional"; }));
            // The comparison adds 1 for a structure that has a presence map and 0 for one without.
            maps += type.mapWidth > 0;
            widest = std::max(widest, type.mapWidth);
        }
        QCOMPARE(m_golden.types.size(), 44);
        QCOMPARE(fields, 527);
        QCOMPARE(optional, 412);
        QCOMPARE(maps, 39);
        QCOMPARE(widest, 43);
        QCOMPARE(m_golden.enums.size(), 18);
        // The list of structures from the test utilities must have the same length; testHeader
        // checks that it contains the names.
        QCOMPARE(structureNames().size(), 44);
    }

    // A row carries the index into the golden types, and testHeader_data reuses the same rows.
    void testType_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < m_golden.types.size(); ++i) {
            QTest::newRow(m_golden.types[i].name.constData()) << i;
        }
    }

    // Properties in field order with their C++ types, read-only and constant, each optional
    // field followed by its IsSet flag, and a presence map of one bit per optional and default field.
    void testType()
    {
        QFETCH(int, index);
        const auto &type = m_golden.types[index];
        // The lookup by name finds registered types, so this also checks that the structure is
        // registered under its qualified name.
        const auto typeId = QMetaType::type(qualified(type.name).constData());
        QVERIFY(typeId != QMetaType::UnknownType);
        QCOMPARE(QMetaType::typeName(typeId), qualified(type.name).constData());
        const auto metaObject = QMetaType::metaObjectForType(typeId);
        QVERIFY(metaObject);
        QCOMPARE(metaObject->className(), qualified(type.name).constData());

        // Shared with the lambda below, which advances it by one property per call. After the loop
        // over the fields it points at the first property behind them.
        int position = 0;
        const auto expectProperty = [&](const QByteArray &name, const QByteArray &typeName) {
            QVERIFY2(position < metaObject->propertyCount(), name.constData());
            const auto property = metaObject->property(position++);
            QCOMPARE(property.name(), name.constData());
            // Reading the type registers it, so that the expected name resolves afterwards.
            const auto propertyType = property.userType();
            QVERIFY(propertyType != QMetaType::UnknownType);
            // Both sides go through the type id, so that an alias and the type it stands for end
            // up with the same name.
            QCOMPARE(QMetaType::typeName(propertyType), QMetaType::typeName(QMetaType::type(typeName.constData())));
            QVERIFY(property.isReadable());
            QVERIFY(!property.isWritable());
            QVERIFY(property.isConstant());
            QVERIFY(property.isStored());
        };
        int mapped = 0;
        for (const auto &field : type.fields) {
            expectProperty(field.name, field.type);
            if (field.presence == "optional") {
                expectProperty(field.name + "IsSet", "bool");
            }
            // Fields with a default count as well as optional ones: two optional, one default and
            // three required fields give a map of 3 bits.
            mapped += field.presence != "required";

            // Generic code such as the comparison with JSON values reads lists through
            // QSequentialIterable, which needs this converter for lists of the model's own types.
            if (field.type.startsWith("QList<Trivaro::")) {
                const auto listType = QMetaType::type(field.type.constData());
                QVERIFY(QMetaType::hasRegisteredConverterFunction(listType, qMetaTypeId<QtMetaTypePrivate::QSequentialIterableImpl>()));
            }
        }
        QCOMPARE(mapped, type.mapWidth);
        // Computed values may follow the fields; they are not part of the data.
        for (; position < metaObject->propertyCount(); ++position) {
            QVERIFY2(!metaObject->property(position).isStored(), metaObject->property(position).name());
        }
    }

    // The extension marker leads exactly the extensible structures, and the first bit of a
    // presence map belongs to the first optional or default field.
    void testHeader()
    {
        QFETCH(int, index);
        const auto &type = m_golden.types[index];
        QVERIFY(structureNames().contains(qualified(type.name)));
        const auto decode = [&type](const QByteArray &data) { return decodeAs(qualified(type.name), data); };

        // Just the first bit is set. In an extensible structure that is the extension marker; in
        // others it is already the first bit of the map or of a field.
        const auto extension = decode(QByteArray("\x80", 1));
        const QByteArray extensionError = "uPER decoding error at offset 1: SEQUENCE with extension marker set not implemented.";
        // Compares two booleans and so checks both directions: extensible structures must give
        // exactly this error, and others must not.
        QCOMPARE(extension.error == extensionError, type.extensible);

        if (type.mapWidth == 0) {
            return;
        }
        // A map width above 0 implies that such a field exists, so the result can be dereferenced
        // below.
        const auto firstMapped = std::find_if(type.fields.begin(), type.fields.end(), [](const auto &field) { return field.presence != "required"; });
        // 0x40 is 0100 0000, a clear extension marker followed by the first map bit; 0x80 is 1000
        // 0000, the map bit alone in front.
        const auto first = decode(QByteArray(1, char(type.extensible ? 0x40 : 0x80)));
        QCOMPARE(first.error, QByteArray());
        // A default field has no flag to report its presence, so no flag at all may be set in that
        // case.
        QCOMPARE(setFlags(first.value), firstMapped->presence == "optional" ? QByteArrayList{firstMapped->name + "IsSet"} : QByteArrayList());
    }
    void testHeader_data()
    {
        testType_data();
    }

    void testEnumerations()
    {
        const auto &metaObject = Fcb::staticMetaObject;
        QCOMPARE(metaObject.className(), "Trivaro::Fcb");
        // Equal counts together with the lookup by name below rule out enumerations that the
        // golden file does not list.
        QCOMPARE(metaObject.enumeratorCount(), m_golden.enums.size());
        for (const auto &expected : std::as_const(m_golden.enums)) {
            const auto index = metaObject.indexOfEnumerator(expected.name.constData());
            QVERIFY2(index >= 0, expected.name.constData());
            const auto metaEnum = metaObject.enumerator(index);
            QCOMPARE(metaEnum.isScoped(), expected.scoped);
            QCOMPARE(metaEnum.keyCount(), expected.values.size());
            for (int i = 0; i < metaEnum.keyCount(); ++i) {
                QCOMPARE(metaEnum.key(i), expected.values[i].constData());
                // Values must run from 0 without gaps, in the order of the golden file.
                QCOMPARE(metaEnum.value(i), i);
            }
        }
    }

    // Types are plain values: copies are independent and default construction sets the defaults.
    void testDefaults()
    {
        const Fcb::UicRailTicketData ticket;
        QVERIFY(!ticket.isValid());
        // The comparison with JSON values takes the defaults from the types themselves and would
        // not notice a wrong one, so some are pinned here as literals.
        QCOMPARE(ticket.issuingDetail().currency(), QByteArray("EUR"));
        QCOMPARE(ticket.issuingDetail().currencyFract(), 2);
        QCOMPARE(Fcb::BerthDetailData().gender(), Fcb::CompartmentGenderType::family);
        QCOMPARE(Fcb::TariffType().numberOfPassengers(), 1);
        QCOMPARE(Fcb::GeoCoordinateType().geoUnit(), Fcb::milliDegree);
        QCOMPARE(Fcb::DelayConfirmation().confirmationType(), Fcb::travelerDelayConfirmation);
        // A CHOICE that has not been decoded is a null variant, not a value of its first
        // alternative.
        QVERIFY(Fcb::DocumentData().ticket().isNull());
    }
};

QTEST_GUILESS_MAIN(FcbReflectionTest)

#include "fcbreflectiontest.moc"
