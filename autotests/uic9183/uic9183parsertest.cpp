/*
 * Checks how the parser condenses a container's records into single facts: PNR, name, issuer,
 * validity, person, stations and seating class. A typical test joins records from the helpers into
 * a container, parses it and reads one accessor. The tables spell out precedence: which record
 * wins, which empty or unreadable value still counts as an answer, and which lets the next source
 * speak. The order of sources differs between facts, and stations are merged field by field. Later
 * tests cover the ticket layout, typed access to records by name, and state that is computed once
 * per parse and shared by copies.
 */
#include "support/fcbwriter.h"
#include "support/jsonfixture.h"
#include "support/messagecapture.h"
#include "support/uic9183builder.h"

#include "tickets/era/fcb/fcbticket.h"
#include "tickets/uic9183/rct2ticket.h"
#include "tickets/uic9183/uic9183block.h"
#include "tickets/uic9183/uic9183head.h"
#include "tickets/uic9183/uic9183parser.h"
#include "tickets/uic9183/uic9183ticketlayout.h"
#include "tickets/uic9183/vendor0080blblock.h"
#include "tickets/uic9183/vendor0080vublock.h"
#include "tickets/uic9183/vendor1154utblock.h"

#include <QFile>
#include <QJSEngine>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QTest>

using namespace Trivaro;
using namespace Trivaro::Test;

using Records = QByteArrayList;

namespace {

// The records are joined as they come, so their order in a test's list is their order in the
// payload. Returning the parser by value keeps what was parsed, because copies share one state.
Uic9183Parser parserFor(const Records &records, const Uic9183Builder::ContainerOptions &options = {})
{
    Uic9183Parser parser;
    parser.parse(Uic9183Builder::container(records.join(), options));
    return parser;
}

// The issuing date is fixed to 29 February 2024, day 60 of the year, which is also the issuing day
// of the FCB records made by fcb(). Expected dates that count from the day of issue rely on this.
QByteArray head(const QByteArray &issuer, const QByteArray &ticketKey)
{
    return Uic9183Builder::head(issuer, ticketKey, QDateTime({2024, 2, 29}, {9, 41}));
}

// The fields are added to a record that already has its issuing date. Tests that need their own
// issuingDetail call FcbWriter::record() directly.
QByteArray fcb(const QByteArray &fields = {})
{
    return FcbWriter::issuedRecord(fields);
}

// The order blocks carry a validity from 1 to 28 February 2024, the sub-blocks the numbered text
// fields. The number of order blocks matters: the validity of a single one is used, while two make
// the record pass when the validity is looked up.
QByteArray bl(const Uic9183Builder::SubBlocks &subBlocks, int orderBlocks = 1)
{
    QVector<QByteArray> blocks;
    for (int i = 0; i < orderBlocks; ++i) {
        blocks.push_back(Uic9183Builder::vendor0080BLOrderBlock(3, "01022024", "28022024", "0123456789"));
    }
    return Uic9183Builder::vendor0080BL(3, blocks, Uic9183Builder::vendor0080BLSubBlocks(subBlocks));
}

QByteArray json118199(const QByteArray &content)
{
    return Uic9183Builder::record("118199", 1, content);
}

// A journey with its traveller and its way back.
QByteArray rct2Journey()
{
    // The base journey runs from Berlin to Munich on 2 January in second class and is valid from
    // 24 December 2023 to 23 January 2024. Expected values in the tables below fall back to these
    // when no other record answers.
    auto layout = Rct2Layout::journey();
    layout.passenger = QStringLiteral("MUSTERMANN/ERIKA");
    layout.returnFrom = QStringLiteral("MUENCHEN HBF");
    layout.returnTo = QStringLiteral("BERLIN HBF");
    return layout.record();
}

// A property as scripts read it.
QVariant propertyOf(const Uic9183Parser &parser, const char *name)
{
    // An unknown name gives index -1 and reads as an invalid variant, which isNull() cannot tell
    // from a property that exists but has no value. The names passed in must therefore match the
    // meta object exactly.
    return Uic9183Parser::staticMetaObject.property(Uic9183Parser::staticMetaObject.indexOfProperty(name)).readOnGadget(&parser);
}

// The three date helpers differ in their time spec. QDateTime compares instants, so a local time
// and a UTC time can be equal on a machine set to UTC; testValidity compares the spec separately
// for that reason.
QDateTime local(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime({year, month, day}, {hour, minute, second});
}

QDateTime utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime({year, month, day}, {hour, minute}, Qt::UTC);
}

QDateTime withOffset(int year, int month, int day, int hour, int minute, int offsetSeconds)
{
    return QDateTime({year, month, day}, {hour, minute}, Qt::OffsetFromUTC, offsetSeconds);
}

}

