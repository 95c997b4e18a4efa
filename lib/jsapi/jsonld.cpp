/*
 * Builds JSON-LD skeletons for scripts, converts between script objects, JSON and value objects,
 * and parses dates written in many forms. Date text goes from toDateTime, which picks pairs of
 * format and locale, to parseDateTime, which retries with rewritten month names, and on to
 * completeYear, which settles the year. That last step reads the context date, the one piece of
 * state that changes between calls, so setContextDate has to come before toDateTime for dates
 * without a year. The train and bus conversions are driven by the tables at the top.
 */
#include "jsonld_p.h"

#include "jsonld/jsonlddocument.h"
#include "jsonld/jsonldfilterengine_p.h"

#include <QDebug>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QUrl>

using namespace Trivaro;

namespace {

constexpr JsonLdFilterEngine::TypeMapping trainToBusTypes[] = {
    { "TrainReservation", "BusReservation" },
    { "TrainStation", "BusStation" },
    { "TrainTrip", "BusTrip" },
};
// The first column names the type after the type mapping, BusTrip and not TrainTrip, while the
// second still holds the train property name.
constexpr JsonLdFilterEngine::PropertyMapping trainToBusProperties[] = {
    { "BusTrip", "arrivalStation", "arrivalBusStop" },
    { "BusTrip", "departureStation", "departureBusStop" },
    { "BusTrip", "trainName", "busName" },
    { "BusTrip", "trainNumber", "busNumber" },
};
// Not the exact reverse of the train-to-bus table: BusStop and BusStation both become
// TrainStation, so a BusStop converted to train and back ends up as a BusStation.
constexpr JsonLdFilterEngine::TypeMapping busToTrainTypes[] = {
    { "BusReservation", "TrainReservation" },
    { "BusStation", "TrainStation" },
    { "BusStop", "TrainStation" },
    { "BusTrip", "TrainTrip" },
};
constexpr JsonLdFilterEngine::PropertyMapping busToTrainProperties[] = {
    { "TrainTrip", "arrivalBusStop", "arrivalStation" },
    { "TrainTrip", "departureBusStop", "departureStation" },
    { "TrainTrip", "busCompany", "provider" },
    { "TrainTrip", "busName", "trainName" },
    { "TrainTrip", "busNumber", "trainNumber" },
};
// A row added out of order stops the build. Types must be strictly ascending, which allows one row
// per type; property tables may repeat a type, as they do for each property of a trip.
static_assert(Internal::isSortedByFirstColumn(trainToBusTypes, Internal::Order::StrictlyAscending));
static_assert(Internal::isSortedByFirstColumn(trainToBusProperties, Internal::Order::Ascending));
static_assert(Internal::isSortedByFirstColumn(busToTrainTypes, Internal::Order::StrictlyAscending));
static_assert(Internal::isSortedByFirstColumn(busToTrainProperties, Internal::Order::Ascending));

QJsonObject toJsonObject(const QJSValue &value)
{
    // Anything that is not an object becomes an empty JSON object here, so callers need no check
    // of their own.
    return QJsonValue::fromVariant(value.toVariant()).toObject();
}

bool isTwentiethCentury(const QDate &date)
{
    return date.year() >= 1900 && date.year() <= 1999;
}

// Month names written with another abbreviation than the locale's ("Dez" for "Dez.", "sept"
// for "sept."): each three-letter stem becomes the locale's abbreviation.
QString expandMonthAbbreviations(QString text, const QLocale &locale)
{
    for (int month = 1; month <= 12; ++month) {
        const QString shortName = locale.monthName(month, QLocale::ShortFormat);
        // Every occurrence is replaced, whatever its case: with the short name "Dez.", "12 dez
        // 2023" becomes "12 Dez. 2023".
        text.replace(shortName.left(3), shortName, Qt::CaseInsensitive);
    }
    return text;
}

// Month names written in full, possibly inflected ("décembre", "декабря"): the first run of at
// least three letters that follows a long month name becomes the locale's abbreviation.
QString abbreviateLongMonthName(QString text, const QLocale &locale)
{
    for (int month = 1; month <= 12; ++month) {
        const QString longName = locale.monthName(month, QLocale::LongFormat);
        // Taking the first letter below needs a name that is not empty.
        if (longName.isEmpty()) {
            continue;
        }
        const int begin = text.indexOf(longName.at(0));
        if (begin < 0) {
            continue;
        }
        int end = begin;
        // The end moves on only when a letter fits, so a letter of the name that the text lacks is
        // passed over instead of ending the run. In French, "12 décembre" gives "mars" a run of
        // one, from the "m" in the middle, and "décembre" a run of all eight letters.
        for (const QChar c : longName) {
            if (end >= text.size()) {
                break;
            }
            if (text.at(end).toCaseFolded() == c.toCaseFolded()) {
                ++end;
            }
        }
        // Shorter runs are chance hits on an initial letter. After the first replacement the
        // search ends, so one month at most is rewritten.
        if (end - begin >= 3) {
            text.replace(begin, end - begin, locale.monthName(month, QLocale::ShortFormat));
            break;
        }
    }
    return text;
}

}

