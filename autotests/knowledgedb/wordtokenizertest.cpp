/*
 * Checks how text is split into words and how a word is turned into a name fragment. Words are
 * runs of letters and symbols of at least three UTF-16 units; spaces, punctuation, numbers and
 * unprintable characters separate them. testWords lets collectWords gather all words and compares
 * the whole list, testIteration steps through hasNext() and next() by hand, and
 * testNormalizeNameFragment tests single words without a tokenizer.
 */
#include "knowledgedb/wordtokenizer.h"

#include <QTest>

using namespace Trivaro;

class WordTokenizerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("digit separates, short rest skipped")
            << QStringLiteral("Frankfurt Intl T1") << QStringList { QStringLiteral("Frankfurt"), QStringLiteral("Intl") };
        // Were the plus sign a separator, the pieces a, b and c would each be too short and
        // nothing would be left.
        QTest::newRow("symbols are word characters") << QStringLiteral("a+b+c de") << QStringList { QStringLiteral("a+b+c") };
        QTest::newRow("only separators") << QStringLiteral(" \t12.,;- \n") << QStringList();
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("punctuation") << QStringLiteral("Köln/Bonn (CGN)")
                                     << QStringList { QStringLiteral("Köln"), QStringLiteral("Bonn"), QStringLiteral("CGN") };
        QTest::newRow("Unicode spaces") << QStringLiteral("abc\u00A0def\u0085ghi\u3000jkl")
                                        << QStringList { QStringLiteral("abc"), QStringLiteral("def"), QStringLiteral("ghi"),
                                               QStringLiteral("jkl") };
        // The first is an Arabic-Indic digit, the second the fraction one half, so a test for
        // ASCII digits would not be enough.
        QTest::newRow("Unicode numbers") << QStringLiteral("abc\u0663def\u00BDghi")
                                         << QStringList { QStringLiteral("abc"), QStringLiteral("def"), QStringLiteral("ghi") };
        QTest::newRow("control character") << QStringLiteral("abc\u0007def")
                                           << QStringList { QStringLiteral("abc"), QStringLiteral("def") };
        QTest::newRow("exactly three units") << QStringLiteral("ab abc") << QStringList { QStringLiteral("abc") };
        QTest::newRow("CJK") << QStringLiteral("東京国際空港 成田") << QStringList { QStringLiteral("東京国際空港") };
        // A letter beyond the BMP is one character of two units, not two unprintable halves.
        QTest::newRow("non-BMP letters") << QStringLiteral("\U00020000\U00020001 a\U00020000")
                                         << QStringList { QStringLiteral("\U00020000\U00020001"), QStringLiteral("a\U00020000") };
        // A string literal cannot spell a lone surrogate, so it is appended as a QChar.
        QTest::newRow("lone surrogate separates") << (QStringLiteral("abc") + QChar(0xD800) + QStringLiteral("def"))
                                                  << QStringList { QStringLiteral("abc"), QStringLiteral("def") };
        // The zero-width joiner is a format character, not printable: it splits the sequence.
        QTest::newRow("zero-width joiner") << QStringLiteral("abc\u200Ddef \U0001F468\u200D\U0001F469")
                                           << QStringList { QStringLiteral("abc"), QStringLiteral("def") };
    }
    void testWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QCOMPARE(KnowledgeDb::collectWords(WordTokenizer(text)), words);
    }

    void testIteration()
    {
        // The tokenizer hands out views, so the text has to outlive the words taken from it.
        const QString text = QStringLiteral("London Heathrow Terminal 5");
        WordTokenizer tokenizer(text);
        QVERIFY(tokenizer.hasNext());
        const QStringView first = tokenizer.next();
        QCOMPARE(first, QStringLiteral("London"));
        // Views into the text itself, not copies.
        QCOMPARE(first.data(), text.constData());
        // collectWords leaves the caller's tokenizer where it stands: the same two words come
        // again from next() below.
        QCOMPARE(KnowledgeDb::collectWords(tokenizer), (QStringList { QStringLiteral("Heathrow"), QStringLiteral("Terminal") }));
        QCOMPARE(tokenizer.next(), QStringLiteral("Heathrow"));
        QCOMPARE(tokenizer.next(), QStringLiteral("Terminal"));
        // The rest of the text is a space and the digit 5, so hasNext() has to look past
        // separators instead of just comparing the position with the end.
        QVERIFY(!tokenizer.hasNext());
        QVERIFY(tokenizer.next().isEmpty());
        QVERIFY(!tokenizer.hasNext());
    }

    void testNormalizeNameFragment_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("fragment");
        QTest::newRow("folded") << QStringLiteral("MÜNCHEN") << QStringLiteral("munchen");
        QTest::newRow("intl") << QStringLiteral("Intl") << QStringLiteral("international");
        QTest::newRow("INTL") << QStringLiteral("INTL") << QStringLiteral("international");
        QTest::newRow("intl only as a whole word") << QStringLiteral("Intlx") << QStringLiteral("intlx");
        // The word begins with the single ligature character U+FB02, which has to become the two
        // letters f and l.
        QTest::newRow("ligature") << QStringLiteral("ﬂughafen") << QStringLiteral("flughafen");
    }
    void testNormalizeNameFragment()
    {
        QFETCH(QString, word);
        QFETCH(QString, fragment);
        QCOMPARE(KnowledgeDb::normalizeNameFragment(word), fragment);
    }
};

QTEST_GUILESS_MAIN(WordTokenizerTest)
#include "wordtokenizertest.moc"
