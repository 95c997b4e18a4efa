/*
 * Checks that the DigitDate parsers return what Qt's own fromString returns for the same text and
 * format, malformed input included. One table of rows feeds two data-driven tests, one in the zone
 * of the environment and one with TZ removed, and both hand each row to a shared comparison. A
 * last test pins some results to literal values, so agreement with Qt is not the sole check. The
 * default locale and TZ affect the whole process, so scoped objects limit how long a change to
 * them lasts.
 */
#include "tickets/digitdate_p.h"

#include <QLocale>
#include <QTest>

#include <ctime>

using namespace Trivaro;

namespace {
// Runs the rows once more with TZ unset, where local time is the system's default zone.
class TimeZoneUnset
{
public:
    TimeZoneUnset()
        : m_zone(qgetenv("TZ"))
    {
        qunsetenv("TZ");
        // The C library keeps the zone it worked out when it last read TZ, so it has to be told to
        // read the variable again, here and in the destructor.
        tzset();
    }
    ~TimeZoneUnset()
    {
        qputenv("TZ", m_zone);
        tzset();
    }

private:
    QByteArray m_zone;
};

// Makes a locale the process default while the object lives. Afterwards the default is the C
// locale, whatever it was before, so instances must not be nested.
class DefaultLocale
{
public:
    explicit DefaultLocale(const QLocale &locale)
    {
        QLocale::setDefault(locale);
    }
    ~DefaultLocale()
    {
        QLocale::setDefault(QLocale::c());
    }
};

// Shows what comparing date-times leaves open: equality goes by the instant and says nothing of
// the time spec. 13:18 local time on 27 October 2020 becomes "2020-10-27T13:18:00 0", as
// Qt::LocalTime is 0. A null value and one that is invalid without being null get different texts.
QString describe(const QDateTime &dateTime)
{
    if (dateTime.isNull()) {
        return QStringLiteral("null");
    }
    return dateTime.toString(Qt::ISODate) + QLatin1Char(' ') + QString::number(dateTime.timeSpec()) + (dateTime.isValid() ? QString() : QStringLiteral(" invalid"));
}
}

class DigitDateTest : public QObject
{
    Q_OBJECT
private:
    void addRows()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QLocale>("locale");

