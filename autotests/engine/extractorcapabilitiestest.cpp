/*
 * Checks the capability report, a text of eight lines that each hold a padded label and a value.
 * The labels and their order are compared first, then the values against build constants, fixed
 * texts or a version pattern.
 */
#include "engine/extractorcapabilities.h"

#include <QRegularExpression>
#include <QTest>

using namespace Trivaro;

class ExtractorCapabilitiesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testCapabilities()
    {
        const auto text = ExtractorCapabilities::capabilitiesString();
        QVERIFY(text.endsWith(QLatin1Char('\n')));
        // Removes the final newline first, since split() would otherwise return an empty ninth
        // entry.
        const auto lines = text.chopped(1).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 8);
        const QStringList labels = { QStringLiteral("Engine version"), QStringLiteral("Qt version"),
            QStringLiteral("HTML support"), QStringLiteral("PDF support"), QStringLiteral("iCal support"),
            QStringLiteral("Barcode decoder"), QStringLiteral("Phone number decoder"), QStringLiteral("Extractors") };
        for (int i = 0; i < lines.size(); ++i) {
            // The label is padded to 20 characters and followed by a colon and a space, 22 in all,
            // which is why `value` below starts reading at position 22.
            QCOMPARE(lines.at(i).left(22), labels.at(i).leftJustified(20) + QLatin1String(": "));
        }

        const auto value = [&lines](int i) { return lines.at(i).mid(22); };
        QCOMPARE(value(0), QStringLiteral(TRIVARO_TEST_PROJECT_VERSION));
        QCOMPARE(value(1), QStringLiteral(QT_VERSION_STR));
        QCOMPARE(value(2), QStringLiteral("libxml2"));
        // Requires three numbers in parentheses: "(1.2.3)" matches, "(1.2)" does not.
        const QRegularExpression version(QStringLiteral("^\\((\\d+\\.){2}\\d+\\)$"));
        // mid(8) skips the eight characters of "poppler "; "libical " is equally long, while
        // "ZXing " has six.
        QVERIFY2(
            value(3).startsWith(QLatin1String("poppler ")) && version.match(value(3).mid(8)).hasMatch(), qPrintable(value(3)));
        QVERIFY2(
            value(4).startsWith(QLatin1String("libical ")) && version.match(value(4).mid(8)).hasMatch(), qPrintable(value(4)));
        QVERIFY2(value(5).startsWith(QLatin1String("ZXing ")) && version.match(value(5).mid(6)).hasMatch(), qPrintable(value(5)));
        QCOMPARE(value(6), QStringLiteral("not available"));
        // The two compiled-in extractors and the two scripts of the built-in bundle (ERA ELB and
        // SSB), as no other extractor directory is set up for the tests.
        QCOMPARE(value(7), QStringLiteral("4"));
    }
};

QTEST_GUILESS_MAIN(ExtractorCapabilitiesTest)

#include "extractorcapabilitiestest.moc"
