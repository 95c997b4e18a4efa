/*
 * Parses a certificate element and makes the RSA key in its body available. The constructor
 * settles the kind: a plain key body is copied at once, while a signed one stays empty until
 * setCaCertificate() recovers it with the issuer's key. Both paths end in holdsCompleteKey(),
 * whose result is stored and gates modulus() and exponent(). The key's position depends on two
 * bytes of the body, the profile and the start of the algorithm field.
 */
#include "vdvcvcertificate_p.h"

#include "rsamessagerecovery_p.h"
#include "tickets/asn1/berelement.h"

#include <QDebug>

namespace Trivaro {

enum : quint32 {
    CertificateTag = 0x7F21,
    PlainKeyTag = 0x5F4E,
    SignatureTag = 0x5F37,
    SignatureRemainderTag = 0x5F38,
};

// Key body layout.
constexpr int ProfileOffset = 0;
// The CA reference fills bytes 1 to 8 and the holder reference bytes 9 to 20.
constexpr int CaReferenceOffset = 1;
constexpr int HolderReferenceOffset = 9;
constexpr int HolderReferenceSize = 12;
constexpr int AlgorithmOffset = 32;
constexpr quint8 LongAlgorithmMarker = 0x2A;
constexpr int ExponentSize = 4;
// Anything up to and including the date; a plain key body must be longer.
constexpr int MinimumPlainBodySize = 33;

static QByteArray elementContent(const BER::Element &element)
{
    return QByteArray(element.contentData(), element.contentSize());
}

VdvCvCertificate::VdvCvCertificate() = default;

VdvCvCertificate::VdvCvCertificate(const QByteArray &data, int offset)
    : m_data(data)
    , m_offset(offset)
{
    const BER::Element certificate(data, offset);
    if (!certificate.isValid() || certificate.type() != CertificateTag) {
        qDebug() << "Invalid certificate header:" << certificate.isValid() << data.size() << offset;
        return;
    }

    if (const auto plainKey = certificate.find(PlainKeyTag); plainKey.isValid()) {
        m_kind = PlainKey;
        // A shorter body is not stored: the kind remains PlainKey, but isValid() is false and the
        // key accessors return empty arrays.
        if (plainKey.contentSize() >= MinimumPlainBodySize) {
            m_body = elementContent(plainKey);
        }
        qDebug() << "found decrypted key";
        writeReferences();
        // Only a body that holds the whole key is usable; reading the key must never run past it.
        m_holdsCompleteKey = holdsCompleteKey();
    } else if (certificate.find(SignatureTag).isValid()) {
        // The body stays empty here, which is what makes needsCaKey() true.
        m_kind = SignedKey;
        qDebug() << "found encrypted key";
    } else {
        qWarning() << "Invalid certificate content: neither a key nor a signature!";
    }
}

VdvCvCertificate::Kind VdvCvCertificate::kind() const
{
    return m_kind;
}

bool VdvCvCertificate::isValid() const
{
    return m_kind != Invalid && m_holdsCompleteKey;
}

bool VdvCvCertificate::needsCaKey() const
{
    return m_kind == SignedKey && m_body.isEmpty();
}

QByteArray VdvCvCertificate::body() const
{
    return m_body;
}

int VdvCvCertificate::size() const
{
    // Parsed again from the stored bytes on each call. A signed certificate whose recovery failed
    // has become Invalid and reports 0 too.
    return m_kind == Invalid ? 0 : BER::Element(m_data, m_offset).size();
}

static int profileModulusSize(quint8 profile)
{
    switch (profile) {
    case 3:
        return 192;
    case 4:
        return 128;
    case 7:
        return 248;
    }
    // Zero stands for an unknown profile and makes holdsCompleteKey() reject the body.
    return 0;
}

int VdvCvCertificate::modulusSize() const
{
    if (m_body.isEmpty()) {
        return 0;
    }
    const auto profile = quint8(m_body[ProfileOffset]);
    const int size = profileModulusSize(profile);
    if (size == 0) {
        qWarning().nospace() << "Unknown certificate profile identifier: " << profile;
    }
    return size;
}

int VdvCvCertificate::modulusOffset() const
{
    // The algorithm field starts at byte 32 and takes 9 bytes with the long marker, otherwise 7,
    // so the modulus begins at 41 or 39.
    return m_body.size() > AlgorithmOffset && quint8(m_body[AlgorithmOffset]) == LongAlgorithmMarker ? 41 : 39;
}

// Checks the body against the length its own profile asks for. Profile 4 with the short algorithm
// field needs 39 + 128 + 4 = 171 bytes, with the long one 173. Longer bodies are accepted.
bool VdvCvCertificate::holdsCompleteKey() const
{
    if (m_body.size() <= AlgorithmOffset) {
        return false;
    }
    const int size = modulusSize();
    return size > 0 && m_body.size() >= modulusOffset() + size + ExponentSize;
}

QByteArray VdvCvCertificate::modulus() const
{
    // Validity implies that the body covers modulus and exponent, so mid() cannot return a
    // shortened key.
    return isValid() ? m_body.mid(modulusOffset(), modulusSize()) : QByteArray();
}

int VdvCvCertificate::exponentSize() const
{
    return ExponentSize;
}

QByteArray VdvCvCertificate::exponent() const
{
    // The exponent follows the modulus directly, so its position moves with the profile and the
    // algorithm field.
    return isValid() ? m_body.mid(modulusOffset() + modulusSize(), ExponentSize) : QByteArray();
}

void VdvCvCertificate::writeReferences() const
{
    if (m_body.size() < HolderReferenceOffset + HolderReferenceSize) {
        return;
    }
    // The holder reference ends in a CA-style reference: two letters, three letters, three bytes.
    const char *holder = m_body.constData() + HolderReferenceOffset + 4;
    // The pointer stands at body byte 13, so index 7 is byte 20, the last one covered by the size
    // check above.
    qDebug() << "CHR:" << QByteArray(holder, 5) << quint8(holder[6]) << quint8(holder[7]);
    const char *ca = m_body.constData() + CaReferenceOffset;
    qDebug() << "CAR:" << QByteArray(ca, 2) << QByteArray(ca + 2, 3);
}

// Runs the signature through RSA with the CA's key, adds the remainder element if there is one,
// and takes the result as the key body. Plain and invalid certificates are left as they are.
void VdvCvCertificate::setCaCertificate(const VdvCvCertificate &caCertificate)
{
    if (m_kind != SignedKey) {
        return;
    }
    if (!caCertificate.isValid()) {
        qWarning() << "Invalid CA certificate.";
        // The certificate is unchanged at this point and still needs a CA key, so another call
        // with a valid CA certificate can succeed.
        return;
    }

    RsaMessageRecovery recovery;
    recovery.setKey(caCertificate.modulus(), caCertificate.exponent());
    const BER::Element certificate(m_data, m_offset);
    const auto signature = certificate.find(SignatureTag);
    recovery.recover(elementContent(signature));
    // A signature element that does not fill the certificate's content leaves room for a
    // remainder.
    if (signature.size() < certificate.contentSize()) {
        const auto remainder = certificate.find(SignatureRemainderTag);
        if (remainder.isValid()) {
            recovery.addRemainder(elementContent(remainder));
        } else {
            qWarning() << "Invalid signature remainder!" << remainder.isValid() << remainder.size() << signature.size() << certificate.contentSize();
        }
    }

    m_body = recovery.recoveredData();
    // Has to follow the assignment of the body, which the check reads.
    m_holdsCompleteKey = holdsCompleteKey();
    if (m_holdsCompleteKey) {
        qDebug() << "successfully decrypted key";
        writeReferences();
        return;
    }

    qWarning() << "decrypting certificate key failed!";
    qDebug() << "size is:" << m_body.size();
    if (!m_body.isEmpty()) {
        // Asks profileModulusSize() directly because modulusSize() would warn about an unknown
        // profile a second time.
        qDebug() << "expected:" << modulusOffset() + profileModulusSize(quint8(m_body[ProfileOffset])) + ExponentSize;
    }
    qDebug() << elementContent(signature).toHex();
    // A failed recovery is final: needsCaKey() turns false and further calls of setCaCertificate()
    // return at once.
    m_kind = Invalid;
    m_body.clear();
}

}
