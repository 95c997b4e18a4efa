/*
 * Tests how station, airport and country codes are packed into small integers and turned back into
 * text. The encodings differ in letter width and alignment, but share one rule: letters count from
 * A = 1, so that 0 is free to mean invalid. Text of the wrong length or with characters outside A
 * to Z therefore gives 0, and 0 gives a null string. The size checks are static_asserts, so a type
 * that outgrows its three bytes stops the build instead of failing a test.
 */
#include "knowledgedb/alphaid.h"
#include "knowledgedb/stationidentifier.h"

#include <QTest>

using namespace Trivaro;
using namespace Trivaro::KnowledgeDb;

class IdentifierTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testAlphaIdFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("letters");
        QTest::addColumn<uint>("expected");
        // Five bits per letter with the first letter on top: F = 6, R = 18, A = 1 gives 6144 + 576
        // + 1 = 6721.
        QTest::newRow("FRA") << QStringLiteral("FRA") << 3 << uint(6 * 1024 + 18 * 32 + 1);
        QTest::newRow("AAA is the smallest") << QStringLiteral("AAA") << 3 << uint(1024 + 32 + 1);
        QTest::newRow("ZZ") << QStringLiteral("ZZ") << 2 << uint(26 * 32 + 26);
        QTest::newRow("lower case") << QStringLiteral("fra") << 3 << 0u;
        QTest::newRow("mixed case") << QStringLiteral("Fra") << 3 << 0u;
        QTest::newRow("too long") << QStringLiteral("FRAX") << 3 << 0u;
        QTest::newRow("too short") << QStringLiteral("FR") << 3 << 0u;
        QTest::newRow("digit") << QStringLiteral("F1A") << 3 << 0u;
        // "@" directly precedes "A" and would be packed as 0, so it tests the lower bound of the
        // letter check.
        QTest::newRow("at sign below A") << QStringLiteral("@AA") << 3 << 0u;
        QTest::newRow("non-ASCII letter") << QStringLiteral("ÄBC") << 3 << 0u;
        QTest::newRow("no letters asked") << QString() << 0 << 0u;
    }
    void testAlphaIdFromString()
    {
        QFETCH(QString, text);
        QFETCH(int, letters);
        QFETCH(uint, expected);
        QCOMPARE(KnowledgeDb::Internal::alphaIdFromString(text, letters), expected);
    }

    void testAlphaIdToString()
    {
        // The reverse of the packing: 6721 >> 10 is 6 (F), the next five bits are 18 (R) and the
        // last five are 1 (A).
        QCOMPARE(KnowledgeDb::Internal::alphaIdToString(6721, 3), QStringLiteral("FRA"));
        QVERIFY(KnowledgeDb::Internal::alphaIdToString(0, 3).isNull());
        // A zero field reads as the character before A.
        QCOMPARE(KnowledgeDb::Internal::alphaIdToString(1, 3), QStringLiteral("@@A"));
    }

    void testAlphaIdTypes()
    {
        const IataCode fra(QStringLiteral("FRA"));
        QCOMPARE(fra.value(), 6721u);
        QCOMPARE(fra, IataCode{"FRA"});
        QCOMPARE(fra.toString(), QStringLiteral("FRA"));
        QVERIFY(!IataCode(QStringLiteral("fra")).isValid());
        QVERIFY(!IataCode{"F1A"}.isValid());
        QVERIFY(IataCode{"AAA"} < IataCode{"AAB"});
        // Numeric order is alphabetical order because the first letter has the highest bits: AZZ
        // is 1882 and BAA is 2081.
        QVERIFY(IataCode{"AZZ"} < IataCode{"BAA"});
        QCOMPARE(CountryId{"DE"}.toString(), QStringLiteral("DE"));
        QVERIFY(CountryId().toString().isNull());

        // Four letters need 20 bits, kept in three unaligned bytes.
        static_assert(sizeof(ViaRailStationCode) == 3);
        const ViaRailStationCode via(QStringLiteral("MTRL"));
        QCOMPARE(via.value(), KnowledgeDb::Internal::alphaIdFromString(u"MTRL", 4));
        QCOMPARE(via.toString(), QStringLiteral("MTRL"));
        // The length is fixed per type, so a shorter code is invalid and not padded.
        QVERIFY(!ViaRailStationCode(QStringLiteral("MTR")).isValid());
    }

    void testUnalignedNumber()
    {
        static_assert(sizeof(UnalignedNumber<3>) == 3);
        static_assert(UnalignedNumber<3>(0x123456).value() == 0x123456);
        // Bits beyond the storage are lost.
        static_assert(UnalignedNumber<3>(0x1abcdef).value() == 0xabcdef);
    }

    void testUicIdentifier_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("expected");
        // Seven digits are at most 9999999 and fit into 24 bits, whose largest value is 16777215.
        QTest::newRow("seven digits") << QStringLiteral("8000105") << 8000105u;
        // An eighth digit is taken as the check digit and removed, so 80000001 and 8000000 name
        // the same station.
        QTest::newRow("check digit dropped") << QStringLiteral("80000001") << 8000000u;
        QTest::newRow("check digit of 8727100") << QStringLiteral("87271002") << 8727100u;
        QTest::newRow("not a number") << QStringLiteral("80ABC") << 0u;
        QTest::newRow("empty") << QString() << 0u;
        QTest::newRow("negative") << QStringLiteral("-8000105") << 0u;
        // Only one digit is removed, which leaves 80000105. That exceeds three bytes, and the
        // lower 24 bits, 12891241, are what remains.
        QTest::newRow("nine digits keep 24 bits") << QStringLiteral("800001050") << (80000105u & 0xffffffu);
    }
    void testUicIdentifier()
    {
        QFETCH(QString, text);
        QFETCH(uint, expected);
        QCOMPARE(IBNR(text).value(), expected);
        QCOMPARE(UICStation(text).value(), expected);
        static_assert(sizeof(IBNR) == 3);
    }

    void testFiveAlphaId_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("expected");
        // Base 27, not five bits per letter: five letters would need 25 bits, but 27^5 - 1 =
        // 14348906 fits into 24. The factors are the powers of 27, and FRPNO becomes 3554997.
        QTest::newRow("FRPNO") << QStringLiteral("FRPNO") << uint(6 * 531441 + 18 * 19683 + 16 * 729 + 14 * 27 + 15);
        QTest::newRow("ZZZZZ is the largest") << QStringLiteral("ZZZZZ") << 14348906u;
        QTest::newRow("lower case") << QStringLiteral("FRpno") << 0u;
        QTest::newRow("four letters") << QStringLiteral("FRPN") << 0u;
        QTest::newRow("six letters") << QStringLiteral("FRPNOX") << 0u;
        QTest::newRow("digit") << QStringLiteral("FR1NO") << 0u;
    }
    void testFiveAlphaId()
    {
        QFETCH(QString, text);
        QFETCH(uint, expected);
        const SncfStationId id(text);
        QCOMPARE(id.value(), expected);
        QCOMPARE(BenerailStationId(text).value(), expected);
        // Only accepted text survives the round trip; rejected text is not kept anywhere, so the
        // result is a null string.
        if (expected) {
            QCOMPARE(id.toString(), text);
        } else {
            QVERIFY(id.toString().isNull());
        }
        static_assert(sizeof(SncfStationId) == 3);
    }

    void testVRStationCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("expected");
        // Six bits per letter, aligned to the top of 24 bits, so that codes of two to four letters
        // share one type. HKI is 8 << 18 | 11 << 12 | 9 << 6 = 2142784.
        QTest::newRow("HKI") << QStringLiteral("HKI") << uint(('H' - 64) << 18 | ('K' - 64) << 12 | ('I' - 64) << 6);
        // Unused positions at the end stay 0. As no letter is 0, toString() can tell the length
        // and gives back "TL" without padding.
        QTest::newRow("two letters") << QStringLiteral("TL") << uint(('T' - 64) << 18 | ('L' - 64) << 12);
        QTest::newRow("four letters") << QStringLiteral("ZZZZ") << uint(26 << 18 | 26 << 12 | 26 << 6 | 26);
        QTest::newRow("one letter") << QStringLiteral("H") << 0u;
        QTest::newRow("five letters") << QStringLiteral("HKIAB") << 0u;
        QTest::newRow("lower case") << QStringLiteral("hki") << 0u;
    }
    void testVRStationCode()
    {
        QFETCH(QString, text);
        QFETCH(uint, expected);
        const VRStationCode code(text);
        QCOMPARE(code.value(), expected);
        if (expected) {
            QCOMPARE(code.toString(), text);
        } else {
            QVERIFY(code.toString().isNull());
        }
    }
};

QTEST_GUILESS_MAIN(IdentifierTest)
#include "identifiertest.moc"
