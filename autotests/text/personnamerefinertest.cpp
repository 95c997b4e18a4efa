#include "text/personnamerefiner_p.h"

#include <QTest>

using namespace Trivaro;

class PersonNameRefinerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testBestSpelling_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("umlaut restored") << QStringLiteral("Passenger: Jürgen Müller") << QStringLiteral("MULLER") << QStringLiteral("Müller");
        QTest::newRow("umlaut written as two letters") << QStringLiteral("Passenger: Jürgen Müller") << QStringLiteral("MUELLER")
                                                       << QStringLiteral("MUELLER");
        QTest::newRow("case restored") << QStringLiteral("Name: John Smith") << QStringLiteral("SMITH") << QStringLiteral("Smith");
        QTest::newRow("accents restored") << QStringLiteral("Frédéric Dupont") << QStringLiteral("FREDERIC") << QStringLiteral("Frédéric");
        QTest::newRow("different accent") << QStringLiteral("Hélène Dupont") << QStringLiteral("HÈLÈNE") << QStringLiteral("HÈLÈNE");
        QTest::newRow("decomposed letters in text") << QStringLiteral("Name: Mu\u0308ller") << QStringLiteral("MULLER") << QStringLiteral("MULLER");
        QTest::newRow("spaces in text") << QStringLiteral("Mr Van Der Berg") << QStringLiteral("VANDERBERG") << QStringLiteral("Van Der Berg");
        QTest::newRow("one space skipped only") << QStringLiteral("Van  Der Berg") << QStringLiteral("VANDERBERG") << QStringLiteral("VANDERBERG");
        QTest::newRow("honorific missing in text") << QStringLiteral("Smith/John, seat 12A") << QStringLiteral("JOHN MR") << QStringLiteral("John");
        QTest::newRow("honorific at end of text") << QStringLiteral("Passenger: Smith") << QStringLiteral("SMITH MRS") << QStringLiteral("Smith");
        QTest::newRow("honorific removed") << QStringLiteral("JÜRGEN MR / MULLER") << QStringLiteral("JURGEN MR") << QStringLiteral("JÜRGEN");
        QTest::newRow("lower-case honorific kept") << QStringLiteral("Jürgen mr") << QStringLiteral("JURGEN MR") << QStringLiteral("Jürgen mr");
        QTest::newRow("not a word") << QStringLiteral("Müllerstraße 5") << QStringLiteral("MULLER") << QStringLiteral("MULLER");
        QTest::newRow("not a word behind a letter") << QStringLiteral("Kleinmüller") << QStringLiteral("MULLER") << QStringLiteral("MULLER");
        QTest::newRow("punctuation is a boundary") << QStringLiteral("Hans-Müller") << QStringLiteral("MULLER") << QStringLiteral("Müller");
        QTest::newRow("later better spelling") << QStringLiteral("MULLER/HANS ... Hans Müller") << QStringLiteral("MULLER") << QStringLiteral("Müller");
        QTest::newRow("worse spelling in text") << QStringLiteral("MULLER") << QStringLiteral("Müller") << QStringLiteral("Müller");
        QTest::newRow("not in text") << QStringLiteral("Jane Doe") << QStringLiteral("SMITH") << QStringLiteral("SMITH");
        QTest::newRow("single character") << QStringLiteral("a J b") << QStringLiteral("j") << QStringLiteral("j");
        QTest::newRow("empty name") << QStringLiteral("Smith") << QString() << QString();
        QTest::newRow("empty text") << QString() << QStringLiteral("SMITH") << QStringLiteral("SMITH");
    }
    void testBestSpelling()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(PersonNameRefiner::bestSpelling(text, name), expected);
    }

    void testIsHonorific_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("honorific");
        QTest::newRow("MR") << QStringLiteral("MR") << true;
        QTest::newRow("MRS with spaces") << QStringLiteral(" MRS ") << true;
        QTest::newRow("MS") << QStringLiteral("MS") << true;
        QTest::newRow("DR") << QStringLiteral("DR") << true;
        QTest::newRow("lower case") << QStringLiteral("mr") << false;
        QTest::newRow("other") << QStringLiteral("MX") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void testIsHonorific()
    {
        QFETCH(QString, text);
        QFETCH(bool, honorific);
        QCOMPARE(PersonNameRefiner::isHonorific(text), honorific);
    }
};

QTEST_GUILESS_MAIN(PersonNameRefinerTest)
#include "personnamerefinertest.moc"
