// Knowledge-base lookups from document text: airport names and their words, codes of every
// station scheme, countries and subdivisions by code and name.
// Fields (separated by U+001F): name or code, country, subdivision. A station identifier such
// as "uic:8000105" is looked up under every scheme with the code behind the colon.
#include "fuzzinput_p.h"

#include "knowledgedb/airportdb.h"
#include "knowledgedb/airportnamesearch.h"
#include "knowledgedb/countrydb.h"
#include "knowledgedb/stationdb.h"
#include "knowledgedb/timezonedb.h"
#include "knowledgedb/wordtokenizer.h"
#include "platform/localedata/country_p.h"
#include "platform/localedata/countryname_p.h"
#include "platform/localedata/subdivision_p.h"

#include <QTimeZone>

#include <algorithm>
#include <cstdlib>

using namespace Trivaro;
using namespace Trivaro::KnowledgeDb;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    return 0;
}

static void lookUpStation(const QString &code)
{
    (void)stationForIbnr(IBNR(code));
    (void)stationForUic(UICStation(code));
    (void)stationForSncfStationId(SncfStationId(code));
    (void)stationForIndianRailwaysStationCode(code);
    (void)stationForVRStationCode(VRStationCode(code));
    (void)stationForBenerailId(BenerailStationId(code));
    (void)stationForIataCode(IataCode(code));
    (void)stationForAmtrakStationCode(AmtrakStationCode(code));
    (void)stationForViaRailStationCode(ViaRailStationCode(code));
    (void)stationForUkRailwayStationCode(UkRailwayStationCode(code));
    // A code that parses reads back as written.
    const auto roundTrips = [&code](auto id) { return !id.isValid() || id.toString() == code; };
    if (!roundTrips(FiveAlphaId(code)) || !roundTrips(VRStationCode(code)) || !roundTrips(IataCode(code))
        || !roundTrips(ViaRailStationCode(code))) {
        std::abort();
    }
}

static void fuzzText(const QString &input)
{
    const QStringList f = FuzzInput::fields(input, 3);
    const QString &name = f.at(0);

    (void)collectWords(WordTokenizer(name));
    (void)normalizeNameFragment(name);
    (void)iataCodeForUniqueFragment(name);
    (void)iataCodesFromNameFragments(f);
    const auto codes = iataCodesFromName(name);
    if (!std::is_sorted(codes.begin(), codes.end()) || std::adjacent_find(codes.begin(), codes.end()) != codes.end()) {
        std::abort();
    }

    lookUpStation(name);
    lookUpStation(name.mid(name.indexOf(QLatin1Char(':')) + 1));
    const IataCode airport(name);
    (void)coordinateForAirport(airport);
    (void)countryForAirport(airport);

    (void)countryForId(CountryId(name));
    (void)LocaleData::normalizedCountryName(name);
    (void)LocaleData::Country::fromAlpha2(name).timeZoneIds();
    (void)LocaleData::Country::fromAlpha3(name).timeZoneIds();
    (void)LocaleData::Country::fromName(name).alpha2();
    (void)LocaleData::Subdivision::fromCode(name).timeZoneIds();
    (void)timezoneForLocation(50.1f, 8.6f, f.at(1), f.at(2));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const auto &text : FuzzInput::texts(data, size)) {
        fuzzText(text);
    }
    return 0;
}
