/*
 * Recognises ERA ELB barcode payloads and turns them into document nodes that hold the parsed
 * ticket.
 */
#include "elbdocumentprocessor_p.h"

#include "engine/processorregistrar_p.h"
#include "tickets/era/elbticket.h"

using namespace Trivaro;

static const Internal::ProcessorRegistrar<ElbDocumentProcessor> registration(QStringLiteral("internal/era-elb"));

bool ElbDocumentProcessor::canHandle(const QByteArray &data, QStringView) const
{
    return ELBTicket::maybeELBTicket(data);
}

ExtractorDocumentNode ElbDocumentProcessor::nodeFromData(const QByteArray &data) const
{
    ExtractorDocumentNode node;
    // Data that cannot be parsed yields a node without content, not an error.
    if (const auto ticket = ELBTicket::parse(data)) {
        node.setContent(QVariant::fromValue(*ticket));
    }
    return node;
}
