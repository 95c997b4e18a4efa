// Text heuristics on document text: times and dates, terminal mentions, traveller names.
// Fields (separated by U+001F): text, family name, given name.
#include "fuzzinput_p.h"

#include "datatypes/flight.h"
#include "datatypes/person.h"
#include "datatypes/reservation.h"
#include "post/extractorutil.h"
#include "post/extractorutil_p.h"
#include "text/personnamerefiner_p.h"
#include "text/terminalnamematcher_p.h"
#include "text/timeexpressionscanner_p.h"

using namespace Trivaro;

// Called once before the first input, by the fuzzing runtime or by the replay main, which declares
// it weak and skips it when a target has none.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    return 0;
}

static void fuzzText(const QString &input)
{
    // at(0) to at(2) are read without a size check, so the list needs three entries even when the
    // input has fewer separators.
    const QStringList f = FuzzInput::fields(input, 3);
    const QString &text = f.at(0);

    TimeExpressionScanner scanner;
    // The scan takes the whole input, separators included, while the calls below work on single
    // fields.
    scanner.scan(input);
    (void)scanner.singleTime(text);

    // The anchors of the boarding-pass extractor, which tests the text behind an airport name.
    static const TerminalNameMatcher behindName(QStringLiteral("^"), QStringLiteral("(?=\\b|\\s|$)"));
    (void)behindName.match(text);
    (void)ExtractorUtil::splitTerminal(text);

    Airport airport;
    airport.setName(text);
    Flight flight;
    flight.setDepartureAirport(airport);
    // The object is renamed between the two setters: departure is set with the text, arrival with
    // the second field.
    airport.setName(f.at(1));
    flight.setArrivalAirport(airport);
    (void)ExtractorUtil::extractTerminals(flight);

    (void)PersonNameRefiner::isHonorific(f.at(1));
    (void)PersonNameRefiner::bestSpelling(text, f.at(1));
    Person person;
    person.setFamilyName(f.at(1));
    person.setGivenName(f.at(2));
    (void)PersonNameRefiner::refine(text, person);
    Person named;
    // Only the full name is set, unlike the separate family and given names above, and this person
    // reaches the refiner nested in a reservation.
    named.setName(f.at(1));
    FlightReservation reservation;
    reservation.setUnderName(QVariant::fromValue(named));
    reservation.setReservationFor(QVariant::fromValue(flight));
    (void)PersonNameRefiner::refineRecursive(QVariant::fromValue(reservation), text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const auto &text : FuzzInput::texts(data, size)) {
        fuzzText(text);
    }
    return 0;
}
