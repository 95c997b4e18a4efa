/*
 * Recovers the ticket data carried in a VDV barcode's signature by walking its elements in order:
 * signature, signature remainder, CV certificate, CA reference. The certificate and the CA
 * reference are each located from the end of what precedes them, so a failed check ends the walk.
 * The CA reference selects a CA certificate, which opens the CV certificate, whose RSA key in turn
 * recovers the message from the signature. The ticket built from it stays in the parser for
 * ticket() to return.
 */
#include "vdvticketparser.h"

#include "rsamessagerecovery_p.h"
#include "vdvcacertificates_p.h"
#include "vdvcvcertificate_p.h"

#include "util/logging_p.h"

#include <QDebug>

namespace Trivaro {

enum : quint32 {
    SignatureTag = 0x9E,
    SignatureRemainderTag = 0x9A,
    CaReferenceTag = 0x42,
};
constexpr int MinimumBarcodeSize = 352;

static QByteArray elementContent(const BER::Element &element)
{
    // Makes a copy, so the result does not depend on the barcode buffer.
    return QByteArray(element.contentData(), element.contentSize());
}

// Position right after the element, end-of-contents marker included.
static int endOffset(const QByteArray &data, const BER::Element &element)
{
    return int(element.rawData() - data.constData()) + element.size();
}

VdvTicketParser::VdvTicketParser() = default;
VdvTicketParser::~VdvTicketParser() = default;

bool VdvTicketParser::maybeVdvTicket(const QByteArray &data)
{
    if (data.size() < MinimumBarcodeSize) {
        return false;
    }
    const BER::Element signature(data);
    if (!signature.isValid() || signature.type() != SignatureTag) {
        return false;
    }
    const auto remainder = signature.next();
    // The ticket data ends in "VDV" and a two-byte version.
    if (!remainder.isValid() || remainder.type() != SignatureRemainderTag || remainder.contentSize() < 5) {
        return false;
    }
    // With 20 content bytes, the letters are expected at 15 to 17 and the version at 18 and 19.
    // The size check above keeps the start from falling before the content.
    return qstrncmp(remainder.contentData() + remainder.contentSize() - 5, "VDV", 3) == 0;
}

bool VdvTicketParser::parse(const QByteArray &data)
{
    const BER::Element signature(data);
    if (!signature.isValid() || signature.type() != SignatureTag) {
        qCDebug(generalLogCategory) << "Invalid VDV ticket signature.";
        return false;
    }
    const auto remainder = signature.next();
    if (!remainder.isValid() || remainder.type() != SignatureRemainderTag) {
        qCDebug(generalLogCategory) << "Invalid VDV signature remainder.";
        return false;
    }

    const int certificateOffset = endOffset(data, remainder);
    VdvCvCertificate certificate(data, certificateOffset);
    // The kind has to be known here because certificate.size() locates the next element; isValid()
    // is tested after setCaCertificate().
    if (certificate.kind() == VdvCvCertificate::Invalid) {
        qCDebug(generalLogCategory) << "Invalid CV signature:" << certificate.isValid() << certificateOffset << certificate.size();
        return false;
    }

    const BER::Element caReferenceElement(data, certificateOffset + certificate.size());
    if (!caReferenceElement.isValid() || caReferenceElement.type() != CaReferenceTag) {
        qCDebug(generalLogCategory) << "Invalid CA Reference.";
        return false;
    }
    // The copy below takes a fixed number of bytes, so a shorter element would be read past its
    // end. Extra bytes are ignored.
    if (caReferenceElement.contentSize() < VdvCaCertificates::CaReferenceSize) {
        qCDebug(generalLogCategory) << "Cannot obtain CA Reference.";
        return false;
    }
    const QByteArray caReference(caReferenceElement.contentData(), VdvCaCertificates::CaReferenceSize);
    if (generalLogCategory().isDebugEnabled()) {
        const auto byteAt = [&caReference](int i) { return quint8(caReference[i]); };
        qCDebug(generalLogCategory) << "CV CAR:" << caReference.left(5) << (byteAt(5) & 0x0F) << (byteAt(5) >> 4) << byteAt(6) << byteAt(7);
    }

    const auto caCertificate = VdvCaCertificates::loadCaCertificate(caReference);
    if (!caCertificate.isValid()) {
        qCWarning(generalLogCategory) << "Could not find CA certificate" << caReference.toHex();
        return false;
    }
    certificate.setCaCertificate(caCertificate);
    if (!certificate.isValid()) {
        qCWarning(generalLogCategory) << "Failed to decode CV certificate.";
        return false;
    }

    RsaMessageRecovery recovery;
    recovery.setKey(certificate.modulus(), certificate.exponent());
    recovery.recover(elementContent(signature));
    recovery.addRemainder(elementContent(remainder));

    // Recovery is judged by its outcome: empty raw data means failure. The early returns above
    // leave m_ticket as it was before the call.
    m_ticket = VdvTicket(recovery.recoveredData(), data);
    return !m_ticket.rawData().isEmpty();
}

VdvTicket VdvTicketParser::ticket() const
{
    return m_ticket;
}

}
