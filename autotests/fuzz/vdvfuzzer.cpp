// VDV tickets: the barcode parser's whole path through the certificate chain, the ticket data
// read directly as a ticket, and every view and accessor of the resulting ticket.
//
// The CA bundle gets one root certificate with the identity key (exponent 1, a modulus of
// 0xFF bytes), so that a signature in the input "recovers" to itself and the fuzzer controls
// the certificate bodies and the ticket data behind them.
#include "fuzzsetup.h"

#include "tickets/asn1/berelement.h"
#include "tickets/vdv/vdvcacertificates_p.h"
#include "tickets/vdv/vdvcvcertificate_p.h"
#include "tickets/vdv/vdvticket.h"
#include "tickets/vdv/vdvticketcontent.h"
#include "tickets/vdv/vdvticketparser.h"

#include <QByteArray>
#include <QMetaProperty>
#include <QResource>
#include <QVariant>
#include <QtEndian>

#include <cstdint>

using namespace Trivaro;

namespace {

template<typename Gadget>
void readProperties(const Gadget &gadget)
{
    const auto &metaObject = Gadget::staticMetaObject;
    for (int i = 0; i < metaObject.propertyCount(); ++i) {
        (void)metaObject.property(i).readOnGadget(&gadget).toString();
    }
}

QByteArray berElement(quint32 tag, const QByteArray &content)
{
    QByteArray out;
    if (tag > 0xFF) {
        out.append(char(tag >> 8));
    }
    out.append(char(tag & 0xFF));
    if (content.size() >= 0x80) {
        out.append(char(0x82));
        out.append(char(content.size() >> 8));
    }
    out.append(char(content.size() & 0xFF));
    out.append(content);
    return out;
}

QByteArray identityRootCertificate()
{
    const QByteArray reference(VdvCaCertificates::RootCaReference, VdvCaCertificates::CaReferenceSize);
    const QByteArray body = '\x07' + reference + QByteArray(4, '\0') + reference + QByteArray(7, '\0')
        + QByteArray::fromHex("20240115" "2a864886f70d010101") + QByteArray(248, '\xFF') + QByteArray::fromHex("00000001");
    return berElement(0x7F21, berElement(0x5F4E, body));
}

// rcc -binary -no-compress framing of a bundle with the one file
// /org.norvel.orvenna/trivaro/vdv/certs/5a5a545256010001.vdv-cert of 303 bytes.
const QByteArray &certificateBundle()
{
    static const QByteArray bundle = []() -> QByteArray {
        const QByteArray certificate = identityRootCertificate();
        QByteArray size(4, '\0');
        qToBigEndian<quint32>(certificate.size(), size.data());
        return QByteArray::fromHex("7172657300000003000001dd000000180000014b00000000") + size + certificate
            + QByteArray::fromHex(
                "001206076e81006f00720067002e006e006f007200760065006c002e006f007200760065006e006e006100070b90c86f"
                "007400720069007600610072006f000300007cb600760064007600050069c9b300630065007200740073001906cd1a74"
                "0035006100350061003500340035003200350036003000310030003000300031002e007600640076002d006300650072"
                "007400000000000200000001000000010000000000000000000000000002000000010000000200000000000000000000"
                "002a0002000000010000000300000000000000000000003e0002000000010000000400000000000000000000004a0002"
                "000000010000000500000000000000000000005a00000000000100000000000001a29b301ca3");
    }();
    return bundle;
}

void readTicket(const VdvTicket &ticket)
{
    readProperties(ticket);
    (void)ticket.person().name();
    readProperties(ticket.header());
    readProperties(ticket.commonTransactionData());
    readProperties(ticket.issueData());
    const auto trailer = ticket.trailer();
    (void)trailer.identifier();
    readProperties(trailer);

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
        readProperties(VdvTicketBasicData(ticketData, element.contentOffset(), element.contentSize()));
        const VdvTicketTravelerData traveler(ticketData, element.contentOffset(), element.contentSize());
        readProperties(traveler);
        (void)traveler.name();
        readProperties(VdvTicketValidityAreaData(ticketData, element.contentOffset()));
        readProperties(VdvTicketValidityAreaDataType31(ticketData, element.contentOffset()));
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
    QResource::registerResource(reinterpret_cast<const uchar *>(certificateBundle().constData()));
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
