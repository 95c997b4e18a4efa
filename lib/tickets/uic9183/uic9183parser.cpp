/*
 * Turns a ticket container into facts such as booking reference, validity, passenger, stations and
 * class. parse() inflates the payload, repairs one known malformation and decodes the FCB record;
 * the getters answer from what it stored. For validity, passenger, stations, class and product
 * name, FCB goes before the vendor records and these before the RCT2 layout, while pnr() and
 * carrierId() ask U_HEAD first. The layout and its RCT2 reading are built on first use and kept
 * until the next parse().
 */
#include "uic9183parser.h"

#include "computedonce_p.h"
#include "rct2ticket.h"
#include "rct2ticket_p.h"
#include "uic9183block.h"
#include "uic9183block_p.h"
#include "uic9183head.h"
#include "uic9183header.h"
#include "uic9183ticketlayout.h"
#include "vendor0080blblock.h"
#include "vendor0080vublock.h"
#include "vendor1154utblock.h"
#include "platform/codecs/zlibinflater_p.h"
#include "tickets/digitdate_p.h"
#include "tickets/era/fcb/fcbticket.h"
#include "tickets/era/fcb/fcbutil.h"
#include "util/logging_p.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSharedData>

#include <algorithm>
#include <optional>

namespace Trivaro {

// What one parse leaves behind. The cached layout is derived from the payload, so parse() has to
// renew all the members together.
class Uic9183ParserPrivate : public QSharedData
{
public:
    /// The layout with its RCT2 reading, dated from U_HEAD.
    static Rct2Ticket rct2TicketFor(const Uic9183TicketLayout &layout, const Uic9183Head &head);
    /// A reading of its own, so that the caller may change its context date, that shares the
    /// interpreted cells and the U_HEAD of the parser's reading.
    static Rct2Ticket rct2TicketLike(const Rct2Ticket &reading);
    // The parser is passed in rather than stored: its findBlock() is needed only when the cache is
    // first filled.
    const Uic9183TicketLayout &layout(const Uic9183Parser &parser) const;
    /// For the facts: never handed out, so that no caller's context date changes them.
    const Rct2Ticket &rct2(const Uic9183Parser &parser) const;

    // The whole container, kept once its header proves valid even if inflating then fails;
    // header() and rawData() answer from it.
    QByteArray rawData;
    // Inflated and, where needed, repaired. Empty after a failure, which is what isValid() tests.
    QByteArray payload;
    // Decoded once per parse: most facts consult it, and a caller reads a dozen facts per ticket.
    Fcb::UicRailTicketData fcb;

