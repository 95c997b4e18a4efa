/*
 * Turns a wallet pass into a reservation by combining what its first barcode decodes to with what
 * the pass states in its fields, dates and places. nodeFromData gives the node ownership of the
 * parsed pass, while nodeFromContent only borrows one. expand has to run before addOwnResults,
 * which looks for a decoded reservation in the child that expand appends. A flight is given only
 * on top of a decoded flight, an event from the pass alone, and a train or bus trip with or
 * without a decoded counterpart. refineResults then stamps the pass's identifiers on the results,
 * and releaseContent deletes an owned pass.
 */
#include "pkpassdocumentprocessor_p.h"

#include "datatypes/event.h"
#include "datatypes/flight.h"
#include "datatypes/person.h"
#include "datatypes/place.h"
#include "datatypes/reservation.h"
#include "datatypes/ticket.h"
#include "engine/extractordocumentnodefactory.h"
#include "engine/extractorengine.h"
#include "engine/ownedptr.h"
#include "engine/processorregistrar_p.h"
#include "jsonld/jsonlddocument.h"
#include "knowledgedb/airportdb.h"
#include "knowledgedb/airportnamesearch.h"
#include "platform/pass/pass.h"
#include "text/personnamerefiner_p.h"
#include "text/timeexpressionscanner_p.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlEngine>
#include <QTimeZone>

#include <algorithm>

using namespace Trivaro;
using Trivaro::Wallet::Pass;
using Trivaro::Wallet::PassBarcode;
using Trivaro::Wallet::PassField;

static const Internal::ProcessorRegistrar<PkPassDocumentProcessor> registration(QStringLiteral("application/vnd.apple.pkpass"));

