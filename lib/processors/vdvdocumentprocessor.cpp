/*
 * Reads VDV ticket barcodes into a VdvTicket kept as the node's content and turns that into one
 * plain ticket result. The two steps meet only through the content: addOwnResults checks its type
 * first, so a node whose barcode did not parse gives no result.
 */
#include "vdvdocumentprocessor_p.h"

#include "datatypes/seat.h"
#include "datatypes/ticket.h"
#include "engine/processorregistrar_p.h"
#include "tickets/vdv/vdvticket.h"
#include "tickets/vdv/vdvticketparser.h"
#include "util/translation_p.h"

using namespace Trivaro;

static const Internal::ProcessorRegistrar<VdvDocumentProcessor> registration(QStringLiteral("internal/vdv"));

// The product number of the nationwide flat-rate ticket, whose name is a brand and stays untranslated.
constexpr int DeutschlandticketProductId = 9999;

bool VdvDocumentProcessor::canHandle(const QByteArray &data, QStringView) const
{
    return VdvTicketParser::maybeVdvTicket(data);
}

ExtractorDocumentNode VdvDocumentProcessor::nodeFromData(const QByteArray &data) const
{
    ExtractorDocumentNode node;
    VdvTicketParser parser;
    if (parser.parse(data)) {
        node.setContent(QVariant::fromValue(parser.ticket()));
    }
    return node;
}

static QString seatingType(VdvTicket::ServiceClass serviceClass)
{
    switch (serviceClass) {
    // An upgrade to first class is reported as first class; an unknown class gives an empty
    // seating type.
    case VdvTicket::FirstClass:
    case VdvTicket::FirstClassUpgrade:
        return QStringLiteral("1");
    case VdvTicket::SecondClass:
        return QStringLiteral("2");
    case VdvTicket::UnknownClass:
        break;
    }
    return {};
}

static QString ticketName(const VdvTicket &vdv)
{
    // Tested before the product number, so an upgrade under product 9999 is still named an
    // upgrade.
    if (vdv.serviceClass() == VdvTicket::FirstClassUpgrade) {
        return Translation::text("Upgrade");
    }
    const auto header = vdv.header();
    // The header may be null, so it is tested before its product number is read.
    if (!header.isNull() && header.productId() == DeutschlandticketProductId) {
        return QStringLiteral("Deutschlandticket");
    }
    return Translation::text("Ticket");
}

void VdvDocumentProcessor::addOwnResults(ExtractorDocumentNode &node, const ExtractorEngine *) const
{
    const auto content = node.content();
    if (content.userType() != qMetaTypeId<VdvTicket>()) {
        return;
    }
    const auto vdv = content.value<VdvTicket>();

    Seat seat;
    seat.setSeatingType(seatingType(vdv.serviceClass()));

    Ticket ticket;
    // The raw barcode bytes are binary; Base64 lets them travel in a string.
    ticket.setTicketToken(QLatin1String("aztecbin:") + QString::fromLatin1(vdv.rawData().toBase64()));
    ticket.setTicketedSeat(seat);
    ticket.setName(ticketName(vdv));
    ticket.setTicketNumber(vdv.ticketNumber());
    ticket.setValidFrom(vdv.beginDateTime());
    ticket.setValidUntil(vdv.endDateTime());
    ticket.setUnderName(vdv.person());
    node.addResult(QVector<QVariant>{QVariant::fromValue(ticket)});
}
