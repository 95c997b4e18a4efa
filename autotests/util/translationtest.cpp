/*
 * Checks that the translation helpers return the source text when no translator answers and the
 * translated text when one does. A small translator with two known messages stands in for a loaded
 * catalogue; it is installed, queried through the helpers and removed again, after which the
 * source text must be back.
 */
#include "util/translation_p.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

using namespace Trivaro;

namespace {

// Answers only for the library's domain, as a loaded catalogue would, and records the
// disambiguation it was asked for.
class DomainTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        Q_UNUSED(n);
        if (qstrcmp(context, "trivaro") != 0) {
            // A null string means "not known here", and Qt then falls back to other translators or
            // the source text.
            return QString();
        }
        if (qstrcmp(sourceText, "Ticket") == 0) {
            // Putting the disambiguation into the answer lets the test see whether the context was
            // passed on.
            return disambiguation ? QStringLiteral("Fahrkarte (%1)").arg(QLatin1String(disambiguation))
                                  : QStringLiteral("Fahrkarte");
        }
        if (qstrcmp(sourceText, "%1 to %2") == 0) {
            return QStringLiteral("%1 nach %2");
        }
        return QString();
    }
};

}

class TranslationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testSourceTextIsTheFallback()
    {
        QCOMPARE(Translation::text("Ticket"), QStringLiteral("Ticket"));
        QCOMPARE(Translation::textInContext("train", "Ticket"), QStringLiteral("Ticket"));
    }

    void testInstalledTranslation()
    {
        DomainTranslator translator;
        QCoreApplication::installTranslator(&translator);
        QCOMPARE(Translation::text("Ticket"), QStringLiteral("Fahrkarte"));
        QCOMPARE(Translation::textInContext("train", "Ticket"), QStringLiteral("Fahrkarte (train)"));
        // The right domain but an unknown message, so the source text is returned even with the
        // translator installed.
        QCOMPARE(Translation::text("Upgrade"), QStringLiteral("Upgrade"));
        // One pass over the placeholders: a value holding "%2" stays as it is.
        QCOMPARE(Translation::text("%1 to %2").arg(QStringLiteral("A%2"), QStringLiteral("B")),
                 QStringLiteral("A%2 nach B"));
        QCoreApplication::removeTranslator(&translator);
        // A translation remembered from the earlier lookup would show up here.
        QCOMPARE(Translation::text("Ticket"), QStringLiteral("Ticket"));
    }
};

QTEST_GUILESS_MAIN(TranslationTest)
#include "translationtest.moc"
