/*
 * Makes certificates and barcodes in the VDV ticket format for tests. TestPki uses generated RSA
 * keys in a chain from root to sub-CA to ticket key, while IdentityPki uses keys whose RSA
 * operation returns its input. Both build key bodies with keyBody(), sign by message recovery,
 * where the signature carries the start of the message and the rest follows in clear, and join the
 * parts in vdvBarcode(). CA certificates are put into a TestResourceBundle, which the caller still
 * has to register.
 */
#include "support/vdvtestpki.h"

#include "support/berwriter.h"

#include <QCryptographicHash>
#include <QString>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

namespace Trivaro::Test {

static EVP_PKEY *pkey(const std::shared_ptr<void> &key)
{
    return static_cast<EVP_PKEY *>(key.get());
}

TestRsaKey TestRsaKey::generate(int bits)
{
    TestRsaKey key;
    // The handle is untyped, so it needs this deleter to free the key. Copies of a TestRsaKey
    // share one key, which goes with the last of them.
    key.m_key.reset(EVP_RSA_gen(bits), [](void *p) { EVP_PKEY_free(static_cast<EVP_PKEY *>(p)); });
    return key;
}

int TestRsaKey::size() const
{
    return EVP_PKEY_get_size(pkey(m_key));
}

QByteArray TestRsaKey::modulus() const
{
    BIGNUM *n = nullptr;
    EVP_PKEY_get_bn_param(pkey(m_key), OSSL_PKEY_PARAM_RSA_N, &n);
    QByteArray out(size(), '\0');
    // Writes the number big-endian and pads it on the left to the full key size. The BIGNUM was
    // allocated by the call above and is owned here.
    BN_bn2binpad(n, reinterpret_cast<unsigned char *>(out.data()), out.size());
    BN_free(n);
    return out;
}

QByteArray TestRsaKey::exponent() const
{
    // 65537 in four bytes, the public exponent EVP_RSA_gen() uses.
    return QByteArray::fromHex("00010001");
}

QByteArray TestRsaKey::privateOperation(const QByteArray &block) const
{
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_from_pkey(nullptr, pkey(m_key), nullptr);
    EVP_PKEY_sign_init(context);
    // Without padding this is the bare RSA private operation, so the block must be exactly as long
    // as the key and, as a number, smaller than the modulus. Failure gives an empty array.
    EVP_PKEY_CTX_set_rsa_padding(context, RSA_NO_PADDING);
    size_t outputSize = size_t(size());
    QByteArray out(size(), '\0');
    const int rc = EVP_PKEY_sign(context, reinterpret_cast<unsigned char *>(out.data()), &outputSize,
                                 reinterpret_cast<const unsigned char *>(block.constData()), size_t(block.size()));
    EVP_PKEY_CTX_free(context);
    return rc > 0 ? out.left(int(outputSize)) : QByteArray();
}

SignedMessage signWithIdentityKey(int keySize, const QByteArray &message)
{
    // One header byte, 20 bytes of SHA-1 and one trailer byte take 22, which leaves 106 message
    // bytes for a 128-byte key. Shorter messages are filled up with zeros.
    const int capacity = keySize - 22;
    QByteArray recoverable = message.left(capacity);
    recoverable.append(capacity - recoverable.size(), '\0');
    // The hash covers the whole message, including the part returned as remainder. The leading
    // 0x6A has its top bit clear, which keeps the block below a modulus whose top bit is set.
    const QByteArray block = '\x6A' + recoverable + QCryptographicHash::hash(message, QCryptographicHash::Sha1) + '\xBC';
    return {block, message.mid(capacity)};
}

SignedMessage signWithRecovery(const TestRsaKey &key, const QByteArray &message)
{
    // The block must be built for this key's size, since the private operation takes no other
    // length.
    const auto unsignedMessage = signWithIdentityKey(key.size(), message);
    return {key.privateOperation(unsignedMessage.signature), unsignedMessage.remainder};
}

QByteArray keyBody(quint8 profile, const QByteArray &caReference, const QByteArray &holderReference,
                   const QByteArray &modulus, const QByteArray &exponent, bool longAlgorithmIdentifier)
{
    // The fields are joined without lengths or tags, so each argument must already have its exact
    // size; a reference that is too short would shift everything after it.
    QByteArray body;
    body += char(profile);
    body += caReference;
    body += holderReference;
    body += QByteArray::fromHex("00000000000000"); // holder authorisation
    body += QByteArray::fromHex("20240115"); // date
    body += longAlgorithmIdentifier ? QByteArray::fromHex("2a864886f70d010101") : QByteArray::fromHex("06052b0e030201");
    body += modulus;
    body += exponent;
    return body;
}

QByteArray plainCertificate(const QByteArray &body)
{
    // The body stands in clear and carries no signature.
    return Ber::element(0x7F21, Ber::element(0x5F4E, body));
}

static QByteArray certificateOfSignedBody(const SignedMessage &signedBody)
{
    QByteArray content = Ber::element(0x5F37, signedBody.signature);
    // The remainder element is written only if the body did not fit into the signature. A 171-byte
    // ticket key body leaves one byte over with a 192-byte CA key, which recovers 170.
    if (!signedBody.remainder.isEmpty()) {
        content += Ber::element(0x5F38, signedBody.remainder);
    }
    return Ber::element(0x7F21, content);
}

QByteArray signedCertificate(const QByteArray &body, const TestRsaKey &caKey)
{
    return certificateOfSignedBody(signWithRecovery(caKey, body));
}

QByteArray vdvBarcode(const SignedMessage &ticketData, const QByteArray &certificate, const QByteArray &caReference)
{
    // The remainder element is written here even when it is empty, unlike in certificates.
    return Ber::element(0x9E, ticketData.signature) + Ber::element(0x9A, ticketData.remainder) + certificate + Ber::element(0x42, caReference);
}

QString caCertificatePath(const QByteArray &caReference)
{
    // The file name is the reference in lower-case hex; for subCaReference() it is
    // "5a5a545354abcdef.vdv-cert".
    return QLatin1String("/org.norvel.orvenna/trivaro/vdv/certs/") + QString::fromLatin1(caReference.toHex()) + QLatin1String(".vdv-cert");
}

}