JsApi::JsonLd::JsonLd(QJSEngine *engine)
    : QObject(engine)
    , m_engine(engine)
{ }

JsApi::JsonLd::~JsonLd() = default;

QDateTime JsApi::JsonLd::contextDate() const
{
    return m_contextDate;
}

void JsApi::JsonLd::setContextDate(const QDateTime &contextDate)
{
    m_contextDate = contextDate;
}

QJSValue JsApi::JsonLd::newObject(const QString &typeName) const
{
    auto obj = m_engine->newObject();
    obj.setProperty(QStringLiteral("@type"), typeName);
    return obj;
}

// A place with its address and coordinates already in place, so a script can set their properties
// without creating the objects first. The reservation builders use it wherever a location is
// needed.
QJSValue JsApi::JsonLd::newPlace(const QString &typeName) const
{
    auto place = newObject(typeName);
    place.setProperty(QStringLiteral("address"), newObject(QStringLiteral("PostalAddress")));
    place.setProperty(QStringLiteral("geo"), newObject(QStringLiteral("GeoCoordinates")));
    return place;
}

QJSValue JsApi::JsonLd::newFlightReservation() const
{
    auto flight = newObject(QStringLiteral("Flight"));
    flight.setProperty(QStringLiteral("departureAirport"), newObject(QStringLiteral("Airport")));
    flight.setProperty(QStringLiteral("arrivalAirport"), newObject(QStringLiteral("Airport")));
    flight.setProperty(QStringLiteral("airline"), newObject(QStringLiteral("Airline")));

    auto res = newObject(QStringLiteral("FlightReservation"));
    res.setProperty(QStringLiteral("reservationFor"), flight);
    res.setProperty(QStringLiteral("underName"), newObject(QStringLiteral("Person")));
    res.setProperty(QStringLiteral("reservedTicket"), newObject(QStringLiteral("Ticket")));
    return res;
}

QJSValue JsApi::JsonLd::newTrainReservation() const
{
    auto trip = newObject(QStringLiteral("TrainTrip"));
    trip.setProperty(QStringLiteral("departureStation"), newPlace(QStringLiteral("TrainStation")));
    trip.setProperty(QStringLiteral("arrivalStation"), newPlace(QStringLiteral("TrainStation")));
    trip.setProperty(QStringLiteral("provider"), newObject(QStringLiteral("Organization")));

    auto ticket = newObject(QStringLiteral("Ticket"));
    ticket.setProperty(QStringLiteral("ticketedSeat"), newObject(QStringLiteral("Seat")));

    auto res = newObject(QStringLiteral("TrainReservation"));
    res.setProperty(QStringLiteral("reservationFor"), trip);
    res.setProperty(QStringLiteral("underName"), newObject(QStringLiteral("Person")));
    res.setProperty(QStringLiteral("reservedTicket"), ticket);
    res.setProperty(QStringLiteral("programMembershipUsed"), newObject(QStringLiteral("ProgramMembership")));
    return res;
}

