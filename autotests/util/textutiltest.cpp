/*
 * Checks the text helpers that make names comparable, judge their spelling, clean up text with
 * HTML entities and recognise data by its first bytes. Each test runs over a table of rows from
 * the matching data function. Two of the helpers treat accents differently on purpose: folding
 * drops them, umlaut expansion writes some as two letters. The choice of a preferred spelling
 * draws on the same traits that the case tests measure, mixed case and the longest upper-case run.
 */
#include "util/textutil_p.h"

#include <QTest>

using namespace Trivaro;

class TextUtilTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testFoldForComparison_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("diacritics and case") << QStringLiteral("Zürich") << QStringLiteral("zurich");
        // One character, U+FB01, becomes the two letters "fi", so the result can be longer than
        // the input.
        QTest::newRow("latin ligature expands") << QStringLiteral("\uFB01nal") << QStringLiteral("final");
        // The capital sharp s becomes U+00DF and is not written out as "ss".
        QTest::newRow("sharp s stays one letter") << QStringLiteral("STRA\u1E9EE") << QStringLiteral("stra\u00DFe");
        // "ó" is a letter plus an accent and loses it. "ł" has no such decomposition in Unicode,
        // so it stays.
        QTest::newRow("several accents") << QStringLiteral("Kraków Główny") << QStringLiteral("krakow głowny");
        // Full compatibility decomposition would turn the superscript into a plain 2, making "m²"
        // equal to "m2".
        QTest::newRow("superscript is not compat") << QStringLiteral("m\u00B2") << QStringLiteral("m\u00B2");
        // The capital ligature has to come out as two lower-case letters, so case folding and
        // ligature expansion must both reach it.
        QTest::newRow("latin ligature after folding") << QStringLiteral("\u0132sselmeer") << QStringLiteral("ijsselmeer");
        // This Hebrew ligature could be decomposed as well, but the expansion is limited to Latin
        // ones.
        QTest::newRow("non-latin compat kept") << QStringLiteral("\uFB4F") << QStringLiteral("\uFB4F");
        QTest::newRow("empty") << QString() << QString();
    }
    void testFoldForComparison()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(TextUtil::foldForComparison(input), expected);
    }

    void testExpandUmlauts_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lower-case umlaut") << QStringLiteral("Zürich") << QStringLiteral("Zuerich");
        // Only lower-case umlauts gain an "e". The capital just loses its dots, giving "UBER" and
        // not "UEBER".
        QTest::newRow("upper-case umlaut reduced") << QStringLiteral("ÜBER") << QStringLiteral("UBER");
        QTest::newRow("o slash") << QStringLiteral("søndre") << QStringLiteral("soendre");
        QTest::newRow("double acute") << QStringLiteral("Győr") << QStringLiteral("Gyoer");
        QTest::newRow("other accents removed") << QStringLiteral("Kraków") << QStringLiteral("Krakow");
        // The capital is outside the expansion and has no accent to strip, so it passes through
        // unchanged.
        QTest::newRow("upper-case O slash kept") << QStringLiteral("Øresund") << QStringLiteral("Øresund");
        QTest::newRow("all five") << QStringLiteral("äöøüő") << QStringLiteral("aeoeoeueoe");
    }
    void testExpandUmlauts()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(TextUtil::expandUmlauts(input), expected);
    }

    void testCase_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("mixed");
        QTest::addColumn<int>("upperRun");
        QTest::newRow("capitalised") << QStringLiteral("Berlin") << true << 1;
        QTest::newRow("upper") << QStringLiteral("BERLIN") << false << 6;
        QTest::newRow("lower") << QStringLiteral("berlin") << false << 0;
        QTest::newRow("digits") << QStringLiteral("123") << false << 0;
        // Mixed means at least one upper-case and one lower-case letter; digits count as neither.
        QTest::newRow("letters and digits") << QStringLiteral("Ab1") << true << 1;
        // The run is the longest one, not the total: HAMBURG gives 7, and the H after the space
        // starts a new run of 1.
        QTest::newRow("run with space") << QStringLiteral("HAMBURG Hbf") << true << 7;
        QTest::newRow("non-ascii upper") << QStringLiteral("ÄÖÜ") << false << 3;
        QTest::newRow("non-ascii mixed") << QStringLiteral("Ödön") << true << 1;
        QTest::newRow("empty") << QString() << false << 0;
    }
    void testCase()
    {
        QFETCH(QString, input);
        QFETCH(bool, mixed);
        QFETCH(int, upperRun);
        QCOMPARE(TextUtil::hasMixedCase(input), mixed);
        QCOMPARE(TextUtil::maxUpperCaseRun(input), upperRun);
    }

    void testCommonPrefixRatio_data()
    {
        QTest::addColumn<QString>("lhs");
        QTest::addColumn<QString>("rhs");
        QTest::addColumn<float>("ratio");
        // Nine shared leading characters over the longer length of 13, about 0.69. Dividing by the
        // shorter length would make any prefix a full match.
        QTest::newRow("prefix ignoring case") << QStringLiteral("Frankfurt") << QStringLiteral("frankfurt Hbf") << 9.0f / 13.0f;
        QTest::newRow("equal") << QStringLiteral("abc") << QStringLiteral("ABC") << 1.0f;
        // Counting stops at the first difference, so the matching "bc" behind it adds nothing.
        QTest::newRow("different start") << QStringLiteral("abc") << QStringLiteral("xbc") << 0.0f;
        QTest::newRow("empty left") << QString() << QStringLiteral("x") << 0.0f;
        QTest::newRow("empty right") << QStringLiteral("x") << QString() << 0.0f;
    }
    void testCommonPrefixRatio()
    {
        QFETCH(QString, lhs);
        QFETCH(QString, rhs);
        QFETCH(float, ratio);
        QCOMPARE(TextUtil::commonPrefixRatio(lhs, rhs), ratio);
    }

    void testPreferredSpelling_data()
    {
        QTest::addColumn<QString>("lhs");
        QTest::addColumn<QString>("rhs");
        QTest::addColumn<QString>("expected");
        // The rows follow the order of the criteria: non-ASCII letters, then mixed case, then
        // length, then the upper-case run.
        QTest::newRow("non-ascii wins") << QStringLiteral("MUNCHEN") << QStringLiteral("München") << QStringLiteral("München");
        QTest::newRow("mixed case wins") << QStringLiteral("BERLIN") << QStringLiteral("Berlin") << QStringLiteral("Berlin");
        QTest::newRow("longer wins") << QStringLiteral("Berlin") << QStringLiteral("Berlin Hbf") << QStringLiteral("Berlin Hbf");
        // Length is equal and neither is mixed, so the run of 5 beats the run of 0.
        QTest::newRow("neither mixed, larger run") << QStringLiteral("PARIS") << QStringLiteral("paris") << QStringLiteral("PARIS");
        // Among mixed spellings a long run looks like a typing slip: "McDonald" has a longest run
        // of 1, "MCDonald" one of 3, so the first is kept.
        QTest::newRow("both mixed, smaller run") << QStringLiteral("McDonald") << QStringLiteral("MCDonald") << QStringLiteral("McDonald");
        // With nothing to tell them apart the right side is returned, so the order of the
        // arguments matters here.
        QTest::newRow("tie gives right") << QStringLiteral("abc") << QStringLiteral("xyz") << QStringLiteral("xyz");
        QTest::newRow("empty left") << QString() << QStringLiteral("x") << QStringLiteral("x");
        QTest::newRow("empty right") << QStringLiteral("x") << QString() << QStringLiteral("x");
    }
    void testPreferredSpelling()
    {
        QFETCH(QString, lhs);
        QFETCH(QString, rhs);
        QFETCH(QString, expected);
        QCOMPARE(TextUtil::preferredSpelling(lhs, rhs).toString(), expected);
    }

    void testResolveEntitiesAndSimplify_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("named") << QStringLiteral("Caf&eacute; &amp; Bar") << QStringLiteral("Café & Bar");
        QTest::newRow("decimal and hex") << QStringLiteral("&#252;ber &#x00FC;ber") << QStringLiteral("über über");
        // 0x1F686 does not fit into one UTF-16 unit and has to be written as a surrogate pair.
        QTest::newRow("outside the BMP") << QStringLiteral("&#x1F686;") << QStringLiteral("\U0001F686");
        // The trailing reference turns into a no-break space that must be trimmed as well, so
        // entities have to be resolved before whitespace is simplified.
        QTest::newRow("whitespace") << QStringLiteral("  a \n\t b&nbsp; ") << QStringLiteral("a b");
        // What cannot be resolved stays as typed: unknown names, bad digits, and numbers for NUL
        // or a lone surrogate, which are not usable text.
        QTest::newRow("unknown kept") << QStringLiteral("&bogus; &#xZZ; &#0; &#xD800; & ;") << QStringLiteral("&bogus; &#xZZ; &#0; &#xD800; & ;");
        QTest::newRow("no terminator") << QStringLiteral("a &amp b") << QStringLiteral("a &amp b");
        QTest::newRow("trailing ampersand") << QStringLiteral("a&") << QStringLiteral("a&");
        // The first two ampersands start nothing and are kept, "&amp;" gives the third, and the
        // last one has no text after it.
        QTest::newRow("run of ampersands") << QStringLiteral("&&&amp;&") << QStringLiteral("&&&&");
        // Ten characters between the ampersand and the semicolon are still accepted; one more
        // zero, as in the next row, and the text is left alone.
        QTest::newRow("longest reference") << QStringLiteral("&#x000000FC;") << QStringLiteral("ü");
        QTest::newRow("reference too long") << QStringLiteral("&#x0000000FC;") << QStringLiteral("&#x0000000FC;");
    }
    void testResolveEntitiesAndSimplify()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(TextUtil::resolveEntitiesAndSimplify(input), expected);
    }

    void testHasPrefixAfterWhitespace_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<bool>("expected");
        QTest::newRow("leading spaces") << QByteArray("  [1]") << QByteArray("[") << true;
        // At least one byte has to follow the prefix, so data made up of the prefix alone is
        // refused.
        QTest::newRow("nothing after the prefix") << QByteArray("[") << QByteArray("[") << false;
        QTest::newRow("whitespace then prefix only") << QByteArray("\n\t{") << QByteArray("{") << false;
        QTest::newRow("calendar") << QByteArray("BEGIN:VCALENDAR\r\n") << QByteArray("BEGIN:VCALENDAR") << true;
        QTest::newRow("case-sensitive") << QByteArray("begin:vcalendar\n") << QByteArray("BEGIN:VCALENDAR") << false;
        QTest::newRow("all whitespace kinds") << QByteArray(" \t\n\v\f\r<x") << QByteArray("<") << true;
        QTest::newRow("only whitespace") << QByteArray(" \n ") << QByteArray("<") << false;
        QTest::newRow("empty") << QByteArray() << QByteArray("<") << false;
        QTest::newRow("other text first") << QByteArray("x[1]") << QByteArray("[") << false;
        // The length is given because the constructor would otherwise stop at the NUL, and the row
        // would only repeat the empty case.
        QTest::newRow("NUL is not whitespace") << QByteArray("\0[1]", 4) << QByteArray("[") << false;
    }
    void testHasPrefixAfterWhitespace()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, prefix);
        QFETCH(bool, expected);
        QCOMPARE(TextUtil::hasPrefixAfterWhitespace(data, prefix.constData()), expected);
    }
};

QTEST_GUILESS_MAIN(TextUtilTest)

#include "textutiltest.moc"
