/*
 * Exercises IataBcbp and the section objects it hands out, on whole sample texts and on texts
 * altered at fixed offsets. withText() makes the alterations; section() and readProperty() then
 * fetch a field by section kind, leg and property name, which lets one table drive testSections().
 * Other tests cover recognition, validation, the borders between sections, the placing of day
 * numbers by a context date, and access through scripts and the meta-object. testDamagedText()
 * reads cut and altered texts without judging the values. The slots are independent of each other
 * except for testScriptAccess(), which must run first.
 */
#include "tickets/iata/iatabcbp.h"

#include "support/bcbpsamples.h"

#include <QJSEngine>
#include <QTest>

using namespace Trivaro;
using namespace Trivaro::Test::BcbpSamples;

namespace {

// Overwrites as many characters as the replacement has, so the fields behind it keep their
// offsets. A replacement that runs past the end lengthens the text instead. For example, position
// 44 with "366" changes characters 44 to 46, the day of flight of leg 0.
QString withText(const char *text, int position, const QString &replacement)
{
    return QString::fromLatin1(text).replace(position, replacement.size(), replacement);
}

// Reads a property by name through the meta-object. A type without a meta-object or an unknown
// name gives an invalid QVariant, so property() is not asked for index -1.
QVariant readProperty(const QVariant &gadget, const char *name)
{
    const auto mo = QMetaType::metaObjectForType(gadget.userType());
    if (!mo || mo->indexOfProperty(name) < 0) {
        return {};
    }
    return mo->property(mo->indexOfProperty(name)).readOnGadget(gadget.constData());
}

enum Section { UniqueMandatory, UniqueConditional, RepeatedMandatory, RepeatedConditional, Security };

// Wraps one section in a QVariant so that readProperty() can handle it whatever its type. The leg
// counts only for the two repeated kinds; the others occur once in a pass and ignore it. There is
// no default case, so a compiler that checks enum switches can report a kind that was added but
// not handled.
QVariant section(const IataBcbp &pass, Section kind, int leg)
{
    switch (kind) {
    case UniqueMandatory:
        return QVariant::fromValue(pass.uniqueMandatorySection());
    case UniqueConditional:
        return QVariant::fromValue(pass.uniqueConditionalSection());
    case RepeatedMandatory:
        return QVariant::fromValue(pass.repeatedMandatorySection(leg));
    case RepeatedConditional:
        return QVariant::fromValue(pass.repeatedConditionalSection(leg));
    case Security:
        return QVariant::fromValue(pass.securitySection());
    }
    return {};
}

}

// Section passes through QTest::addColumn() and QFETCH, which need it as a meta type. The macro
// must stand at global scope, outside the unnamed namespace, and ahead of the tests that use the
// type.
Q_DECLARE_METATYPE(Section)

class IataBcbpTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // First, so that no other test has made the section types known before: scripts reach the
    // legs only through the invocable accessors.
    void testScriptAccess()
    {
        // QTest runs slots in the order of their declaration. section() puts the section types
        // into QVariants, which registers them, so a test using it ahead of this one would hide a
        // missing registration.
        QJSEngine engine;
        engine.globalObject().setProperty(QStringLiteral("pass"), engine.toScriptValue(QVariant::fromValue(IataBcbp(QString::fromLatin1(twoLegs)))));
        const auto result = engine.evaluate(QStringLiteral(
            "pass.repeatedMandatorySection(1).toCityAirportCode + ' ' + pass.repeatedConditionalSection(1).frequenFlyerNumber"));
        // Shows the script's own error message on failure. An unknown property is no error in
        // JavaScript: it reads as undefined and is caught by the comparison below.
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        QCOMPARE(result.toString(), QStringLiteral("MUC 992007700000123"));
    }

    void testRecognition_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("maybe");

        // The limit is 47 characters: "M1" with 44 more is refused, with 45 more it is accepted.
        // Passing says nothing about validity, which testValidation() covers.
        QTest::newRow("46 characters") << QStringLiteral("M1").append(QString(44, QLatin1Char('A'))) << false;
        QTest::newRow("47 characters") << QStringLiteral("M1").append(QString(45, QLatin1Char('A'))) << true;
        QTest::newRow("not M") << QStringLiteral("X1").append(QString(45, QLatin1Char('A'))) << false;
        QTest::newRow("no digit") << QStringLiteral("MA").append(QString(45, QLatin1Char('A'))) << false;
    }

    void testRecognition()
    {
        QFETCH(QString, text);
        QFETCH(bool, maybe);
        QCOMPARE(IataBcbp::maybeIataBcbp(text), maybe);
        // On ASCII input the byte overload must agree with the text overload.
        QCOMPARE(IataBcbp::maybeIataBcbp(text.toUtf8()), maybe);
    }

    void testUnicodeDigit()
    {
        // ARABIC-INDIC DIGIT THREE: a decimal digit to the text test, not to the byte test,
        // and above code 255 for validation.
        const auto text = withText(iataExample, 1, QString(QChar(0x0663)));
        QVERIFY(IataBcbp::maybeIataBcbp(text));
        // In UTF-8 this digit takes two bytes, D9 and A3, and neither is an ASCII digit.
        QVERIFY(!IataBcbp::maybeIataBcbp(text.toUtf8()));
        QVERIFY(!IataBcbp(text).isValid());
    }

    void testValidation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");

        const auto example = QString::fromLatin1(iataExample);
        QTest::newRow("IATA example") << example << true;
        QTest::newRow("one leg") << QString::fromLatin1(oneLeg) << true;
        QTest::newRow("two legs") << QString::fromLatin1(twoLegs) << true;
        QTest::newRow("three legs") << QString::fromLatin1(threeLegs) << true;
        QTest::newRow("four legs") << QString::fromLatin1(fourLegs) << true;
        QTest::newRow("minimal") << QString::fromLatin1(singleLegMinimal) << true;
        // Position 1 holds the number of legs; the rows accept 1 to 4 and refuse 0 and 5.
        QTest::newRow("no legs") << withText(iataExample, 1, QStringLiteral("0")) << false;
        QTest::newRow("five legs") << withText(fourLegs, 1, QStringLiteral("5")) << false;
        QTest::newRow("empty") << QString() << false;
        // A line end behind the text is tolerated although control characters within it are
        // refused. testValidation() also expects rawData() to keep it.
        QTest::newRow("trailing newline") << example + QLatin1Char('\n') << true;
        QTest::newRow("Latin-1 letter") << withText(iataExample, 2, QStringLiteral("DÉS")) << true;
        QTest::newRow("control character") << withText(iataExample, 30, QStringLiteral("\x01")) << false;
        QTest::newRow("tab") << withText(iataExample, 30, QStringLiteral("\t")) << false;
        QTest::newRow("above 255") << withText(iataExample, 30, QString(QChar(0x0100))) << false;
        // Leg 0 starts at 23, so its airports are at 30 and 33 (offsets 7 and 10) and its day of
        // flight is at 44 (offset 21). A single lower-case letter is enough to refuse an airport
        // code.
        QTest::newRow("lower-case departure") << withText(iataExample, 30, QStringLiteral("yul")) << false;
        QTest::newRow("lower-case arrival") << withText(iataExample, 33, QStringLiteral("fRA")) << false;
        // 366 has to pass because the field names no year that could rule it out. A blank day
        // passes as absent, while a letter among the digits does not.
        QTest::newRow("day of flight 366") << withText(iataExample, 44, QStringLiteral("366")) << true;
        QTest::newRow("day of flight 367") << withText(iataExample, 44, QStringLiteral("367")) << false;
        QTest::newRow("day of flight blank") << withText(iataExample, 44, QStringLiteral("   ")) << true;
        QTest::newRow("day of flight letter") << withText(iataExample, 44, QStringLiteral("22A")) << false;
        // Leg 1 starts at 137: leg 0's variable field begins at 60 and is 77 characters long here.
        // Offset 7 is again the departure airport, so this row shows that later legs are checked
        // as well.
        QTest::newRow("second leg bad") << withText(twoLegs, 137 + 7, QStringLiteral("fra")) << false;
        QTest::newRow("leg missing") << withText(twoLegsNoSecurity, 1, QStringLiteral("3")) << false;
        // FF gives leg 0 a variable field of 255 characters, which puts leg 1 at 60 + 255 = 315,
        // behind the end of the text.
        QTest::newRow("leg beyond the end") << withText(iataExample, 1, QStringLiteral("2")).replace(58, 2, QStringLiteral("FF")) << false;
        // The day of issue takes characters 68 to 70, after the year digit at 67. The rows expect
        // the same rule as for the day of flight: no letters, nothing above 366, blanks allowed.
        QTest::newRow("day of issue 36A") << withText(oneLeg, 68, QStringLiteral("36A")) << false;
        QTest::newRow("day of issue 367") << withText(oneLeg, 68, QStringLiteral("367")) << false;
        QTest::newRow("day of issue blank") << withText(oneLeg, 68, QStringLiteral("   ")) << true;
        // A section of ten characters is not checked.
        QTest::newRow("short section, letter in day of issue") << withText(singleLegMinimal, 58, QStringLiteral("0A>6068  36A00")) << true;
    }

    void testValidation()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);

        const IataBcbp pass(text);
        QCOMPARE(pass.isValid(), valid);
        // An invalid pass drops its text: rawData() comes back empty and the number of legs is 0.
        QCOMPARE(pass.rawData(), valid ? text : QString());
        QCOMPARE(pass.uniqueMandatorySection().numberOfLegs() > 0, valid);
    }

    // Printable ASCII is checked several characters at a time: every code unit of Latin-1 and
    // beyond, at each position within those blocks, is judged as QChar::isPrint() judges it.
    void testPrintableCharacters()
    {
        QVector<char16_t> units;
        for (char16_t u = 0; u < 0x200; ++u) {
            units.push_back(u);
        }
        // Code units such as 0x8020, 0x807e and 0xff20 have a printable ASCII character as their
        // low byte. A block test that looked at only half of each unit would let them pass.
        units << 0x7f7f << 0x7fff << 0x8000 << 0x8020 << 0x807e << 0xa0a0 << 0xff20 << 0xfffd << 0xffff;
        const auto example = QString::fromLatin1(twoLegs);
        // Inside the passenger name, so that nothing but the character decides; twenty positions
        // cover every place in a block of sixteen and in a block of four.
        for (int position = 2; position < 22; ++position) {
            for (const auto u : qAsConst(units)) {
                auto text = example;
                text[position] = QChar(u);
                // Above 255 a character is refused even if it is printable, such as the letter
                // U+0100.
                const bool printable = u <= 0xff && QChar::isPrint(char32_t(u));
                // With 521 code units at 20 positions this runs 10420 times, so the message, which
                // names both, is built only on failure.
                if (IataBcbp(text).isValid() != printable) {
                    QFAIL(qPrintable(QStringLiteral("U+%1 at %2").arg(int(u), 4, 16, QLatin1Char('0')).arg(position)));
                }
            }
        }
    }

    void testSections_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Section>("kind");
        QTest::addColumn<int>("leg");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");

        const auto four = QString::fromLatin1(fourLegs);
        // Adds a row named after the first two characters of the text, the leg and the property,
        // such as "M4 0 version". In the expected value, QString() stands for a field beyond the
        // end of its section and "" for a blank field inside it.
        const auto add = [](const QString &text, Section kind, int leg, const char *property, const QVariant &value) {
            QTest::addRow("%s %d %s", text.left(2).toLatin1().constData(), leg, property) << text << kind << leg << QByteArray(property) << value;
        };
        add(four, UniqueMandatory, 0, "formatCode", QStringLiteral("M"));
        add(four, UniqueMandatory, 0, "numberOfLegs", 4);
        add(four, UniqueMandatory, 0, "passengerName", QStringLiteral("MUSTERMANN/ERIKA MRS"));
        add(four, UniqueMandatory, 0, "electronicTicketIndicator", QStringLiteral("E"));

        add(four, UniqueConditional, 0, "version", 6);
        // The size leaves out the four characters up to and including itself, so the whole section
        // is 4 + 24 = 28 characters long. It ends with the 13 digits of the first baggage tag
        // number.
        add(four, UniqueConditional, 0, "fieldSize", 24);
        add(four, UniqueConditional, 0, "passengerDescription", QStringLiteral("1"));
        add(four, UniqueConditional, 0, "sourceOfCheckin", QStringLiteral("W"));
        add(four, UniqueConditional, 0, "sourceOfBoardingPassIssuance", QStringLiteral("W"));
        add(four, UniqueConditional, 0, "yearOfIssue", 0);
        add(four, UniqueConditional, 0, "dayOfIssue", 223);
        add(four, UniqueConditional, 0, "documentType", QStringLiteral("B"));
        add(four, UniqueConditional, 0, "airlineDesignatorOfBoardingPassIssuer", QStringLiteral("LH"));
        add(four, UniqueConditional, 0, "baggageTagLicensePlateNumber1", QStringLiteral("0220123456001"));
        // Beyond the end of the section.
        add(four, UniqueConditional, 0, "baggageTagLicensePlateNumber2", QString());

        const char *pnrs[] = {"ABC123", "XYZ789", "QWE456", "RTY012"};
        const char *from[] = {"YUL", "FRA", "MUC", "LIS"};
        const char *to[] = {"FRA", "MUC", "LIS", "OPO"};
        const char *carriers[] = {"AC", "LH", "TP", "TP"};
        const char *flights[] = {"0834", "0123", "1745", "0002"};
        const int days[] = {226, 227, 366, 1};
        const char *seats[] = {"001A", "023C", "104F", "002B"};
        const char *sequences[] = {"0025", "0000", "0107", "0991"};
        // Written in hexadecimal, as in the text. Leg 0's 77 characters are the unique conditional
        // section (28), the conditional items with their size field (2 + 42) and the airline's own
        // data "LX58Z" (5). Later legs have no unique section: 44 is 44 + 0, 47 is 44 + 3 for
        // "ABC", and 45 is 44 + 1 for "X".
        const int variableSizes[] = {0x4D, 0x2C, 0x2F, 0x2D};
        for (int leg = 0; leg < 4; ++leg) {
            add(four, RepeatedMandatory, leg, "operatingCarrierPNRCode", QString::fromLatin1(pnrs[leg]));
            add(four, RepeatedMandatory, leg, "fromCityAirportCode", QString::fromLatin1(from[leg]));
            add(four, RepeatedMandatory, leg, "toCityAirportCode", QString::fromLatin1(to[leg]));
            add(four, RepeatedMandatory, leg, "operatingCarrierDesignator", QString::fromLatin1(carriers[leg]));
            add(four, RepeatedMandatory, leg, "flightNumber", QString::fromLatin1(flights[leg]));
            add(four, RepeatedMandatory, leg, "dayOfFlight", days[leg]);
            add(four, RepeatedMandatory, leg, "compartmentCode", QStringLiteral("Y"));
            add(four, RepeatedMandatory, leg, "seatNumber", QString::fromLatin1(seats[leg]));
            add(four, RepeatedMandatory, leg, "checkinSequenceNumber", QString::fromLatin1(sequences[leg]));
            add(four, RepeatedMandatory, leg, "passengerStatus", QStringLiteral("1"));
            add(four, RepeatedMandatory, leg, "variableFieldSize", variableSizes[leg]);
        }

        const char *numericCodes[] = {"014", "220", "047", "047"};
        const char *documents[] = {"1234567890", "0987654321", "5555555555", "1111111111"};
        // Leg 2 has blank frequent flyer fields. They lie inside the section, so they must read as
        // empty and not as null.
        const char *frequentFlyerAirlines[] = {"AC", "LH", "", "TP"};
        const char *frequentFlyerNumbers[] = {"1234567890123", "992007700000123", "", "TP00042"};
        const char *fastTrack[] = {"Y", "N", "Y", "N"};
        for (int leg = 0; leg < 4; ++leg) {
            // 0x2A is 42 and does not count the two digits of the size field itself.
            add(four, RepeatedConditional, leg, "conditionalFieldSize", 0x2A);
            add(four, RepeatedConditional, leg, "airlineNumericCode", QString::fromLatin1(numericCodes[leg]));
            add(four, RepeatedConditional, leg, "documentNumber", QString::fromLatin1(documents[leg]));
            add(four, RepeatedConditional, leg, "selecteeIndicator", QStringLiteral("0"));
            add(four, RepeatedConditional, leg, "internationalDocumentVerification", QStringLiteral("0"));
            add(four, RepeatedConditional, leg, "marketingCarrierDesignator", QString::fromLatin1(carriers[leg]));
            add(four, RepeatedConditional, leg, "frequentFlyerAirlineDesignator", QString::fromLatin1(frequentFlyerAirlines[leg]));
            add(four, RepeatedConditional, leg, "frequenFlyerNumber", QString::fromLatin1(frequentFlyerNumbers[leg]));
            add(four, RepeatedConditional, leg, "idAdIndicator", QStringLiteral("0"));
            add(four, RepeatedConditional, leg, "freeBaggageAllowance", QStringLiteral("20K"));
            add(four, RepeatedConditional, leg, "fastTrack", QString::fromLatin1(fastTrack[leg]));
        }

        add(four, Security, 0, "type", QStringLiteral("1"));
        add(four, Security, 0, "size", 100);
        add(four, Security, 0, "securityData",
            QStringLiteral("GIWVC5EH7JNT684FVNJ91W2QA4DVN5J8K4F0L0GEQ3DF5TGBN8709HKT5D3DW3GBHFCVHMY7J5T6HFR41W2QA4DVN5J8K4F0L0GE"));

        // Without a unique conditional section, leg 0's conditional items start right after its mandatory ones.
        const auto noUnique = QString::fromLatin1(twoLegsNoSecurity).replace(60, 12, QString());
        // With 12 characters taken out, leg 0's size has to be rewritten as well, or leg 1 would
        // be looked for too far behind. 31 is hexadecimal for 49, so leg 1 starts at 60 + 49 =
        // 109; the second row below checks that it is found there.
        const auto noUniqueText = noUnique.left(58) + QStringLiteral("31") + noUnique.mid(60);
        add(noUniqueText, RepeatedConditional, 0, "documentNumber", QStringLiteral("1234567890"));
        add(noUniqueText, RepeatedMandatory, 1, "fromCityAirportCode", QStringLiteral("FRA"));

        const auto example = QString::fromLatin1(iataExample);
        // The example's variable field size is 00, so it has no conditional sections. Numbers from
        // an absent section read as 0 and strings as null.
        add(example, UniqueConditional, 0, "version", 0);
        add(example, RepeatedConditional, 0, "airlineNumericCode", QString());
        add(example, Security, 0, "type", QString());
        // Size fields are two hexadecimal digits, nothing else.
        add(withText(iataExample, 58, QStringLiteral("-1")), RepeatedMandatory, 0, "variableFieldSize", 0);
        // A lenient number parser would skip the blank and return 5.
        add(withText(iataExample, 58, QStringLiteral(" 5")), RepeatedMandatory, 0, "variableFieldSize", 0);
        // Both letter cases count as digits: 15 * 16 + 15 = 255. The pass stays valid with this
        // size because it has one leg; in testValidation_data() the same size is refused when a
        // second leg has to follow.
        add(withText(iataExample, 58, QStringLiteral("fF")), RepeatedMandatory, 0, "variableFieldSize", 255);
    }

    void testSections()
    {
        QFETCH(QString, text);
        QFETCH(Section, kind);
        QFETCH(int, leg);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);

        const IataBcbp pass(text);
        QVERIFY(pass.isValid());
        const auto read = readProperty(section(pass, kind, leg), property.constData());
        QCOMPARE(read, value);
        // Comparing strings does not tell null from empty, so the difference between an absent and
        // a blank field is checked separately.
        if (value.userType() == QMetaType::QString) {
            QCOMPARE(read.toString().isNull(), value.toString().isNull());
        }
    }

    // The last two rows change only the size at 58. 04 leaves the four characters ">600", too few
    // for a unique conditional section, so they count as airline data. 30 means 48 characters,
    // fewer than the conditional items claim; the remainder would be negative, and the airline
    // data is expected to be empty.
    void testSectionPresence_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("uniqueConditional");
        QTest::addColumn<bool>("security");
        // There is one entry per leg, so the length of the list is also the expected number of
        // legs.
        QTest::addColumn<QStringList>("airlineUse");

        QTest::newRow("IATA example") << QString::fromLatin1(iataExample) << false << false << QStringList{QString()};
        QTest::newRow("minimal") << QString::fromLatin1(singleLegMinimal) << true << false << QStringList{QString()};
        QTest::newRow("one leg") << QString::fromLatin1(oneLeg) << true << true << QStringList{QStringLiteral("LX58Z")};
        QTest::newRow("two legs") << QString::fromLatin1(twoLegs) << true << true << QStringList{QStringLiteral("LX58Z"), QString()};
        QTest::newRow("three legs") << QString::fromLatin1(threeLegs) << true << true
                                    << QStringList{QStringLiteral("LX58Z"), QString(), QStringLiteral("ABC")};
        QTest::newRow("four legs") << QString::fromLatin1(fourLegs) << true << true
                                   << QStringList{QStringLiteral("LX58Z"), QString(), QStringLiteral("ABC"), QStringLiteral("X")};
        QTest::newRow("no security") << QString::fromLatin1(twoLegsNoSecurity) << true << false
                                     << QStringList{QStringLiteral("LX58Z"), QString()};
        QTest::newRow("minimal two legs") << QString::fromLatin1(twoLegsMinimal) << true << false << QStringList{QString(), QString()};
        // A variable field of four characters holds no unique conditional section.
        QTest::newRow("variable size 4") << withText(singleLegMinimal, 58, QStringLiteral("04")) << false << false
                                         << QStringList{QStringLiteral(">600")};
        // Conditional items longer than the leg's variable field leave no airline data.
        QTest::newRow("airline data negative") << withText(oneLeg, 58, QStringLiteral("30")) << true << false
                                               << QStringList{QString()};
    }

    void testSectionPresence()
    {
        QFETCH(QString, text);
        QFETCH(bool, uniqueConditional);
        QFETCH(bool, security);
        QFETCH(QStringList, airlineUse);

        const IataBcbp pass(text);
        QVERIFY(pass.isValid());
        QCOMPARE(pass.hasUniqueConditionalSection(), uniqueConditional);
        QCOMPARE(pass.hasSecuritySection(), security);
        QCOMPARE(pass.uniqueMandatorySection().numberOfLegs(), airlineUse.size());
        for (int leg = 0; leg < airlineUse.size(); ++leg) {
            QCOMPARE(pass.airlineUseSection(leg).isEmpty(), airlineUse.at(leg).isEmpty());
            QCOMPARE(pass.airlineUseSection(leg), airlineUse.at(leg));
        }
        // An index outside the legs gives empty data or null fields instead of an error. The
        // largest int is included because arithmetic on such an index could overflow.
        QVERIFY(pass.airlineUseSection(-1).isEmpty());
        QVERIFY(pass.airlineUseSection(airlineUse.size() + 1000000).isEmpty());
        QVERIFY(pass.repeatedMandatorySection(std::numeric_limits<int>::max()).operatingCarrierPNRCode().isNull());
    }

    void testReadFields()
    {
        const IataBcbp pass(QString::fromLatin1(iataExample));
        const auto leg = pass.repeatedMandatorySection(0);
        // Offsets count from the start of the section, which is 37 characters long for a leg. The
        // blank behind ABC123 is trimmed, so offset 6 alone is empty but not null. 30 + 8 = 38
        // passes the end and -1 lies before the start, so both are null, while 29 + 8 = 37 just
        // fits.
        QCOMPARE(leg.readString(0, 7), QStringLiteral("ABC123"));
        QVERIFY(!leg.readString(6, 1).isNull());
        QVERIFY(leg.readString(6, 1).isEmpty());
        QVERIFY(leg.readString(30, 8).isNull());
        QVERIFY(leg.readString(-1, 2).isNull());
        QCOMPARE(leg.readString(29, 8), QStringLiteral("0025 100"));
        // Fields of one character, blanks around them trimmed, in ASCII and beyond.
        QCOMPARE(leg.readString(24, 1), QStringLiteral("F"));
        QCOMPARE(leg.readString(5, 2), QStringLiteral("3"));
        const IataBcbp accented(QString::fromLatin1(iataExample).replace(QLatin1String("LUC"), QStringLiteral("LU\u00c7")));
        QVERIFY(accented.isValid());
        // The name starts at 2, which puts the last of the 13 characters of DESMARAIS/LUC at 14.
        QCOMPARE(accented.uniqueMandatorySection().readString(14, 1), QStringLiteral("\u00c7"));
        QCOMPARE(leg.readNumericValue(21, 3, 10), 226);
        QCOMPARE(leg.readNumericValue(16, 5, 10), 834);
        QCOMPARE(leg.readNumericValue(0, 3, 16), 0xABC);
        // Text that is not a number, a field that leaves the section (35 + 3 = 38) and an
        // impossible base all give 0, so a caller cannot tell them from a real zero.
        QCOMPARE(leg.readNumericValue(0, 6, 10), 0);
        QCOMPARE(leg.readNumericValue(35, 3, 10), 0);
        QCOMPARE(leg.readNumericValue(21, 3, 99), 0);
    }

    // A section shares its ticket's text and stays readable after the ticket is gone.
    void testSectionOutlivesTicket()
    {
        // Declared outside the block and filled inside it, so that the pass is destroyed before
        // the values are read. A section that merely pointed to its ticket would dangle here.
        IataBcbpRepeatedMandatorySection leg;
        IataBcbpSecuritySection security;
        {
            const IataBcbp pass{QString::fromLatin1(twoLegs)};
            leg = pass.repeatedMandatorySection(1);
            security = pass.securitySection();
        }
        QCOMPARE(leg.fromCityAirportCode(), QStringLiteral("FRA"));
        QCOMPARE(security.size(), 100);
    }

    void testReflection()
    {
        const QVariant pass = QVariant::fromValue(IataBcbp(QString::fromLatin1(twoLegs)));
        // A section read as a property is itself a gadget in a QVariant, so the result of one call
        // can be passed to the next.
        QCOMPARE(readProperty(readProperty(pass, "uniqueMandatorySection"), "passengerName").toString(),
                 QStringLiteral("MUSTERMANN/ERIKA MRS"));
        QCOMPARE(readProperty(readProperty(pass, "uniqueConditionalSection"), "dayOfIssue").toInt(), 223);
        QCOMPARE(readProperty(readProperty(pass, "securitySection"), "type").toString(), QStringLiteral("1"));
        QCOMPARE(readProperty(pass, "rawData").toString(), QString::fromLatin1(twoLegs));

        const auto mo = &IataBcbp::staticMetaObject;
        IataBcbpRepeatedMandatorySection leg;
        // The signature must match the form moc records; otherwise indexOfMethod() gives -1 and
        // the call fails. The return type carries its namespace because Qt compares it by name.
        // The cast is needed because invokeOnGadget() takes a non-const pointer; the accessor
        // itself can be called on a const pass, as section() does.
        QVERIFY(mo->method(mo->indexOfMethod("repeatedMandatorySection(int)"))
                    .invokeOnGadget(const_cast<void *>(pass.constData()),
                                    Q_RETURN_ARG(Trivaro::IataBcbpRepeatedMandatorySection, leg), Q_ARG(int, 1)));
        QCOMPARE(leg.toCityAirportCode(), QStringLiteral("MUC"));
        QString airlineUse;
        QVERIFY(mo->method(mo->indexOfMethod("airlineUseSection(int)"))
                    .invokeOnGadget(const_cast<void *>(pass.constData()), Q_RETURN_ARG(QString, airlineUse), Q_ARG(int, 0)));
        QCOMPARE(airlineUse, QStringLiteral("LX58Z"));
    }

    void testDateOfFlight_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QDateTime>("context");
        QTest::addColumn<QDate>("date");

        // 2020 is a leap year with 213 days up to the end of July, so day 226 is 13 August. The
        // next row shows that the time of day does not count: at 23:00 on that day the flight is
        // still placed on it.
        QTest::newRow("ahead") << QStringLiteral("226") << QDateTime({2020, 6, 1}, {12, 0}) << QDate(2020, 8, 13);
        QTest::newRow("same day") << QStringLiteral("226") << QDateTime({2020, 8, 13}, {23, 0}) << QDate(2020, 8, 13);
        // Day 1 of 2020 is over by 20 December, so the flight falls in 2021.
        QTest::newRow("next year") << QStringLiteral("001") << QDateTime({2020, 12, 20}, {12, 0}) << QDate(2021, 1, 1);
        QTest::newRow("on 1 January") << QStringLiteral("001") << QDateTime({2021, 1, 1}, {0, 0}) << QDate(2021, 1, 1);
        QTest::newRow("day 0") << QStringLiteral("000") << QDateTime({2021, 1, 1}, {0, 0}) << QDate();
        // The section gives no date here, whereas IataBcbpParser falls back on the current time.
        QTest::newRow("invalid context") << QStringLiteral("226") << QDateTime() << QDate();
    }

    void testDateOfFlight()
    {
        QFETCH(QString, day);
        QFETCH(QDateTime, context);
        QFETCH(QDate, date);

        const IataBcbp pass(withText(iataExample, 44, day));
        QCOMPARE(pass.repeatedMandatorySection(0).dateOfFlight(context), date);
    }

    void testDateOfIssue_data()
    {
        QTest::addColumn<QString>("issue");
        QTest::addColumn<QDateTime>("context");
        QTest::addColumn<QDate>("date");

        // The first digit is the last digit of the year, the other three are the day: 0223 is day
        // 223 of a year ending in 0, and 213 + 10 makes that 10 August 2020. The decade comes from
        // the context.
        QTest::newRow("this year") << QStringLiteral("0223") << QDateTime({2020, 8, 12}, {12, 0}) << QDate(2020, 8, 10);
        // In the context's own decade the digit 9 would mean 2029, which lies ahead, so 2019 is
        // taken. Day 100 of a common year is 90 + 10, or 10 April.
        QTest::newRow("digit ahead of the context") << QStringLiteral("9100") << QDateTime({2021, 6, 1}, {12, 0})
                                                    << QDate(2019, 4, 10);
        QTest::newRow("digit 1 in 2021") << QStringLiteral("1100") << QDateTime({2021, 6, 1}, {12, 0}) << QDate(2021, 4, 10);
        QTest::newRow("day 0") << QStringLiteral("1000") << QDateTime({2021, 6, 1}, {12, 0}) << QDate();
        QTest::newRow("invalid context") << QStringLiteral("1100") << QDateTime() << QDate();
    }

    void testDateOfIssue()
    {
        QFETCH(QString, issue);
        QFETCH(QDateTime, context);
        QFETCH(QDate, date);

        // Four characters from 67 cover the year digit and the three digits of the day.
        const IataBcbp pass(withText(oneLeg, 67, issue));
        QVERIFY(pass.isValid());
        QCOMPARE(pass.uniqueConditionalSection().dateOfIssue(context), date);
        // Ten characters or fewer carry no date of issue.
        QCOMPARE(IataBcbp(QString::fromLatin1(singleLegMinimal)).uniqueConditionalSection().dateOfIssue(context), QDate());
    }

    // Truncated and altered texts are refused or read within bounds.
    void testDamagedText()
    {
        const QDateTime context({2021, 6, 1}, {12, 0});
        for (const char *fixture : {iataExample, twoLegs, fourLegs, twoLegsNoSecurity, twoLegsMinimal}) {
            const auto text = QString::fromLatin1(fixture);
            QList<QString> variants;
            // Runs from the empty text up to the whole one. Together with five replacements at
            // each position, a text of n characters gives 6n + 1 variants.
            for (int size = 0; size <= text.size(); ++size) {
                variants.push_back(text.left(size));
            }
            for (int i = 0; i < text.size(); ++i) {
                // These characters upset the layout more than the content. An F in a size field
                // can claim more than the text holds, as F0 is 240, and a 0 can shrink a field so
                // that what follows is looked for too early.
                for (const auto c : {QLatin1Char('0'), QLatin1Char('F'), QLatin1Char('>'), QLatin1Char('^'), QLatin1Char(' ')}) {
                    auto altered = text;
                    altered[i] = c;
                    variants.push_back(altered);
                }
            }
            for (const auto &variant : qAsConst(variants)) {
                // No value is compared. The test fails only if a read crashes, trips an assertion
                // or is caught by a memory checker.
                readEverything(IataBcbp(variant), context);
            }
        }
    }