    // Read on first use, once per parse: the facts and the layout getters consult them over and
    // over, while a parse alone (recognising a ticket, comparing two) needs neither.
    struct Layout {
        Uic9183TicketLayout layout;
        Rct2Ticket rct2;
    };
    // Filled by layoutFor(). Without the reset in parse() the getters would go on answering from
    // the previous ticket.
    Internal::ComputedOnce<Layout> layoutCache;

private:
    const Layout &layoutFor(const Uic9183Parser &parser) const;
};

Rct2Ticket Uic9183ParserPrivate::rct2TicketFor(const Uic9183TicketLayout &layout, const Uic9183Head &head)
{
    Rct2Ticket rct2(layout);
    rct2.d->contextHead = head;
    return rct2;
}

Rct2Ticket Uic9183ParserPrivate::rct2TicketLike(const Rct2Ticket &reading)
{
    // The copy of the private data shares the cells.
    Rct2Ticket rct2 = reading;
    // Explicit sharing never copies by itself: without this call, setContextDate() on the result
    // would redate the cached reading as well.
    rct2.d.detach();
    return rct2;
}

const Uic9183ParserPrivate::Layout &Uic9183ParserPrivate::layoutFor(const Uic9183Parser &parser) const
{
    // Both accessors come through here, so one lookup of U_TLAY and U_HEAD serves them all. A
    // record the payload does not have arrives as a null block and the result is cached all the
    // same, which is why the getters ask rct2.isValid() before they read from it.
    return layoutCache.get([&parser] {
        const Uic9183TicketLayout layout(parser.findBlock(Uic9183TicketLayout::RecordId));
        return Layout{layout, rct2TicketFor(layout, Uic9183Head(parser.findBlock(Uic9183Head::RecordId)))};
    });
}

const Uic9183TicketLayout &Uic9183ParserPrivate::layout(const Uic9183Parser &parser) const
{
    return layoutFor(parser).layout;
}

const Rct2Ticket &Uic9183ParserPrivate::rct2(const Uic9183Parser &parser) const
{
    return layoutFor(parser).rct2;
}

enum : int { MaximumPayloadSize = 4096 };

// One inflate call into a fixed buffer: records beyond 4096 bytes are cut off.
static QByteArray inflatePayload(const QByteArray &data, int offset)
{
    // The offset lies within the data because Uic9183Header has found the two bytes of a zlib
    // header there; parse() must not call this for an invalid header.
    Codecs::ZlibInflater inflater(data.constData() + offset, data.size() - offset, Codecs::ZlibInflater::Header::Zlib);
    const QByteArray payload = inflater.inflate(MaximumPayloadSize);
    if (!inflater.isValid()) {
        qCWarning(generalLogCategory) << "UIC 918.3 payload zlib decompression failed" << inflater.errorText();
        return {};
    }
    // A full buffer alone proves no loss, since a payload may be exactly 4096 bytes long; the
    // stream must also be unfinished with input left. The shortened payload is still returned:
    // records that fit stay readable, and one cut in the middle counts as absent because its
    // length passes the end.
    if (!inflater.atEnd() && payload.size() == MaximumPayloadSize && inflater.remainingInput() > 0) {
        qCWarning(generalLogCategory) << "UIC 918.3 payload exceeds" << int(MaximumPayloadSize) << "bytes, records beyond are cut off";
    }
    return payload;
}

// One issuer writes a stray space into U_HEAD and an U_TLAY record with a malformed header.
static void repairBrokenContent(QByteArray &payload)
{
    // U_HEAD is 53 bytes long, so the next record should start at 53; the stray space at 36, where
    // the issuing time begins (12 + 24), pushes its 'U' to 54. The size is tested first, which
    // keeps the two index accesses in range.
    if (payload.size() <= 600 || !payload.startsWith("U_HEAD0100531071") || payload[54] != 'U' || payload[36] != ' ') {
        return;
    }
    qCWarning(generalLogCategory) << "Applying Renfe workaround for broken UIC 913.8 content...";
    payload.remove(36, 1);

    // Searched after the space is gone, so that the offset counts in the shortened payload.
    const int layoutOffset = payload.indexOf("U_TLAY00");
    // Sixteen bytes cover the record header and the layout type behind it. A layout that already
    // has its type at offset 12 is well formed and stays as it is; the space removed from U_HEAD
    // stays removed.
    if (layoutOffset < 0 || qint64(layoutOffset) + 16 > payload.size() || payload.mid(layoutOffset + 12, 4) == "RCT2") {
        return;
    }
    // The order of these edits matters, as each offset counts on the one before. Inserting '1'
    // turns version "00" into "01" and moves the second zero into the length field; the type then
    // belongs at 12, where four bytes are overwritten. Removing one byte at 20 makes up for the
    // insertion, so the records behind keep their place.
    payload.insert(layoutOffset + 7, '1');
    payload.replace(layoutOffset + 12, 4, "RCT2");
    payload.remove(layoutOffset + 20, 1);
    // Not the payload itself: it holds names and booking codes.
    qCDebug(generalLogCategory) << "Repaired UIC 918.3 payload of" << payload.size() << "bytes at offsets" << 36 << layoutOffset + 7
                                << layoutOffset + 12 << layoutOffset + 20;
}

Uic9183Parser::Uic9183Parser()
    : d(new Uic9183ParserPrivate)
{
}

Uic9183Parser::Uic9183Parser(const Uic9183Parser &other) = default;
Uic9183Parser::~Uic9183Parser() = default;
Uic9183Parser &Uic9183Parser::operator=(const Uic9183Parser &other) = default;

void Uic9183Parser::parse(const QByteArray &data)
{
    // Everything is cleared before the header is checked, so data that is not a ticket leaves no
    // facts of the previous one.
    d->rawData.clear();
    d->payload.clear();
    d->fcb = {};
    d->layoutCache.reset();

    const Uic9183Header header(data);
    if (!header.isValid()) {
        return;
    }
    d->rawData = data;
    d->payload = inflatePayload(data, header.compressedMessageOffset());
    repairBrokenContent(d->payload);
    // findBlock() walks d->payload, so this has to follow both inflating and repairing.
    d->fcb = Fcb::UicRailTicketData(findBlock(Fcb::UicRailTicketData::RecordId));
}

void Uic9183Parser::setContextDate(const QDateTime &contextDateTime)
{
    Q_UNUSED(contextDateTime)
}

bool Uic9183Parser::isValid() const
{
    // A container with a valid header whose payload cannot be inflated is invalid too, though
    // header() still describes it.
    return !d->payload.isEmpty();
}

QByteArray Uic9183Parser::rawData() const
{
    return d->rawData;
}

Uic9183Header Uic9183Parser::header() const
{
    return Uic9183Header(d->rawData);
}

Uic9183Block Uic9183Parser::firstBlock() const
{
    return Uic9183Block(d->payload, 0);
}

// The walk of firstBlock() and nextBlock(), over the bytes: the facts look records up dozens
// of times per ticket.
Uic9183Block Uic9183Parser::findBlock(const char *id) const
{
    const char *data = d->payload.constData();
    const int size = d->payload.size();
    // A length of 0 ends the walk, at the end of the payload as well as at the first incomplete
    // record, so nothing behind a damaged record is found. Any other length is at least 12, which
    // keeps the loop moving. Of several records with the same id the first wins.
    for (int offset = 0, length; (length = Uic9183Records::lengthAt(data, size, offset)) > 0; offset += length) {
        if (Uic9183Records::hasId(data, offset, id)) {
            return Uic9183Block(d->payload, offset);
        }
    }
    return {};
}

bool Uic9183Parser::maybeUic9183(const QByteArray &data)
{
    // Nothing is inflated here, so data accepted by this test can still leave the parser invalid.
    return Uic9183Header(data).isValid();
}

namespace {

// The FCB document the facts are read from: the first one, if any.
QVariant firstDocument(const Fcb::UicRailTicketData &fcb)
{
    const auto documents = fcb.transportDocument();
    // An invalid variant stands both for an FCB record that is not valid and for one without
    // documents; documentAs() then gives null for every type.
    return fcb.isValid() && !documents.isEmpty() ? documents.first().ticket() : QVariant();
}

// Tests for exactly the type T, without conversion. The pointer leads into the variant, so the
// caller has to keep the document alive and unchanged while using it.
template <typename T>
const T *documentAs(const QVariant &document)
{
    return document.userType() == qMetaTypeId<T>() ? static_cast<const T *>(document.constData()) : nullptr;
}

// Reservations, open tickets and passes share the fields of booking reference, tariffs and
// class; other document kinds give nothing.
template <typename Result, typename Function>
std::optional<Result> readDocument(const QVariant &document, Function function)
{
    // No value means that the kind of document is not handled, an empty value that the document
    // does not give the field. pnr() and name() go on searching in both cases, seatingType() only
    // in the first.
    if (const auto reservation = documentAs<Fcb::ReservationData>(document)) {
        return function(*reservation);
    }
    if (const auto openTicket = documentAs<Fcb::OpenTicketData>(document)) {
        return function(*openTicket);
    }
    if (const auto pass = documentAs<Fcb::PassData>(document)) {
        return function(*pass);
    }
    return std::nullopt;
}

// QChar::isDigit() would also accept the digits of other scripts.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Some issuers append a sequence number to the booking reference in the ticket key.
QString bookingReferenceFromKey(int issuer, const QString &key)
{
    switch (issuer) {
    case 1184:
    case 1088:
        // The key "ABCDEFG_1" gives "ABCDEFG". Keys that do not fit a pattern of their issuer are
        // returned whole.
        if (key.size() == 9 && key.at(7) == QLatin1Char('_') && isAsciiDigit(key.at(8))) {
            return key.left(7);
        }
        break;
    case 80:
        // "ABCDEF-1" and "ABCDEF-12" both give "ABCDEF"; only the first character after the dash
        // has to be a digit.
        if ((key.size() == 8 || key.size() == 9) && key.at(6) == QLatin1Char('-') && isAsciiDigit(key.at(7))) {
            return key.left(6);
        }
        // Thirteen characters ending in "0101" keep their first nine: "ABCDEFGHI0101" gives
        // "ABCDEFGHI".
        if (key.size() == 13 && key.endsWith(QLatin1String("0101"))) {
            return key.left(9);
        }
        break;
    }
    return key;
}

// The JSON record 118199 dates validity as "yyMMddhhmm" in UTC.
QDateTime dateTimeFrom118199(const Uic9183Block &block, QLatin1String key)
{
    if (block.isNull()) {
        return {};
    }
    const auto json = QJsonDocument::fromJson(QByteArray(block.content(), block.contentSize()));
    if (!json.isObject()) {
        return {};
    }
    const auto text = json.object().value(key).toString();
    // A key that is absent or not a string reads as empty text and ends here too, so validFrom()
    // and validUntil() move on to the next record.
    if (text.size() != 10) {
        return {};
    }
    auto date = DigitDate::date(QStringView(text).left(6), QLatin1String("yyMMdd"));
    const auto time = DigitDate::time(QStringView(text).mid(6), QLatin1String("hhmm"));
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    // Two-digit years read as 19yy.
    if (date.year() < 2000) {
        // The text "2402010930" first gives 1 February 1924 and becomes 1 February 2024, 09:30
        // UTC.
        date = date.addYears(100);
    }
    return QDateTime(date, time, Qt::UTC);
}

// This record gives local time and a four-digit year, unlike 118199, so neither a time zone nor a
// century has to be supplied.
QDateTime dateTimeFrom1154UT(const Vendor1154UTSubBlock &subBlock)
{
    return DigitDate::localDateTime(subBlock.toString(), QLatin1String("dd.MM.yyyy hh:mm"));
}

// A station number of up to seven digits stands for the last digits of a German IBNR.
QString ibnrFromSubBlock(const Vendor0080BLSubBlock &subBlock)
{
    const int size = subBlock.isNull() ? 0 : subBlock.contentSize();
    // An absent sub-block counts as size 0 and is refused along with longer numbers and anything
    // but digits, so the replacement below never starts before the first character.
    if (size < 1 || size > 7 || !std::all_of(subBlock.content(), subBlock.content() + size, [](char c) { return c >= '0' && c <= '9'; })) {
        return {};
    }
    QByteArray code("8000000");
    // The number is aligned to the right: "105" replaces the last three zeros from index 4 on and
    // gives "8000105". Seven digits replace the whole pattern.
    code.replace(7 - size, size, QByteArray(subBlock.content(), size));
    return QLatin1String("ibnr:") + QString::fromLatin1(code);
}

// Absent values never overwrite what an earlier record gave.
void applyName(TrainStation &station, const QString &name)
{
    if (!name.isEmpty()) {
        station.setName(name);
    }
}

void applyIdentifier(TrainStation &station, const QString &identifier)
{
    if (!identifier.isEmpty()) {
        station.setIdentifier(identifier);
    }
}

// The end of a trip that is asked for; validityOf() uses it for the first and last moment of a
// period as well.
enum class End { Departure, Arrival };

// Later records win over earlier ones: the layout is overridden by 0080BL, which FCB overrides.
// So the first non-empty value from the back is taken, and the layout, whose text is the
// costliest to read, is only read when neither record names the station. The records are still
// looked up in their order, since a malformed one warns.
TrainStation outboundStation(const Uic9183Parser &parser, const Rct2Ticket &rct2, const Fcb::UicRailTicketData &fcb, End end)
{
    const bool departure = end == End::Departure;
    const Vendor0080BLBlock bl(parser.findBlock(Vendor0080BLBlock::RecordId));
    Vendor0080BLSubBlock nameBlock;
    Vendor0080BLSubBlock ibnrBlock;
    if (bl.isValid()) {
        // Sub-blocks 015 and 016 name the two stations, 035 and 036 give their numbers.
        nameBlock = bl.findSubBlock(departure ? "015" : "016");
        ibnrBlock = bl.findSubBlock(departure ? "035" : "036");
    }

    QString name;
    QString identifier;
    const auto document = firstDocument(fcb);
    if (document.isValid()) {
        // A pass, or any other kind of document, leaves both values empty, so that the older
        // records decide.
        if (const auto reservation = documentAs<Fcb::ReservationData>(document)) {
            name = departure ? reservation->fromStationNameUTF8() : reservation->toStationNameUTF8();
            identifier = departure ? FcbUtil::fromStationIdentifier(*reservation) : FcbUtil::toStationIdentifier(*reservation);
        } else if (const auto openTicket = documentAs<Fcb::OpenTicketData>(document)) {
            name = departure ? openTicket->fromStationNameUTF8() : openTicket->toStationNameUTF8();
            identifier = departure ? FcbUtil::fromStationIdentifier(*openTicket) : FcbUtil::toStationIdentifier(*openTicket);
        }
    }
    if (name.isEmpty() && !nameBlock.isNull()) {
        name = nameBlock.toString();
    }
    // Name and identifier are completed separately: a station named by FCB without an identifier
    // still gets the number from 0080BL.
    if (identifier.isEmpty()) {
        identifier = ibnrFromSubBlock(ibnrBlock);
    }
    if (name.isEmpty() && rct2.isValid()) {
        name = departure ? rct2.outboundDepartureStation() : rct2.outboundArrivalStation();
    }

    TrainStation station;
    applyName(station, name);
    applyIdentifier(station, identifier);
    if (document.isValid()) {
        FcbUtil::applyGermanStationRule(station);
    }
    return station;
}

// Works forwards, unlike outboundStation(), each record overwriting the one before, because
// whether an identifier can be borrowed from the outward trip depends on the name known at that
// step.
TrainStation returnStation(const Uic9183Parser &parser, const Rct2Ticket &rct2, const Fcb::UicRailTicketData &fcb, End end)
{
    const bool departure = end == End::Departure;
    TrainStation station;
    if (rct2.isValid()) {
        applyName(station, departure ? rct2.returnDepartureStation() : rct2.returnArrivalStation());
    }
    // A return station named like an outward one is that station, the return trip starting where
    // the outward one ends. The outward station is read at most once, and only for a named return
    // station: most tickets name none, and reading it costs as much as the rest.
    std::optional<TrainStation> outbound;
    const auto applyIdentifierOfSameStation = [&] {
        if (station.name().isEmpty()) {
            return;
        }
        if (!outbound) {
            // The ends are crossed: for a return departure from B, the outward trip from A to B is
            // asked for its arrival, and B's identifier is taken over.
            outbound = outboundStation(parser, rct2, fcb, departure ? End::Arrival : End::Departure);
        }
        if (station.name() == outbound->name()) {
            applyIdentifier(station, outbound->identifier());
        }
    };
    const Vendor0080BLBlock bl(parser.findBlock(Vendor0080BLBlock::RecordId));
    if (bl.isValid()) {
        const auto nameBlock = bl.findSubBlock(departure ? "017" : "018");
        if (!nameBlock.isNull()) {
            applyName(station, nameBlock.toString());
        }
        // Has to follow the name from 017 or 018, which may replace the one from the layout; the
        // comparison would otherwise use the older name.
        applyIdentifierOfSameStation();
    }
    const auto document = firstDocument(fcb);
    if (document.isValid()) {
        const auto openTicket = documentAs<Fcb::OpenTicketData>(document);
        if (openTicket && openTicket->returnIncluded()) {
            if (openTicket->returnDescriptionIsSet()) {
                const auto route = openTicket->returnDescription();
                applyName(station, departure ? route.fromStationNameUTF8() : route.toStationNameUTF8());
                applyIdentifier(station, departure ? FcbUtil::fromStationIdentifier(openTicket->stationCodeTable(), route)
                                                   : FcbUtil::toStationIdentifier(openTicket->stationCodeTable(), route));
            } else {
                // The return is included but not described, so FCB adds no name here; a station
                // named by an earlier record can still gain its identifier.
                applyIdentifierOfSameStation();
            }
        }
        FcbUtil::applyGermanStationRule(station);
    }
    return station;
}

// A reservation is valid for its journey, open tickets and passes for their period; other
// document kinds do not say.
std::optional<QDateTime> validityOf(const Fcb::UicRailTicketData &fcb, End end)
{
    const auto document = firstDocument(fcb);
    // Only for a document that is dated from it: a ticket without FCB has none.
    const auto issued = [&fcb] { return fcb.issuingDetail().issueingDateTime(); };
    const bool start = end == End::Departure;
    if (const auto reservation = documentAs<Fcb::ReservationData>(document)) {
        return start ? reservation->departureDateTime(issued()) : reservation->arrivalDateTime(issued());
    }
    if (const auto openTicket = documentAs<Fcb::OpenTicketData>(document)) {
        return start ? openTicket->validFrom(issued()) : openTicket->validUntil(issued());
    }
    if (const auto pass = documentAs<Fcb::PassData>(document)) {
        return start ? pass->validFrom(issued()) : pass->validUntil(issued());
    }
    // No value, as opposed to an invalid date, tells validFrom() and validUntil() to ask the next
    // record. For the kinds handled above they return whatever the document gives.
    return std::nullopt;
}

// Turns an invalid view into an invalid variant, so that callers of block() and the variant
// getters can test the variant alone.
template <typename View>
QVariant validView(const View &view)
{
    return view.isValid() ? QVariant::fromValue(view) : QVariant();
}

}

QVariant Uic9183Parser::block(const QString &name) const
{
    if (name.size() != 6 || d->payload.isEmpty()) {
        return {};
    }
    // The temporary UTF-8 bytes live until the end of this statement, which is enough because
    // findBlock() does not keep the pointer.
    const auto record = findBlock(name.toUtf8().constData());
    if (name == QLatin1String(Uic9183Head::RecordId)) {
        return validView(Uic9183Head(record));
    }
    if (name == QLatin1String(Uic9183TicketLayout::RecordId)) {
        return validView(Uic9183TicketLayout(record));
    }
    if (name == QLatin1String(Fcb::UicRailTicketData::RecordId)) {
        // Reuses what parse() decoded instead of decoding the record again.
        return validView(d->fcb);
    }
    if (name == QLatin1String(Vendor0080BLBlock::RecordId)) {
        return validView(Vendor0080BLBlock(record));
    }
    if (name == QLatin1String(Vendor0080VUBlock::RecordId)) {
        return validView(Vendor0080VUBlock(record));
    }
    if (name == QLatin1String(Vendor1154UTBlock::RecordId)) {
        return validView(Vendor1154UTBlock(record));
    }
    // A record without a view of its own is handed out raw. If the payload has none of that name,
    // the variant holds a null block rather than being invalid itself.
    return QVariant::fromValue(record);
}

QString Uic9183Parser::pnr() const
{
    const Uic9183Head head(findBlock(Uic9183Head::RecordId));
    if (head.isValid()) {
        // A valid U_HEAD ends the search even if its key is empty; FCB is asked only without one.
        return bookingReferenceFromKey(head.issuerCompanyCodeNumeric(), head.ticketKey().trimmed());
    }
    if (d->fcb.isValid()) {
        const auto issuerPnr = d->fcb.issuingDetail().issuerPNR();
        if (!issuerPnr.isEmpty()) {
            return QString::fromLatin1(issuerPnr);
        }
        const auto reference = readDocument<QString>(firstDocument(d->fcb), [](const auto &document) {
            // Text goes before the number, and an unset number gives an empty string rather than a
            // made-up "0".
            if (!document.referenceIA5().isEmpty()) {
                return QString::fromLatin1(document.referenceIA5());
            }
            return document.referenceNumIsSet() ? QString::number(document.referenceNum()) : QString();
        });
        if (reference && !reference->isEmpty()) {
            return *reference;
        }
    }
    return {};
}

QString Uic9183Parser::name() const
{
    const auto tariffName = readDocument<QString>(firstDocument(d->fcb), [](const auto &document) {
        const auto tariffs = document.tariffs();
        return tariffs.isEmpty() ? QString() : tariffs.first().tariffDesc();
    });
    if (tariffName && !tariffName->isEmpty()) {
        return *tariffName;
    }
    const Vendor0080BLBlock bl(findBlock(Vendor0080BLBlock::RecordId));
    const auto productBlock = bl.findSubBlock("001");
    if (!productBlock.isNull()) {
        return productBlock.toString();
    }
    // Asked last, so the layout is not read at all for a ticket whose FCB tariff or 0080BL product
    // gives the name.
    const auto &rct2 = d->rct2(*this);
    return rct2.isValid() ? rct2.title() : QString();
}

QString Uic9183Parser::carrierId() const
{
    const Uic9183Head head(findBlock(Uic9183Head::RecordId));
    if (head.isValid()) {
        return head.issuerCompanyCodeString();
    }
    if (d->fcb.isValid()) {
        const auto issuing = d->fcb.issuingDetail();
        if (issuing.issuerNumIsSet()) {
            return QString::number(issuing.issuerNum());
        }
        if (issuing.issuerIA5IsSet()) {
            return QString::fromLatin1(issuing.issuerIA5());
        }
    }
    // The last source is the signer in the container header, which does not depend on the payload.
    return header().signerCompanyCode();
}

Organization Uic9183Parser::issuer() const
{
    Organization issuer;
    const auto carrier = carrierId();
    if (!carrier.isEmpty()) {
        // A carrier "1080" becomes "uic:1080"; without a carrier the identifier stays unset
        // instead of being a bare prefix.
        issuer.setIdentifier(QLatin1String("uic:") + carrier);
    }
    if (d->fcb.isValid() && d->fcb.issuingDetail().issuerNameIsSet()) {
        issuer.setName(d->fcb.issuingDetail().issuerName());
    }
    return issuer;
}

QDateTime Uic9183Parser::validFrom() const
{
    if (const auto fcbValidity = validityOf(d->fcb, End::Departure)) {
        return *fcbValidity;
    }
    const Vendor0080BLBlock bl(findBlock(Vendor0080BLBlock::RecordId));
    // Several order blocks give several periods and no single answer, so only a lone one is used.
    if (bl.orderBlockCount() == 1) {
        return QDateTime(bl.orderBlock(0).validFrom(), QTime(0, 0));
    }
    const auto jsonValidity = dateTimeFrom118199(findBlock("118199"), QLatin1String("V"));
    if (jsonValidity.isValid()) {
        return jsonValidity;
    }
    const Vendor1154UTBlock ut(findBlock(Vendor1154UTBlock::RecordId));
    const auto from = ut.findSubBlock("OD");
    if (!from.isNull()) {
        // Once the sub-block is there its date is returned even if it does not read, whereas an
        // unreadable date in 118199 lets the search go on.
        return dateTimeFrom1154UT(from);
    }
    const auto &rct2 = d->rct2(*this);
    if (rct2.isValid()) {
        const auto firstDay = rct2.firstDayOfValidity();
        // A layout without a route that gives 1 January as its first day is dated by its departure.
        if (firstDay.month() == 1 && firstDay.day() == 1 && rct2.outboundDepartureStation().isEmpty()) {
            const auto departure = rct2.outboundDepartureTime();
            if (departure.isValid()) {
                return departure;
            }
        }
        return QDateTime(firstDay, QTime(0, 0));
    }
    return {};
}

QDateTime Uic9183Parser::validUntil() const
{
    if (const auto fcbValidity = validityOf(d->fcb, End::Arrival)) {
        return *fcbValidity;
    }
    const Vendor0080BLBlock bl(findBlock(Vendor0080BLBlock::RecordId));
    if (bl.orderBlockCount() == 1) {
        // The last day counts in full, hence its last second here and midnight in validFrom().
        return QDateTime(bl.orderBlock(0).validTo(), QTime(23, 59, 59));
    }
    const auto jsonValidity = dateTimeFrom118199(findBlock("118199"), QLatin1String("B"));
    if (jsonValidity.isValid()) {
        return jsonValidity;
    }
    const Vendor1154UTBlock ut(findBlock(Vendor1154UTBlock::RecordId));
    const auto until = ut.findSubBlock("DO");
    if (!until.isNull()) {
        return dateTimeFrom1154UT(until);
    }
    const auto &rct2 = d->rct2(*this);
    if (rct2.isValid()) {
        // The validity line ends with the last day, after a space or a dash: "VOM 01.02.24 BIS 28.02.24".
        const auto validity = d->layout(*this).text(3, 1, 36, 1).trimmed();
        // In the example the last space is at index 16, so the text from 17 on, "28.02.24", is
        // read as 28 February 2024. Without either separator the result is -1, and the arrival of
        // the outward journey stands in for the end of validity.
        const int lastDayOffset = std::max(validity.lastIndexOf(QLatin1Char(' ')), validity.lastIndexOf(QLatin1Char('-')));
        if (lastDayOffset < 1) {
            return rct2.outboundArrivalTime();
        }
        return QDateTime(Rct2TicketUtil::readPrintedDate(QStringView(validity).mid(lastDayOffset + 1)), QTime(23, 59, 59));
    }
    return {};
}

Person Uic9183Parser::person() const
{
    if (d->fcb.isValid() && d->fcb.travelerDetailIsSet()) {
        const auto travelers = d->fcb.travelerDetail().traveler();
        // Only a lone traveler can be taken for the holder; with several, the other records are
        // asked for a name.
        if (travelers.size() == 1) {
            const auto &traveler = travelers.first();
            if (traveler.firstNameIsSet() || traveler.lastNameIsSet()) {
                Person person;
                // Trimming removes the space that is left when the first or second name is empty.
                person.setGivenName(QString(traveler.firstName() + QLatin1Char(' ') + traveler.secondName()).trimmed());
                person.setFamilyName(traveler.lastName());
                return person;
            }
        }
    }
    const Vendor0080BLBlock bl(findBlock(Vendor0080BLBlock::RecordId));
    if (bl.isValid()) {
        // "given name#family name"
        const auto text = bl.findSubBlock("028").toString();
        const auto separator = text.indexOf(QLatin1Char('#'));
        // Even a leading '#' divides the text and gives an empty given name. Text without one is
        // passed over in favour of sub-block 023, whose name is kept undivided.
        if (separator >= 0) {
            Person person;
            person.setGivenName(text.left(separator));
            person.setFamilyName(text.mid(separator + 1));
            return person;
        }
        const auto name = bl.findSubBlock("023");
        if (!name.isNull()) {
            Person person;
            person.setName(name.toString());
            return person;
        }
    }
    const Vendor1154UTBlock ut(findBlock(Vendor1154UTBlock::RecordId));
    const auto name = ut.findSubBlock("KJ");
    if (!name.isNull()) {
        Person person;
        person.setName(name.toString());
        return person;
    }
    const auto &rct2 = d->rct2(*this);
    if (rct2.isValid() && !rct2.passengerName().isEmpty()) {
        Person person;
        person.setName(rct2.passengerName());
        return person;
    }
    return {};
}

TrainStation Uic9183Parser::outboundDepartureStation() const
{
    // The reading is built here if it is not cached yet, but its station cells are consulted only
    // when FCB and 0080BL name no station.
    return outboundStation(*this, d->rct2(*this), d->fcb, End::Departure);
}

TrainStation Uic9183Parser::outboundArrivalStation() const
{
    return outboundStation(*this, d->rct2(*this), d->fcb, End::Arrival);
}

TrainStation Uic9183Parser::returnDepartureStation() const
{
    return returnStation(*this, d->rct2(*this), d->fcb, End::Departure);
}

TrainStation Uic9183Parser::returnArrivalStation() const
{
    return returnStation(*this, d->rct2(*this), d->fcb, End::Arrival);
}

QString Uic9183Parser::seatingType() const
{
    const auto documents = d->fcb.isValid() ? d->fcb.transportDocument() : QList<Fcb::DocumentData>();
    // Stricter than the other facts, which take the first document: several documents may differ
    // in class, so then the older records decide.
    if (documents.size() == 1) {
        const auto travelClass = readDocument<QString>(documents.first().ticket(),
                                                       [](const auto &document) { return FcbUtil::classCodeToString(document.classCode()); });
        if (travelClass) {
            return *travelClass;
        }
    }
    const Vendor0080BLBlock bl(findBlock(Vendor0080BLBlock::RecordId));
    const auto classBlock = bl.findSubBlock("014");
    if (!classBlock.isNull()) {
        // "S2" for second class
        const auto text = classBlock.toString();
        // "S2" gives "2"; text that does not start with 'S' is returned as it stands.
        return text.startsWith(QLatin1Char('S')) ? text.right(1) : text;
    }
    const auto &rct2 = d->rct2(*this);
    return rct2.isValid() ? rct2.outboundClass() : QString();
}

Uic9183TicketLayout Uic9183Parser::ticketLayout() const
{
    return d->layout(*this);
}

// A new reading each time: its context date belongs to the caller.
Rct2Ticket Uic9183Parser::rct2Ticket() const
{
    return Uic9183ParserPrivate::rct2TicketLike(d->rct2(*this));
}

QVariant Uic9183Parser::ticketLayoutVariant() const
{
    return validView(ticketLayout());
}

QVariant Uic9183Parser::rct2TicketVariant() const
{
    // The caller gets a detached reading here too, or an invalid variant when the layout is not
    // RCT2.
    return validView(rct2Ticket());
}

}
