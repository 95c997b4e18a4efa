/*
 * Checks how addresses are laid out per country. The first tests ask AddressFormatRepository for a
 * format and look at its elements and its postal code pattern; the later ones fill an Address and
 * compare the text that formatted() makes in the different styles. For the comparison notation()
 * turns a list of elements into a short string, so a whole layout fits in one table cell. Expected
 * texts contain English country names.
 */
#include "platform/contacts/address.h"
#include "platform/contacts/addressformat.h"

#include <QRegularExpression>
#include <QTest>

using namespace Trivaro::Contacts;

// Lets the enum be stored in a QVariant, as a test table column and QFETCH require.
Q_DECLARE_METATYPE(Trivaro::Contacts::AddressFormatStyle)

// Renders elements back into the format notation: "%n" a line break, "%C"/"%Z" locality and
// postal code, "%?" another field, anything else literal text.
static QString notation(const AddressFormat &format)
{
    QString result;
    for (const auto &element : format.elements()) {
        // The kinds are asked in this order so that field() is read only from an element that is
        // neither a separator nor a literal.
        if (element.isSeparator()) {
            result += QLatin1String("%n");
        } else if (element.isLiteral()) {
            result += element.literal();
        } else if (element.field() == AddressFormatField::Locality) {
            result += QLatin1String("%C");
        } else if (element.field() == AddressFormatField::PostalCode) {
            result += QLatin1String("%Z");
        } else {
            // Fields other than locality and postal code look alike in the result, so two of them
            // trading places would go unnoticed here. The rows of testFormatted_data() cover the
            // region's position.
            result += QLatin1String("%?");
        }
    }
    return result;
}

class AddressFormatTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testFormatForCountry_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("elements");
        QTest::addColumn<QString>("postalCodePattern");
        // Three lines for other fields, then postal code and locality on the fourth with a literal
        // space between them.
        QTest::newRow("DE") << QStringLiteral("DE") << QStringLiteral("%?%n%?%n%?%n%Z %C") << QStringLiteral("\\d{5}");
        QTest::newRow("lower case code") << QStringLiteral("de") << QStringLiteral("%?%n%?%n%?%n%Z %C") << QStringLiteral("\\d{5}");
        // Locality, region and postal code share the last line. The comma and the spaces are
        // literals, and the region appears as the last %?.
        QTest::newRow("US") << QStringLiteral("US") << QStringLiteral("%?%n%?%n%?%n%C, %? %Z")
                            << QStringLiteral("(\\d{5})(?:[ \\-](\\d{4}))?");
        // The prefix CH- is literal text of the layout, not part of the postal code, so the
        // pattern accepts just the four digits.
        QTest::newRow("CH") << QStringLiteral("CH") << QStringLiteral("%?%n%?%n%?%nCH-%Z %C") << QStringLiteral("\\d{4}");
        QTest::newRow("FR") << QStringLiteral("FR") << QStringLiteral("%?%n%?%n%?%n%Z %C") << QStringLiteral("\\d{2} ?\\d{3}");
        QTest::newRow("NL") << QStringLiteral("NL") << QStringLiteral("%?%n%?%n%?%n%Z %C")
                            << QStringLiteral("[1-9]\\d{3} ?(?:[A-RT-Z][A-Z]|S[BCE-RT-Z])");
        // The last line holds a field other than the locality, and the format has neither a postal
        // code nor a pattern for one.
        QTest::newRow("no postal code") << QStringLiteral("AE") << QStringLiteral("%?%n%?%n%?%n%?") << QString();
        // An unknown code, an empty string and a full country name lead to the same general
        // layout, which ends in the locality and has no postal code.
        QTest::newRow("unknown") << QStringLiteral("QQ") << QStringLiteral("%?%n%?%n%?%n%C") << QString();
        QTest::newRow("empty") << QString() << QStringLiteral("%?%n%?%n%?%n%C") << QString();
        QTest::newRow("not a code") << QStringLiteral("Germany") << QStringLiteral("%?%n%?%n%?%n%C") << QString();
    }
    void testFormatForCountry()
    {
        QFETCH(QString, country);
        QFETCH(QString, elements);
        QFETCH(QString, postalCodePattern);
        const auto format = AddressFormatRepository::formatForCountry(country);
        QCOMPARE(notation(format), elements);
        QCOMPARE(format.postalCodeRegularExpression(), postalCodePattern);
    }

    void testGreatBritainPostalCodes()
    {
        const auto format = AddressFormatRepository::formatForCountry(QStringLiteral("GB"));
        QCOMPARE(notation(format), QStringLiteral("%?%n%?%n%?%n%C%n%Z"));
        // The pattern comes without anchors, so they are added to test a whole code. The group is
        // needed in case the pattern has alternatives: in ^a|b$ each anchor would apply to one of
        // them only.
        const QRegularExpression pattern(QLatin1String("^(?:") + format.postalCodeRegularExpression() + QLatin1String(")$"));
        // An invalid expression matches nothing, so without this check the negative test below
        // could succeed for the wrong reason.
        QVERIFY(pattern.isValid());
        QVERIFY(pattern.match(QLatin1String("SW1A 1AA")).hasMatch());
        QVERIFY(!pattern.match(QLatin1String("12345")).hasMatch());
    }

    // Switzerland's format has all three kinds of element. Its layout %?%n%?%n%?%nCH-%Z %C gives
    // ten of them: index 5 is the last line break, 6 the prefix, 7 the postal code, 8 the space
    // and 9 the locality.
    void testElementKinds()
    {
        const auto elements = AddressFormatRepository::formatForCountry(QStringLiteral("CH")).elements();
        QCOMPARE(elements.size(), 10);
        QVERIFY(elements[5].isSeparator());
        QVERIFY(elements[6].isLiteral());
        QCOMPARE(elements[6].literal(), QStringLiteral("CH-"));
        QVERIFY(elements[7].isField());
        // Compares plain numbers, so a change to the values of the enum is noticed: 32 for the
        // postal code and, below, 4 for the locality.
        QCOMPARE(int(elements[7].field()), 32);
        QCOMPARE(int(elements[9].field()), 4);
        QVERIFY(!elements[9].isLiteral() && !elements[9].isSeparator());
    }

    // Streets, codes and names go in as separate columns; the last column is the finished text.
    // Countries are given as codes, and the text is expected to end in the name.
    void testFormatted_data()
    {
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("postalCode");
        QTest::addColumn<QString>("locality");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("country");
        QTest::addColumn<AddressFormatStyle>("style");
        QTest::addColumn<QString>("expected");
        const auto street = QStringLiteral("Platz der Republik 1");
        QTest::newRow("DE postal") << street << QStringLiteral("11011") << QStringLiteral("Berlin") << QString() << QStringLiteral("DE")
                                   << AddressFormatStyle::MultiLinePostal << QStringLiteral("Platz der Republik 1\n11011 Berlin\nGermany");
        QTest::newRow("DE single line") << street << QStringLiteral("11011") << QStringLiteral("Berlin") << QString() << QStringLiteral("DE")
                                        << AddressFormatStyle::SingleLine << QStringLiteral("Platz der Republik 1, 11011 Berlin, Germany");
        QTest::newRow("DE geo query") << street << QStringLiteral("11011") << QStringLiteral("Berlin") << QString() << QStringLiteral("DE")
                                      << AddressFormatStyle::GeoUriQuery << QStringLiteral("Platz der Republik 1, 11011 Berlin, Germany");
        QTest::newRow("US") << QStringLiteral("1 Main St") << QStringLiteral("02139") << QStringLiteral("Cambridge") << QStringLiteral("MA")
                            << QStringLiteral("US") << AddressFormatStyle::SingleLine
                            << QStringLiteral("1 Main St, Cambridge, MA 02139, United States");
        // The comma between locality and region goes away with the locality, while the space
        // between region and postal code stays because both its neighbours have text.
        QTest::newRow("US without locality") << QString() << QStringLiteral("02139") << QString() << QStringLiteral("MA")
                                             << QStringLiteral("US") << AddressFormatStyle::SingleLine << QStringLiteral("MA 02139, United States");
        QTest::newRow("CH prefix") << QString() << QStringLiteral("8001") << QStringLiteral("Zürich") << QString() << QStringLiteral("CH")
                                   << AddressFormatStyle::SingleLine << QStringLiteral("CH-8001 Zürich, Switzerland");
        // The prefix belongs to the postal code. Without one it has to go, or the line would read
        // CH-Zürich.
        QTest::newRow("CH prefix dropped without postal code") << QString() << QString() << QStringLiteral("Zürich") << QString()
                                                               << QStringLiteral("CH") << AddressFormatStyle::SingleLine
                                                               << QStringLiteral("Zürich, Switzerland");
        // A country that is not a two-letter code is printed as it was given.
        QTest::newRow("country name kept") << QString() << QString() << QStringLiteral("Paris") << QString() << QStringLiteral("France")
                                           << AddressFormatStyle::SingleLine << QStringLiteral("Paris, France");
        // Without a country the general layout applies, and no empty part or trailing comma is
        // left for the missing name.
        QTest::newRow("no country") << street << QString() << QStringLiteral("Berlin") << QString() << QString()
                                    << AddressFormatStyle::SingleLine << QStringLiteral("Platz der Republik 1, Berlin");
        QTest::newRow("empty") << QString() << QString() << QString() << QString() << QString() << AddressFormatStyle::MultiLinePostal
                               << QString();
    }
    void testFormatted()
    {
        QFETCH(QString, street);
        QFETCH(QString, postalCode);
        QFETCH(QString, locality);
        QFETCH(QString, region);
        QFETCH(QString, country);
        QFETCH(AddressFormatStyle, style);
        QFETCH(QString, expected);
        Address address;
        address.setStreet(street);
        address.setPostalCode(postalCode);
        address.setLocality(locality);
        address.setRegion(region);
        address.setCountry(country);
        QCOMPARE(address.formatted(style), expected);
        // The expected text is empty only in the row that sets no field, so it also tells what
        // isEmpty() should return.
        QCOMPARE(address.isEmpty(), expected.isEmpty());
    }

    // Name and organization are not stored in the address but passed to formatted(). The postal
    // style puts them on lines of their own, the name first.
    void testNameAndOrganization()
    {
        Address address;
        address.setLocality(QStringLiteral("Berlin"));
        address.setCountry(QStringLiteral("DE"));
        QCOMPARE(address.formatted(AddressFormatStyle::MultiLinePostal, QStringLiteral("A. Person"), QStringLiteral("Hotel")),
                 QStringLiteral("A. Person\nHotel\nBerlin\nGermany"));
        // A geo query describes a position, so the same two arguments are left out here.
        QCOMPARE(address.formatted(AddressFormatStyle::GeoUriQuery, QStringLiteral("A. Person"), QStringLiteral("Hotel")),
                 QStringLiteral("Berlin, Germany"));
    }
};

QTEST_GUILESS_MAIN(AddressFormatTest)

#include "addressformattest.moc"