#include "support/testresourcebundle.h"
#include "tickets/vdv/vdvcacertificates_p.h"

namespace Trivaro::Test {

QByteArray TestPki::rootReference()
{
    return QByteArray(VdvCaCertificates::RootCaReference, VdvCaCertificates::CaReferenceSize);
}

QByteArray TestPki::subCaReference()
{
    return QByteArray("ZZTST\xAB\xCD\xEF", 8);
}

TestPki TestPki::create()
{
    TestPki pki;
    // The sizes are in bytes, times 8 for bits. Keys are new on each call, so moduli and
    // signatures cannot be compared with stored values.
    pki.rootKey = TestRsaKey::generate(248 * 8);
    pki.subCaKey = TestRsaKey::generate(192 * 8);
    pki.ticketKey = TestRsaKey::generate(128 * 8);

    // Brings an 8-byte reference to the 12 bytes of the holder field.
    const QByteArray noHolderPrefix(4, '\0');
    pki.rootBody = keyBody(7, rootReference(), noHolderPrefix + rootReference(), pki.rootKey.modulus(), pki.rootKey.exponent());
    pki.subCaBody = keyBody(3, rootReference(), noHolderPrefix + subCaReference(), pki.subCaKey.modulus(), pki.subCaKey.exponent());
    pki.ticketKeyBody = keyBody(4, subCaReference(), noHolderPrefix + QByteArray("ZZTKT\x01\x02\x03", 8), pki.ticketKey.modulus(),
                                pki.ticketKey.exponent(), false);
    pki.rootCertificate = plainCertificate(pki.rootBody);
    // Each certificate is signed with the key one level above its own; the root's is plain.
    pki.subCaCertificate = signedCertificate(pki.subCaBody, pki.rootKey);
    pki.ticketKeyCertificate = signedCertificate(pki.ticketKeyBody, pki.subCaKey);
    return pki;
}

void TestPki::addCaCertificates(TestResourceBundle &bundle) const
{
    bundle.addFile(caCertificatePath(rootReference()), rootCertificate);
    bundle.addFile(caCertificatePath(subCaReference()), subCaCertificate);
}

QByteArray TestPki::barcode(const QByteArray &ticketData) const
{
    // The closing reference names the CA that signed the ticket key certificate, not the ticket
    // key itself.
    return vdvBarcode(signWithRecovery(ticketKey, ticketData), ticketKeyCertificate, subCaReference());
}

namespace IdentityPki {

constexpr int CaKeySize = 248;
constexpr int TicketKeySize = 128;

static QByteArray identityModulus(int keySize)
{
    // With this modulus, 2^(8 * keySize) - 1, and exponent 1, the RSA operation returns any
    // smaller block unchanged, so an unsigned block serves as its own signature.
    return QByteArray(keySize, '\xFF');
}

static QByteArray identityExponent()
{
    return QByteArray::fromHex("00000001");
}

QByteArray caReference()
{
    // The explicit length is needed because the reference contains a NUL byte, at which a plain C
    // string would end.
    return QByteArray("ZZIDN\x01\x00\x01", 8);
}

QByteArray caCertificate(const QByteArray &reference)
{
    const QByteArray noHolderPrefix(4, '\0');
    // Names the same reference as issuer and holder, as a root certificate does.
    return plainCertificate(keyBody(7, reference, noHolderPrefix + reference, identityModulus(CaKeySize), identityExponent()));
}

void addCaCertificates(TestResourceBundle &bundle)
{
    bundle.addFile(caCertificatePath(caReference()), caCertificate());
}

QByteArray barcode(const QByteArray &ticketData)
{
    const QByteArray noHolderPrefix(4, '\0');
    const auto body = keyBody(4, caReference(), noHolderPrefix + QByteArray("ZZIDT\x01\x02\x03", 8),
                              identityModulus(TicketKeySize), identityExponent(), false);
    // The 248-byte CA key recovers 226 bytes, so the 171-byte body fits and this certificate has
    // no remainder element.
    return vdvBarcode(signWithIdentityKey(TicketKeySize, ticketData), certificateOfSignedBody(signWithIdentityKey(CaKeySize, body)),
                      caReference());
}

}

}