namespace {

// Reads the pass whether the node owns it or borrows it. The result is null when nodeFromData
// could not parse its input, so callers check it before use.
Pass *passOf(const ExtractorDocumentNode &node)
{
    return node.content().value<Pass *>();
}

// The day before the pass is relevant, so that dates without a year land in the right one.
void setContextDate(ExtractorDocumentNode &node, const Pass *pass)
{
    if (pass->relevantDate().isValid()) {
        node.setContextDateTime(pass->relevantDate().addDays(-1));
    }
}

// The bytes the barcode stands for: binary ticket codes (UIC 918.3, VDV) travel as Latin-1 text.
QByteArray messageData(const PassBarcode &barcode)
{
    // Latin-1 turns each character up to U+00FF back into one byte, so U+00E9 becomes E9. UTF-8
    // would make it the two bytes C3 A9 and shift everything after it in a binary ticket.
    if (barcode.messageEncoding().compare(QLatin1String("iso-8859-1"), Qt::CaseInsensitive) == 0) {
        return barcode.message().toLatin1();
    }
    return barcode.message().toUtf8();
}

// The prefix records the barcode symbology, so that the same code can be drawn again from the
// token alone: a QR message "ABC" gives "qrCode:ABC". A barcode of invalid format keeps its bare
// message.
QString ticketToken(const PassBarcode &barcode)
{
    switch (barcode.format()) {
    case PassBarcode::Format::QR:
        return QLatin1String("qrCode:") + barcode.message();
    case PassBarcode::Format::Aztec:
        return QLatin1String("aztecCode:") + barcode.message();
    case PassBarcode::Format::PDF417:
        return QLatin1String("pdf417:") + barcode.message();
    case PassBarcode::Format::Code128:
        return QLatin1String("barcode128:") + barcode.message();
    case PassBarcode::Format::Invalid:
        break;
    }
    return barcode.message();
}

// The reservation type a pass stands for; null for passes that give no reservation of their own.
QString reservationType(const Pass *pass)
{
    if (pass->type() == Pass::Type::EventTicket) {
        return QStringLiteral("EventReservation");
    }
    if (pass->type() != Pass::Type::BoardingPass) {
        return {};
    }
    switch (pass->transitType()) {
    case Pass::TransitType::Air:
        return QStringLiteral("FlightReservation");
    case Pass::TransitType::Bus:
        return QStringLiteral("BusReservation");
    case Pass::TransitType::Train:
        return QStringLiteral("TrainReservation");
    case Pass::TransitType::Boat:
    case Pass::TransitType::Generic:
        break;
    }
    return {};
}

// The one element the barcode child decoded, when there is exactly one child with exactly one.
QVariant decodedReservation(const ExtractorDocumentNode &node)
{
    const auto children = node.childNodes();
    // With no child or several, it would be unclear which result belongs to this pass, so the
    // caller gets an invalid QVariant and treats the barcode as not decoded.
    if (children.size() != 1) {
        return {};
    }
    const auto result = children.first().result().result();
    return result.size() == 1 ? result.first() : QVariant();
}

Ticket ticketOf(const QVariant &reservation)
{
    return JsonLdDocument::readProperty(reservation, "reservedTicket").value<Ticket>();
}

// What the barcode child decoded, with the pass's token where the child had none of its own: a
// binary token ("aztecbin:") must not give way to the text form the pass carries.
QVariant keepDecodedToken(const QVariant &decoded, const QVariant &fromPass)
{
    // The merge brings in the pass's ticket, token included. If the child decoded "aztecbin:..."
    // and the pass says "aztecCode:...", the first is written back afterwards; if the child had no
    // token, the merged one stays.
    QVariant merged = JsonLdDocument::apply(decoded, fromPass);
    const QString decodedToken = ticketOf(decoded).ticketToken();
    if (!decodedToken.isEmpty()) {
        Ticket ticket = ticketOf(merged);
        ticket.setTicketToken(decodedToken);
        JsonLdDocument::writeProperty(merged, "reservedTicket", QVariant::fromValue(ticket));
    }
    return merged;
}

// Compares calendar days in the UTC offset of the relevant date. With a relevant date at
// 20:00+02:00, an expiration at 23:30 UTC on that date is 01:30 the next day there, so it does not
// count as the same day.
bool sameDay(const QDateTime &relevant, const QDateTime &other)
{
    return other.toOffsetFromUtc(relevant.offsetFromUtc()).date() == relevant.date();
}

// Fills only what the event lacks, so values already present win over those of the pass.
EventReservation completeEvent(EventReservation reservation, const Pass *pass)
{
    auto event = reservation.reservationFor().value<Event>();
    if (event.name().isEmpty()) {
        event.setName(pass->description());
    }
    const QDateTime relevant = pass->relevantDate();
    const QDateTime expiration = pass->expirationDate();
    if (relevant.isValid() && !event.startDate().isValid()) {
        event.setStartDate(relevant);
        // An expiration date serves as the end of the event only when it falls later on the day
        // the pass gave as the start. One that lies days later says how long the pass is kept
        // rather than when the event ends.
        if (expiration.isValid() && sameDay(relevant, expiration) && expiration > relevant && !event.endDate().isValid()) {
            event.setEndDate(expiration);
        }
    }
    const auto locations = pass->locations();
    auto place = event.location().value<Place>();
    // Coordinates and name are taken from the same first location, and a place that already has
    // coordinates is left untouched, name included.
    if (!place.geo().isValid() && !locations.isEmpty()) {
        place.setGeo(GeoCoordinates(locations.first().latitude(), locations.first().longitude()));
        if (place.name().isEmpty()) {
            place.setName(locations.first().relevantText());
        }
        event.setLocation(QVariant::fromValue(place));
    }
    reservation.setReservationFor(QVariant::fromValue(event));
    return reservation;
}

// Matches anywhere in the key, so "departureGate" contains both "departure" and "gate". The order
// of the checks in readFields therefore decides what such a field is used for.
bool containsWord(const QString &key, const char *word)
{
    return key.contains(QLatin1String(word), Qt::CaseInsensitive);
}

// A gate is short: a letter and a number, perhaps with a space or two, never a sentence.
bool isGate(const QString &text)
{
    // "B 12" passes with four characters and one space. "Gate closes at 10" is too long, and
    // "A-12" fails the character test below because of its hyphen.
    if (text.isEmpty() || text.size() > 10 || text.count(QLatin1Char(' ')) > 2) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetter() || c.isDigit() || c == QLatin1Char(' '); });
}