// The stops sit under the BusTrip property names that trainToBusReservation also produces,
// departureBusStop and arrivalBusStop, so both sources of bus reservations look alike to a script.
QJSValue JsApi::JsonLd::newBusReservation() const
{
    auto trip = newObject(QStringLiteral("BusTrip"));
    trip.setProperty(QStringLiteral("departureBusStop"), newPlace(QStringLiteral("BusStation")));
    trip.setProperty(QStringLiteral("arrivalBusStop"), newPlace(QStringLiteral("BusStation")));

    auto ticket = newObject(QStringLiteral("Ticket"));
    ticket.setProperty(QStringLiteral("ticketedSeat"), newObject(QStringLiteral("Seat")));

    auto res = newObject(QStringLiteral("BusReservation"));
    res.setProperty(QStringLiteral("reservationFor"), trip);
    res.setProperty(QStringLiteral("underName"), newObject(QStringLiteral("Person")));
    res.setProperty(QStringLiteral("reservedTicket"), ticket);
    return res;
}

QJSValue JsApi::JsonLd::newLodgingReservation() const
{
    auto res = newObject(QStringLiteral("LodgingReservation"));
    res.setProperty(QStringLiteral("reservationFor"), newPlace(QStringLiteral("LodgingBusiness")));
    res.setProperty(QStringLiteral("underName"), newObject(QStringLiteral("Person")));
    return res;
}

QJSValue JsApi::JsonLd::newEventReservation() const
{
    auto event = newObject(QStringLiteral("Event"));
    event.setProperty(QStringLiteral("location"), newPlace(QStringLiteral("Place")));

    auto ticket = newObject(QStringLiteral("Ticket"));
    ticket.setProperty(QStringLiteral("ticketedSeat"), newObject(QStringLiteral("Seat")));

    auto res = newObject(QStringLiteral("EventReservation"));
    res.setProperty(QStringLiteral("reservationFor"), event);
    res.setProperty(QStringLiteral("reservedTicket"), ticket);
    res.setProperty(QStringLiteral("underName"), newObject(QStringLiteral("Person")));
    return res;
}

QJSValue JsApi::JsonLd::newFoodEstablishmentReservation() const
{
    auto res = newObject(QStringLiteral("FoodEstablishmentReservation"));
    res.setProperty(QStringLiteral("reservationFor"), newPlace(QStringLiteral("FoodEstablishment")));
    res.setProperty(QStringLiteral("underName"), newObject(QStringLiteral("Person")));
    return res;
}

QJSValue JsApi::JsonLd::newRentalCarReservation() const
{
    auto car = newObject(QStringLiteral("RentalCar"));
    car.setProperty(QStringLiteral("rentalCompany"), newObject(QStringLiteral("Organization")));

    auto res = newObject(QStringLiteral("RentalCarReservation"));
    res.setProperty(QStringLiteral("reservationFor"), car);
    res.setProperty(QStringLiteral("pickupLocation"), newPlace(QStringLiteral("Place")));
    res.setProperty(QStringLiteral("dropoffLocation"), newPlace(QStringLiteral("Place")));
    res.setProperty(QStringLiteral("underName"), newObject(QStringLiteral("Person")));
    return res;
}

QJSValue JsApi::JsonLd::newBoatReservation() const
{
    auto trip = newObject(QStringLiteral("BoatTrip"));
    trip.setProperty(QStringLiteral("departureBoatTerminal"), newPlace(QStringLiteral("BoatTerminal")));
    trip.setProperty(QStringLiteral("arrivalBoatTerminal"), newPlace(QStringLiteral("BoatTerminal")));

    auto res = newObject(QStringLiteral("BoatReservation"));
    res.setProperty(QStringLiteral("reservationFor"), trip);
    res.setProperty(QStringLiteral("underName"), newObject(QStringLiteral("Person")));
    res.setProperty(QStringLiteral("reservedTicket"), newObject(QStringLiteral("Ticket")));
    return res;
}

