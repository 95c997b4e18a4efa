/*
 * Tests the date methods of the FCB structures and the text helpers in FcbUtil. For the dates,
 * small builders write the fields of a structure bit by bit, decode them with decodeAs() and hand
 * the result to the tests, which read it through reflection and compare it as ISO text. Builders
 * have to write the presence map first and then the fields in schema order, or every later field
 * is misread. The time zone is fixed before the first test because fields without an offset give
 * local times.
 */
#include "fcbtestutil.h"

#include "support/bitwriter.h"
#include "support/messagecapture.h"
#include "tickets/era/fcb/fcbticket.h"
#include "tickets/era/fcb/fcbutil.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QTest>

#include <optional>

#include <time.h>

// Needed to use the type as a test data column. The macro has to stand outside any namespace and
// before the first use of the meta-type.
Q_DECLARE_METATYPE(std::optional<int>)

using namespace Trivaro;
using namespace Trivaro::Test;
using namespace Trivaro::Test::FcbTestUtil;

namespace {

using Field = std::optional<int>;

// T has to be the type that typeName stands for; for a mismatch or an unknown name, value() would
// give a default-constructed T instead of an error.
template <typename T>
T decodeBits(const char *typeName, const BitWriter &bits)
{
    const auto decoded = decodeAs(typeName, bits.data());
    Q_ASSERT(decoded.error.isEmpty());
    return decoded.value.value<T>();
}

// An empty time leaves its presence bit clear and its value out. Numbers are written in UPER
// fashion as their distance from the minimum: the year 2023 becomes 7 in 8 bits, day 60 becomes 59
// in 9 bits, and a time takes 11 bits.
Fcb::IssuingData issuingData(int year, int day, Field time)
{
    BitWriter bits;
    bits.writeBit(false);
    writePresence(bits, 14, time ? QList<int>{4} : QList<int>{});
    bits.writeConstrainedWholeNumber(year, 2016, 2269).writeConstrainedWholeNumber(day, 1, 366);
    if (time) {
        bits.writeConstrainedWholeNumber(*time, 0, 1440);
    }
    // Three zero bits stand for the fields that follow the time and have no presence bit of their
    // own.
    bits.writeBits(0, 3);
    return decodeBits<Fcb::IssuingData>("Trivaro::Fcb::IssuingData", bits);
}

// Fields written in table order, each under its presence bit when it has a value.
struct Optional {
    // Counted from 0 within the presence map, so fields without a presence bit are not counted.
    int position;
    Field value;
    // The bounds fix how many bits the value takes. A wrong bound therefore shifts all fields
    // behind it and does not just change this one.
    int64_t minimum;
    int64_t maximum;
};

// Writes only the presence map. The values follow in writeValues(), because the whole map comes
// before the first value and fields without a presence bit may have to be written in between.
void writeOptionals(BitWriter &bits, int width, const QList<Optional> &fields)
{
    QList<int> present;
    for (const auto &field : fields) {
        if (field.value) {
            present.push_back(field.position);
        }
    }
    writePresence(bits, width, present);
}

// Has to skip the same empty fields as writeOptionals(), so both must be given the same list or,
// together, the parts of it.
void writeValues(BitWriter &bits, const QList<Optional> &fields)
{
    for (const auto &field : fields) {
        if (field.value) {
            bits.writeConstrainedWholeNumber(*field.value, field.minimum, field.maximum);
        }
    }
}

// The departure time is mandatory and lies between the optional fields, so these are split into
// two lists. The map covers both lists at once, while the values are written around the time. With
// an empty arrival offset and all else set, bits 2, 20, 21 and 22 of the 43 are set.
Fcb::ReservationData reservation(Field departureDate, int departureTime, Field departureOffset, Field arrivalDate, Field arrivalTime, Field arrivalOffset)
{
    const QList<Optional> before{{2, departureDate, -1, 370}};
    const QList<Optional> after{{20, departureOffset, -60, 60}, {21, arrivalDate, 0, 20}, {22, arrivalTime, 0, 1440}, {23, arrivalOffset, -60, 60}};
    BitWriter bits;
    bits.writeBit(false);
    writeOptionals(bits, 43, before + after);
    writeValues(bits, before);
    bits.writeConstrainedWholeNumber(departureTime, 0, 1440);
    writeValues(bits, after);
    return decodeBits<Fcb::ReservationData>("Trivaro::Fcb::ReservationData", bits);
}

// An empty field is left out of the encoded structure. The until day counts from the first day of
// validity, not from the issuing day.
struct Validity {
    Field fromDay;
    Field fromTime;
    Field fromOffset;
    Field untilDay;
    Field untilTime;
    Field untilOffset;
};

// The six fields are adjacent and have the same ranges in open tickets and passes; only the
// position of the first one differs, 18 in the former and 9 in the latter.
QList<Optional> validityFields(const Validity &validity, int firstPosition)
{
    return {{firstPosition, validity.fromDay, -1, 700},       {firstPosition + 1, validity.fromTime, 0, 1440},
            {firstPosition + 2, validity.fromOffset, -60, 60}, {firstPosition + 3, validity.untilDay, 0, 370},
            {firstPosition + 4, validity.untilTime, 0, 1440},  {firstPosition + 5, validity.untilOffset, -60, 60}};
}

// Returned as a variant, like the result of pass(), so that both kinds can share one test column.
QVariant openTicket(const Validity &validity)
{
    const auto fields = validityFields(validity, 18);
    BitWriter bits;
    bits.writeBit(false);
    writeOptionals(bits, 38, fields);
    bits.writeBit(false); // returnIncluded
    // The validity values come after the mandatory bit above, although their presence bits were
    // written before it.
    writeValues(bits, fields);
    return QVariant::fromValue(decodeBits<Fcb::OpenTicketData>("Trivaro::Fcb::OpenTicketData", bits));
}

QVariant pass(const Validity &validity)
{
    const auto fields = validityFields(validity, 9);
    BitWriter bits;
    bits.writeBit(false);
    writeOptionals(bits, 33, fields);
    writeValues(bits, fields);
    return QVariant::fromValue(decodeBits<Fcb::PassData>("Trivaro::Fcb::PassData", bits));
}

// Unlike the other structures here, this one starts directly with its presence map, without a bit
// in front of it. Travel date and departure time are mandatory and therefore plain numbers.
QVariant trainLink(int travelDate, int departureTime, Field offset)
{
    BitWriter bits;
    writePresence(bits, 9, offset ? QList<int>{2} : QList<int>{});
    bits.writeConstrainedWholeNumber(travelDate, -1, 370).writeConstrainedWholeNumber(departureTime, 0, 1440);
    if (offset) {
        bits.writeConstrainedWholeNumber(*offset, -60, 60);
    }
    return QVariant::fromValue(decodeBits<Fcb::TrainLinkType>("Trivaro::Fcb::TrainLinkType", bits));
}

// Calls a date method through reflection, as scripts do.
QDateTime invoke(const QVariant &gadget, const char *method, const QDateTime &issueingDateTime)
{
    const auto metaObject = QMetaType::metaObjectForType(gadget.userType());
    // The lookup needs the full signature, such as "departureDateTime(QDateTime)", not just the
    // name.
    const auto index = metaObject->indexOfMethod(QByteArray(method + QByteArray("(QDateTime)")).constData());
    // The invalid result looks like that of a method that found no date; the warning tells the two
    // apart.
    if (index < 0) {
        qWarning() << "no method" << method;
        return {};
    }
    QDateTime result;
    // invokeOnGadget() takes a non-const pointer, while the variant only hands out a const one.
    metaObject->method(index).invokeOnGadget(const_cast<void *>(gadget.constData()), Q_RETURN_ARG(QDateTime, result), Q_ARG(QDateTime, issueingDateTime));
    return result;
}

// Date, time and offset or zone in one comparable text: "Z" for UTC, "+01:00" for an
// offset, nothing for local time.
QString text(const QDateTime &dateTime)
{
    // The ISO format drops milliseconds, so the end of a day is compared as 23:59:59 only.
    return dateTime.isValid() ? dateTime.toString(Qt::ISODate) : QString();
}

const QDateTime issuedAt10Utc(QDate(2023, 3, 1), QTime(10, 0), Qt::UTC);
// With an invalid time QDateTime starts at midnight, here in local time.
const QDateTime issuedLocal(QDate(2023, 3, 1), QTime(), Qt::LocalTime);

}

class FcbUtilTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Local times are those of one zone, also when the test runs outside CTest.
    void initTestCase()
    {
        // Changing the variable alone is not enough: tzset() makes the C library read it again.
        // This runs before all test functions of the class.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void testIssuingDateTime_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("day");
        QTest::addColumn<Field>("time");
        QTest::addColumn<QString>("expected");

        // Day 60 of 2023 is 31 + 28 + 1, so 1 March, and 600 minutes are 10:00. An issuing time
        // makes the result UTC.
        QTest::newRow("with time") << 2023 << 60 << Field(600) << QStringLiteral("2023-03-01T10:00:00Z");
        // Without a time the result is midnight in local time, hence no "Z".
        QTest::newRow("without time") << 2023 << 60 << Field() << QStringLiteral("2023-03-01T00:00:00");
        // 1440 minutes wrap to 00:00 of the same day and do not move on to the next one.
        QTest::newRow("1440 minutes") << 2023 << 60 << Field(1440) << QStringLiteral("2023-03-01T00:00:00Z");
        // The day is added to the start of the year without a check against its length, so day 366
        // of a common year lands on 1 January of the next.
        QTest::newRow("day 366 of 365") << 2023 << 366 << Field() << QStringLiteral("2024-01-01T00:00:00");
        QTest::newRow("day 366 of 366") << 2024 << 366 << Field() << QStringLiteral("2024-12-31T00:00:00");
    }
    void testIssuingDateTime()
    {
        QFETCH(int, year);
        QFETCH(int, day);
        QFETCH(Field, time);
        QFETCH(QString, expected);

        const auto issuing = QVariant::fromValue(issuingData(year, day, time));
        const auto metaObject = QMetaType::metaObjectForType(issuing.userType());
        const auto property = metaObject->property(metaObject->indexOfProperty("issueingDateTime"));
        // The date is derived from the other fields, so the property must offer no way to set it.
        QVERIFY(!property.isWritable());
        QCOMPARE(text(property.readOnGadget(issuing.constData()).toDateTime()), expected);
    }

    void testReservation_data()
    {
        QTest::addColumn<QVariant>("reservation");
        QTest::addColumn<QDateTime>("issued");
        QTest::addColumn<QString>("departure");
        QTest::addColumn<QString>("arrival");

        // Two days after 1 March is 3 March, and 870 minutes are 14:30. Offsets count quarter
        // hours with the sign reversed, so -4 is +01:00. The arrival date counts from the
        // departure, which gives 4 March, and the missing arrival offset is taken from the
        // departure.
        QTest::newRow("arrival at the departure's offset")
            << QVariant::fromValue(reservation(2, 870, -4, 1, 30, {})) << issuedAt10Utc << QStringLiteral("2023-03-03T14:30:00+01:00")
            << QStringLiteral("2023-03-04T00:30:00+01:00");
        // An arrival date without a time is not enough for an arrival.
        QTest::newRow("no arrival time") << QVariant::fromValue(reservation(2, 870, -4, 1, {}, {})) << issuedAt10Utc
                                         << QStringLiteral("2023-03-03T14:30:00+01:00") << QString();
        // An arrival offset of 0 is a value of its own and means UTC; it must not be mistaken for
        // a missing one.
        QTest::newRow("arrival with its own offset") << QVariant::fromValue(reservation(0, 600, -4, 0, 720, 0)) << issuedAt10Utc
                                                     << QStringLiteral("2023-03-01T10:00:00+01:00") << QStringLiteral("2023-03-01T12:00:00Z");
        QTest::newRow("arrival at UTC like the departure") << QVariant::fromValue(reservation(0, 600, 0, 0, 720, {})) << issuedAt10Utc
                                                           << QStringLiteral("2023-03-01T10:00:00Z") << QStringLiteral("2023-03-01T12:00:00Z");
        // Missing dates count as 0 days, and without any offset both times are local. The 1440
        // minutes stay on the issuing day as 00:00.
        QTest::newRow("local time") << QVariant::fromValue(reservation({}, 1440, {}, {}, 45, {})) << issuedLocal
                                    << QStringLiteral("2023-03-01T00:00:00") << QStringLiteral("2023-03-01T00:45:00");
        // The departure falls on 28 February, and the arrival two days after that on 2 March, not
        // on 3 March. The offset of 8 quarter hours gives -02:00.
        QTest::newRow("day before issuing") << QVariant::fromValue(reservation(-1, 1200, 8, 2, 60, {})) << issuedAt10Utc
                                            << QStringLiteral("2023-02-28T20:00:00-02:00") << QStringLiteral("2023-03-02T01:00:00-02:00");
        QTest::newRow("invalid issuing date") << QVariant::fromValue(reservation(2, 870, -4, 1, 30, {})) << QDateTime() << QString() << QString();
    }
    void testReservation()
    {
        QFETCH(QVariant, reservation);
        QFETCH(QDateTime, issued);
        QFETCH(QString, departure);
        QFETCH(QString, arrival);

        QCOMPARE(text(invoke(reservation, "departureDateTime", issued)), departure);
        QCOMPARE(text(invoke(reservation, "arrivalDateTime", issued)), arrival);
    }

    void testTrainLink_data()
    {
        QTest::addColumn<QVariant>("trainLink");
        QTest::addColumn<QString>("departure");

        // One day before 1 March 2023 is 28 February; -8 quarter hours become +02:00.
        QTest::newRow("day before issuing") << trainLink(-1, 600, -8) << QStringLiteral("2023-02-28T10:00:00+02:00");
        QTest::newRow("1440 minutes") << trainLink(3, 1440, -4) << QStringLiteral("2023-03-04T00:00:00+01:00");
        // Without an offset the departure is local time, even though the issuing time passed in is
        // UTC.
        QTest::newRow("local time") << trainLink(0, 90, {}) << QStringLiteral("2023-03-01T01:30:00");
    }
    void testTrainLink()
    {
        QFETCH(QVariant, trainLink);
        QFETCH(QString, departure);
        QCOMPARE(text(invoke(trainLink, "departureDateTime", issuedAt10Utc)), departure);
    }

    // Open tickets and passes compute their validity alike.
    void testValidity_data()
    {
        QTest::addColumn<QVariant>("ticket");
        QTest::addColumn<QDateTime>("issued");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("until");

        // Without times the validity runs from 00:00:00 of the first day to 23:59:59 of the last,
        // here 1 to 2 March.
        const Validity wholeDays{0, {}, {}, 1, {}, {}};
        QTest::newRow("open ticket, whole days") << openTicket(wholeDays) << issuedLocal << QStringLiteral("2023-03-01T00:00:00")
                                                 << QStringLiteral("2023-03-02T23:59:59");
        QTest::newRow("pass, whole days") << pass(wholeDays) << issuedLocal << QStringLiteral("2023-03-01T00:00:00")
                                          << QStringLiteral("2023-03-02T23:59:59");
        // With no until day the validity ends on its first day, at 600 minutes or 10:00.
        const Validity untilTime{{}, {}, {}, {}, 600, {}};
        QTest::newRow("open ticket, until a time of the first day") << openTicket(untilTime) << issuedLocal << QStringLiteral("2023-03-01T00:00:00")
                                                                    << QStringLiteral("2023-03-01T10:00:00");
        // The start is 1 March plus 3 days at 480 minutes, so 4 March at 08:00. The end is 2 days
        // after that, on 6 March, and takes over the start's offset of +02:00.
        const Validity startOffset{3, 480, -8, 2, {}, {}};
        QTest::newRow("pass, offset of the start") << pass(startOffset) << issuedAt10Utc << QStringLiteral("2023-03-04T08:00:00+02:00")
                                                   << QStringLiteral("2023-03-06T23:59:59+02:00");
        QTest::newRow("open ticket, offset of the start") << openTicket(startOffset) << issuedAt10Utc << QStringLiteral("2023-03-04T08:00:00+02:00")
                                                          << QStringLiteral("2023-03-06T23:59:59+02:00");
        // The start goes back to 28 February 2023, with 1440 minutes as 00:00. Counting 370 days
        // on crosses 29 February 2024 and ends on 4 March at 03:00, with the end's own offset.
        const Validity ownOffsets{-1, 1440, -4, 370, 180, -8};
        QTest::newRow("pass, own offsets") << pass(ownOffsets) << issuedAt10Utc << QStringLiteral("2023-02-28T00:00:00+01:00")
                                           << QStringLiteral("2024-03-04T03:00:00+02:00");
        QTest::newRow("invalid issuing date") << pass(wholeDays) << QDateTime() << QString() << QString();
    }
    void testValidity()
    {
        QFETCH(QVariant, ticket);
        QFETCH(QDateTime, issued);
        QFETCH(QString, from);
        QFETCH(QString, until);

        QCOMPARE(text(invoke(ticket, "validFrom", issued)), from);
        QCOMPARE(text(invoke(ticket, "validUntil", issued)), until);
    }

    void testStationIdentifier_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("expected");

        QTest::newRow("number") << 8000105 << QByteArray() << QStringLiteral("uic:8000105");
        // The lower bound is inclusive, and a usable number takes precedence over the code.
        QTest::newRow("smallest number") << 1000000 << QByteArray("7654321") << QStringLiteral("uic:1000000");
        QTest::newRow("code") << 0 << QByteArray("8000105") << QStringLiteral("uic:8000105");
        QTest::newRow("code before a too small number") << 999999 << QByteArray("8000105") << QStringLiteral("uic:8000105");
        // The code passes with its seven bytes and is only then cut at the first zero byte. The
        // explicit length keeps those zero bytes in the array.
        QTest::newRow("code with zero bytes") << 0 << QByteArray("80001\0\0", 7) << QStringLiteral("uic:80001");
        // A code shorter than seven bytes gives no identifier.
        QTest::newRow("six characters") << 0 << QByteArray("800010") << QString();
        QTest::newRow("ten million") << 10000000 << QByteArray("") << QString();
        QTest::newRow("nothing") << 0 << QByteArray() << QString();
    }
    void testStationIdentifier()
    {
        QFETCH(int, number);
        QFETCH(QByteArray, code);
        QFETCH(QString, expected);

        const auto identifier = FcbUtil::stationIdentifier(number, code);
        QCOMPARE(identifier, expected);
        // QCOMPARE treats null and empty strings as equal, so the null state needs a check of its
        // own.
        QCOMPARE(identifier.isNull(), expected.isNull());
    }

    void testNumberOrIA5_data()
    {
        QTest::addColumn<bool>("numberIsSet");
        QTest::addColumn<int>("number");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("expected");

        // The flag alone decides: when it is set the code is ignored, and in the "code" row below
        // the number is.
        QTest::newRow("number") << true << 8501120 << QByteArray("GVA") << QStringLiteral("8501120");
        // Zero is a valid number here, unlike in stationIdentifier().
        QTest::newRow("zero") << true << 0 << QByteArray() << QStringLiteral("0");
        QTest::newRow("code") << false << 8501120 << QByteArray("GVA") << QStringLiteral("GVA");
        QTest::newRow("code up to a zero byte") << false << 0 << QByteArray("GV\0A", 4) << QStringLiteral("GV");
        QTest::newRow("empty code") << false << 0 << QByteArray("") << QStringLiteral("");
        QTest::newRow("null code") << false << 0 << QByteArray() << QString();
    }
    void testNumberOrIA5()
    {
        QFETCH(bool, numberIsSet);
        QFETCH(int, number);
        QFETCH(QByteArray, code);
        QFETCH(QString, expected);

        const auto value = FcbUtil::numberOrIA5(numberIsSet, number, code);
        QCOMPARE(value, expected);
        // Keeps a null result distinct from an empty one, which the comparison above does not.
        QCOMPARE(value.isNull(), expected.isNull());
    }

    void testClassCode_data()
    {
        QTest::addColumn<Fcb::TravelClassType>("classCode");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("warning");

        QTest::newRow("first") << Fcb::first << QStringLiteral("1") << QString();
        QTest::newRow("second") << Fcb::second << QStringLiteral("2") << QString();
        QTest::newRow("not applicable") << Fcb::notApplicable << QString() << QString();
        // These classes have no text: each must give a null string and one warning that names the
        // enumeration key. The key also serves as the row name.
        for (const auto classCode : {Fcb::tourist, Fcb::comfort, Fcb::premium, Fcb::business, Fcb::all}) {
            const auto key = QMetaEnum::fromType<Fcb::TravelClassType>().valueToKey(classCode);
            QTest::newRow(key) << classCode << QString() << (QLatin1String("org.norvel.trivaro: Unhandled FCB class code ") + QLatin1String(key));
        }
    }
    void testClassCode()
    {
        QFETCH(Fcb::TravelClassType, classCode);
        QFETCH(QString, expected);
        QFETCH(QString, warning);

        MessageCapture capture;
        const auto text = FcbUtil::classCodeToString(classCode);
        QCOMPARE(text, expected);
        QCOMPARE(text.isNull(), expected.isNull());
        // Compares the whole list, so an unexpected or repeated warning fails as much as a missing
        // one.
        QCOMPARE(capture.texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    }
};

QTEST_GUILESS_MAIN(FcbUtilTest)

#include "fcbutiltest.moc"
