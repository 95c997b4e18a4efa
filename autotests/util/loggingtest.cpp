/*
 * Checks the names and default levels of three log categories and that a filter rule reaches only
 * the category it names. Filter rules apply to the whole process, so the test that sets one has to
 * clear it again for the others.
 */
#include "util/logging_p.h"

#include <QTest>

using namespace Trivaro;

// A QLoggingCategory cannot be copied, so the test column holds pointers to the categories.
Q_DECLARE_METATYPE(const QLoggingCategory *)

class LoggingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testCategories_data()
    {
        QTest::addColumn<const QLoggingCategory *>("category");
        QTest::addColumn<QString>("name");
        QTest::newRow("general") << &generalLogCategory() << QStringLiteral("org.norvel.trivaro");
        QTest::newRow("validator") << &validatorLogCategory() << QStringLiteral("org.norvel.trivaro.extractorValidator");
        QTest::newRow("comparator") << &comparatorLogCategory() << QStringLiteral("org.norvel.trivaro.comparator");
    }

    // Info is the lowest level enabled unless logging rules say otherwise.
    void testCategories()
    {
        QFETCH(const QLoggingCategory *, category);
        QFETCH(QString, name);
        QCOMPARE(QString::fromLatin1(category->categoryName()), name);
        QVERIFY(!category->isDebugEnabled());
        QVERIFY(category->isInfoEnabled());
        QVERIFY(category->isWarningEnabled());
        QVERIFY(category->isCriticalEnabled());
    }

    void testRulesEnableDebug()
    {
        // Without a wildcard the rule matches this exact name, so the validator category keeps its
        // default although its name begins the same way.
        QLoggingCategory::setFilterRules(QStringLiteral("org.norvel.trivaro.debug=true"));
        QVERIFY(generalLogCategory().isDebugEnabled());
        QVERIFY(!validatorLogCategory().isDebugEnabled());
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(!generalLogCategory().isDebugEnabled());
    }
};

QTEST_GUILESS_MAIN(LoggingTest)

#include "loggingtest.moc"