// Works on a JSON copy, so the script's own object stays as it was. Both tables have to be set
// before filterRecursive runs; a TrainTrip with trainNumber "7" then comes out as a BusTrip with
// busNumber "7".
QJSValue JsApi::JsonLd::trainToBusReservation(const QJSValue &trainRes) const
{
    auto obj = toJsonObject(trainRes);
    JsonLdFilterEngine filterEngine;
    filterEngine.setTypeMappings(trainToBusTypes);
    filterEngine.setPropertyMappings(trainToBusProperties);
    filterEngine.filterRecursive(obj);
    return m_engine->toScriptValue(obj);
}

QJSValue JsApi::JsonLd::busToTrainReservation(const QJSValue &busRes) const
{
    auto obj = toJsonObject(busRes);
    JsonLdFilterEngine filterEngine;
    filterEngine.setTypeMappings(busToTrainTypes);
    filterEngine.setPropertyMappings(busToTrainProperties);
    filterEngine.filterRecursive(obj);
    return m_engine->toScriptValue(obj);
}

QDateTime JsApi::JsonLd::toDateTime(const QString &dtStr, const QJSValue &format, const QJSValue &localeName) const
{
    // The plain case of one format and one locale. Arguments that are neither strings nor arrays
    // match no branch and end in the invalid date-time at the bottom.
    if (format.isString() && localeName.isString()) {
        return parseDateTime(dtStr, format.toString(), QLocale(localeName.toString()));
    }
    if (format.isArray()) {
        const int count = format.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < count; ++i) {
            // The recursive call handles a locale given as a string or as an array. Formats are
            // therefore the outer loop: with two of each, the first format is tried with both
            // locales before the second format is tried at all, so the more specific format
            // belongs first.
            const auto dateTime = toDateTime(dtStr, format.property(i), localeName);
            if (dateTime.isValid()) {
                return dateTime;
            }
        }
    } else if (format.isString() && localeName.isArray()) {
        const int count = localeName.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < count; ++i) {
            const auto dateTime = parseDateTime(dtStr, format.toString(), QLocale(localeName.property(i).toString()));
            if (dateTime.isValid()) {
                return dateTime;
            }
        }
    }
    return {};
}

// Tries the text as written, then with abbreviations adjusted, then with a long month name
// shortened. Each retry starts from the original text, not from the previous rewrite, and is made
// only for formats with a textual month, since "MMM" is also found in "MMMM".
QDateTime JsApi::JsonLd::parseDateTime(const QString &text, const QString &format, const QLocale &locale) const
{
    auto dateTime = locale.toDateTime(text, format);
    if (!dateTime.isValid() && format.contains(QLatin1String("MMM"))) {
        dateTime = locale.toDateTime(expandMonthAbbreviations(text, locale), format);
        if (!dateTime.isValid()) {
            dateTime = locale.toDateTime(abbreviateLongMonthName(text, locale), format);
        }
    }
    return dateTime.isValid() ? completeYear(dateTime, format) : dateTime;
}

// The parser takes a missing year for 1900, and a two-digit one for 19xx.
QDateTime JsApi::JsonLd::completeYear(QDateTime dateTime, const QString &format) const
{
    // "yy" is also found in "yyyy", so this covers both year forms. The test for "M" is
    // case-sensitive: "hh:mm" has minutes but no month and counts as a time without a date.
    const bool hasYear = format.contains(QLatin1String("yy"));
    const bool hasDate = format.contains(QLatin1Char('M')) || format.contains(QLatin1Char('d'));
    if (hasYear || !hasDate) {
        // Only a two-digit year is moved: "24", parsed as 1924, becomes 2024, while 1924 written
        // out under "yyyy" stays.
        if (hasYear && !format.contains(QLatin1String("yyyy")) && isTwentiethCentury(dateTime.date())) {
            dateTime = dateTime.addYears(100);
        }
        if (!hasYear) {
            // A time alone gets a fixed day, independent of the context date, in place of the
            // parser's 1900.
            dateTime.setDate(QDate(1970, 1, 1));
        }
        return dateTime;
    }

    if (m_contextDate.isValid()) {
        dateTime.setDate(QDate(m_contextDate.date().year(), dateTime.date().month(), dateTime.date().day()));
        // The day of tolerance keeps a date just before the context date in the same year. With a
        // context of 20 December 2023, 10:00, "19 Dec 12:00" stays in 2023, but "5 Jan" would lie
        // more than a day back and becomes 5 January 2024.
        if (dateTime < m_contextDate.addDays(-1)) {
            dateTime = dateTime.addYears(1);
        }
        return dateTime;
    }
    // Without a context date the year is only a placeholder: "5 Jan" goes from 1900 to 2000.
    if (isTwentiethCentury(dateTime.date())) {
        dateTime = dateTime.addYears(100);
    }
    return dateTime;
}

