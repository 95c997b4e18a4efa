/*
 * Checks the element normalizers one element at a time, on values built in memory, from single
 * names and addresses up to whole reservations. A test sets a few properties, calls one normalizer
 * and compares the returned copy with the expected values. The table-driven tests take their rows
 * from a matching slot with the suffix _data, while the rest build one element and check several
 * properties of it. Times are compared as text that includes the zone, because which zone a time
 * ends up with is much of what is being tested. The default locale is state shared by the whole
 * process, and one test changes it and sets it back to C.
 */
#include "post/elementnormalizer_p.h"

#include "support/datetimetext.h"

#include "datatypes/action.h"

#include <QLocale>
#include <QTest>
#include <QTimeZone>

using namespace Trivaro;
using namespace Trivaro::ElementNormalizer;
using Trivaro::Test::dateTimeText;

namespace {

// Frankfurt (Main), known only by its coordinates.
const GeoCoordinates frankfurtGeo(50.1073f, 8.6626f);

// Sets nothing but the coordinates, so a country or time zone that shows up in a result must have
// been derived from them. T needs a default constructor and setGeo().
template <typename T> T placeInFrankfurt()
{
    T place;
    place.setGeo(frankfurtGeo);
    return place;
}

// The QVariant holds the concrete type T rather than the base Action, and describeActions() later
// reads that type back. An empty target string gives an empty QUrl, which stands for an action
// without a target.
template <typename T> QVariant actionOn(const QString &target)
{
    T result;
    result.setTarget(QUrl(target));
    return result;
}

// Any kind other than the three named ones, the null string included, falls through to a plain
// Action. The "plain action" row relies on this.
QVariant action(const QString &kind, const QString &target)
{
    if (kind == QLatin1String("View")) {
        return actionOn<ViewAction>(target);
    }
    if (kind == QLatin1String("Cancel")) {
        return actionOn<CancelAction>(target);
    }
    if (kind == QLatin1String("CheckIn")) {
        return actionOn<CheckInAction>(target);
    }
    return actionOn<Action>(target);
}

// "CancelAction https://example.org/b" for each action.
QStringList describeActions(const QVariantList &actions)
{
    QStringList result;
    for (const auto &a : actions) {
        // typeName() includes the namespace, so Trivaro::ViewAction is cut down to ViewAction.
        // Converting to the base Action gives access to the target whatever the concrete type is.
        // The order of the list is kept, so comparing the result checks the sorting as well.
        result.push_back(QString::fromLatin1(a.typeName()).remove(QStringLiteral("Trivaro::")) + QLatin1Char(' ')
            + JsonLd::convert<Action>(a).target().toString());
    }
    return result;
}

}

