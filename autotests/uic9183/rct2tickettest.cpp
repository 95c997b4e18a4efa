/*
 * Builds small ticket layouts field by field and checks what Rct2Ticket reads out of them. The
 * test data gives fields with their positions, a builder turns them into a record, and the ticket
 * made from it is asked for its values through getters or by property name. Rows and columns count
 * from 0, and shifting a field can move its text into another cell. Journey times also depend on a
 * base date, from the validity text or the context date, and on the process running in the
 * Europe/Berlin zone.
 */
#include "support/uic9183builder.h"
#include "tickets/uic9183/rct2ticket.h"
#include "tickets/uic9183/rct2ticket_p.h"
#include "tickets/uic9183/uic9183block.h"
#include "tickets/uic9183/uic9183ticketlayout.h"

#include <QMetaEnum>
#include <QTest>

#include <initializer_list>

using namespace Trivaro;
using namespace Trivaro::Test;

namespace {
// One field in record notation.
struct Field {
    int row;
    int column;
    int height;
    int width;
    QString text;
};
}
using Fields = QVector<Field>;
// addColumn and QFETCH pass the list through Qt's meta-type system, which has to know the type.
Q_DECLARE_METATYPE(Fields)

static Rct2Ticket ticketOf(const Fields &fields, const QByteArray &type = "RCT2")
{
    // The fields are encoded into a record and parsed again from offset 0, so a test that comes
    // through here covers the block and layout parsing as well as the ticket.
    Uic9183LayoutBuilder builder(type);
    for (const auto &field : fields) {
        builder.addField(field.row, field.column, field.height, field.width, field.text);
    }
    return Rct2Ticket(Uic9183TicketLayout(Uic9183Block(builder.record(), 0)));
}

// Reads through the meta-object, so the property declarations are tested along with the getters
// behind them. The name has to match a declared property exactly, as indexOfProperty gives -1 for
// an unknown one.
static QVariant readProperty(const Rct2Ticket &ticket, const char *name)
{
    const auto *metaObject = &Rct2Ticket::staticMetaObject;
    return metaObject->property(metaObject->indexOfProperty(name)).readOnGadget(&ticket);
}

// Fills row 0, columns 14 to 51, right up to the name cell that testPassengerName fills from
// column 52. The ticket type is recognised from this text, so tests of other cells use it to
// choose a type.
static Field title(const QString &text)
{
    return {0, 14, 1, 38, text};
}