QJSValue JsApi::JsonLd::toJson(const QVariant &v) const
{
    // Lists take the overload that puts "@context" on each object; a single value goes through
    // toJsonValue, which suits nesting it in another object.
    if (v.canConvert<QVector<QVariant>>()) {
        return m_engine->toScriptValue(JsonLdDocument::toJson(v.value<QVector<QVariant>>()));
    }
    return m_engine->toScriptValue(JsonLdDocument::toJsonValue(v));
}

QJSValue JsApi::JsonLd::clone(const QJSValue &v) const
{
    // The way through QVariant turns script objects into maps and lists, so the result is a new
    // object and changing it leaves the original alone.
    return m_engine->toScriptValue(v.toVariant());
}

QJSValue JsApi::JsonLd::toGeoCoordinates(const QString &mapUrl) const
{
    const QUrl url(mapUrl);
    if (!url.host().contains(QLatin1String("google"))) {
        return QJSValue();
    }
    // Both numbers need a decimal point, and a "/" or "=" must come right before the pair:
    // "/48.1,11.5" gives latitude 48.1 and longitude 11.5, while "q=48,11" and "@48.1,11.5" do not
    // match. The path is searched first and the query only if the path has no pair.
    static const QRegularExpression coordinates(QStringLiteral("[/=](-?\\d+\\.\\d+),(-?\\d+\\.\\d+)"));
    auto match = coordinates.match(url.path());
    if (!match.hasMatch()) {
        match = coordinates.match(url.query());
    }
    if (!match.hasMatch()) {
        return QJSValue();
    }
    auto geo = newObject(QStringLiteral("GeoCoordinates"));
    geo.setProperty(QStringLiteral("latitude"), match.captured(1).toDouble());
    geo.setProperty(QStringLiteral("longitude"), match.captured(2).toDouble());
    return geo;
}

// Reads the property through the meta-object because a script reading it directly would get a
// JavaScript Date, which has no time zone of its own. The QDateTime reaches toJson unchanged
// instead.
QJSValue JsApi::JsonLd::readQDateTime(const QVariant &obj, const QString &propName) const
{
    const auto flags = QMetaType::typeFlags(obj.userType());
    // Enumerations have a meta-object too, but no properties.
    const auto metaObject = (flags & (QMetaType::IsGadget | QMetaType::PointerToQObject)) ? QMetaType::metaObjectForType(obj.userType()) : nullptr;
    if (!metaObject) {
        return QJSValue();
    }
    const int index = metaObject->indexOfProperty(propName.toUtf8().constData());
    if (index < 0) {
        qWarning() << "Unknown property name:" << metaObject->className() << propName;
        return QJSValue();
    }
    const auto property = metaObject->property(index);
    // A QObject is reached through its pointer, which may be null, whereas a gadget's data lies in
    // the variant itself and needs the other read call.
    if (flags & QMetaType::PointerToQObject) {
        const auto object = obj.value<QObject *>();
        return object ? toJson(property.read(object)) : QJSValue();
    }
    return toJson(property.readOnGadget(obj.constData()));
}

QJSValue JsApi::JsonLd::apply(const QJSValue &lhs, const QJSValue &rhs) const
{
    // Both sides become value objects first, so neither script object is modified, and properties
    // absent from rhs leave those of lhs standing.
    const auto lhsValue = JsonLdDocument::fromJsonSingular(toJsonObject(lhs));
    const auto rhsValue = JsonLdDocument::fromJsonSingular(toJsonObject(rhs));
    return toJson(JsonLdDocument::apply(lhsValue, rhsValue));
}