// A time of day without a date: 0001-01-01 stands for "date unknown".
QDateTime timeWithoutDate(const QTime &time)
{
    return QDateTime(QDate(1, 1, 1), time, Qt::LocalTime);
}

bool namesAirport(const QString &text, const Airport &airport)
{
    // A bare three-letter code such as "FRA" identifies an airport but is no name to show, so it
    // must not end up as one.
    if (text.size() < 4) {
        return false;
    }
    const KnowledgeDb::IataCode code(airport.iataCode());
    if (!code.isValid()) {
        return false;
    }
    // A name can stand for several airports, for instance those of one city. It is enough that the
    // code already known from the boarding pass is among them.
    const auto codes = KnowledgeDb::iataCodesFromName(text);
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The field's value, or failing that its label, when it names @p airport.
QString airportName(const PassField &field, const Airport &airport)
{
    const QString value = field.value().toString();
    if (namesAirport(value, airport)) {
        return value;
    }
    return namesAirport(field.label(), airport) ? field.label() : QString();
}

// Works on its own copy of a decoded flight and fills the gaps from the pass. The pass is only
// borrowed and has to outlive the object; complete() is meant to be called once, on a temporary.
class FlightCompletion
{
public:
    FlightCompletion(const Pass *pass, Flight flight)
        : m_pass(pass)
        , m_flight(std::move(flight))
    {
    }

    Flight complete()
    {
        // Fields come first because a boarding time printed on the pass takes precedence:
        // completeBoardingTime does nothing once one is set.
        readFields();
        completeBoardingTime();
        completeAirports();
        if (m_flight.airline().name().isEmpty()) {
            auto airline = m_flight.airline();
            airline.setName(m_pass->organizationName());
            m_flight.setAirline(airline);
        }
        return m_flight;
    }

private:
    void readFields()
    {
        // Null while no terminal field was seen; empty once two were, which then say nothing.
        QString terminal;
        // For boarding time, gate and departure time the first usable field wins, and a value the
        // flight already has is kept. A field that was used is skipped for the later checks, while
        // one whose value did not fit goes on to them, so a "boardingGate" field without a time
        // can still give the gate.
        for (const PassField &field : m_pass->fields()) {
            const QString key = field.key();
            const QString value = field.value().toString();
            if (!m_flight.boardingTime().isValid() && containsWord(key, "boarding")) {
                const QTime time = m_scanner.singleTime(value);
                if (time.isValid()) {
                    m_flight.setBoardingTime(timeWithoutDate(time));
                    continue;
                }
            }
            // Tested before the departure time, so that "departureGate" with the value "B12" sets
            // the gate.
            if (m_flight.departureGate().isEmpty() && containsWord(key, "gate") && isGate(value)) {
                m_flight.setDepartureGate(value);
                continue;
            }
            if (!m_flight.departureTime().isValid() && containsWord(key, "departure")) {
                const QTime time = m_scanner.singleTime(value);
                if (time.isValid()) {
                    m_flight.setDepartureTime(timeWithoutDate(time));
                    continue;
                }
            }
            if (containsWord(key, "terminal")) {
                // Two terminal fields may mean departure and arrival, with nothing to tell them
                // apart. After "1" and then "2" the string is empty but not null, so a third field
                // cannot fill it again and no terminal is set.
                terminal = terminal.isNull() ? value : QString(QLatin1String(""));
            }
        }
        if (m_flight.departureTerminal().isEmpty() && !terminal.isEmpty()) {
            m_flight.setDepartureTerminal(terminal);
        }
    }

    void completeBoardingTime()
    {
        const QDateTime relevant = m_pass->relevantDate();
        // The relevant date of a boarding pass stands in for the boarding time only when neither
        // the barcode nor a field gave one.
        if (!relevant.isValid() || m_flight.boardingTime().isValid()) {
            return;
        }
        const QTimeZone zone = KnowledgeDb::timezoneForAirport(KnowledgeDb::IataCode(m_flight.departureAirport().iataCode()));
        // The conversion keeps the instant and changes only how it is expressed: 08:00 UTC becomes
        // 10:00 for an airport at UTC+2. Without a known time zone the date keeps the offset the
        // pass gave.
        m_flight.setBoardingTime(zone.isValid() ? relevant.toTimeZone(zone) : relevant);
    }

    void completeAirports()
    {
        auto departure = m_flight.departureAirport();
        auto arrival = m_flight.arrivalAirport();
        // The back fields are left out, as they hold longer texts such as terms and contact
        // details. The order matters, because the first field naming an airport provides its name.
        const auto frontFields = m_pass->headerFields() + m_pass->primaryFields() + m_pass->secondaryFields() + m_pass->auxiliaryFields();
        for (const PassField &field : frontFields) {
            if (departure.name().isEmpty()) {
                departure.setName(airportName(field, departure));
            }
            if (arrival.name().isEmpty()) {
                arrival.setName(airportName(field, arrival));
            }
        }
        const auto locations = m_pass->locations();
        // A single location is taken to be the departure airport, where the pass is needed. With
        // several there is no telling which one it is.
        if (!departure.geo().isValid() && locations.size() == 1) {
            departure.setGeo(GeoCoordinates(locations.first().latitude(), locations.first().longitude()));
        }
        m_flight.setDepartureAirport(departure);
        m_flight.setArrivalAirport(arrival);
    }

    const Pass *const m_pass;
    Flight m_flight;
    TimeExpressionScanner m_scanner;
};

FlightReservation completeFlight(FlightReservation reservation, const Pass *pass)
{
    reservation.setReservationFor(QVariant::fromValue(FlightCompletion(pass, reservation.reservationFor().value<Flight>()).complete()));
    if (JsonLd::isA<Person>(reservation.underName())) {
        auto person = reservation.underName().value<Person>();
        for (const PassField &field : pass->fields()) {
            // Each refined name is the input for the next field, so the spelling can come from any
            // field of the pass, whichever key it has.
            person = PersonNameRefiner::refine(field.valueDisplayString(), person);
        }
        reservation.setUnderName(QVariant::fromValue(person));
    }
    return reservation;
}

}

