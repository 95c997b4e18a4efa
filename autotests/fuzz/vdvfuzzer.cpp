// VDV tickets: the barcode parser's whole path through the certificate chain, the ticket data
// read directly as a ticket, and every view and accessor of the resulting ticket.
//
// The CA bundle gets one root certificate with the identity key (exponent 1, a modulus of
// 0xFF bytes), so that a signature in the input "recovers" to itself and the fuzzer controls
// the certificate bodies and the ticket data behind them.
#include "fuzzsetup.h"

#include "support/testresourcebundle.h"
#include "support/vdvtestpki.h"

#include "tickets/asn1/berelement.h"
#include "tickets/vdv/vdvcacertificates_p.h"
#include "tickets/vdv/vdvcvcertificate_p.h"
#include "tickets/vdv/vdvticket.h"
#include "tickets/vdv/vdvticketcontent.h"
#include "tickets/vdv/vdvticketparser.h"

#include <QByteArray>
#include <QVariant>

#include <cstdint>

using namespace Trivaro;

namespace {

void readTicket(const VdvTicket &ticket)
{
    Fuzz::readProperties(ticket);
    (void)ticket.person().name();
    Fuzz::readProperties(ticket.header());
    Fuzz::readProperties(ticket.commonTransactionData());
    Fuzz::readProperties(ticket.issueData());
    const auto trailer = ticket.trailer();
    (void)trailer.identifier();
    Fuzz::readProperties(trailer);

    const auto product = ticket.productData();
    for (auto element = product.first(); element.isValid(); element = element.next()) {
        (void)QByteArray(element.contentData(), element.contentSize());
    }
    (void)ticket.productSpecificTransactionData().contentSize();
}

// The fixed-layout views over blocks of the ticket data, the way scripts build them.
void readViews(const QByteArray &ticketData)
{
    const VdvTicket ticket(ticketData, ticketData);
    readTicket(ticket);
    const auto product = ticket.productData();
    for (auto element = product.first(); element.isValid(); element = element.next()) {
        Fuzz::readProperties(VdvTicketBasicData(ticketData, element.contentOffset(), element.contentSize()));
        const VdvTicketTravelerData traveler(ticketData, element.contentOffset(), element.contentSize());
        Fuzz::readProperties(traveler);
        (void)traveler.name();
        Fuzz::readProperties(VdvTicketValidityAreaData(ticketData, element.contentOffset()));
        Fuzz::readProperties(VdvTicketValidityAreaDataType31(ticketData, element.contentOffset()));
    }
}

void readCertificate(const QByteArray &data)
{
    VdvCvCertificate certificate(data, 0);
    if (certificate.needsCaKey()) {
        certificate.setCaCertificate(VdvCaCertificates::loadCaCertificate(
            QByteArray(VdvCaCertificates::RootCaReference, VdvCaCertificates::CaReferenceSize)));
    }
    (void)certificate.isValid();
    (void)certificate.body();
    (void)certificate.size();
    (void)certificate.modulus();
    (void)certificate.exponent();
}

}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    static Test::TestResourceBundle certificates;
    certificates.addFile(Test::caCertificatePath(Test::TestPki::rootReference()), Test::IdentityPki::caCertificate(Test::TestPki::rootReference()));
    certificates.registerBundle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    (void)VdvTicketParser::maybeVdvTicket(input);
    VdvTicketParser parser;
    if (parser.parse(input)) {
        readTicket(parser.ticket());
    }
    readViews(input);
    readCertificate(input);
    return 0;
}
