/*
 * Tests the country data: driving side and plug types by country, countries by UIC code, and the
 * comparison of a traveller's plugs with the sockets at the destination. Unknown input is answered
 * with an invalid id, an unknown driving side or an empty set of plug types, not with an error.
 * The plug comparison works in two directions that can differ, so its cases state both results. A
 * last test checks that the enums can be reached by name through the namespace's meta object.
 */
#include "knowledgedb/countrydb.h"

#include <QMetaEnum>
#include <QTest>

using namespace Trivaro;
using namespace Trivaro::KnowledgeDb;

using P = PowerPlugType;
// Qt Test keeps column values by meta type, so the types must be declared before the first
// addColumn() or QFETCH that uses them. The macro has to stand at global scope, hence the full
// names.
Q_DECLARE_METATYPE(Trivaro::KnowledgeDb::PowerPlugTypes)
Q_DECLARE_METATYPE(Trivaro::KnowledgeDb::DrivingSide)

class CountryDbTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testCountryForId_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<DrivingSide>("drivingSide");
        QTest::addColumn<PowerPlugTypes>("plugs");
        QTest::newRow("DE") << QStringLiteral("DE") << DrivingSide::Right << (P::TypeC | P::TypeF);
        QTest::newRow("FR") << QStringLiteral("FR") << DrivingSide::Right << (P::TypeC | P::TypeE);
        // A single plug type is wrapped explicitly, since the stream operator stores the exact
        // type it is given and a bare enumerator is not the flags type of the column. Joining two
        // with | already gives flags.
        QTest::newRow("GB") << QStringLiteral("GB") << DrivingSide::Left << PowerPlugTypes(P::TypeG);
        QTest::newRow("US") << QStringLiteral("US") << DrivingSide::Right << (P::TypeA | P::TypeB);
        QTest::newRow("CN") << QStringLiteral("CN") << DrivingSide::Right << (P::TypeA | P::TypeC | P::TypeI);
        QTest::newRow("JP") << QStringLiteral("JP") << DrivingSide::Left << (P::TypeA | P::TypeB);
        QTest::newRow("IN") << QStringLiteral("IN") << DrivingSide::Left << (P::TypeC | P::TypeD | P::TypeM);
        QTest::newRow("CH") << QStringLiteral("CH") << DrivingSide::Right << (P::TypeC | P::TypeJ);
        QTest::newRow("IT") << QStringLiteral("IT") << DrivingSide::Right << (P::TypeC | P::TypeF | P::TypeL);
        // Plug types filled in by hand where the source has none.
        QTest::newRow("MT") << QStringLiteral("MT") << DrivingSide::Left << PowerPlugTypes(P::TypeG);
    }
    void testCountryForId()
    {
        QFETCH(QString, code);
        QFETCH(DrivingSide, drivingSide);
        QFETCH(PowerPlugTypes, plugs);
        const auto country = countryForId(CountryId(code));
        QCOMPARE(country.id, CountryId(code));
        QCOMPARE(country.drivingSide, drivingSide);
        QCOMPARE(country.powerPlugTypes, plugs);
        // The comparison above would also pass if both sides were empty, so a row without any plug
        // type is refused here.
        QVERIFY(country.powerPlugTypes != PowerPlugTypes());
    }

    void testUnknownCountry()
    {
        // A well-formed code without a country, a default id, and a raw number far above 858, the
        // value of ZZ when letters are packed into five bits each.
        for (const auto id : {CountryId{"XX"}, CountryId(), CountryId(0xffff)}) {
            const auto country = countryForId(id);
            QVERIFY(!country.id.isValid());
            QCOMPARE(country.drivingSide, DrivingSide::Unknown);
            QCOMPARE(country.powerPlugTypes, PowerPlugTypes());
        }
    }

    void testUicCountryCode_data()
    {
        QTest::addColumn<int>("uicCode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("80 DE") << 80 << QStringLiteral("DE");
        QTest::newRow("10 FI, the first") << 10 << QStringLiteral("FI");
        QTest::newRow("99 IQ, the last") << 99 << QStringLiteral("IQ");
        // Several UIC codes can stand for the same country, so a country does not lead back to a
        // single code.
        QTest::newRow("44 BA") << 44 << QStringLiteral("BA");
        QTest::newRow("49 BA") << 49 << QStringLiteral("BA");
        QTest::newRow("50 BA") << 50 << QStringLiteral("BA");
        // A gap inside the range, while 0 and 100 lie just outside or beyond its ends at 10 and
        // 99. In all three cases the id is invalid and its text compares equal to a null string.
        QTest::newRow("43 unknown") << 43 << QString();
        QTest::newRow("0") << 0 << QString();
        QTest::newRow("100") << 100 << QString();
    }
    void testUicCountryCode()
    {
        QFETCH(int, uicCode);
        QFETCH(QString, expected);
        QCOMPARE(countryIdForUicCode(uint16_t(uicCode)).toString(), expected);
    }

    // The first two columns are the input, the last two the expected results. A plug is reported
    // if it fits none of the sockets. Sockets are judged separately, so they can be reported
    // although the plug fits another one.
    void testPowerPlugs_data()
    {
        QTest::addColumn<PowerPlugTypes>("plugs");
        QTest::addColumn<PowerPlugTypes>("sockets");
        QTest::addColumn<PowerPlugTypes>("incompatiblePlugs");
        QTest::addColumn<PowerPlugTypes>("incompatibleSockets");
        QTest::newRow("G in C/F") << PowerPlugTypes(P::TypeG) << (P::TypeC | P::TypeF) << PowerPlugTypes(P::TypeG) << (P::TypeC | P::TypeF);
        QTest::newRow("C in E/F fits") << PowerPlugTypes(P::TypeC) << (P::TypeE | P::TypeF) << PowerPlugTypes() << PowerPlugTypes();
        // The plug can be used somewhere, so it is not reported, but a traveller may still meet a
        // C socket that it does not fit.
        QTest::newRow("A in A/C") << PowerPlugTypes(P::TypeA) << (P::TypeA | P::TypeC) << PowerPlugTypes() << PowerPlugTypes(P::TypeC);
        // A's fitting sockets all lie among the given ones, so C is not reported although A does not fit it.
        QTest::newRow("A in A/B/C") << PowerPlugTypes(P::TypeA) << (P::TypeA | P::TypeB | P::TypeC) << PowerPlugTypes() << PowerPlugTypes();
        QTest::newRow("C/F in G") << (P::TypeC | P::TypeF) << PowerPlugTypes(P::TypeG) << (P::TypeC | P::TypeF) << PowerPlugTypes(P::TypeG);
        QTest::newRow("E/F in F") << (P::TypeE | P::TypeF) << PowerPlugTypes(P::TypeF) << PowerPlugTypes() << PowerPlugTypes();
        // Each plug has its own socket, so nothing is reported, although G does not fit C.
        QTest::newRow("C/G in C/G") << (P::TypeC | P::TypeG) << (P::TypeC | P::TypeG) << PowerPlugTypes() << PowerPlugTypes();
        QTest::newRow("nothing known") << PowerPlugTypes() << PowerPlugTypes() << PowerPlugTypes() << PowerPlugTypes();
        // Without known sockets no plug can fit, so the plug is reported, while there is no socket
        // to report.
        QTest::newRow("no sockets known") << PowerPlugTypes(P::TypeC) << PowerPlugTypes() << PowerPlugTypes(P::TypeC) << PowerPlugTypes();
    }
    void testPowerPlugs()
    {
        QFETCH(PowerPlugTypes, plugs);
        QFETCH(PowerPlugTypes, sockets);
        QFETCH(PowerPlugTypes, incompatiblePlugs);
        QFETCH(PowerPlugTypes, incompatibleSockets);
        QCOMPARE(incompatiblePowerPlugs(plugs, sockets), incompatiblePlugs);
        QCOMPARE(incompatiblePowerSockets(plugs, sockets), incompatibleSockets);
    }

    void testReflection()
    {
        // The enums belong to a namespace, not a class, so they are looked up in the namespace's
        // own meta object. An unknown name would give index -1 and an invalid enumerator, which
        // the isValid() checks catch.
        const auto &mo = KnowledgeDb::staticMetaObject;
        const auto side = mo.enumerator(mo.indexOfEnumerator("DrivingSide"));
        QVERIFY(side.isValid());
        QCOMPARE(side.valueToKey(int(DrivingSide::Left)), "Left");
        QCOMPARE(side.keyToValue("Right"), int(DrivingSide::Right));
        const auto plugs = mo.enumerator(mo.indexOfEnumerator("PowerPlugTypes"));
        QVERIFY(plugs.isValid());
        QVERIFY(plugs.isFlag());
        // For a flags type the set bits are written as names joined with "|".
        QCOMPARE(plugs.valueToKeys(int(P::TypeC | P::TypeF)), QByteArray("TypeC|TypeF"));
        // Pins the numeric value, bit 13, so that inserting or reordering plug types does not go
        // unnoticed.
        QCOMPARE(plugs.keyToValue("TypeN"), 8192);
    }
};

QTEST_GUILESS_MAIN(CountryDbTest)
#include "countrydbtest.moc"