// Qt Test runs the private slots as test functions. A slot named like another one plus _data is
// run first to fill the table, and the test itself then runs once for each row, fetching the
// columns by name with QFETCH. Column names and types must therefore match between the two.
class ElementNormalizerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testStripNameHonorific_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("leading") << QStringLiteral("DR JAN HOLM") << QStringLiteral("JAN HOLM");
        QTest::newRow("trailing after slash") << QStringLiteral("HOLM/MR") << QStringLiteral("HOLM");
        QTest::newRow("trailing after space") << QStringLiteral("HOLM MS") << QStringLiteral("HOLM");
        QTest::newRow("three letters") << QStringLiteral("MRS HOLM") << QStringLiteral("HOLM");
        QTest::newRow("any case") << QStringLiteral("mr jan") << QStringLiteral("jan");
        // This row and the next mark the limit: "MR X" would leave a single letter and is kept
        // whole, while "MR XY" leaves two letters and loses its title.
        QTest::newRow("too short to strip") << QStringLiteral("MR X") << QStringLiteral("MR X");
        QTest::newRow("just long enough") << QStringLiteral("MR XY") << QStringLiteral("XY");
        // The name starts with DR, but no separator follows, so nothing may be cut off.
        QTest::newRow("part of a word") << QStringLiteral("DRAKE") << QStringLiteral("DRAKE");
        // Whitespace has to be cleaned up along with the title: the spaces in front of MR must not
        // hide it, and the double space inside the name shrinks to one.
        QTest::newRow("simplified first") << QStringLiteral("  MR   JAN  HOLM ") << QStringLiteral("JAN HOLM");
        QTest::newRow("no honorific") << QStringLiteral("Jan Holm") << QStringLiteral("Jan Holm");
        QTest::newRow("absent") << QString() << QString();
    }
    void testStripNameHonorific()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(stripNameHonorific(name), expected);
        // QString's comparison treats null and empty as equal, so the line above would accept an
        // absent name that came back as an empty one. Nullness is compared separately here, and in
        // the other tables, to keep the two apart.
        QCOMPARE(stripNameHonorific(name).isNull(), expected.isNull());
    }

    void testNormalizePerson_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("givenName");
        QTest::addColumn<QString>("familyName");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<QString>("expectedFamilyName");
        const QString jan = QStringLiteral("Jan");
        QTest::newRow("honorific, name kept") << QStringLiteral("DR JAN HOLM") << jan << QStringLiteral("Holm")
                                              << QStringLiteral("JAN HOLM") << QStringLiteral("Holm");
        // The full name is empty but not null and still counts as missing. It is built from the
        // cleaned parts: HOLM/MR first becomes HOLM, then Jan and HOLM are joined to "Jan HOLM".
        // The next row expects the same for a null name.
        QTest::newRow("name built") << QString(QLatin1String("")) << jan << QStringLiteral("HOLM/MR")
                                    << QStringLiteral("Jan HOLM") << QStringLiteral("HOLM");
        QTest::newRow("name absent") << QString() << jan << QStringLiteral("Holm") << QStringLiteral("Jan Holm")
                                     << QStringLiteral("Holm");
        // A full name that merely repeats one of its parts carries less than the parts together,
        // so it is replaced: "Holm" with the given name Jan becomes "Jan Holm". The row after this
        // covers the given name in the same way.
        QTest::newRow("name repeats family name")
            << QStringLiteral("Holm") << jan << QStringLiteral("Holm") << QStringLiteral("Jan Holm") << QStringLiteral("Holm");
        QTest::newRow("name repeats given name")
            << jan << jan << QStringLiteral("Holm") << QStringLiteral("Jan Holm") << QStringLiteral("Holm");
        // One part is not enough to build a full name, so the name must stay null instead of
        // becoming "Holm".
        QTest::newRow("family name only") << QString() << QString() << QStringLiteral("Holm") << QString()
                                          << QStringLiteral("Holm");
    }
    void testNormalizePerson()
    {
        QFETCH(QString, name);
        QFETCH(QString, givenName);
        QFETCH(QString, familyName);
        QFETCH(QString, expectedName);
        QFETCH(QString, expectedFamilyName);
        Person person;
        person.setName(name);
        person.setGivenName(givenName);
        person.setFamilyName(familyName);
        const auto result = normalizePerson(person);
        QCOMPARE(result.name(), expectedName);
        QCOMPARE(result.name().isNull(), expectedName.isNull());
        QCOMPARE(result.familyName(), expectedFamilyName);
        // Compared with the input, not with a column of its own: no row expects the given name to
        // change.
        QCOMPARE(result.givenName(), givenName);
    }

    void testNormalizePostalAddress_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("locality");
        QTest::addColumn<GeoCoordinates>("geo");
        QTest::addColumn<QString>("expectedCountry");
        QTest::addColumn<QString>("expectedPostalCode");
        QTest::addColumn<QString>("expectedLocality");
        // A default-constructed value stands for an unknown position, so in these rows the country
        // can come only from the address itself.
        const GeoCoordinates none;
        const QString berlin = QStringLiteral("Berlin");
        const QString de = QStringLiteral("DE");
        // The first rows expect a recognised country, given as a three-letter code, a name or a
        // lower-case code, to end up as the upper-case two-letter code. Values that are not
        // recognised, such as XX or Atlantis, are passed through instead of being dropped.
        QTest::newRow("alpha-3") << QStringLiteral("DEU") << berlin << none << de << QString() << berlin;
        QTest::newRow("name") << QStringLiteral("Germany") << berlin << none << de << QString() << berlin;
        QTest::newRow("lower-case alpha-2") << QStringLiteral("de") << berlin << none << de << QString() << berlin;
        QTest::newRow("unknown alpha-2") << QStringLiteral("XX") << berlin << none << QStringLiteral("XX") << QString() << berlin;
        QTest::newRow("unknown name") << QStringLiteral("Atlantis") << berlin << none << QStringLiteral("Atlantis") << QString()
                                      << berlin;
        QTest::newRow("three letters, a name")
            << QStringLiteral("Iran") << berlin << none << QStringLiteral("IR") << QString() << berlin;
        // The country is known to be DE, so the leading digits of the locality move to the postal
        // code, and the spaces around Berlin go: "10115   Berlin " becomes 10115 and "Berlin".
        QTest::newRow("postal code split") << de << QStringLiteral("10115   Berlin ") << none << de << QStringLiteral("10115")
                                           << berlin;
        // Two steps depend on each other here. The coordinates first yield DE, and that country
        // then allows the locality to be split, so the lookup has to come before the split.
        QTest::newRow("country from coordinates")
            << QString() << QStringLiteral("10115 Berlin") << frankfurtGeo << de << QStringLiteral("10115") << berlin;
        // The coordinates lie in Germany, yet the stated CH wins: a position fills in a missing
        // country and does not overrule a given one.
        QTest::newRow("own country over coordinates")
            << QStringLiteral("CH") << berlin << frankfurtGeo << QStringLiteral("CH") << QString() << berlin;
        // A point in the Atlantic belongs to no country, so the country stays null although
        // coordinates are present.
        QTest::newRow("at sea") << QString() << berlin << GeoCoordinates(0.0f, -30.0f) << QString() << QString() << berlin;
        QTest::newRow("absent stays absent") << QString() << QString() << none << QString() << QString() << QString();
    }
    void testNormalizePostalAddress()
    {
        QFETCH(QString, country);
        QFETCH(QString, locality);
        QFETCH(GeoCoordinates, geo);
        QFETCH(QString, expectedCountry);
        QFETCH(QString, expectedPostalCode);
        QFETCH(QString, expectedLocality);
        PostalAddress address;
        address.setAddressCountry(country);
        address.setAddressLocality(locality);
        // The same street is used for every row. The tab and the space next to it count as one run
        // of whitespace, so the result is "Invalidenstraße 1", with the outer spaces gone too.
        address.setStreetAddress(QStringLiteral(" Invalidenstraße\t 1 "));
        const auto result = normalizePostalAddress(address, geo);
        QCOMPARE(result.addressCountry(), expectedCountry);
        QCOMPARE(result.addressCountry().isNull(), expectedCountry.isNull());
        QCOMPARE(result.postalCode(), expectedPostalCode);
        QCOMPARE(result.postalCode().isNull(), expectedPostalCode.isNull());
        QCOMPARE(result.addressLocality(), expectedLocality);
        QCOMPARE(result.addressLocality().isNull(), expectedLocality.isNull());
        QCOMPARE(result.streetAddress(), QStringLiteral("Invalidenstraße 1"));
        // The region is never set, so it must come back null and not as an empty string.
        QVERIFY(result.addressRegion().isNull());
    }

    // The same address, with neither country nor coordinates, is normalized under two default
    // locales. The only difference between the runs is the locale, so it must be what makes the
    // second one split the locality.
    void testDefaultCountryFromLocale()
    {
        PostalAddress address;
        address.setAddressLocality(QStringLiteral("10115 Berlin"));
        // Under the C locale there is no country to fall back to.
        QCOMPARE(normalizePostalAddress(address, {}).addressLocality(), QStringLiteral("10115 Berlin"));

        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const auto result = normalizePostalAddress(address, {});
        // Restored before the checks, because a failing QCOMPARE returns from the function at once
        // and would leave the German default in place for the tests that follow.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(result.postalCode(), QStringLiteral("10115"));
        QCOMPARE(result.addressLocality(), QStringLiteral("Berlin"));
        // The locale's country only helps to read the locality. It is a guess about the address,
        // so it must not be written into it.
        QVERIFY(result.addressCountry().isNull());
    }

    void testNormalizeProgramMembership_data()
    {
        QTest::addColumn<QString>("programName");
        QTest::addColumn<QString>("expected");
        // A programme name without a single letter is dropped and comes back null, as are names
        // that are blank or empty.
        QTest::newRow("digits only") << QStringLiteral("0815 4711") << QString();
        QTest::newRow("spaces only") << QStringLiteral("   ") << QString();
        QTest::newRow("empty") << QString(QLatin1String("")) << QString();
        QTest::newRow("simplified") << QStringLiteral(" Bahn  Card 50 ") << QStringLiteral("Bahn Card 50");
        // Greek letters count as letters too, so a check limited to A to Z would wrongly drop this
        // name.
        QTest::newRow("letters beyond ASCII") << QStringLiteral("Ωμέγα 1") << QStringLiteral("Ωμέγα 1");
        QTest::newRow("absent") << QString() << QString();
    }
    void testNormalizeProgramMembership()
    {
        QFETCH(QString, programName);
        QFETCH(QString, expected);
        ProgramMembership membership;
        membership.setProgramName(programName);
        // Every row also carries a member, to show that the normalizer reaches into the nested
        // person: HOLM/MR has to come back as HOLM, whatever happens to the programme name.
        Person member;
        member.setFamilyName(QStringLiteral("HOLM/MR"));
        membership.setMember(member);
        const auto result = normalizeProgramMembership(membership);
        QCOMPARE(result.programName(), expected);
        QCOMPARE(result.programName().isNull(), expected.isNull());
        QCOMPARE(result.member().familyName(), QStringLiteral("HOLM"));
    }

    void testTidyActions_data()
    {
        QTest::addColumn<QVariantList>("actions");
        QTest::addColumn<QStringList>("expected");
        const QString a = QStringLiteral("https://example.org/a");
        const QString b = QStringLiteral("https://example.org/b");
        const QString c = QStringLiteral("https://example.org/c");
        // These two build the expected text in the form describeActions() returns, type name,
        // space, target.
        const auto view = [](const QString &target) { return QStringLiteral("ViewAction ") + target; };
        const auto cancel = [](const QString &target) { return QStringLiteral("CancelAction ") + target; };

        QTest::newRow("duplicate view actions")
            << QVariantList { action(QStringLiteral("View"), a), action(QStringLiteral("View"), a) } << QStringList { view(a) };
        // Cancelling at the address that is already offered for viewing adds nothing, so the
        // cancel action goes. It comes first in the input, which shows that the view action need
        // not precede it.
        QTest::newRow("cancel on the view target")
            << QVariantList { action(QStringLiteral("Cancel"), a), action(QStringLiteral("View"), a) } << QStringList { view(a) };
        // With different targets both actions stay, and CancelAction is moved ahead of ViewAction.
        QTest::newRow("cancel elsewhere, sorted by type") << QVariantList { action(QStringLiteral("View"), a),
            action(QStringLiteral("Cancel"), b) } << QStringList { cancel(b), view(a) };
        // An action without a target cannot be followed and is removed, even though it is the only
        // view action.
        QTest::newRow("no target") << QVariantList { action(QStringLiteral("View"), QString()),
            action(QStringLiteral("Cancel"), b) }
                                   << QStringList { cancel(b) };
        QTest::newRow("not an action") << QVariantList { QVariant::fromValue(Person()), action(QStringLiteral("View"), a) }
                                       << QStringList { view(a) };
        // The two actions on c are not neighbours in the input, yet one of them has to go. What is
        // left is ordered by target, b before c.
        QTest::newRow("one kind sorted by target") << QVariantList {
            action(QStringLiteral("CheckIn"), c), action(QStringLiteral("CheckIn"), b), action(QStringLiteral("CheckIn"), c)
        } << QStringList { QStringLiteral("CheckInAction ") + b, QStringLiteral("CheckInAction ") + c };
        // With several view actions, a single target decides which cancel action is redundant.
        // Here that is b, the last one, so the cancel on b is dropped while the cancel on a stays
        // beside the view on a.
        QTest::newRow("last view target counts") << QVariantList { action(QStringLiteral("View"), a),
            action(QStringLiteral("View"), b), action(QStringLiteral("Cancel"), a), action(QStringLiteral("Cancel"), b) }
                                                 << QStringList { cancel(a), view(a), view(b) };
        QTest::newRow("plain action") << QVariantList { action(QString(), a) } << QStringList { QStringLiteral("Action ") + a };
        QTest::newRow("none") << QVariantList() << QStringList();
    }
    void testTidyActions()
    {
        QFETCH(QVariantList, actions);
        QFETCH(QStringList, expected);
        QCOMPARE(describeActions(tidyActions(actions)), expected);
    }

    // Covers the part that reservations have in common, using a restaurant booking as the carrier.
    // No booked item or time is set, so the checks concern the number, ticket, membership,
    // under-name and actions.
    void testNormalizeReservation()
    {
        FoodEstablishmentReservation reservation;
        reservation.setReservationNumber(QStringLiteral(" X2Y4Z6 "));
        Ticket ticket;
        // Needs two repairs: the HTML entity is decoded to ü and the double space is reduced to
        // one.
        ticket.setName(QStringLiteral("Men&uuml;  ticket"));
        ticket.setTicketNumber(QStringLiteral(" 12  34 "));
        Seat seat;
        seat.setSeatNumber(QStringLiteral(" 12 A"));
        ticket.setTicketedSeat(seat);
        reservation.setReservedTicket(ticket);
        ProgramMembership membership;
        // Digits alone are no programme name, so this one has to be null afterwards, which shows
        // that the nested membership is normalized as well.
        membership.setProgramName(QStringLiteral("123"));
        reservation.setProgramMembershipUsed(membership);

        const auto result = normalizeReservation(reservation);
        // The result must still be the concrete reservation type. Returning the common base would
        // lose what the subtype adds.
        QCOMPARE(result.className(), QStringLiteral("FoodEstablishmentReservation"));
        QCOMPARE(result.reservationNumber(), QStringLiteral("X2Y4Z6"));
        // Without an under-name the reservation gets an empty person.
        QVERIFY(JsonLd::isA<Person>(result.underName()));
        QCOMPARE(result.underName().value<Person>(), Person());
        const auto normalizedTicket = result.reservedTicket().value<Ticket>();
        QCOMPARE(normalizedTicket.name(), QStringLiteral("Menü ticket"));
        QCOMPARE(normalizedTicket.ticketNumber(), QStringLiteral("12 34"));
        QCOMPARE(normalizedTicket.ticketedSeat().seatNumber(), QStringLiteral("12 A"));
        QVERIFY(result.programMembershipUsed().programName().isNull());
        QVERIFY(result.potentialAction().isEmpty());

        // A ticket of another kind is left as it is.
        reservation.setReservedTicket(QStringLiteral(" text "));
        // The reserved ticket is a QVariant and here holds a string, so even its outer spaces have
        // to survive.
        QCOMPARE(normalizeReservation(reservation).reservedTicket(), QVariant(QStringLiteral(" text ")));
    }

    void testArrivalOnTheNextDay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QDateTime>("departure");
        QTest::addColumn<QDateTime>("arrival");
        QTest::addColumn<QDateTime>("expectedArrival");
        // Departure is at 23:30 and arrival at 00:45 on the same date, which puts the arrival
        // before the departure. Moving it on by one day gives 00:45 on 11 March, 75 minutes after
        // departure.
        const QDate day(2024, 3, 10);
        const QDateTime departure(day, QTime(23, 30));
        const QDateTime arrival(day, QTime(0, 45));
        const QDateTime zonedArrival(day, QTime(0, 45), QTimeZone("Europe/Berlin"));
        // 22:30 on 9 March is 25 hours before the departure. One added day would give 22:30 on 10
        // March, still too early, so such an arrival is left alone.
        const QDateTime dayBefore(day.addDays(-1), QTime(22, 30));
        for (const auto kind : { "train", "boat", "bus" }) {
            const QString k = QString::fromLatin1(kind);
            // Bus trips are in the table to pin down that their arrival is not moved.
            const bool moves = k != QLatin1String("bus");
            QTest::addRow("%s, both floating", kind) << k << departure << arrival << (moves ? arrival.addDays(1) : arrival);
            // Only boats ignore how the two times are given.
            QTest::addRow("%s, one zoned", kind)
                << k << departure << zonedArrival << (k == QLatin1String("boat") ? zonedArrival.addDays(1) : zonedArrival);
            QTest::addRow("%s, a day and more before", kind) << k << departure << dayBefore << dayBefore;
            // The arrival is already 25 hours after the departure here, so there is nothing to
            // correct.
            QTest::addRow("%s, in order", kind) << k << dayBefore << departure << departure;
        }
    }
    void testArrivalOnTheNextDay()
    {
        QFETCH(QString, kind);
        QFETCH(QDateTime, departure);
        QFETCH(QDateTime, arrival);
        QFETCH(QDateTime, expectedArrival);
        // The trips get no stations or stops, so no time zone can be attached and the step to the
        // next day is seen on its own.
        QDateTime result;
        if (kind == QLatin1String("train")) {
            TrainTrip trip;
            trip.setDepartureTime(departure);
            trip.setArrivalTime(arrival);
            result = normalizeTrainTrip(trip).arrivalTime();
        } else if (kind == QLatin1String("boat")) {
            BoatTrip trip;
            trip.setDepartureTime(departure);
            trip.setArrivalTime(arrival);
            result = normalizeBoatTrip(trip).arrivalTime();
        } else {
            BusTrip trip;
            trip.setDepartureTime(departure);
            trip.setArrivalTime(arrival);
            result = normalizeBusTrip(trip).arrivalTime();
        }
        // QDateTime's own comparison looks at the instant, so two times with different zones could
        // pass as equal. The text form also shows whether a time is floating or tied to a zone.
        QCOMPARE(dateTimeText(result), dateTimeText(expectedArrival));
    }

    void testNormalizeTrainReservation()
    {
        TrainTrip trip;
        TrainStation departure;
        // The stations carry nothing but an identifier. Country, coordinates and time zone in the
        // checks below must therefore come from looking that identifier up.
        departure.setIdentifier(QStringLiteral("ibnr:8000105"));
        trip.setDepartureStation(departure);
        TrainStation arrival;
        arrival.setIdentifier(QStringLiteral("uic:8503000"));
        trip.setArrivalStation(arrival);
        trip.setDepartureDay(QDate(2024, 3, 10));
        // The times are given with the placeholder date 1970-01-01. The real date is held in the
        // departure day, and both results are expected to carry it.
        trip.setDepartureTime(QDateTime(QDate(1970, 1, 1), QTime(10, 0)));
        trip.setArrivalTime(QDateTime(QDate(1970, 1, 1), QTime(14, 0)));
        trip.setTrainNumber(QStringLiteral(" ICE\n 75 "));
        trip.setDeparturePlatform(QStringLiteral(" 7 "));
        TrainReservation reservation;
        reservation.setReservationFor(trip);

        const auto result = normalizeTrainReservation(reservation).reservationFor().value<TrainTrip>();
        QCOMPARE(result.departureStation().address().addressCountry(), QStringLiteral("DE"));
        QCOMPARE(result.arrivalStation().address().addressCountry(), QStringLiteral("CH"));
        QVERIFY(result.arrivalStation().geo().isValid());
        QCOMPARE(dateTimeText(result.departureTime()), QStringLiteral("2024-03-10T10:00:00+01:00 Europe/Berlin"));
        // The time on the clock stays 14:00: the zone is attached, not converted to. Berlin and
        // Zurich share the offset +01:00, so only the zone name shows that each time followed its
        // own station.
        QCOMPARE(dateTimeText(result.arrivalTime()), QStringLiteral("2024-03-10T14:00:00+01:00 Europe/Zurich"));
        QCOMPARE(result.trainNumber(), QStringLiteral("ICE 75"));
        QCOMPARE(result.departurePlatform(), QStringLiteral("7"));
        QVERIFY(result.arrivalPlatform().isNull());
    }

    void testEventAtAnAddress()
    {
        Event event;
        event.setName(QStringLiteral("Jazz &amp;  Blues"));
        PostalAddress address;
        address.setAddressCountry(QStringLiteral("DE"));
        address.setAddressLocality(QStringLiteral("10115 Berlin"));
        // The location is a bare address. It has to come back wrapped in a Place that has no name,
        // with the address normalized inside it.
        event.setLocation(address);
        event.setStartDate(QDateTime(QDate(2024, 5, 1), QTime(20, 0)));
        EventReservation reservation;
        reservation.setReservationFor(event);

        const auto result = normalizeEventReservation(reservation).reservationFor().value<Event>();
        QCOMPARE(result.name(), QStringLiteral("Jazz & Blues"));
        QVERIFY(JsonLd::isA<Place>(result.location()));
        const auto venue = result.location().value<Place>();
        QCOMPARE(venue.address().postalCode(), QStringLiteral("10115"));
        QCOMPARE(venue.address().addressLocality(), QStringLiteral("Berlin"));
        QVERIFY(venue.name().isNull());
        // There are no coordinates, so the zone has to be found through the address. On 1 May
        // summer time applies, hence +02:00.
        QCOMPARE(dateTimeText(result.startDate()), QStringLiteral("2024-05-01T20:00:00+02:00 Europe/Berlin"));
        QVERIFY(!result.endDate().isValid());

        // A venue of another kind, and its times, stay as they are.
        event.setLocation(placeInFrankfurt<TouristAttraction>());
        QCOMPARE(dateTimeText(normalizeEvent(event).startDate()), QStringLiteral("2024-05-01T20:00:00 floating"));
    }

    // Each block gives the same floating 15:00 to another kind of booking or trip, together with a
    // place known by its coordinates. The expected result is the same time on the clock, now in
    // Europe/Berlin.
    void testTimesFollowTheirPlace()
    {
        const QDateTime time(QDate(2024, 5, 1), QTime(15, 0));
        const QString inBerlin = QStringLiteral("2024-05-01T15:00:00+02:00 Europe/Berlin");

        LodgingReservation lodging;
        auto hotel = placeInFrankfurt<LodgingBusiness>();
        hotel.setName(QStringLiteral(" Hotel  am Main "));
        lodging.setReservationFor(hotel);
        lodging.setCheckinTime(time);
        lodging.setCheckoutTime(time);
        lodging = normalizeLodgingReservation(lodging);
        QCOMPARE(lodging.reservationFor().value<LodgingBusiness>().name(), QStringLiteral("Hotel am Main"));
        // The hotel was given no address, so this country is derived from its coordinates.
        QCOMPARE(lodging.reservationFor().value<LodgingBusiness>().address().addressCountry(), QStringLiteral("DE"));
        QCOMPARE(dateTimeText(lodging.checkinTime()), inBerlin);
        QCOMPARE(dateTimeText(lodging.checkoutTime()), inBerlin);

        FoodEstablishmentReservation food;
        food.setReservationFor(placeInFrankfurt<FoodEstablishment>());
        food.setStartTime(time);
        QCOMPARE(dateTimeText(normalizeFoodEstablishmentReservation(food).startTime()), inBerlin);

        RentalCarReservation rental;
        rental.setPickupLocation(placeInFrankfurt<Place>());
        rental.setPickupTime(time);
        rental.setDropoffTime(time);
        RentalCar car;
        car.setName(QStringLiteral(" Compact "));
        rental.setReservationFor(car);
        rental = normalizeRentalCarReservation(rental);
        QCOMPARE(dateTimeText(rental.pickupTime()), inBerlin);
        // No drop-off location was set. The pickup zone must not be borrowed for it, since a car
        // may be returned elsewhere, so this time stays floating.
        QCOMPARE(dateTimeText(rental.dropoffTime()), QStringLiteral("2024-05-01T15:00:00 floating"));
        QCOMPARE(rental.reservationFor().value<RentalCar>().name(), QStringLiteral("Compact"));

        TaxiReservation taxi;
        taxi.setPickupLocation(placeInFrankfurt<Place>());
        taxi.setPickupTime(time);
        QCOMPARE(dateTimeText(normalizeTaxiReservation(taxi).pickupTime()), inBerlin);

        TouristAttractionVisit visit;
        visit.setTouristAttraction(placeInFrankfurt<TouristAttraction>());
        visit.setArrivalTime(time);
        QCOMPARE(dateTimeText(normalizeTouristAttractionVisit(visit).arrivalTime()), inBerlin);

        BusTrip bus;
        bus.setDepartureBusStop(placeInFrankfurt<BusStation>());
        bus.setDepartureTime(time);
        QCOMPARE(dateTimeText(normalizeBusTrip(bus).departureTime()), inBerlin);
    }

    void testBookedItemOfAnotherKindIsKept()
    {
        // A hotel booking that holds a plain place: it is not replaced by an empty hotel.
        LodgingReservation lodging;
        auto place = placeInFrankfurt<Place>();
        place.setName(QStringLiteral("Hotel"));
        lodging.setReservationFor(place);
        lodging.setCheckinTime(QDateTime(QDate(2024, 5, 1), QTime(15, 0)));
        const auto result = normalizeLodgingReservation(lodging);
        QVERIFY(JsonLd::isA<Place>(result.reservationFor()));
        QCOMPARE(result.reservationFor().value<Place>().name(), QStringLiteral("Hotel"));
        // The place has coordinates, but a zone is taken only from a booked item of the expected
        // type, so the check-in time stays floating too.
        QCOMPARE(dateTimeText(result.checkinTime()), QStringLiteral("2024-05-01T15:00:00 floating"));
    }

    // Normalizing an element with nothing set must give back an equal one. This guards against
    // steps that invent a value, such as a name built from missing parts or a date made from an
    // invalid time.
    void testAbsentStaysAbsent()
    {
        QCOMPARE(normalizeTrainTrip(TrainTrip()), TrainTrip());
        QCOMPARE(normalizeBusTrip(BusTrip()), BusTrip());
        QCOMPARE(normalizeBoatTrip(BoatTrip()), BoatTrip());
        QCOMPARE(normalizeRentalCar(RentalCar()), RentalCar());
        QCOMPARE(normalizeEvent(Event()), Event());
        QCOMPARE(normalizeTicket(Ticket()), Ticket());
        QCOMPARE(normalizeProgramMembership(ProgramMembership()), ProgramMembership());
        QCOMPARE(normalizePerson(Person()), Person());
        QCOMPARE(normalizePlace(Place()), Place());
        QCOMPARE(normalizeBusiness(LodgingBusiness()), LodgingBusiness());
        QCOMPARE(normalizeTouristAttractionVisit(TouristAttractionVisit()), TouristAttractionVisit());
        QCOMPARE(normalizePostalAddress(PostalAddress(), GeoCoordinates()), PostalAddress());

        // A reservation gains only its empty under-name.
        TrainReservation expected;
        expected.setUnderName(Person());
        QCOMPARE(normalizeTrainReservation(TrainReservation()), expected);
        // The booked item must remain an invalid QVariant. An empty object put in its place would
        // look like a booking of something.
        QCOMPARE(normalizeTaxiReservation(TaxiReservation()).reservationFor(), QVariant());
    }
};

// Generates a main() with a QCoreApplication, so the tests need no display. The class is declared
// in a source file and uses Q_OBJECT, which is why the generated moc file has to be included
// below.
QTEST_GUILESS_MAIN(ElementNormalizerTest)

#include "elementnormalizertest.moc"
