/*
 * Feeds addresses through the splitter and checks which part of the locality ends up as the postal
 * code and which part stays. The data function describes the input and the expected outcome of
 * each case as a table row. The test function builds an address from the row, gives the splitter
 * its default country, runs the split and reads the result back from the same splitter object. The
 * rows cover codes that are taken out of the locality, codes that are only removed because the
 * address already has them, and texts that must stay as they are.
 */
#include "post/postalcodesplitter_p.h"

#include <QTest>

using namespace Trivaro;

class PostalCodeSplitterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The streamed values follow the column order: country, default country, postal code and
    // locality going in, then the expected postal code and locality. QString() stands for a null
    // text, and the test tells it apart from an empty one.
    void testSplit_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("defaultCountry");
        QTest::addColumn<QString>("postalCode");
        QTest::addColumn<QString>("locality");
        QTest::addColumn<QString>("expectedPostalCode");
        QTest::addColumn<QString>("expectedLocality");

        const QString de = QStringLiteral("DE");
        const QString berlin = QStringLiteral("Berlin");
        const QString code = QStringLiteral("10115");
        QTest::newRow("DE code in locality") << de << QString() << QString() << QStringLiteral("10115 Berlin") << code << berlin;
        // The address already has 10115, so only the duplicate in front of the locality is
        // dropped.
        QTest::newRow("DE code in both") << de << QString() << code << QStringLiteral("10115 Berlin") << code << berlin;
        // The two codes disagree, 10117 against 10115. Neither replaces the other, and both texts
        // stay untouched.
        QTest::newRow("DE other code in locality") << de << QString() << QStringLiteral("10117") << QStringLiteral("10115 Berlin")
                                                   << QStringLiteral("10117") << QStringLiteral("10115 Berlin");
        // A code behind the name is removed because the postal code field already holds the same
        // text. With an empty field, as in the "DE code not leading" row, the same locality is
        // left whole.
        QTest::newRow("DE code behind locality") << de << QString() << code << QStringLiteral("Berlin 10115") << code << berlin;
        QTest::newRow("DE locality without code") << de << QString() << QString() << berlin << QString() << berlin;
        QTest::newRow("DE code not leading")
            << de << QString() << QString() << QStringLiteral("Berlin 10115") << QString() << QStringLiteral("Berlin 10115");
        // Four digits do not make up a German code, so 1011 stays part of the locality.
        QTest::newRow("DE code too short") << de << QString() << QString() << QStringLiteral("1011 Berlin") << QString()
                                           << QStringLiteral("1011 Berlin");
        // A code with no name behind it is not moved, which keeps the locality from becoming
        // empty.
        QTest::newRow("DE only a code") << de << QString() << QString() << code << QString() << code;
        QTest::newRow("FR") << QStringLiteral("FR") << QString() << QString() << QStringLiteral("75001 Paris")
                            << QStringLiteral("75001") << QStringLiteral("Paris");
        // The space inside the code is accepted and kept: the result is "75 001", not "75001".
        QTest::newRow("FR spaced code") << QStringLiteral("FR") << QString() << QString() << QStringLiteral("75 001 Paris")
                                        << QStringLiteral("75 001") << QStringLiteral("Paris");
        QTest::newRow("NL") << QStringLiteral("NL") << QString() << QString() << QStringLiteral("1012 AB Amsterdam")
                            << QStringLiteral("1012 AB") << QStringLiteral("Amsterdam");
        // The Swiss prefix must be there for the split but does not become part of the code, so
        // "CH-8001" gives "8001". The next row shows the same text without the prefix staying
        // whole.
        QTest::newRow("CH with literal") << QStringLiteral("CH") << QString() << QString() << QStringLiteral("CH-8001 Zürich")
                                         << QStringLiteral("8001") << QStringLiteral("Zürich");
        QTest::newRow("CH without literal") << QStringLiteral("CH") << QString() << QString() << QStringLiteral("8001 Zürich")
                                            << QString() << QStringLiteral("8001 Zürich");
        // The lower-case country still selects the German format, while the address must keep "de"
        // as it was written.
        QTest::newRow("lower-case country") << QStringLiteral("de") << QString() << QString() << QStringLiteral("10115 Berlin")
                                            << code << berlin;

        // Groups of more than the two fields, and formats that print them on separate lines.
        QTest::newRow("US three fields") << QStringLiteral("US") << QString() << QString()
                                         << QStringLiteral("94103 San Francisco") << QString()
                                         << QStringLiteral("94103 San Francisco");
        QTest::newRow("IT three fields") << QStringLiteral("IT") << QString() << QString() << QStringLiteral("00184 Roma")
                                         << QString() << QStringLiteral("00184 Roma");
        QTest::newRow("GB separate lines") << QStringLiteral("GB") << QString() << QString() << QStringLiteral("SW1A 1AA London")
                                           << QString() << QStringLiteral("SW1A 1AA London");
        // Even where code and locality are printed on separate lines, a code that the address
        // already has is removed from the end of the locality.
        QTest::newRow("GB separate lines, code behind")
            << QStringLiteral("GB") << QString() << QStringLiteral("SW1A 1AA") << QStringLiteral("London SW1A 1AA")
            << QStringLiteral("SW1A 1AA") << QStringLiteral("London");
        // 12345 looks like a code, but for this country it must remain in the locality.
        QTest::newRow("country without postal codes")
            << QStringLiteral("AE") << QString() << QString() << QStringLiteral("12345 Dubai") << QString()
            << QStringLiteral("12345 Dubai");

        QTest::newRow("default country") << QString() << de << QString() << QStringLiteral("10115 Berlin") << code << berlin;
        // The Swiss format does not fit "10115 Berlin", and the German default must not be tried
        // as a second choice, since the address names its own country.
        QTest::newRow("own country over default") << QStringLiteral("CH") << de << QString() << QStringLiteral("10115 Berlin")
                                                  << QString() << QStringLiteral("10115 Berlin");
        QTest::newRow("no country, no default") << QString() << QString() << QString() << QStringLiteral("10115 Berlin")
                                                << QString() << QStringLiteral("10115 Berlin");

        // The code is removed from the locality only as a whole word.
        QTest::newRow("code inside a longer number")
            << QStringLiteral("BE") << QString() << QStringLiteral("1000") << QStringLiteral("Bruxelles 10001")
            << QStringLiteral("1000") << QStringLiteral("Bruxelles 10001");
        QTest::newRow("code as a word") << QStringLiteral("BE") << QString() << QStringLiteral("1000")
                                        << QStringLiteral("Bruxelles 1000") << QStringLiteral("1000")
                                        << QStringLiteral("Bruxelles");
        // The plus sign has to be matched literally. Read as a regular expression, "A+1" would
        // match "A1" or "AA1" but not the text "A+1" itself, and the code would stay in the
        // locality.
        QTest::newRow("code with pattern characters")
            << QStringLiteral("QQ") << QString() << QStringLiteral("A+1") << QStringLiteral("Town A+1") << QStringLiteral("A+1")
            << QStringLiteral("Town");

        // A default country on its own must not turn null texts into anything else.
        QTest::newRow("empty address") << QString() << de << QString() << QString() << QString() << QString();
        QTest::newRow("empty texts") << de << QString() << QString(QLatin1String("")) << QString(QLatin1String(""))
                                     << QString(QLatin1String("")) << QString(QLatin1String(""));
    }
    void testSplit()
    {
        QFETCH(QString, country);
        QFETCH(QString, defaultCountry);
        QFETCH(QString, postalCode);
        QFETCH(QString, locality);
        QFETCH(QString, expectedPostalCode);
        QFETCH(QString, expectedLocality);

        PostalAddress address;
        address.setAddressCountry(country);
        address.setPostalCode(postalCode);
        address.setAddressLocality(locality);
        address.setStreetAddress(QStringLiteral("Invalidenstraße 1"));

        PostalCodeSplitter splitter;
        // Set before the split, so that rows without a country of their own can fall back on it.
        splitter.setDefaultCountry(defaultCountry);
        splitter.split(address);
        const auto result = splitter.address();
        QCOMPARE(result.postalCode(), expectedPostalCode);
        // Comparing two QStrings treats null and empty as equal, so whether the text is null needs
        // a check of its own. The same holds for the locality below.
        QCOMPARE(result.postalCode().isNull(), expectedPostalCode.isNull());
        QCOMPARE(result.addressLocality(), expectedLocality);
        QCOMPARE(result.addressLocality().isNull(), expectedLocality.isNull());
        // The country is not filled in from the default, and the rest is kept.
        QCOMPARE(result.addressCountry(), country);
        // The street takes no part in the split and must come back unchanged.
        QCOMPARE(result.streetAddress(), QStringLiteral("Invalidenstraße 1"));
    }
};

QTEST_GUILESS_MAIN(PostalCodeSplitterTest)

#include "postalcodesplittertest.moc"