private:
    // Runs the getter of each property and drops the value. Unlike readProperty(), it uses the
    // meta-object unchecked, so the QVariant must hold a gadget. As a plain private function,
    // outside the slots, it is not run as a test.
    static void readAllProperties(const QVariant &gadget)
    {
        const auto mo = QMetaType::metaObjectForType(gadget.userType());
        for (int i = 0; i < mo->propertyCount(); ++i) {
            mo->property(i).readOnGadget(gadget.constData());
        }
    }

    // Reads the sections through their properties and also calls the functions that take an
    // argument, which the property loop cannot reach. It makes no check of isValid(), so refused
    // texts take the same path as accepted ones.
    static void readEverything(const IataBcbp &pass, const QDateTime &context)
    {
        readAllProperties(QVariant::fromValue(pass.uniqueMandatorySection()));
        readAllProperties(QVariant::fromValue(pass.uniqueConditionalSection()));
        readAllProperties(QVariant::fromValue(pass.securitySection()));
        pass.hasSecuritySection();
        pass.uniqueConditionalSection().dateOfIssue(context);
        // A pass has at most the legs 0 to 3, so -1, 4 and 5 lie outside it whatever the text
        // says.
        for (int leg = -1; leg <= 5; ++leg) {
            readAllProperties(QVariant::fromValue(pass.repeatedMandatorySection(leg)));
            readAllProperties(QVariant::fromValue(pass.repeatedConditionalSection(leg)));
            pass.repeatedMandatorySection(leg).dateOfFlight(context);
            pass.airlineUseSection(leg);
        }
    }
};

QTEST_GUILESS_MAIN(IataBcbpTest)

#include "iatabcbptest.moc"
