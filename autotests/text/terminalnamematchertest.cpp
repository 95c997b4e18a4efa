/*
 * Checks that a terminal name is recognised directly behind an airport name, with both the matched
 * span and the bare name reported. Each row gives the text behind the airport name, the span
 * expected to be consumed and the name inside it; null strings stand for no match. The rows cover
 * the written-out word, the short form with T, and texts that must be refused.
 */
#include "text/terminalnamematcher_p.h"

#include <QTest>

using namespace Trivaro;

class TerminalNameMatcherTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Anchors as used on the text right behind an airport name word on a boarding pass.
    void testMatchBehindWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<QString>("name");
        QTest::newRow("word") << QStringLiteral(" Terminal 2 Gate B") << QStringLiteral(" Terminal 2") << QStringLiteral("2");
        QTest::newRow("word in capitals after comma")
            << QStringLiteral(", TERMINAL 1") << QStringLiteral(", TERMINAL 1") << QStringLiteral("1");
        QTest::newRow("hyphen") << QStringLiteral(" - Terminal 2E") << QStringLiteral(" - Terminal 2E") << QStringLiteral("2E");
        QTest::newRow("aerogare") << QStringLiteral(" aerogare 3 porte 5") << QStringLiteral(" aerogare 3")
                                  << QStringLiteral("3");
        QTest::newRow("parenthesised word first")
            << QStringLiteral(" (Terminal 1)") << QStringLiteral(" (Terminal 1)") << QStringLiteral("1");
        // The name may also stand in front of the word, in which case it is a word and not a
        // number.
        QTest::newRow("parenthesised word last")
            << QStringLiteral(" (South Terminal)") << QStringLiteral(" (South Terminal)") << QStringLiteral("South");
        QTest::newRow("short form") << QStringLiteral(" T5 ") << QStringLiteral(" T5") << QStringLiteral("5");
        QTest::newRow("short form with hyphen") << QStringLiteral(" T-2A") << QStringLiteral(" T-2A") << QStringLiteral("2A");
        QTest::newRow("parenthesised short form") << QStringLiteral("(T2)") << QStringLiteral("(T2)") << QStringLiteral("2");
        // The short form needs a capital T, unlike the written-out word, and must not run on into
        // further letters, as the next row shows.
        QTest::newRow("short form in lower case") << QStringLiteral(" t5") << QString() << QString();
        QTest::newRow("short form inside a word") << QStringLiteral(" T5x") << QString() << QString();
        // A terminal further along in the text belongs to something else; the match has to begin
        // at the anchor.
        QTest::newRow("not at the anchor") << QStringLiteral(" City Terminal 2") << QString() << QString();
        QTest::newRow("no separator") << QStringLiteral("Terminal 2") << QString() << QString();
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void testMatchBehindWord()
    {
        QFETCH(QString, text);
        QFETCH(QString, terminal);
        QFETCH(QString, name);

        // The first pattern ties the match to the start of the text. The second is a lookahead
        // that consumes nothing, so the span ends right behind the terminal.
        const TerminalNameMatcher matcher(QStringLiteral("^"), QStringLiteral("(?=\\b|\\s|$)"));
        const auto match = matcher.match(text);
        QCOMPARE(match.name, name);
        // QCOMPARE treats a null and an empty string as equal, so nullness is compared separately.
        QCOMPARE(match.name.isNull(), name.isNull());
        if (terminal.isNull()) {
            QVERIFY(!match.hasMatch());
            QCOMPARE(match.start, -1);
            QCOMPARE(match.end, -1);
        } else {
            // The end is exclusive, so the difference is the length. The span includes separators
            // and parentheses, which the name leaves out.
            QCOMPARE(text.mid(match.start, match.end - match.start), terminal);
        }
    }
};

QTEST_GUILESS_MAIN(TerminalNameMatcherTest)
#include "terminalnamematchertest.moc"