        const auto c = QLocale::c();
        const auto row = [&](const char *name, const char *format, const QString &text, const QLocale &locale) {
            QTest::newRow(name) << QString::fromLatin1(format) << text << locale;
        };
        row("date", "dd.MM.yyyy", QStringLiteral("24.12.2023"), c);
        row("date without separators", "ddMMyyyy", QStringLiteral("01022024"), c);
        row("two-digit year", "dd.MM.yy", QStringLiteral("24.12.23"), c);
        row("year alone", "yyyy", QStringLiteral("2023"), c);
        row("year 1", "yyyy", QStringLiteral("0001"), c);
        row("year 0", "yyyy", QStringLiteral("0000"), c);
        row("29 February of a leap year", "dd.MM yyyy", QStringLiteral("29.02 2000"), c);
        row("29 February of another year", "dd.MM.yyyy", QStringLiteral("29.02.2023"), c);
        row("month 13", "dd.MM.yyyy", QStringLiteral("01.13.2023"), c);
        row("day 0", "ddMMyyyy", QStringLiteral("00012023"), c);
        row("one-digit day", "dd.MM.yyyy", QStringLiteral("1.12.2023"), c);
        row("space for a digit", "dd.MM.yyyy", QStringLiteral(" 1.12.2023"), c);
        row("trailing text", "dd.MM.yy", QStringLiteral("24.12.23 B"), c);
        row("other separator", "dd.MM.yyyy", QStringLiteral("24/12/2023"), c);
        row("letter", "yyyy", QStringLiteral("20x3"), c);
        row("too short", "yyyy", QStringLiteral("2"), c);
        row("empty", "dd.MM.yyyy", QString(), c);
        row("sign in the year", "yyyy", QStringLiteral("+202"), c);
        row("sign in the day", "dd.MM.yyyy", QStringLiteral("+1.12.2023"), c);
        // U+0662 and U+0664 are the Arabic-Indic digits 2 and 4, so the day alone is in another
        // script and the text reads 24.12.2023.
        row("digits of another script, C locale", "dd.MM.yyyy", QString(QChar(0x0662)) + QChar(0x0664) + QStringLiteral(".12.2023"), c);
        row("digits of another script, its locale", "dd.MM.yyyy", QString(QChar(0x0662)) + QChar(0x0664) + QStringLiteral(".12.2023"),
            QLocale(QLocale::Arabic, QLocale::Egypt));
        row("ASCII digits in another locale", "dd.MM.yyyy", QStringLiteral("24.12.2023"), QLocale(QLocale::Arabic, QLocale::Egypt));
        row("time", "hh:mm", QStringLiteral("08:15"), c);
        row("time with a dot", "hh.mm", QStringLiteral("18.59"), c);
        row("hour 24", "hh:mm", QStringLiteral("24:00"), c);
        row("minute 60", "hhmm", QStringLiteral("2360"), c);
        row("sign in the minutes", "hh:mm", QStringLiteral("23:+9"), c);
        row("date and time", "ddMMyyyyhhmm", QStringLiteral("271020201318"), c);
        row("date and time with separators", "dd.MM.yyyy hh:mm", QStringLiteral("31.12.2020 23:59"), c);
        // Local time skips 02:00 to 03:00 on that day in Europe/Berlin, and repeats 02:00 to 03:00 in October.
        row("time that local time skips", "ddMMyyyyhhmm", QStringLiteral("290320200230"), c);
        row("time that local time repeats", "ddMMyyyyhhmm", QStringLiteral("251020200230"), c);
        row("invalid time of a date-time", "ddMMyyyyhhmm", QStringLiteral("271020202561"), c);
        row("invalid date of a date-time", "ddMMyyyyhhmm", QStringLiteral("310220201318"), c);
        row("short date-time", "dd.MM.yyyy hh:mm", QStringLiteral("31.12.2020 3:59"), c);
        // A single d or M takes one or two digits in Qt's parser, so the result has to be 1
        // February 2023 here, not a null date.
        row("unsupported format", "d.M.yyyy", QStringLiteral("1.2.2023"), c);
    }

    void compareWithQt()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QLocale, locale);
        const DefaultLocale defaultLocale(locale);
        const auto latin1 = format.toLatin1();
        // QLatin1String points at the characters without owning them, so latin1 has to outlive the
        // parser calls below.
        const QLatin1String digitFormat(latin1.constData(), latin1.size());

        // The format picks the function under test: ddMMyyyyhhmm goes to localDateTime, hh:mm to
        // time, and a format without h to date.
        const bool hasDate = format.contains(QLatin1Char('d')) || format.contains(QLatin1Char('y'));
        const bool hasTime = format.contains(QLatin1Char('h'));
        if (hasDate && hasTime) {
            QCOMPARE(describe(DigitDate::localDateTime(text, digitFormat)), describe(QDateTime::fromString(text, format)));
            QCOMPARE(DigitDate::localDateTime(text, digitFormat), QDateTime::fromString(text, format));
        } else if (hasTime) {
            QCOMPARE(DigitDate::time(text, digitFormat), QTime::fromString(text, format));
        } else {
            QCOMPARE(DigitDate::date(text, digitFormat), QDate::fromString(text, format));
        }
    }

private Q_SLOTS:
    // Whatever the text, the values are those of Qt's own parser with the same format.
    void testSameAsQt_data()
    {
        addRows();
    }

    void testSameAsQt()
    {
        compareWithQt();
    }

    void testSameAsQtWithoutTimeZone_data()
    {
        addRows();
    }

    void testSameAsQtWithoutTimeZone()
    {
        // Has to be a named object: a temporary would be gone, and TZ set again, before the
        // comparison starts.
        const TimeZoneUnset timeZone;
        compareWithQt();
    }

    void testValues()
    {
        // yy counts from 1900, so 23 gives 1923; a caller that wants 2023 has to add the century
        // itself.
        QCOMPARE(DigitDate::date(u"24.12.23", QLatin1String("dd.MM.yy")), QDate(1923, 12, 24));
        QCOMPARE(DigitDate::date(u"2023", QLatin1String("yyyy")), QDate(2023, 1, 1));
        QCOMPARE(DigitDate::time(u"0815", QLatin1String("hhmm")), QTime(8, 15));

        const auto issued = DigitDate::localDateTime(u"271020201318", QLatin1String("ddMMyyyyhhmm"));
        QCOMPARE(issued, QDateTime(QDate(2020, 10, 27), QTime(13, 18)));
        QCOMPARE(issued.timeSpec(), Qt::LocalTime);
        // Holds in a zone whose clocks skip 02:30 on that day, such as Europe/Berlin. Elsewhere
        // the time exists and the result would not be null.
        QVERIFY(DigitDate::localDateTime(u"290320200230", QLatin1String("ddMMyyyyhhmm")).isNull());
    }
};

QTEST_GUILESS_MAIN(DigitDateTest)

#include "digitdatetest.moc"