// Qt Test runs the slots in the order of their declaration, which the first test depends on. A
// slot ending in _data fills the table for the slot of the same name and is not run as a test
// itself.
class Uic9183ParserTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // First, so that nothing else has made a type known to the meta-type system by accident.
    void testScriptAccess()
    {
        QFile script(QStringLiteral(TRIVARO_TEST_DATA_DIR "/scripts/uic9183blocks.js"));
        QVERIFY(script.open(QFile::ReadOnly));
        QJSEngine engine;
        auto describe = engine.evaluate(QString::fromUtf8(script.readAll()), script.fileName());
        // evaluate() returns the function on success and an error object otherwise, whose text
        // then becomes the failure message.
        QVERIFY2(describe.isCallable(), qPrintable(describe.toString()));

        // Six records let one script call cross the typed views and the plain 118199 record, so a
        // type that the script engine cannot read changes the result line. In that line,
        // flex=2024/60 is the issuing date: the 60th day of 2024 is 29 February.
        const auto parser = parserFor({head("1080", "ABC123-1"), rct2Journey(), fcb("'transportDocument': [{'ticket': {'PassData': {'classCode': 'first'}}}]"),
                                       bl({{"001", "Flexpreis"}}), Uic9183Builder::vendor1154UT({{"KJ", "Anna Beispiel"}}), json118199("{}")});
        const auto result = describe.call({engine.toScriptValue(parser)});
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        QCOMPARE(result.toString(),
                 QStringLiteral("pnr=ABC123-1 carrier=1080 head=ABC123-1 layout=RCT2 rct2=BERLIN HBF flex=2024/60 document=1 "
                                "bl=1/Flexpreis ut=Anna Beispiel record={} missing=undefined unknown=true"));
    }

    // Pins the names and the order of the properties, which is what code enumerating them through
    // the meta object gets to see. A property that is added, renamed or moved fails here until the
    // list is adapted.
    void testPropertyOrder()
    {
        QStringList names;
        for (int i = 0; i < Uic9183Parser::staticMetaObject.propertyCount(); ++i) {
            names.push_back(QString::fromLatin1(Uic9183Parser::staticMetaObject.property(i).name()));
        }
        QCOMPARE(names.join(QLatin1Char(' ')),
                 QStringLiteral("pnr name carrierId issuer validFrom validUntil person outboundDepartureStation outboundArrivalStation "
                                "returnDepartureStation returnArrivalStation seatingType ticketLayout rct2Ticket rawData"));
    }

    // U_HEAD comes before FCB, and its mere presence decides: an empty key gives an empty PNR
    // although FCB has a reference. Some issuers' suffixes are removed from the key. Issuer 0080
    // loses a dash with one or two digits or, in a key of 13 characters, the ending 0101; issuers
    // 1184 and 1088 lose an underscore with a digit. Other endings stay, and so does the suffix of
    // another issuer.
    void testPnr_data()
    {
        QTest::addColumn<Records>("records");
        QTest::addColumn<QString>("pnr");

        QTest::newRow("issuer 80, number after a dash") << Records{head("0080", "ABC123-1")} << QStringLiteral("ABC123");
        QTest::newRow("issuer 80, two digits after a dash") << Records{head("0080", "ABC123-12")} << QStringLiteral("ABC123");
        QTest::newRow("issuer 80, letter after a dash") << Records{head("0080", "ABC123-X")} << QStringLiteral("ABC123-X");
        QTest::newRow("issuer 80, 13 characters ending 0101") << Records{head("0080", "ABCDEFGHI0101")} << QStringLiteral("ABCDEFGHI");
        QTest::newRow("issuer 80, 13 characters ending 0102") << Records{head("0080", "ABCDEFGHI0102")} << QStringLiteral("ABCDEFGHI0102");
        QTest::newRow("issuer 1184, digit after an underscore") << Records{head("1184", "ABCDEFG_1")} << QStringLiteral("ABCDEFG");
        QTest::newRow("issuer 1088, letter after an underscore") << Records{head("1088", "ABCDEFG_X")} << QStringLiteral("ABCDEFG_X");
        QTest::newRow("issuer 1088, digit after an underscore") << Records{head("1088", "ABCDEFG_7")} << QStringLiteral("ABCDEFG");
        QTest::newRow("other issuer keeps the key") << Records{head("1080", "ABCDEFG_1")} << QStringLiteral("ABCDEFG_1");
        QTest::newRow("white space trimmed") << Records{head("1080", "  K3Y  ")} << QStringLiteral("K3Y");
        QTest::newRow("an empty key wins over FCB") << Records{head("1080", ""), fcb("'transportDocument': [{'ticket': {'OpenTicketData': {'referenceIA5': 'REF'}}}]")}
                                                    << QString();
        QTest::newRow("FCB open ticket") << Records{fcb("'transportDocument': [{'ticket': {'OpenTicketData': {'referenceIA5': 'REF'}}}]")}
                                         << QStringLiteral("REF");
        // issuerPNR belongs to issuingDetail, so the record is written in full instead of through
        // fcb(). It wins over the reference inside the ticket.
        QTest::newRow("FCB issuer PNR first")
            << Records{FcbWriter::record(jsonObject("{'issuingDetail': {'issuingYear': 2024, 'issuingDay': 60, 'issuerPNR': 'Q7XK2M'}, "
                                                    "'transportDocument': [{'ticket': {'OpenTicketData': {'referenceIA5': 'REF'}}}]}"))}
            << QStringLiteral("Q7XK2M");
        QTest::newRow("FCB reservation number") << Records{fcb("'transportDocument': [{'ticket': {'ReservationData': {'referenceNum': 1234}}}]")}
                                                << QStringLiteral("1234");
        // Where a ticket has both forms of reference, the text is preferred. A number standing
        // alone is turned into plain digits, as in the rows around this one.
        QTest::newRow("FCB text reference before number")
            << Records{fcb("'transportDocument': [{'ticket': {'ReservationData': {'referenceIA5': 'R1', 'referenceNum': 1234}}}]")} << QStringLiteral("R1");
        QTest::newRow("FCB pass") << Records{fcb("'transportDocument': [{'ticket': {'PassData': {'referenceNum': 77}}}]")} << QStringLiteral("77");
        QTest::newRow("FCB voucher has none") << Records{fcb("'transportDocument': [{'ticket': {'VoucherData': {'referenceNum': 77}}}]")} << QString();
        // The first document decides. A voucher yields no reference, and the pass behind it is not
        // consulted.
        QTest::newRow("FCB second document not read")
            << Records{fcb("'transportDocument': [{'ticket': {'VoucherData': {}}}, {'ticket': {'PassData': {'referenceNum': 77}}}]")} << QString();
        QTest::newRow("no source") << Records{Uic9183Builder::record("0080VU", 1, QByteArray(9, '\0'))} << QString();
    }

    void testPnr()
    {
        QFETCH(Records, records);
        // QTEST fetches the expected value by column name, so the string must match the one given
        // to addColumn.
        QTEST(parserFor(records).pnr(), "pnr");
    }

    // The sources in order are the first FCB tariff's description, sub-block 001 of 0080BL and the
    // title of the RCT2 layout. A tariff without a description passes on to 0080BL, whereas an
    // empty sub-block 001 is an answer in itself and hides the RCT2 title.
    void testName_data()
    {
        QTest::addColumn<Records>("records");
        QTest::addColumn<QString>("name");

        const auto layout = rct2Journey();
        const auto tariff = fcb("'transportDocument': [{'ticket': {'ReservationData': {'tariffs': [{'tariffDesc': 'Sparpreis'}, {'tariffDesc': 'x'}]}}}]");
        const auto unnamedTariff = fcb("'transportDocument': [{'ticket': {'ReservationData': {'tariffs': [{'numberOfPassengers': 2}]}}}]");
        QTest::newRow("FCB tariff") << Records{layout, tariff, bl({{"001", "Flexpreis"}})} << QStringLiteral("Sparpreis");
        QTest::newRow("unnamed FCB tariff") << Records{layout, unnamedTariff, bl({{"001", "Flexpreis"}})} << QStringLiteral("Flexpreis");
        // This string is empty but not null. A plain QString() would stand for a ticket in which
        // no source has a name, as in the last row.
        QTest::newRow("0080BL product, even when empty") << Records{layout, bl({{"001", ""}})} << QString(QLatin1String(""));
        QTest::newRow("RCT2 title") << Records{layout, bl({{"002", "x"}})} << QStringLiteral("FAHRKARTE");
        QTest::newRow("no source") << Records{head("1080", "K")} << QString();
    }

    void testName()
    {
        QFETCH(Records, records);
        QFETCH(QString, name);
        const auto actual = parserFor(records).name();
        QCOMPARE(actual, name);
        // Tells the empty product name from a missing one, since the comparison above treats both
        // as equal.
        QCOMPARE(actual.isNull(), name.isNull());
    }

    // The carrier comes from U_HEAD, then the FCB issuer number, then the FCB issuer code, and at
    // last the signer in the container header. The codes differ within a row, so the result
    // reveals its source. The issuer's name is looked up independently: the first row pairs
    // carrier 1184 from U_HEAD with the name from FCB.
    void testIssuer_data()
    {
        QTest::addColumn<Records>("records");
        QTest::addColumn<QByteArray>("signer");
        QTest::addColumn<QString>("carrier");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("name");

        const auto named = FcbWriter::record(jsonObject("{'issuingDetail': {'issuerNum': 1185, 'issuerIA5': 'OEBB', 'issuerName': 'Bahn', 'issuingYear': 2024}}"));
        QTest::newRow("U_HEAD first") << Records{head("1184", "K"), named} << QByteArray("1080") << QStringLiteral("1184") << QStringLiteral("uic:1184")
                                      << QStringLiteral("Bahn");
        QTest::newRow("FCB number") << Records{named} << QByteArray("1080") << QStringLiteral("1185") << QStringLiteral("uic:1185") << QStringLiteral("Bahn");
        QTest::newRow("FCB code") << Records{FcbWriter::record(jsonObject("{'issuingDetail': {'issuerIA5': 'OEBB'}}"))} << QByteArray("1080")
                                  << QStringLiteral("OEBB") << QStringLiteral("uic:OEBB") << QString();
        QTest::newRow("container signer") << Records{fcb()} << QByteArray("0080") << QStringLiteral("0080") << QStringLiteral("uic:0080") << QString();
        // The empty carrier in U_HEAD ends the search, so signer 1080 is not used. The identifier
        // stays null instead of becoming a bare "uic:".
        QTest::newRow("no carrier, no identifier") << Records{head("", "K")} << QByteArray("1080") << QString() << QString() << QString();
    }

    void testIssuer()
    {
        QFETCH(Records, records);
        QFETCH(QByteArray, signer);
        QFETCH(QString, identifier);
        Uic9183Builder::ContainerOptions options;
        options.signerCode = signer;
        const auto parser = parserFor(records, options);
        QTEST(parser.carrierId(), "carrier");
        const auto issuer = parser.issuer();
        QCOMPARE(issuer.identifier(), identifier);
        QCOMPARE(issuer.identifier().isNull(), identifier.isNull());
        QTEST(issuer.name(), "name");
    }

    // The sources in order are FCB, 0080BL, 118199, 1154UT and RCT2. In these rows the start and
    // the end come from the same record, even if that leaves one of them invalid. Rows with
    // several records show that the later sources are passed over, or that an earlier one lets
    // them speak.
    void testValidity_data()
    {
        QTest::addColumn<Records>("records");
        QTest::addColumn<QDateTime>("validFrom");
        QTest::addColumn<QDateTime>("validUntil");

        const auto oneOrder = bl({{"001", "x"}});
        const auto ut = Uic9183Builder::vendor1154UT({{"OD", "03.05.2021 14:30"}, {"DO", "04.05.2021 03:00"}});
        const int cet = 3600;
        // departureDate 1 is the day after issue, 1 March. 495 minutes after midnight are 8:15,
        // and 761 are 12:41. The UTC offset counts quarter hours from local time to UTC, so -4
        // means one hour ahead of UTC, or 3600 seconds. Without a date of its own, the arrival
        // falls on the day of departure.
        QTest::newRow("FCB reservation") << Records{oneOrder, fcb("'transportDocument': [{'ticket': {'ReservationData': {'departureDate': 1, "
                                                                  "'departureTime': 495, 'departureUTCOffset': -4, 'arrivalTime': 761}}}]")}
                                         << withOffset(2024, 3, 1, 8, 15, cet) << withOffset(2024, 3, 1, 12, 41, cet);
        // Without a UTC offset the time is local, and without a departure date it falls on the day
        // of issue. The missing arrival leaves the end invalid; it is not filled in from the
        // 0080BL record.
        QTest::newRow("FCB reservation without arrival")
            << Records{oneOrder, fcb("'transportDocument': [{'ticket': {'ReservationData': {'departureTime': 495}}}]")} << local(2024, 2, 29, 8, 15) << QDateTime();
        // The end counts from the first day of validity, not from the day of issue: 29 February
        // plus 2 days is 2 March, and 3 more days make 5 March. Without times, the period runs
        // from midnight to the last second of its final day.
        QTest::newRow("FCB open ticket") << Records{oneOrder, fcb("'transportDocument': [{'ticket': {'OpenTicketData': {'validFromDay': 2, "
                                                                  "'validUntilDay': 3}}}]")}
                                         << local(2024, 3, 2, 0, 0) << local(2024, 3, 5, 23, 59, 59);
        // The times are minutes after midnight: 60 is 1:00 on the day of issue, and 120 is 2:00 on
        // the day after.
        QTest::newRow("FCB pass") << Records{fcb("'transportDocument': [{'ticket': {'PassData': {'validFromTime': 60, 'validUntilDay': 1, 'validUntilTime': 120}}}]")}
                                  << local(2024, 2, 29, 1, 0) << local(2024, 3, 1, 2, 0);
        QTest::newRow("FCB voucher falls through to 0080BL")
            << Records{oneOrder, fcb("'transportDocument': [{'ticket': {'VoucherData': {}}}]")} << local(2024, 2, 1, 0, 0) << local(2024, 2, 28, 23, 59, 59);
        QTest::newRow("FCB without document falls through") << Records{oneOrder, fcb()} << local(2024, 2, 1, 0, 0) << local(2024, 2, 28, 23, 59, 59);
        QTest::newRow("0080BL with two order blocks gives nothing") << Records{bl({{"001", "x"}}, 2)} << QDateTime() << QDateTime();
        QTest::newRow("0080BL before 118199") << Records{oneOrder, json118199("{\"V\": \"2401010000\", \"B\": \"2401020000\"}")} << local(2024, 2, 1, 0, 0)
                                              << local(2024, 2, 28, 23, 59, 59);
        // With two order blocks 0080BL passes, and 118199 answers ahead of 1154UT. V and B hold
        // two digits each for year, month, day, hour and minute. The year counts from 2000, so 99
        // is 2099 and not 1999.
        QTest::newRow("118199 in UTC, 20yy") << Records{bl({}, 2), json118199("{\"V\": \"9912312359\", \"B\": \"2401020000\"}"), ut}
                                             << utc(2099, 12, 31, 23, 59) << utc(2024, 1, 2, 0, 0);
        // Neither value is usable: V is no date, and B is a number instead of a string. 118199
        // then counts as silent and 1154UT answers.
        QTest::newRow("118199 unreadable value falls through") << Records{json118199("{\"V\": \"soon\", \"B\": 2401020000}"), ut}
                                                               << local(2021, 5, 3, 14, 30) << local(2021, 5, 4, 3, 0);
        QTest::newRow("118199 not an object falls through") << Records{json118199("[\"2401010000\"]"), ut} << local(2021, 5, 3, 14, 30) << local(2021, 5, 4, 3, 0);
        QTest::newRow("1154UT before RCT2") << Records{ut, rct2Journey()} << local(2021, 5, 3, 14, 30) << local(2021, 5, 4, 3, 0);
        // The date fields are present but unreadable, and that is final: both ends are invalid and
        // the RCT2 dates are not used. If the fields are absent, as in the next row, RCT2 does
        // answer.
        QTest::newRow("1154UT unreadable date is returned") << Records{Uic9183Builder::vendor1154UT({{"OD", "bald"}, {"DO", "später"}}), rct2Journey()}
                                                            << QDateTime() << QDateTime();
        QTest::newRow("1154UT without dates falls through") << Records{Uic9183Builder::vendor1154UT({{"KJ", "x"}}), rct2Journey()}
                                                            << local(2023, 12, 24, 0, 0) << local(2024, 1, 23, 23, 59, 59);

        Rct2Layout fullYears;
        fullYears.validity = QStringLiteral("01.02.2024-28.02.2024");
        QTest::newRow("RCT2 validity after a dash") << Records{fullYears.record()} << local(2024, 2, 1, 0, 0) << local(2024, 2, 28, 23, 59, 59);
        Rct2Layout oneDay;
        oneDay.validity = QStringLiteral("01.02.2024");
        oneDay.from = QStringLiteral("BERLIN HBF");
        oneDay.arrivalDate = QStringLiteral("01.02");
        oneDay.arrivalTime = QStringLiteral("12:41");
        // A validity of one day ends with the outward arrival at 12:41, not with the end of the
        // day. The arrival is printed without a year and takes 2024 from the validity.
        QTest::newRow("RCT2 single day ends on arrival") << Records{oneDay.record()} << local(2024, 2, 1, 0, 0) << local(2024, 2, 1, 12, 41);
        Rct2Layout newYear;
        newYear.validity = QStringLiteral("01.01.2024");
        newYear.departureDate = QStringLiteral("05.01");
        newYear.departureTime = QStringLiteral("08:15");
        // Without a route, 1 January is taken as a statement of the year: the start is the
        // departure on 5 January, dated 2024. Once a station is set, as in the next row, 1 January
        // is itself the first day. Both rows use the same layout object, so the station must not
        // be set before this record is built.
        QTest::newRow("RCT2 1 January without route") << Records{newYear.record()} << local(2024, 1, 5, 8, 15) << QDateTime();
        newYear.from = QStringLiteral("BERLIN HBF");
        QTest::newRow("RCT2 1 January with route") << Records{newYear.record()} << local(2024, 1, 1, 0, 0) << QDateTime();
        // The issuing date in U_HEAD does not serve as a start of validity.
        QTest::newRow("no source") << Records{head("1080", "K")} << QDateTime() << QDateTime();
    }

    void testValidity()
    {
        QFETCH(Records, records);
        QFETCH(QDateTime, validFrom);
        QFETCH(QDateTime, validUntil);
        const auto parser = parserFor(records);
        QCOMPARE(parser.validFrom(), validFrom);
        QCOMPARE(parser.validFrom().timeSpec(), validFrom.timeSpec());
        QCOMPARE(parser.validUntil(), validUntil);
        QCOMPARE(parser.validUntil().timeSpec(), validUntil.timeSpec());
    }

    // The sources in order are FCB, 0080BL, 1154UT and RCT2. Those that keep the parts apart fill
    // the given and the family name and leave name() empty; the others fill name() alone. The
    // columns check all three, so a name that ends up in the wrong place is noticed.
    void testPerson_data()
    {
        QTest::addColumn<Records>("records");
        QTest::addColumn<QString>("givenName");
        QTest::addColumn<QString>("familyName");
        QTest::addColumn<QString>("name");

        const auto layout = rct2Journey();
        const auto sBlocks = bl({{"028", "Anna#Beispiel"}, {"023", "BEISPIEL ANNA"}});
        // First and second name are joined with a space to form the given name.
        QTest::newRow("FCB traveller") << Records{layout, sBlocks, fcb("'travelerDetail': {'traveler': [{'firstName': 'Erika', 'secondName': 'Maria', "
                                                                       "'lastName': 'Mustermann'}]}")}
                                       << QStringLiteral("Erika Maria") << QStringLiteral("Mustermann") << QString();
        QTest::newRow("FCB family name only") << Records{fcb("'travelerDetail': {'traveler': [{'lastName': 'Mustermann'}]}")} << QString()
                                              << QStringLiteral("Mustermann") << QString();
        // A second name alone is not enough. The FCB traveller is then ignored as a whole, and its
        // second name is not merged into the name from 0080BL.
        QTest::newRow("FCB second name only") << Records{sBlocks, fcb("'travelerDetail': {'traveler': [{'secondName': 'Maria'}]}")}
                                              << QStringLiteral("Anna") << QStringLiteral("Beispiel") << QString();
        // Two travellers do not identify one person, so FCB passes and 0080BL answers.
        QTest::newRow("two FCB travellers") << Records{sBlocks, fcb("'travelerDetail': {'traveler': [{'firstName': 'A'}, {'firstName': 'B'}]}")}
                                            << QStringLiteral("Anna") << QStringLiteral("Beispiel") << QString();
        // Sub-block 028 is split at '#', with the given name in front. Without the separator it is
        // not used, and sub-block 023 serves as an undivided name.
        QTest::newRow("0080BL name without separator") << Records{layout, bl({{"028", "Anna Beispiel"}, {"023", "BEISPIEL ANNA"}})} << QString() << QString()
                                                       << QStringLiteral("BEISPIEL ANNA");
        QTest::newRow("1154UT") << Records{layout, bl({{"001", "x"}}), Uic9183Builder::vendor1154UT({{"KJ", "Anna Beispiel"}})} << QString() << QString()
                                << QStringLiteral("Anna Beispiel");
        QTest::newRow("RCT2 passenger") << Records{layout} << QString() << QString() << QStringLiteral("MUSTERMANN/ERIKA");
        Rct2Layout passengers;
        passengers.passenger = QStringLiteral("2 ERWACHSENE");
        // The layout's passenger field can hold a head count instead of a name, and such a text
        // must not be reported as a person.
        QTest::newRow("RCT2 passenger count") << Records{passengers.record()} << QString() << QString() << QString();
    }

    void testPerson()
    {
        QFETCH(Records, records);
        const auto person = parserFor(records).person();
        QTEST(person.givenName(), "givenName");
        QTEST(person.familyName(), "familyName");
        QTEST(person.name(), "name");
    }

    // A station is merged field by field with rising priority: RCT2, then 0080BL, then FCB. A
    // source replaces the fields it has something for, so a name and an identifier can come from
    // different records. The sources spell the names differently, which makes the origin of a
    // result visible.
    void testStation_data()
    {
        QTest::addColumn<Records>("records");
        QTest::addColumn<QByteArray>("station");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("country");

        const auto layout = rct2Journey();
        const QByteArray departure("outboundDepartureStation");
        const QByteArray arrival("outboundArrivalStation");
        const QByteArray returnDeparture("returnDepartureStation");
        const QByteArray returnArrival("returnArrivalStation");
        QTest::newRow("RCT2") << Records{layout} << departure << QStringLiteral("BERLIN HBF") << QString() << QString();
        QTest::newRow("RCT2 return") << Records{layout} << returnArrival << QStringLiteral("BERLIN HBF") << QString() << QString();
        // Short station numbers are added to 8000000, so 1160 becomes 8001160. Seven digits are
        // taken as they are, while the rows with eight digits or letters give no identifier.
        QTest::newRow("0080BL name and number") << Records{layout, bl({{"015", "Berlin Hbf"}, {"035", "1160"}})} << departure << QStringLiteral("Berlin Hbf")
                                                << QStringLiteral("ibnr:8001160") << QString();
        QTest::newRow("0080BL seven digits") << Records{bl({{"016", "München Hbf"}, {"036", "8000261"}})} << arrival << QStringLiteral("München Hbf")
                                             << QStringLiteral("ibnr:8000261") << QString();
        QTest::newRow("0080BL empty number") << Records{layout, bl({{"035", ""}})} << departure << QStringLiteral("BERLIN HBF") << QString() << QString();
        QTest::newRow("0080BL eight digits") << Records{bl({{"035", "80011601"}})} << departure << QString() << QString() << QString();
        QTest::newRow("0080BL letters") << Records{bl({{"035", "AB12"}})} << departure << QString() << QString() << QString();
        // An empty station name counts as absent and does not erase the RCT2 name, unlike the
        // empty product name in testName.
        QTest::newRow("0080BL empty name keeps RCT2") << Records{layout, bl({{"015", ""}})} << departure << QStringLiteral("BERLIN HBF") << QString() << QString();

        QTest::newRow("FCB reservation") << Records{layout, fcb("'transportDocument': [{'ticket': {'ReservationData': {'fromStationNum': 8711300, "
                                                                "'fromStationNameUTF8': 'Amsterdam Centraal'}}}]")}
                                         << departure << QStringLiteral("Amsterdam Centraal") << QStringLiteral("uic:8711300") << QString();
        QTest::newRow("FCB without name keeps RCT2") << Records{layout, fcb("'transportDocument': [{'ticket': {'ReservationData': {'toStationNum': 8711300}}}]")}
                                                     << arrival << QStringLiteral("MUENCHEN HBF") << QStringLiteral("uic:8711300") << QString();
        // FCB brings a name but no code here, so the ibnr from 0080BL stays beside it.
        QTest::newRow("FCB without code keeps 0080BL")
            << Records{bl({{"035", "1160"}}), fcb("'transportDocument': [{'ticket': {'OpenTicketData': {'fromStationNameUTF8': 'Berlin'}}}]")} << departure
            << QStringLiteral("Berlin") << QStringLiteral("ibnr:8001160") << QString();
        QTest::newRow("FCB name over 0080BL and RCT2")
            << Records{layout, bl({{"015", "Berlin Hbf"}, {"035", "1160"}}), fcb("'transportDocument': [{'ticket': {'OpenTicketData': {'fromStationNameUTF8': 'Berlin'}}}]")}
            << departure << QStringLiteral("Berlin") << QStringLiteral("ibnr:8001160") << QString();
        // A German code in FCB sets the country to DE and leaves the station without an
        // identifier. This goes beyond keeping the lower source: the ibnr that 0080BL supplied is
        // removed as well.
        QTest::newRow("FCB German station") << Records{bl({{"035", "1160"}}), fcb("'transportDocument': [{'ticket': {'ReservationData': {'fromStationNum': "
                                                                                   "8000105, 'fromStationNameUTF8': 'Frankfurt(Main)Hbf'}}}]")}
                                            << departure << QStringLiteral("Frankfurt(Main)Hbf") << QString() << QStringLiteral("DE");
        // Codes given as text are treated like numbers: 8000105 is recognised as German, and
        // 8503000 in the next row becomes a uic identifier.
        QTest::newRow("FCB German code in text") << Records{fcb("'transportDocument': [{'ticket': {'OpenTicketData': {'toStationIA5': '8000105'}}}]")}
                                                 << arrival << QString() << QString() << QStringLiteral("DE");
        QTest::newRow("FCB foreign code in text") << Records{fcb("'transportDocument': [{'ticket': {'OpenTicketData': {'toStationIA5': '8503000'}}}]")}
                                                  << arrival << QString() << QStringLiteral("uic:8503000") << QString();
        QTest::newRow("FCB pass keeps 0080BL") << Records{bl({{"016", "Ulm"}, {"036", "1234"}}), fcb("'transportDocument': [{'ticket': {'PassData': {}}}]")}
                                               << arrival << QStringLiteral("Ulm") << QStringLiteral("ibnr:8001234") << QString();

        // 0080BL names the return station without a number. Because the name equals that of the
        // outward arrival, the identifier made from 1234 is taken over. A different name, as in
        // the next row, stands alone.
        QTest::newRow("0080BL return named as the outward arrival")
            << Records{bl({{"016", "Ulm"}, {"036", "1234"}, {"017", "Ulm"}})} << returnDeparture << QStringLiteral("Ulm") << QStringLiteral("ibnr:8001234")
            << QString();
        QTest::newRow("0080BL return named otherwise") << Records{bl({{"016", "Ulm"}, {"036", "1234"}, {"017", "Neu-Ulm"}})} << returnDeparture
                                                       << QStringLiteral("Neu-Ulm") << QString() << QString();
        // Two empty names must not count as a match, or the return arrival would inherit
        // ibnr:8001234 from the outward departure.
        QTest::newRow("unnamed stations are not the same") << Records{bl({{"035", "1234"}})} << returnArrival << QString() << QString() << QString();
        QTest::newRow("FCB return route") << Records{layout, fcb("'transportDocument': [{'ticket': {'OpenTicketData': {'returnIncluded': true, "
                                                                 "'returnDescription': {'toStationNum': 8400058, 'toStationNameUTF8': 'Amsterdam'}}}}]")}
                                          << returnArrival << QStringLiteral("Amsterdam") << QStringLiteral("uic:8400058") << QString();
        QTest::newRow("FCB German return route")
            << Records{fcb("'transportDocument': [{'ticket': {'OpenTicketData': {'returnIncluded': true, 'returnDescription': {'fromStationNum': 8000261}}}}]")}
            << returnDeparture << QString() << QString() << QStringLiteral("DE");
        // A return is included but not described, so the outward arrival's code becomes the code
        // of the return departure, while the name still comes from RCT2. Without returnIncluded,
        // as in the last row, FCB contributes nothing to the return.
        QTest::newRow("FCB return without route takes the outward station")
            << Records{layout, fcb("'transportDocument': [{'ticket': {'OpenTicketData': {'returnIncluded': true, 'toStationNum': 8400058}}}]")}
            << returnDeparture << QStringLiteral("MUENCHEN HBF") << QStringLiteral("uic:8400058") << QString();
        QTest::newRow("FCB without return") << Records{layout, fcb("'transportDocument': [{'ticket': {'OpenTicketData': {'toStationNum': 8400058}}}]")}
                                            << returnDeparture << QStringLiteral("MUENCHEN HBF") << QString() << QString();
    }

    void testStation()
    {
        QFETCH(Records, records);
        QFETCH(QByteArray, station);
        QFETCH(QString, identifier);
        QFETCH(QString, country);
        const auto parser = parserFor(records);
        // Picking the station by property name lets one test body serve four accessors and reads
        // the value the way scripts do.
        const auto value = propertyOf(parser, station.constData()).value<TrainStation>();
        QTEST(value.name(), "name");
        QCOMPARE(value.identifier(), identifier);
        QCOMPARE(value.identifier().isNull(), identifier.isNull());
        QCOMPARE(value.address().addressCountry(), country);
    }

    // Without a code table, as in the second row, codes are read as UIC codes; 871130 has six
    // digits and is dropped, while the text code beside it is used. With the ERA table the codes
    // are passed on without the uic prefix and a warning is logged.
    void testStationCodeTables_data()
    {
        QTest::addColumn<QByteArray>("ticket");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("warning");

        QTest::newRow("UIC numbers") << QByteArray("{'ReservationData': {'stationCodeTable': 'stationUIC', 'fromStationNum': 8711300, 'toStationNum': 8400058}}")
                                     << QStringLiteral("uic:8711300") << QStringLiteral("uic:8400058") << QString();
        QTest::newRow("UIC number out of range")
            << QByteArray("{'ReservationData': {'fromStationNum': 871130, 'toStationIA5': '8400058'}}") << QString() << QStringLiteral("uic:8400058")
            << QString();
        QTest::newRow("ERA numbers") << QByteArray("{'OpenTicketData': {'stationCodeTable': 'stationERA', 'fromStationNum': 1234, 'toStationIA5': 'XYZ'}}")
                                     << QStringLiteral("1234") << QStringLiteral("XYZ") << QStringLiteral("stationERA");
        QTest::newRow("carrier table") << QByteArray("{'OpenTicketData': {'stationCodeTable': 'localCarrierStationCodeTable'}}") << QString() << QString()
                                       << QStringLiteral("localCarrierStationCodeTable");
    }

    void testStationCodeTables()
    {
        QFETCH(QByteArray, ticket);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, warning);
        const auto parser = parserFor({fcb(("'transportDocument': [{'ticket': " + ticket + "}]").constData())});
        if (!warning.isEmpty()) {
            // One ignoreMessage covers one message. Departure and arrival are looked up
            // separately, so the warning is expected twice, even for the ticket that has no
            // station codes.
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QLatin1String("Unhandled station code table: ") + warning));
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QLatin1String("Unhandled station code table: ") + warning));
        }
        QCOMPARE(parser.outboundDepartureStation().identifier(), from);
        QCOMPARE(parser.outboundArrivalStation().identifier(), to);
    }

    // The sources in order are FCB with a single document, sub-block 014 of 0080BL, and RCT2. "S1"
    // and a plain "1" both give 1. The layout is second class, so an expected 1 proves that a
    // source before it was read.
    void testSeatingType_data()
    {
        QTest::addColumn<Records>("records");
        QTest::addColumn<QString>("seatingType");

        const auto layout = rct2Journey();
        QTest::newRow("FCB first class") << Records{layout, bl({{"014", "S2"}}), fcb("'transportDocument': [{'ticket': {'ReservationData': {'classCode': 'first'}}}]")}
                                         << QStringLiteral("1");
        // The ticket names no class, so the FCB default applies, which is second class.
        QTest::newRow("FCB default class") << Records{layout, fcb("'transportDocument': [{'ticket': {'PassData': {}}}]")} << QStringLiteral("2");
        // A class with no number to express it is still the answer of FCB: the result is null, and
        // S2 from 0080BL is not used.
        QTest::newRow("FCB class without meaning is returned") << Records{layout, bl({{"014", "S2"}}), fcb("'transportDocument': [{'ticket': {'OpenTicketData': {'classCode': 'notApplicable'}}}]")}
                                                               << QString();
        // The passes would give 2 by default, so the expected 1 must come from 0080BL: with two
        // documents, FCB is passed over.
        QTest::newRow("FCB with two documents") << Records{layout, bl({{"014", "S1"}}), fcb("'transportDocument': [{'ticket': {'PassData': {}}}, "
                                                                                            "{'ticket': {'PassData': {}}}]")}
                                                << QStringLiteral("1");
        QTest::newRow("FCB voucher") << Records{layout, bl({{"014", "S1"}}), fcb("'transportDocument': [{'ticket': {'VoucherData': {}}}]")} << QStringLiteral("1");
        QTest::newRow("0080BL plain class") << Records{layout, bl({{"014", "1"}})} << QStringLiteral("1");
        QTest::newRow("RCT2") << Records{layout, bl({{"001", "x"}})} << QStringLiteral("2");
        QTest::newRow("no source") << Records{head("1080", "K")} << QString();
    }

    void testSeatingType()
    {
        QFETCH(Records, records);
        QFETCH(QString, seatingType);
        const auto actual = parserFor(records).seatingType();
        QCOMPARE(actual, seatingType);
        QCOMPARE(actual.isNull(), seatingType.isNull());
    }

    void testLayout()
    {
        const auto parser = parserFor({head("1080", "K"), rct2Journey()});
        QVERIFY(parser.ticketLayout().isValid());
        QCOMPARE(parser.ticketLayout().type(), QStringLiteral("RCT2"));
        // The layout's dates take their year from the issuing date of U_HEAD.
        QCOMPARE(parser.rct2Ticket().outboundDepartureTime(), local(2024, 1, 2, 8, 15));
        // The property wraps the typed object in a variant. Where the record is missing, the
        // checks below expect a null variant, while the C++ getter returns an object whose
        // isValid() is false.
        QCOMPARE(propertyOf(parser, "ticketLayout").value<Uic9183TicketLayout>().type(), QStringLiteral("RCT2"));
        QVERIFY(propertyOf(parser, "rct2Ticket").value<Rct2Ticket>().isValid());

        const auto withoutLayout = parserFor({head("1080", "K")});
        QVERIFY(!withoutLayout.ticketLayout().isValid());
        QVERIFY(propertyOf(withoutLayout, "ticketLayout").isNull());
        QVERIFY(propertyOf(withoutLayout, "rct2Ticket").isNull());
        // A layout of another standard is still a ticket layout, but it has no reading as an RCT2
        // ticket, so the two properties differ.
        const auto plainLayout = parserFor({Uic9183LayoutBuilder("PLAI").addField(0, 0, 1, 10, QStringLiteral("Fahrkarte")).record()});
        QVERIFY(propertyOf(plainLayout, "ticketLayout").isValid());
        QVERIFY(propertyOf(plainLayout, "rct2Ticket").isNull());
    }

    // Without a first day of validity, the layout's dates take their year from the issuing date
    // of U_HEAD (29 February 2024): 2 January lies before it, so it is 2 January 2025.
    void testLayoutDatedByIssuingTime()
    {
        // The journey's validity starts on 24 December 2023 and would place 2 January in 2024.
        // Clearing it leaves the issuing date as the point of reference.
        auto layout = Rct2Layout::journey();
        layout.validity.clear();
        const auto parser = parserFor({head("1080", "K"), layout.record()});
        QCOMPARE(parser.rct2Ticket().outboundDepartureTime(), local(2025, 1, 2, 8, 15));
        // No validity line: the ticket is valid until the outward arrival.
        QCOMPARE(parser.validUntil(), local(2025, 1, 2, 12, 41));

        // A caller's context date belongs to the caller's reading; the facts keep U_HEAD's.
        auto rct2 = parser.rct2Ticket();
        // The first 2 January after 1 June 2030 lies in 2031. The new context stays in this copy:
        // the parser's validity and a ticket fetched again keep the date of 2025.
        rct2.setContextDate(QDateTime({2030, 6, 1}, {}));
        QCOMPARE(rct2.outboundDepartureTime(), local(2031, 1, 2, 8, 15));
        QCOMPARE(parser.validUntil(), local(2025, 1, 2, 12, 41));
        QCOMPARE(parser.rct2Ticket().outboundDepartureTime(), local(2025, 1, 2, 8, 15));

        // With neither U_HEAD nor a validity, a day and month have no year to refer to. The
        // departure is invalid, and so is the end of validity, which depends on the arrival.
        QVERIFY(!parserFor({layout.record()}).rct2Ticket().outboundDepartureTime().isValid());
        QVERIFY(!parserFor({layout.record()}).validUntil().isValid());
    }

    // The layout is read once per parse, and anew by the next parse.
    void testLayoutOfEachParse()
    {
        Uic9183Parser parser;
        parser.parse(Uic9183Builder::container(head("1080", "K") + rct2Journey()));
        const auto copy = parser;
        // These reads must come before the second parse. They make the parser read the first
        // layout, so a result kept beyond its container would show up in the checks that follow.
        QCOMPARE(copy.outboundDepartureStation().name(), QStringLiteral("BERLIN HBF"));
        QCOMPARE(copy.ticketLayout().type(), QStringLiteral("RCT2"));

        parser.parse(Uic9183Builder::container(head("1080", "K") + Uic9183LayoutBuilder("PLAI").addField(0, 0, 1, 10, QStringLiteral("Fahrkarte")).record()));
        QCOMPARE(copy.ticketLayout().type(), QStringLiteral("PLAI"));
        QVERIFY(!copy.rct2Ticket().isValid());
        QVERIFY(copy.outboundDepartureStation().name().isEmpty());

        // A failed parse has to discard the layout too, or the copy would still show the one from
        // the previous container.
        parser.parse("garbage");
        QVERIFY(!copy.ticketLayout().isValid());
    }

    // A known id gives its typed view, and another six-character id gives a plain block, which is
    // null if the container has no such record. A name of any other length gives an invalid
    // variant, recognisable by its empty type name. isNullBlock is compared for plain blocks
    // alone.
    void testBlock_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("typeName");
        QTest::addColumn<bool>("isNullBlock");

        QTest::newRow("U_HEAD") << QStringLiteral("U_HEAD") << QByteArray("Trivaro::Uic9183Head") << false;
        QTest::newRow("U_TLAY") << QStringLiteral("U_TLAY") << QByteArray("Trivaro::Uic9183TicketLayout") << false;
        QTest::newRow("U_FLEX") << QStringLiteral("U_FLEX") << QByteArray("Trivaro::Fcb::UicRailTicketData") << false;
        QTest::newRow("0080BL") << QStringLiteral("0080BL") << QByteArray("Trivaro::Vendor0080BLBlock") << false;
        QTest::newRow("0080VU") << QStringLiteral("0080VU") << QByteArray("Trivaro::Vendor0080VUBlock") << false;
        QTest::newRow("1154UT") << QStringLiteral("1154UT") << QByteArray("Trivaro::Vendor1154UTBlock") << false;
        QTest::newRow("other record") << QStringLiteral("118199") << QByteArray("Trivaro::Uic9183Block") << false;
        QTest::newRow("unknown record") << QStringLiteral("9999XX") << QByteArray("Trivaro::Uic9183Block") << true;
        QTest::newRow("five characters") << QStringLiteral("U_HEA") << QByteArray() << false;
        QTest::newRow("seven characters") << QStringLiteral("U_HEADX") << QByteArray() << false;
    }

    void testBlock()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, typeName);
        QFETCH(bool, isNullBlock);
        const auto vu = Uic9183Builder::record("0080VU", 1, QByteArray::fromHex("1234") + QByteArray::fromHex("0a0b0c") + "\x02" + QByteArray(1, '\0'));
        const auto parser = parserFor({head("1080", "K"), rct2Journey(), fcb(), bl({{"001", "x"}}), vu, Uic9183Builder::vendor1154UT({{"KJ", "x"}}),
                                       json118199("{}")});
        const auto block = parser.block(name);
        QCOMPARE(QByteArray(block.typeName()), typeName);
        if (block.userType() == qMetaTypeId<Uic9183Block>()) {
            QCOMPARE(block.value<Uic9183Block>().isNull(), isNullBlock);
        }

        // Through reflection, as scripts call it.
        QVariant invoked;
        // indexOfMethod expects the normalised signature, without const or reference.
        // invokeOnGadget takes a non-const pointer, hence the cast; block() itself is const, as
        // the direct call on the const parser shows.
        const auto method = Uic9183Parser::staticMetaObject.method(Uic9183Parser::staticMetaObject.indexOfMethod("block(QString)"));
        QVERIFY(method.invokeOnGadget(const_cast<Uic9183Parser *>(&parser), Q_RETURN_ARG(QVariant, invoked), Q_ARG(QString, name)));
        QCOMPARE(QByteArray(invoked.typeName()), typeName);
    }

    // The record is present in each row, but its version is not supported by the typed view.
    // block() then returns an invalid variant and does not fall back to the plain block.
    void testBlockOfInvalidViews_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("warning");

        QTest::newRow("U_HEAD of version 2") << Uic9183Builder::record("U_HEAD", 2, Uic9183Builder::headContent("1080", "K", QDateTime({2024, 1, 1}, {0, 0})))
                                             << QString();
        QTest::newRow("U_FLEX of version 3") << Uic9183Builder::record("U_FLEX", 3, "abc") << QStringLiteral("Unsupported FCB version: 3");
        QTest::newRow("0080BL of version 1") << Uic9183Builder::vendor0080BL(1, {}, {}) << QStringLiteral("Unsupported version of 0080BL vendor block. 1");
    }

    void testBlockOfInvalidViews()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, warning);
        // Registered before parserFor(), because parsing already decodes U_FLEX and logs its
        // warning at that point.
        if (!warning.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        }
        const auto parser = parserFor({record});
        const auto block = parser.block(QString::fromLatin1(record.left(6)));
        QVERIFY(block.isNull());
        QVERIFY(!block.isValid());
    }

    void testBlockOfInvalidParser()
    {
        // An invalid parser gives an invalid variant for both kinds of id. In a valid one, a
        // missing record without a typed view would give a null block inside a valid variant.
        QVERIFY(!Uic9183Parser().block(QStringLiteral("U_HEAD")).isValid());
        QVERIFY(!Uic9183Parser().block(QStringLiteral("118199")).isValid());
    }

    // U_FLEX is decoded by parse, once, and decoded anew by the next parse.
    void testFcbDecodedOncePerParse()
    {
        // Covers the one warning that parse() logs. A second one from a later read would appear in
        // the capture below.
        QTest::ignoreMessage(QtWarningMsg, "Unsupported FCB version: 3");
        Uic9183Parser parser;
        parser.parse(Uic9183Builder::container(head("1080", "K") + Uic9183Builder::record("U_FLEX", 3, "abc")));
        {
            // The capture listens while the properties and the block are read. Its empty list
            // proves that the failed decoding is remembered and not tried again by an accessor.
            // The inner scope ends the capture before the next parse.
            MessageCapture capture;
            for (int i = 0; i < Uic9183Parser::staticMetaObject.propertyCount(); ++i) {
                (void)Uic9183Parser::staticMetaObject.property(i).readOnGadget(&parser);
            }
            (void)parser.block(QStringLiteral("U_FLEX"));
            QCOMPARE(capture.texts(), QStringList());
        }

        const auto copy = parser;
        // The copy was made before this parse and still reports P1, since it shares the parser's
        // state. This also shows that an earlier failure to decode does not stick.
        parser.parse(Uic9183Builder::container(fcb("'transportDocument': [{'ticket': {'PassData': {'referenceIA5': 'P1'}}}]")));
        QCOMPARE(copy.pnr(), QStringLiteral("P1"));
        // This container has no U_FLEX, so the PNR must vanish. A ticket kept from the previous
        // parse would still answer P1.
        parser.parse(Uic9183Builder::container(bl({{"001", "x"}})));
        QCOMPARE(copy.pnr(), QString());
        QVERIFY(!copy.block(QStringLiteral("U_FLEX")).isValid());
        parser.parse("garbage");
        QVERIFY(!copy.isValid());
        QCOMPARE(copy.name(), QString());
    }
};

// QJSEngine needs an application object, and a QCoreApplication is enough for it, so the test runs
// without a GUI platform.
QTEST_GUILESS_MAIN(Uic9183ParserTest)

#include "uic9183parsertest.moc"