bool PkPassDocumentProcessor::canHandle(const QByteArray &data, QStringView fileName) const
{
    // Every ZIP archive is offered: nothing in the local header says it is a pass.
    return data.startsWith(QByteArray("PK\x03\x04", 4)) || fileName.endsWith(u".pkpass", Qt::CaseInsensitive);
}

ExtractorDocumentNode PkPassDocumentProcessor::nodeFromData(const QByteArray &data) const
{
    ExtractorDocumentNode node;
    if (Pass *pass = Pass::fromData(data)) {
        // The OwnedPtr wrapper marks the pass as belonging to the node, and releaseContent relies
        // on it to know what to delete.
        node.setContent(QVariant::fromValue(Internal::OwnedPtr<Pass>(pass)));
        setContextDate(node, pass);
    }
    return node;
}

ExtractorDocumentNode PkPassDocumentProcessor::nodeFromContent(const QVariant &content) const
{
    ExtractorDocumentNode node;
    // An owned pointer given here is only lent.
    if (Pass *pass = content.value<Pass *>()) {
        node.setContent(QVariant::fromValue(pass));
        setContextDate(node, pass);
    }
    return node;
}

void PkPassDocumentProcessor::expand(ExtractorDocumentNode &node, const ExtractorEngine *engine) const
{
    const Pass *pass = passOf(node);
    if (!pass || pass->barcodes().isEmpty()) {
        return;
    }
    // Only the first barcode is decoded, and addOwnResults takes its token from the same one, so
    // token and decoded data belong together.
    const QByteArray data = messageData(pass->barcodes().first());
    // Without an engine a default factory detects the type of the barcode data instead.
    auto child = engine ? engine->documentNodeFactory()->createNode(data) : ExtractorDocumentNodeFactory().createNode(data);
    node.appendChild(child);
}

