/*
 * Checks how a terminal written into an airport's name is separated from it, first on plain text
 * and then on a whole flight. splitTerminal() returns the shortened name and the terminal as a
 * pair, with a null terminal when none was found. extractTerminals() is tested for doing this on
 * the departure and arrival airports independently and returning the changed flight. The rows fix
 * which spellings count, which mention wins and how long a text may be.
 */
#include "post/extractorutil.h"
#include "post/extractorutil_p.h"

#include "datatypes/flight.h"

#include <QTest>

using namespace Trivaro;

class ExtractorUtilTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testSplitTerminal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        // A null string in this column means that no terminal is expected, in which case the name
        // must come back unchanged.
        QTest::addColumn<QString>("terminal");
        QTest::newRow("parenthesised word") << QStringLiteral("Frankfurt (Terminal 1)") << QStringLiteral("Frankfurt")
                                            << QStringLiteral("1");
        QTest::newRow("parenthesised word last")
            << QStringLiteral("Paris Orly (Ouest Terminal)") << QStringLiteral("Paris Orly") << QStringLiteral("Ouest");
        QTest::newRow("hyphen") << QStringLiteral("Paris CDG - Terminal 2E") << QStringLiteral("Paris CDG")
                                << QStringLiteral("2E");
        QTest::newRow("short form") << QStringLiteral("London Heathrow T5") << QStringLiteral("London Heathrow")
                                    << QStringLiteral("5");
        QTest::newRow("parenthesised short form")
            << QStringLiteral("Munich (T2)") << QStringLiteral("Munich") << QStringLiteral("2");
        // The full word is recognised in capitals too, whereas the short form needs its capital T,
        // as the lower-case row further down shows.
        QTest::newRow("capitals after comma")
            << QStringLiteral("Berlin, TERMINAL 3") << QStringLiteral("Berlin") << QStringLiteral("3");
        QTest::newRow("aerogare") << QStringLiteral("Nice Côte d'Azur aérogare 1")
                                  << QStringLiteral("Nice Côte d'Azur aérogare 1") << QString();
        QTest::newRow("aerogare unaccented")
            << QStringLiteral("Nice Aerogare 2") << QStringLiteral("Nice") << QStringLiteral("2");
        // The text starts with the word itself and has no airport name before it, so it is left
        // whole.
        QTest::newRow("name beginning with Terminal")
            << QStringLiteral("Terminal Island") << QStringLiteral("Terminal Island") << QString();
        QTest::newRow("lower-case short form")
            << QStringLiteral("London Heathrow t5") << QStringLiteral("London Heathrow t5") << QString();
        // The name is cut at the first mention and everything after it is discarded, so the result
        // is 2 and the later 2E is lost.
        QTest::newRow("leftmost mention wins")
            << QStringLiteral("Paris CDG T2 (Terminal 2E)") << QStringLiteral("Paris CDG") << QStringLiteral("2");
        QTest::newRow("repeated mentions") << QStringLiteral("Oslo T1 T2 T3") << QStringLiteral("Oslo") << QStringLiteral("1");
        // With its leading space the short form is recognised even though nothing is left for the
        // name, which becomes empty.
        QTest::newRow("only a terminal") << QStringLiteral(" T1") << QString(QLatin1String("")) << QStringLiteral("1");
        QTest::newRow("no terminal") << QStringLiteral("Zürich") << QStringLiteral("Zürich") << QString();
        QTest::newRow("empty") << QString() << QString() << QString();

        // Names from hostile documents.
        const QString repeated = QStringLiteral(" T1").repeated(85);
        // 85 repeats of three characters make 255, so this text has 256 and is still split. The
        // next row has one character more, 257, and must come back untouched with a null terminal.
        QTest::newRow("at the limit") << QString(QLatin1Char('X') + repeated) << QStringLiteral("X") << QStringLiteral("1");
        QTest::newRow("beyond the limit") << QString(QLatin1String("XX") + repeated) << QString(QLatin1String("XX") + repeated)
                                          << QString();
        // Eleven characters repeated 100000 times give 1.1 million, with no parenthesis ever
        // closed. A search that scanned on from each opening one would take very long, so the row
        // also guards the running time.
        const QString unclosed = QStringLiteral("(terminal a").repeated(100000);
        QTest::newRow("long unclosed parentheses") << unclosed << unclosed << QString();
    }
    void testSplitTerminal()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, terminal);
        const auto [splitName, splitTerminal] = ExtractorUtil::splitTerminal(text);
        QCOMPARE(splitName, name);
        QCOMPARE(splitTerminal, terminal);
        // QCOMPARE treats a null and an empty string as equal, so the difference between no
        // terminal and an empty one needs its own check.
        QCOMPARE(splitTerminal.isNull(), terminal.isNull());
    }

    void testExtractTerminals_data()
    {
        QTest::addColumn<QString>("departureName");
        QTest::addColumn<QString>("departureTerminal");
        QTest::addColumn<QString>("arrivalName");
        QTest::addColumn<QString>("expectedDepartureName");
        QTest::addColumn<QString>("expectedDepartureTerminal");
        QTest::addColumn<QString>("expectedArrivalName");
        QTest::addColumn<QString>("expectedArrivalTerminal");
        QTest::newRow("both sides") << QStringLiteral("Frankfurt (Terminal 1)") << QString()
                                    << QStringLiteral("London Heathrow T5") << QStringLiteral("Frankfurt") << QStringLiteral("1")
                                    << QStringLiteral("London Heathrow") << QStringLiteral("5");
        // A departure terminal that is already set wins over the one in the name: 2 stays, and the
        // name keeps its "(Terminal 1)". The arrival side has none set and is still split.
        QTest::newRow("terminal already set")
            << QStringLiteral("Frankfurt (Terminal 1)") << QStringLiteral("2") << QStringLiteral("Munich (T2)")
            << QStringLiteral("Frankfurt (Terminal 1)") << QStringLiteral("2") << QStringLiteral("Munich") << QStringLiteral("2");
        // The arrival name is null here, so an airport without a name must pass through without
        // gaining a terminal.
        QTest::newRow("no terminals") << QStringLiteral("Frankfurt") << QString() << QString() << QStringLiteral("Frankfurt")
                                      << QString() << QString() << QString();
    }
    void testExtractTerminals()
    {
        QFETCH(QString, departureName);
        QFETCH(QString, departureTerminal);
        QFETCH(QString, arrivalName);

        Flight flight;
        Airport departure;
        departure.setName(departureName);
        // The airport code and the flight number below have nothing to do with terminals. They are
        // set to show that rebuilding the airport and the flight keeps the other properties.
        departure.setIataCode(QStringLiteral("FRA"));
        flight.setDepartureAirport(departure);
        flight.setDepartureTerminal(departureTerminal);
        Airport arrival;
        arrival.setName(arrivalName);
        flight.setArrivalAirport(arrival);
        flight.setFlightNumber(QStringLiteral("123"));

        const auto result = ExtractorUtil::extractTerminals(flight);
        QTEST(result.departureAirport().name(), "expectedDepartureName");
        QTEST(result.departureTerminal(), "expectedDepartureTerminal");
        QTEST(result.arrivalAirport().name(), "expectedArrivalName");
        QTEST(result.arrivalTerminal(), "expectedArrivalTerminal");
        QCOMPARE(result.departureAirport().iataCode(), QStringLiteral("FRA"));
        QCOMPARE(result.flightNumber(), QStringLiteral("123"));
        // The flight passed in must keep its original name, as the change belongs in the returned
        // flight only.
        QCOMPARE(flight.departureAirport().name(), departureName);
    }
};

QTEST_GUILESS_MAIN(ExtractorUtilTest)
#include "extractorutiltest.moc"