class Rct2TicketTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testValidity()
    {
        QVERIFY(ticketOf({title(QStringLiteral("TICKET"))}).isValid());
        QVERIFY(!ticketOf({title(QStringLiteral("TICKET"))}, "PLAI").isValid());
        QVERIFY(!Rct2Ticket().isValid());
        QCOMPARE(QVariant::fromValue(Rct2Ticket()).typeName(), "Trivaro::Rct2Ticket");
        // Pins the number as well as the name, so adding an enumerator before RailPass or moving
        // it shows up here.
        QCOMPARE(QMetaEnum::fromType<Rct2Ticket::Type>().keyToValue("RailPass"), 4);
    }

    void testType_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<Rct2Ticket::Type>("type");
        QTest::newRow("spaces removed for exact match") << Fields{title(QStringLiteral("FAHRSCHEIN + RESERVIERUNG"))} << Rct2Ticket::TransportReservation;
        // The second row contains the keyword TICKET, but the first row is a keyword in full, and
        // a full match has to win over a partial one.
        QTest::newRow("exact match before substring")
            << Fields{title(QStringLiteral("RESERVATION")), {1, 14, 1, 38, QStringLiteral("TICKET INFO")}} << Rct2Ticket::Reservation;
        QTest::newRow("substring") << Fields{title(QStringLiteral("Interrail Global Pass"))} << Rct2Ticket::RailPass;
        QTest::newRow("upgrade") << Fields{title(QStringLiteral("Aufpreis 1. Klasse"))} << Rct2Ticket::Upgrade;
        QTest::newRow("second row") << Fields{{1, 20, 1, 20, QStringLiteral("Helyjegy")}} << Rct2Ticket::Reservation;
        QTest::newRow("keyword with space in a field") << Fields{title(QStringLiteral("Cestovny listok"))} << Rct2Ticket::Transport;
        // The text fills columns 0 to 8, left of the usual title at column 14, but the field is 80
        // wide and reaches into the title area, so its text still counts.
        QTest::newRow("field starting left of the title")
            << Fields{{0, 0, 1, 80, QStringLiteral("Fahrkarte")}} << Rct2Ticket::Transport;
        QTest::newRow("no keyword") << Fields{title(QStringLiteral("Einzelkarte"))} << Rct2Ticket::Unknown;
        QTest::newRow("empty layout") << Fields{} << Rct2Ticket::Unknown;
    }

    void testType()
    {
        QFETCH(Fields, fields);
        QFETCH(Rct2Ticket::Type, type);
        const auto ticket = ticketOf(fields);
        QCOMPARE(ticket.type(), type);
        QCOMPARE(readProperty(ticket, "type").value<Rct2Ticket::Type>(), type);
    }

    void testTitle_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QString>("title");
        // The field starts at column 19 and the expected title has one leading space: the title of
        // a rail pass is read from column 18 and keeps its blanks, unlike the titles in the rows
        // below.
        QTest::newRow("rail pass, not trimmed") << Fields{{0, 19, 1, 30, QStringLiteral("Interrail Global Pass")}} << QStringLiteral(" Interrail Global Pass");
        // Einfache Fahrt takes columns 0 to 13 and Berlin starts at column 15. Reading from column
        // 18 would return just "lin", so text at column 15 makes the title the whole row, trimmed.
        QTest::newRow("text from column 15 gives the whole row")
            << Fields{{0, 0, 1, 52, QStringLiteral("Einfache Fahrt Berlin ")}} << QStringLiteral("Einfache Fahrt Berlin");
        QTest::newRow("from column 18") << Fields{{0, 18, 1, 33, QStringLiteral(" FAHRKARTE ")}} << QStringLiteral("FAHRKARTE");
        QTest::newRow("second row") << Fields{{1, 18, 1, 33, QStringLiteral("RESERVIERUNG")}} << QStringLiteral("RESERVIERUNG");
        QTest::newRow("none") << Fields{} << QString();
    }

    void testTitle()
    {
        QFETCH(Fields, fields);
        QFETCH(QString, title);
        QCOMPARE(ticketOf(fields).title(), title);
    }

    void testPassengerName_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("name");
        QTest::newRow("name") << QStringLiteral(" MUSTERMANN/ERIKA ") << QStringLiteral("MUSTERMANN/ERIKA");
        // The cell can hold a count of travellers instead of a name; that has to come out as null,
        // not as a passenger called 1 ADULT.
        QTest::newRow("count of travellers") << QStringLiteral("1 ADULT") << QString();
    }

    void testPassengerName()
    {
        QFETCH(QString, cell);
        QFETCH(QString, name);
        const auto result = ticketOf({{0, 52, 1, 19, cell}}).passengerName();
        QCOMPARE(result, name);
        // QCOMPARE treats a null and an empty string as equal, so null has to be checked on its
        // own.
        QCOMPARE(result.isNull(), name.isNull());
    }

    void testFirstDayOfValidity_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QDate>("date");
        QTest::newRow("four-digit year") << QStringLiteral("GUELTIG AB 24.12.2023") << QDate(2023, 12, 24);
        // The cell holds two dates and the first is the one wanted. Its two-digit year 23 means
        // 2023, not 1923.
        QTest::newRow("two-digit year") << QStringLiteral("VOM 24.12.23 BIS 23.01.24") << QDate(2023, 12, 24);
        QTest::newRow("year only") << QStringLiteral("GUELTIG 2023") << QDate(2023, 1, 1);
        QTest::newRow("no digit") << QStringLiteral("OHNE DATUM") << QDate();
        QTest::newRow("unreadable") << QStringLiteral("AB 99.99.99") << QDate();
    }

    void testFirstDayOfValidity()
    {
        QFETCH(QString, cell);
        QFETCH(QDate, date);
        QCOMPARE(ticketOf({{3, 1, 1, 48, cell}}).firstDayOfValidity(), date);
    }

    void testPrintedDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("four-digit year") << QStringLiteral("23.01.2024 08:00") << QDate(2024, 1, 23);
        QTest::newRow("two-digit year") << QStringLiteral("23.01.24") << QDate(2024, 1, 23);
        QTest::newRow("two-digit year, more text") << QStringLiteral("23.01.24 BIS") << QDate(2024, 1, 23);
        // Text after the date is accepted, text before it is not: the date has to stand at the
        // start, while the validity cell above may have words in front.
        QTest::newRow("not a date") << QStringLiteral("BIS 23.01.24") << QDate();
    }

    void testPrintedDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(Rct2TicketUtil::readPrintedDate(text), date);
    }

    void testJourneyTime_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QDateTime>("context");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QDateTime>("time");

        const Field validFrom{3, 1, 1, 48, QStringLiteral("VOM 24.12.23 BIS 23.01.24")};
        // Row 6 is the outbound journey and row 7 the return. In both, the departure date and time
        // are at columns 1 and 7 and the arrival at 52 and 58. No cell has a year, so it has to
        // come from the first day of validity.
        const Fields journey{validFrom,
                             {6, 1, 1, 5, QStringLiteral("24.12")},
                             {6, 7, 1, 5, QStringLiteral("23:05")},
                             {6, 52, 1, 5, QStringLiteral("02.01")},
                             {6, 58, 1, 5, QStringLiteral("08.15")},
                             {7, 1, 1, 5, QStringLiteral("03/01")},
                             {7, 7, 1, 5, QStringLiteral("9:00")},
                             {7, 52, 1, 5, QStringLiteral("03-01")},
                             {7, 58, 1, 5, QStringLiteral("12:30")}};
        const QDateTime noContext;
        QTest::newRow("outbound departure") << journey << noContext << QByteArray("outboundDepartureTime") << QDateTime({2023, 12, 24}, {23, 5});
        // 2 January 2023 would lie before the first day of validity, 24 December 2023, so the year
        // moves on to 2024.
        QTest::newRow("after new year") << journey << noContext << QByteArray("outboundArrivalTime") << QDateTime({2024, 1, 2}, {8, 15});
        // 9:00 has a one-digit hour and is not read as a time. The date is still good, so the
        // result is midnight on that day, not an invalid value.
        QTest::newRow("unreadable time is midnight") << journey << noContext << QByteArray("returnDepartureTime") << QDateTime({2024, 1, 3}, {0, 0});
        QTest::newRow("dashes") << journey << noContext << QByteArray("returnArrivalTime") << QDateTime({2024, 1, 3}, {12, 30});

        const auto context = QDateTime({2024, 1, 10}, {7, 0});
        // There is no validity text, so the context date, 10 January 2024, gives the year. Its
        // time of 07:00 is not taken over: without a time cell the result is midnight.
        QTest::newRow("year from the context date") << Fields{{6, 1, 1, 5, QStringLiteral("15.03")}} << context << QByteArray("outboundDepartureTime")
                                                    << QDateTime({2024, 3, 15}, {0, 0});
        QTest::newRow("29 February in a leap year") << Fields{{6, 1, 1, 5, QStringLiteral("29.02")}, {6, 7, 1, 5, QStringLiteral("10:00")}} << context
                                                    << QByteArray("outboundDepartureTime") << QDateTime({2024, 2, 29}, {10, 0});
        // 2023 has no 29 February, and the result is invalid instead of moving to a neighbouring
        // day.
        QTest::newRow("29 February in another year") << Fields{{6, 1, 1, 5, QStringLiteral("29.02")}} << QDateTime({2023, 1, 10}, {7, 0})
                                                     << QByteArray("outboundDepartureTime") << QDateTime();
        // 31 March 2024 skips 02:00 to 03:00 in Europe/Berlin, the zone the tests run in; the year
        // after the first day moves the time on to 03:30 rather than losing it.
        QTest::newRow("moved into a skipped hour") << Fields{{3, 1, 1, 48, QStringLiteral("VOM 01.04.2023")}, {6, 1, 1, 5, QStringLiteral("31.03")},
                                                             {6, 7, 1, 5, QStringLiteral("02:30")}}
                                                   << noContext << QByteArray("outboundDepartureTime") << QDateTime({2024, 3, 31}, {3, 30});
        // With neither a validity text nor a context date there is no year to go with 15.03, so
        // the result is invalid.
        QTest::newRow("no base date") << Fields{{6, 1, 1, 5, QStringLiteral("15.03")}} << noContext << QByteArray("outboundDepartureTime") << QDateTime();
        QTest::newRow("no date") << Fields{validFrom} << noContext << QByteArray("outboundDepartureTime") << QDateTime();
    }

    void testJourneyTime()
    {
        QFETCH(Fields, fields);
        QFETCH(QDateTime, context);
        QFETCH(QByteArray, property);
        QFETCH(QDateTime, time);
        auto ticket = ticketOf(fields);
        ticket.setContextDate(context);
        const auto result = readProperty(ticket, property.constData()).toDateTime();
        QCOMPARE(result, time);
        if (time.isValid()) {
            // Date-times with different specs can compare equal, so local time is checked
            // separately.
            QCOMPARE(result.timeSpec(), Qt::LocalTime);
        }
    }

    void testContextDateIsShared()
    {
        const auto ticket = ticketOf({{6, 1, 1, 5, QStringLiteral("15.03")}});
        auto copy = ticket;
        // Copies share their data and this setter does not detach, so the ticket that was copied
        // gets the year 2022 as well, although it is const here.
        copy.setContextDate(QDateTime({2022, 1, 1}, {}));
        QCOMPARE(ticket.outboundDepartureTime(), QDateTime({2022, 3, 15}, {0, 0}));
    }

    void testStations_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("value");

        // BERLIN HBF has a field of its own in columns 13 to 28. The next field starts right after
        // it, at column 29, and must not be added to the name.
        QTest::newRow("departure, one field in the cell")
            << Fields{{6, 13, 1, 16, QStringLiteral("BERLIN HBF")}, {6, 29, 1, 5, QStringLiteral("XYZ")}} << QByteArray("outboundDepartureStation")
            << QStringLiteral("BERLIN HBF");
        QTest::newRow("departure, two fields in the cell")
            << Fields{{6, 13, 1, 5, QStringLiteral("AAA")}, {6, 20, 1, 5, QStringLiteral("BBB")}} << QByteArray("outboundDepartureStation")
            << QStringLiteral("AAA        BBB");
        // A cell of asterisks counts as having no station, which is reported as null and not as an
        // empty string.
        QTest::newRow("departure, asterisks") << Fields{{6, 13, 1, 17, QStringLiteral("*****")}} << QByteArray("outboundDepartureStation") << QString();
        QTest::newRow("arrival") << Fields{{6, 34, 1, 17, QStringLiteral(" MUENCHEN HBF ")}} << QByteArray("outboundArrivalStation")
                                 << QStringLiteral("MUENCHEN HBF");
        QTest::newRow("class") << Fields{{6, 66, 1, 5, QStringLiteral("2")}} << QByteArray("outboundClass") << QStringLiteral("2");
        QTest::newRow("return departure") << Fields{{7, 12, 1, 18, QStringLiteral("MUENCHEN HBF")}} << QByteArray("returnDepartureStation")
                                          << QStringLiteral("MUENCHEN HBF");
        QTest::newRow("return arrival, asterisks") << Fields{{7, 34, 1, 17, QStringLiteral("**")}} << QByteArray("returnArrivalStation") << QString();
        QTest::newRow("return class") << Fields{{7, 66, 1, 5, QStringLiteral("1")}} << QByteArray("returnClass") << QStringLiteral("1");

        // INTERRAIL makes the ticket a rail pass. Text in its station cells is then not reported
        // as a station, while the class is still read.
        const Field pass = title(QStringLiteral("INTERRAIL"));
        QTest::newRow("rail pass, no departure") << Fields{pass, {6, 13, 1, 17, QStringLiteral("BERLIN HBF")}} << QByteArray("outboundDepartureStation")
                                                 << QString();
        QTest::newRow("rail pass, no return arrival") << Fields{pass, {7, 34, 1, 17, QStringLiteral("BERLIN HBF")}} << QByteArray("returnArrivalStation")
                                                      << QString();
        QTest::newRow("rail pass, class") << Fields{pass, {6, 66, 1, 5, QStringLiteral("1")}} << QByteArray("outboundClass") << QStringLiteral("1");
    }

    void testStations()
    {
        QFETCH(Fields, fields);
        QFETCH(QByteArray, property);
        QFETCH(QString, value);
        const auto result = readProperty(ticketOf(fields), property.constData()).toString();
        QCOMPARE(result, value);
        QCOMPARE(result.isNull(), value.isNull());
    }

    void testTrainCoachSeat_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QString>("train");
        QTest::addColumn<QString>("coach");
        QTest::addColumn<QString>("seat");

        // Adds a title because the ticket type decides which values are read: in the rows below,
        // the same text in row 8 gives train, coach and seat, the train alone, or nothing.
        const auto withTitle = [](const char *kind, std::initializer_list<Field> fields) {
            Fields result{title(QString::fromLatin1(kind))};
            for (const auto &field : fields) {
                result.push_back(field);
            }
            return result;
        };
        QTest::newRow("pattern with category")
            << withTitle("TICKET+RESERVATION", {{8, 0, 1, 72, QStringLiteral("ZUG 12345 ICE WAGEN 7 PLATZ 45")}}) << QStringLiteral("ICE 12345")
            << QStringLiteral("7") << QStringLiteral("45");
        QTest::newRow("pattern without category")
            << withTitle("RESERVIERUNG", {{8, 0, 1, 72, QStringLiteral("Zug 12345 Wagen 7 Platz 45, 46   ")}}) << QStringLiteral("12345")
            << QStringLiteral("7") << QStringLiteral("45, 46");
        // The first cell ends with 12 in columns 5 and 6 and the second goes on with 345 from
        // column 7, so the number is joined to 12345. Coach and seat stay text, which keeps the
        // leading zeros of 007 and 061.
        QTest::newRow("cells, number across two cells")
            << withTitle("RESERVATION",
                         {{8, 1, 1, 6, QStringLiteral("ZUG 12")},
                          {8, 7, 1, 5, QStringLiteral("345")},
                          {8, 13, 1, 3, QStringLiteral("ICE")},
                          {8, 26, 1, 3, QStringLiteral("007")},
                          {8, 48, 1, 23, QStringLiteral("061 FENSTER")}})
            << QStringLiteral("ICE 12345") << QStringLiteral("007") << QStringLiteral("061 FENSTER");
        // The second cell starts with a letter, so the 12 before it is not joined on and A345
        // stands alone.
        QTest::newRow("cells, number not starting with a digit")
            << withTitle("RESERVATION", {{8, 1, 1, 6, QStringLiteral("ZUG 12")}, {8, 7, 1, 5, QStringLiteral("A345")}}) << QStringLiteral("A345") << QString()
            << QString();
        // The field covers rows 9 and 10. The line break and the blank after it shrink to a single
        // space, and the blank at the end goes.
        QTest::newRow("seats in row 9") << withTitle("RESERVATION", {{9, 32, 2, 19, QStringLiteral("061\n 063 ")}}) << QString() << QString()
                                        << QStringLiteral("061 063");
        QTest::newRow("upgrade: train only")
            << withTitle("UPGRADE", {{8, 0, 1, 72, QStringLiteral("ZUG 12345 ICE WAGEN 7 PLATZ 45")}}) << QStringLiteral("ICE 12345") << QString()
            << QString();
        QTest::newRow("transport: nothing")
            << withTitle("TICKET", {{8, 0, 1, 72, QStringLiteral("ZUG 12345 ICE WAGEN 7 PLATZ 45")}}) << QString() << QString() << QString();
        QTest::newRow("unknown: nothing")
            << withTitle("EINZELKARTE", {{8, 0, 1, 72, QStringLiteral("ZUG 12345 ICE WAGEN 7 PLATZ 45")}}) << QString() << QString() << QString();
    }

    void testTrainCoachSeat()
    {
        QFETCH(Fields, fields);
        QFETCH(QString, train);
        QFETCH(QString, coach);
        QFETCH(QString, seat);
        const auto ticket = ticketOf(fields);
        QCOMPARE(ticket.trainNumber(), train);
        QCOMPARE(ticket.coachNumber(), coach);
        QCOMPARE(ticket.seatNumber(), seat);
        QCOMPARE(ticket.trainNumber().isNull(), train.isNull());
    }
};

QTEST_GUILESS_MAIN(Rct2TicketTest)

#include "rct2tickettest.moc"