void PkPassDocumentProcessor::addOwnResults(ExtractorDocumentNode &node, const ExtractorEngine *) const
{
    const Pass *pass = passOf(node);
    if (!pass) {
        return;
    }
    const QString type = reservationType(pass);
    if (type.isEmpty()) {
        return;
    }
    QJsonObject reservation {{QStringLiteral("@type"), type}};
    const auto barcodes = pass->barcodes();
    if (!barcodes.isEmpty()) {
        reservation.insert(QStringLiteral("reservedTicket"),
                           QJsonObject {{QStringLiteral("@type"), QStringLiteral("Ticket")}, {QStringLiteral("ticketToken"), ticketToken(barcodes.first())}});
    }
    QVariant result = JsonLdDocument::fromJsonSingular(reservation);

    const QVariant decoded = decodedReservation(node);
    if (JsonLd::isA<FlightReservation>(result)) {
        // A flight needs what only the boarding-pass code says: airports, flight number, date.
        if (!JsonLd::isA<FlightReservation>(decoded)) {
            // Leaves the node without a result of its own, even though the pass has a barcode
            // token.
            return;
        }
        result = QVariant::fromValue(completeFlight(JsonLdDocument::apply(decoded, result).value<FlightReservation>(), pass));
    } else if (JsonLd::isA<EventReservation>(result)) {
        // The decoded child is not merged here: an event is built from the pass and its barcode
        // token only.
        result = QVariant::fromValue(completeEvent(result.value<EventReservation>(), pass));
    } else if (decoded.userType() == result.userType()) {
        // A train or bus ticket code decoded by its processor keeps what it says.
        result = keepDecodedToken(decoded, result);
    }
    node.setResult(QVector<QVariant> {result});
}

void PkPassDocumentProcessor::refineResults(ExtractorDocumentNode &node, const ExtractorEngine *) const
{
    const Pass *pass = passOf(node);
    // Type identifier and serial number identify a pass only together, so with either missing the
    // results are left untagged.
    if (!pass || pass->passTypeIdentifier().isEmpty() || pass->serialNumber().isEmpty()) {
        return;
    }
    // The date of what carried the pass, such as an e-mail, wins over the pass's own.
    const QDateTime parentDate = node.parent().contextDateTime();
    QJsonArray results = node.jsonLdResult();
    for (auto it = results.begin(); it != results.end(); ++it) {
        if (!(*it).isObject()) {
            continue;
        }
        // toObject returns a copy, so the changed object has to be stored back through the
        // iterator.
        QJsonObject result = (*it).toObject();
        result.insert(QStringLiteral("pkpassPassTypeIdentifier"), pass->passTypeIdentifier());
        result.insert(QStringLiteral("pkpassSerialNumber"), pass->serialNumber());
        if (parentDate.isValid()) {
            result.insert(QStringLiteral("modifiedTime"), parentDate.toString(Qt::ISODate));
        }
        *it = result;
    }
    node.setResult(ExtractorResult(results));
}

QJSValue PkPassDocumentProcessor::contentForScript(const ExtractorDocumentNode &node, QJSEngine *engine) const
{
    Pass *pass = passOf(node);
    if (!pass) {
        return ExtractorDocumentProcessor::contentForScript(node, engine);
    }
    // The node or the caller owns the pass, never the script engine.
    QQmlEngine::setObjectOwnership(pass, QQmlEngine::CppOwnership);
    return engine->newQObject(pass);
}

void PkPassDocumentProcessor::releaseContent(ExtractorDocumentNode &node) const
{
    // Deletes only a pass held as OwnedPtr; one lent through nodeFromContent stays with its owner.
    // The node still holds the old pointer afterwards, so its content must not be read again.
    delete node.content().value<Internal::OwnedPtr<Pass>>().get();
}
