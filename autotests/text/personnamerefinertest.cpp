/*
 * Checks how names in capitals, as tickets often carry them, are replaced by the better spelling
 * found in a document's text. The tests climb from a single string through one Person to a whole
 * reservation with nested persons. Each slot with a _data partner runs once per table row and
 * fetches that row's columns by name, so column names and types must agree between the two. Many
 * rows expect the input back unchanged, which guards against replacements that go too far.
 */
#include "text/personnamerefiner_p.h"

#include "datatypes/flight.h"
#include "datatypes/person.h"
#include "datatypes/programmembership.h"
#include "datatypes/reservation.h"
#include "datatypes/ticket.h"

#include <QTest>

using namespace Trivaro;

// Sets all three name fields, so a row can describe a person by parts, by full name or by both;
// fields left out stay empty.
static Person person(const QString &familyName, const QString &givenName, const QString &name = {})
{
    Person p;
    p.setName(name);
    p.setFamilyName(familyName);
    p.setGivenName(givenName);
    return p;
}

class PersonNameRefinerTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testBestSpelling_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Letters are compared without case and accents, but the result is copied from the text
        // with both.
        QTest::newRow("umlaut restored") << QStringLiteral("Passenger: Jürgen Müller") << QStringLiteral("MULLER")
                                         << QStringLiteral("Müller");
        // No transliteration is expected: UE in the name does not stand for ü in the text, so the
        // name comes back as it was.
        QTest::newRow("umlaut written as two letters")
            << QStringLiteral("Passenger: Jürgen Müller") << QStringLiteral("MUELLER") << QStringLiteral("MUELLER");
        QTest::newRow("case restored") << QStringLiteral("Name: John Smith") << QStringLiteral("SMITH")
                                       << QStringLiteral("Smith");
        QTest::newRow("accents restored") << QStringLiteral("Frédéric Dupont") << QStringLiteral("FREDERIC")
                                          << QStringLiteral("Frédéric");
        // An accent in the name has to agree with the text. È against é is a conflict, while a
        // plain E in the row above accepts é.
        QTest::newRow("different accent") << QStringLiteral("Hélène Dupont") << QStringLiteral("HÈLÈNE")
                                          << QStringLiteral("HÈLÈNE");
        // The text spells ü as u plus a combining diaeresis, two code units. This does not match
        // the single U, so the name is kept.
        QTest::newRow("decomposed letters in text")
            << QStringLiteral("Name: Mu\u0308ller") << QStringLiteral("MULLER") << QStringLiteral("MULLER");
        // Spaces in the text may be missing from the name, and the result takes them over: ten
        // letters become a twelve-character spelling.
        QTest::newRow("spaces in text") << QStringLiteral("Mr Van Der Berg") << QStringLiteral("VANDERBERG")
                                        << QStringLiteral("Van Der Berg");
        // Bridging is limited to a single space between letters; the double space behind "Van"
        // breaks the match.
        QTest::newRow("one space skipped only")
            << QStringLiteral("Van  Der Berg") << QStringLiteral("VANDERBERG") << QStringLiteral("VANDERBERG");
        // The title belongs to the name but not to the text. It is dropped and the remaining
        // "JOHN" is matched alone.
        QTest::newRow("honorific missing in text")
            << QStringLiteral("Smith/John, seat 12A") << QStringLiteral("JOHN MR") << QStringLiteral("John");
        // The match ends where the text ends, so this also covers running out of text while the
        // title is still unmatched.
        QTest::newRow("honorific at end of text")
            << QStringLiteral("Passenger: Smith") << QStringLiteral("SMITH MRS") << QStringLiteral("Smith");
        // Here the text holds the title as well, and it must still not end up in the result.
        QTest::newRow("honorific removed") << QStringLiteral("JÜRGEN MR / MULLER") << QStringLiteral("JURGEN MR")
                                           << QStringLiteral("JÜRGEN");
        // A title in lower case is treated as part of the name, in line with testIsHonorific(),
        // where "mr" is not an honorific.
        QTest::newRow("lower-case honorific kept")
            << QStringLiteral("Jürgen mr") << QStringLiteral("JURGEN MR") << QStringLiteral("Jürgen mr");
        // The letters match, but another letter follows, so this is part of a longer word. The
        // next row covers the same rule in front of the match.
        QTest::newRow("not a word") << QStringLiteral("Müllerstraße 5") << QStringLiteral("MULLER") << QStringLiteral("MULLER");
        QTest::newRow("not a word behind a letter")
            << QStringLiteral("Kleinmüller") << QStringLiteral("MULLER") << QStringLiteral("MULLER");
        QTest::newRow("punctuation is a boundary")
            << QStringLiteral("Hans-Müller") << QStringLiteral("MULLER") << QStringLiteral("Müller");
        // The first match is in capitals and improves nothing. The search has to go on to the
        // later occurrence in mixed case.
        QTest::newRow("later better spelling")
            << QStringLiteral("MULLER/HANS ... Hans Müller") << QStringLiteral("MULLER") << QStringLiteral("Müller");
        // The text must not make a name worse: a spelling that already has case and umlaut wins
        // over plain capitals.
        QTest::newRow("worse spelling in text")
            << QStringLiteral("MULLER") << QStringLiteral("Müller") << QStringLiteral("Müller");
        QTest::newRow("not in text") << QStringLiteral("Jane Doe") << QStringLiteral("SMITH") << QStringLiteral("SMITH");
        // One letter is too weak as evidence, even though "J" stands in the text as a word of its
        // own.
        QTest::newRow("single character") << QStringLiteral("a J b") << QStringLiteral("j") << QStringLiteral("j");
        QTest::newRow("empty name") << QStringLiteral("Smith") << QString() << QString();
        QTest::newRow("empty text") << QString() << QStringLiteral("SMITH") << QStringLiteral("SMITH");
        // Both sides have 128 characters, the longest name still looked up. The next row has 129
        // and expects the name back unchanged, although the text would match it.
        QTest::newRow("longest name") << (QLatin1Char('A') + QString(127, QLatin1Char('a'))) << QString(128, QLatin1Char('A'))
                                      << (QLatin1Char('A') + QString(127, QLatin1Char('a')));
        QTest::newRow("longer than a name") << (QLatin1Char('A') + QString(128, QLatin1Char('a')))
                                            << QString(129, QLatin1Char('A')) << QString(129, QLatin1Char('A'));
    }
    void testBestSpelling()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(PersonNameRefiner::bestSpelling(text, name), expected);
    }

    // Surrounding spaces are ignored, but case matters, and an empty string is no honorific.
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

    void testRefine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Person>("input");
        QTest::addColumn<Person>("expected");
        // 8 letters here and 11 in the family name add up to the 19 at which a given name counts
        // as possibly cut off.
        const QString maximilian = QStringLiteral("MAXIMILI"); // cut off to 19 characters with SCHWARZKOPF
        const QString schwarzkopf = QStringLiteral("SCHWARZKOPF");

        QTest::newRow("family and given name")
            << QStringLiteral("Passenger: Jürgen Müller") << person(QStringLiteral("MULLER"), QStringLiteral("JURGEN"))
            << person(QStringLiteral("Müller"), QStringLiteral("Jürgen"));
        QTest::newRow("umlauts written as two letters")
            << QStringLiteral("Passenger: Jürgen Müller") << person(QStringLiteral("MUELLER"), QStringLiteral("JUERGEN"))
            << person(QStringLiteral("MUELLER"), QStringLiteral("JUERGEN"));
        // With no family or given name set, the full name is refined. The title in front of it in
        // the text is not added.
        QTest::newRow("full name only") << QStringLiteral("Mr John Smith, seat 3C")
                                        << person({}, {}, QStringLiteral("JOHN SMITH"))
                                        << person({}, {}, QStringLiteral("John Smith"));
        // The spaces around the input names disappear along with the capitals.
        QTest::newRow("names trimmed") << QStringLiteral("John Smith")
                                       << person(QStringLiteral(" SMITH "), QStringLiteral("JOHN "))
                                       << person(QStringLiteral("Smith"), QStringLiteral("John"));
        // Once a family name is set, the full name is left alone, even though the text has a
        // better spelling of it.
        QTest::newRow("full name kept beside parts")
            << QStringLiteral("John Smith") << person(QStringLiteral("SMITH"), {}, QStringLiteral("JOHN SMITH"))
            << person(QStringLiteral("Smith"), {}, QStringLiteral("JOHN SMITH"));

        // The text continues "MAXIMILI" with two more letters directly in front of the family
        // name, so the given name is completed from there.
        QTest::newRow("cut-off given name before family name")
            << QStringLiteral("Traveller: Maximilian Schwarzkopf") << person(schwarzkopf, maximilian)
            << person(QStringLiteral("Schwarzkopf"), QStringLiteral("Maximilian"));
        // Completion works without any gain in case: the family name stays as it is and the given
        // name only grows by its missing letters.
        QTest::newRow("cut-off given name after slash")
            << QStringLiteral("SCHWARZKOPF / MAXIMILIAN") << person(schwarzkopf, maximilian)
            << person(schwarzkopf, QStringLiteral("MAXIMILIAN"));
        // The completed name ends at the line break, so "Seat" from the next line is not drawn in.
        QTest::newRow("cut-off given name after comma")
            << QStringLiteral("Schwarzkopf, Maximilian\nSeat 2A") << person(schwarzkopf, maximilian)
            << person(QStringLiteral("Schwarzkopf"), QStringLiteral("Maximilian"));
        // 10 + 8 letters make 18, one short of the limit. The given name is therefore taken as
        // complete and stays unmatched, while the family name is still refined.
        QTest::newRow("not cut off at 18 characters")
            << QStringLiteral("Maximilian Schwarzkop") << person(QStringLiteral("SCHWARZKOP"), maximilian)
            << person(QStringLiteral("Schwarzkop"), maximilian);
        // 17 + 2 letters reach 19, so it is the shortness of the given name that prevents "MA"
        // from growing into "Maria".
        QTest::newRow("two-letter given name not completed")
            << QStringLiteral("Maria Schwarzenbergerin") << person(QStringLiteral("SCHWARZENBERGERIN"), QStringLiteral("MA"))
            << person(QStringLiteral("Schwarzenbergerin"), QStringLiteral("MA"));
        // Again 8 + 11 = 19, but "Josefine" occurs as a whole word. A name that was found is not
        // extended to the longer "Josefinea".
        QTest::newRow("found given name not completed")
            << QStringLiteral("Josefine Schwarzkopf or Josefinea Schwarzkopf") << person(schwarzkopf, QStringLiteral("JOSEFINE"))
            << person(QStringLiteral("Schwarzkopf"), QStringLiteral("Josefine"));
    }
    void testRefine()
    {
        QFETCH(QString, text);
        QFETCH(Person, input);
        QFETCH(Person, expected);
        const auto refined = PersonNameRefiner::refine(text, input);
        // Comparing the fields one by one makes a failure show which name differs.
        QCOMPARE(refined.name(), expected.name());
        QCOMPARE(refined.familyName(), expected.familyName());
        QCOMPARE(refined.givenName(), expected.givenName());
    }

    // Persons sit at different depths here: directly in the reservation, inside its ticket and
    // inside the membership. Each has to be refined, while the other properties come through
    // unchanged.
    void testRefineRecursive()
    {
        // Two travellers share the family name, so the given names show that each person is
        // refined separately.
        const QString text = QStringLiteral("Jürgen Müller, Frequent flyer: Anna Müller");
        const Person traveller = person(QStringLiteral("MULLER"), QStringLiteral("JURGEN"));

        Ticket ticket;
        ticket.setUnderName(traveller);
        ProgramMembership membership;
        membership.setMember(person(QStringLiteral("MULLER"), QStringLiteral("ANNA")));
        Flight flight;
        flight.setFlightNumber(QStringLiteral("123"));
        FlightReservation reservation;
        reservation.setUnderName(traveller);
        reservation.setReservedTicket(ticket);
        reservation.setProgramMembershipUsed(membership);
        reservation.setReservationFor(flight);
        reservation.setReservationStatus(Reservation::ReservationConfirmed);
        // A plain string that would match the text if it were treated as a name; it must stay in
        // capitals because it does not belong to a Person.
        reservation.setAirplaneSeat(QStringLiteral("MULLER"));

        const auto refinedValue = PersonNameRefiner::refineRecursive(reservation, text);
        QVERIFY(JsonLd::isA<FlightReservation>(refinedValue));
        const auto refined = refinedValue.value<FlightReservation>();
        const auto underName = refined.underName().value<Person>();
        QCOMPARE(underName.familyName(), QStringLiteral("Müller"));
        QCOMPARE(underName.givenName(), QStringLiteral("Jürgen"));
        QCOMPARE(refined.reservedTicket().value<Ticket>().underName().givenName(), QStringLiteral("Jürgen"));
        QCOMPARE(refined.programMembershipUsed().member().givenName(), QStringLiteral("Anna"));
        QCOMPARE(refined.reservationFor().value<Flight>().flightNumber(), QStringLiteral("123"));
        QCOMPARE(refined.reservationStatus(), Reservation::ReservationConfirmed);
        QCOMPARE(refined.airplaneSeat(), QStringLiteral("MULLER"));

        // the input shares nothing it could see changed
        QCOMPARE(reservation.underName().value<Person>().familyName(), QStringLiteral("MULLER"));
        // The reservation and the ticket were built from the same traveller, so a change made in
        // place could show up in either of them.
        QCOMPARE(ticket.underName().familyName(), QStringLiteral("MULLER"));

        // A Person passed directly is refined as well. A bare string is returned unchanged, and a
        // null value stays null.
        QCOMPARE(PersonNameRefiner::refineRecursive(traveller, text).value<Person>().familyName(), QStringLiteral("Müller"));
        QCOMPARE(PersonNameRefiner::refineRecursive(QStringLiteral("MULLER"), text), QVariant(QStringLiteral("MULLER")));
        QVERIFY(PersonNameRefiner::refineRecursive(QVariant(), text).isNull());
    }
};

QTEST_GUILESS_MAIN(PersonNameRefinerTest)
#include "personnamerefinertest.moc"
