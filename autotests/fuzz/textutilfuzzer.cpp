// Text helpers on document text: folding and spelling comparison, HTML entities, barcode
// tokens, location-name matching and geo URIs, address formatting with its postal-code
// patterns, and the string rules of the JSON-LD import.
// Fields (separated by U+001F): text, other text, country.
#include "fuzzinput_p.h"

#include "datatypes/place.h"
#include "datatypes/postaladdress.h"
#include "datatypes/token.h"
#include "jsonld/jsonldpreprocessor_p.h"
#include "platform/contacts/address.h"
#include "platform/contacts/addressformat.h"
#include "util/locationutil.h"
#include "util/textutil_p.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

#include <cstdlib>

using namespace Trivaro;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    return 0;
}

// lhs is the whole text with any separators still in it, rhs only the second field, so these
// helpers meet U+001F as well.
static void fuzzTextUtil(const QString &lhs, const QString &rhs)
{
    (void)TextUtil::foldForComparison(lhs);
    (void)TextUtil::expandUmlauts(lhs);
    (void)TextUtil::hasMixedCase(lhs);
    (void)TextUtil::maxUpperCaseRun(lhs);
    (void)TextUtil::commonPrefixRatio(lhs, rhs);
    (void)TextUtil::preferredSpelling(lhs, rhs);
    (void)TextUtil::resolveEntitiesAndSimplify(lhs);
    (void)TextUtil::hasPrefixAfterWhitespace(lhs.toUtf8(), "BEGIN:VCALENDAR");
    (void)Token::tokenType(lhs);
    (void)Token::tokenData(lhs);
}

// Builds one place from the three fields and checks that its geo URI gives back the formatted
// address. The other calls only have to return; their results are dropped.
static void fuzzLocation(const QString &lhs, const QString &rhs, const QString &country)
{
    for (const auto accuracy : { LocationUtil::SamePlace, LocationUtil::SameCity, LocationUtil::Nearby }) {
        (void)LocationUtil::locationNamesMatch(lhs, rhs, accuracy);
    }
    PostalAddress address;
    address.setStreetAddress(lhs);
    address.setAddressLocality(rhs);
    // The second field is both locality and postal code, so one mutation changes two parts of the
    // address.
    address.setPostalCode(rhs);
    address.setAddressCountry(country);
    Place place;
    place.setName(lhs);
    place.setAddress(address);
    // Whatever the address holds must survive the encoding of the query.
    const QString query = QUrlQuery(LocationUtil::geoUri(QVariant::fromValue(place))).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
    // The expected value is the same address put through the formatter, without the name of the
    // place. If the street were "A&B" and the & stayed unencoded, the query item would end at "A"
    // and the two strings would differ.
    const QString formatted = LocationUtil::toContactAddress(address).formatted(Contacts::AddressFormatStyle::GeoUriQuery);
    // Text with a lone surrogate is left out: it has no valid UTF-8 form, so percent-encoding
    // cannot carry it back unchanged. abort() turns a mismatch into a crash, which stops the run
    // on the input that caused it.
    if (formatted.isValidUtf16() && query != formatted) {
        std::abort();
    }
    // This place has a name but no address, so the comparison also covers two places that are not
    // equally complete.
    Place other;
    other.setName(rhs);
    (void)LocationUtil::isSameLocation(QVariant::fromValue(place), QVariant::fromValue(other), LocationUtil::SameCity);

    const auto contact = LocationUtil::toContactAddress(address);
    // Unlike the query comparison above, these calls pass the two texts as extra arguments, once
    // for each of the three styles.
    for (const auto style : { Contacts::AddressFormatStyle::MultiLinePostal, Contacts::AddressFormatStyle::SingleLine,
             Contacts::AddressFormatStyle::GeoUriQuery }) {
        (void)contact.formatted(style, lhs, rhs);
    }
    // Postal codes are searched in locality texts with these patterns.
    const QString pattern = Contacts::AddressFormatRepository::formatForCountry(country).postalCodeRegularExpression();
    // An empty pattern matches at the start of whatever text it is given, so running it would
    // exercise nothing.
    if (!pattern.isEmpty()) {
        (void)QRegularExpression(pattern).match(rhs);
    }
}

static void fuzzJsonLdStrings(const QString &lhs, const QString &rhs)
{
    const QJsonObject address { { QStringLiteral("@type"), QStringLiteral("PostalAddress") }, { QStringLiteral("addressCountry"), rhs } };
    const QJsonObject restaurant { { QStringLiteral("@type"), QStringLiteral("FoodEstablishment") },
        { QStringLiteral("acceptsReservations"), lhs }, { QStringLiteral("address"), address } };
    const QJsonObject flight { { QStringLiteral("@type"), QStringLiteral("Flight") }, { QStringLiteral("departureTime"), lhs } };
    // The type is a list with the input ahead of the known type, and reservationFor holds two
    // objects of different types, one with an address nested inside, so normalize() has to work
    // through arrays as well as objects.
    const QJsonObject reservation { { QStringLiteral("@type"), QJsonArray { lhs, QStringLiteral("FlightReservation") } },
        { QStringLiteral("reservationStatus"), lhs }, { QStringLiteral("ticketToken"), rhs }, { QStringLiteral("url"), rhs },
        { QStringLiteral("reservationFor"), QJsonArray { flight, restaurant } } };
    (void)JsonLdPreprocessor::normalize(reservation);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const auto &text : FuzzInput::texts(data, size)) {
        const QStringList f = FuzzInput::fields(text, 3);
        fuzzTextUtil(text, f.at(1));
        fuzzLocation(f.at(0), f.at(1), f.at(2));
        fuzzJsonLdStrings(f.at(0), f.at(1));
    }
    return 0;
}
