#pragma once

#include <QByteArray>

#include <memory>

// A certification hierarchy made up for the tests: real RSA keys generated at run time, and
// certificates and signatures built the way VDV barcodes carry them.
namespace Trivaro::Test {

class TestRsaKey
{
public:
    /// A new key; the public exponent is 65537.
    static TestRsaKey generate(int bits);

    int size() const;
    QByteArray modulus() const;
    /// Four bytes, big-endian.
    QByteArray exponent() const;
    /// The raw private-key operation on a block of exactly size() bytes.
    QByteArray privateOperation(const QByteArray &block) const;

private:
    std::shared_ptr<void> m_key;
};

struct SignedMessage {
    QByteArray signature;
    /// The part of the message that did not fit into the signature.
    QByteArray remainder;
};

/// An ISO 9796-2 signature with message recovery: 0x6A, the first size() - 22 bytes of the
/// message, its SHA-1 digest, 0xBC. A shorter message is padded with zero bytes.
SignedMessage signWithRecovery(const TestRsaKey &key, const QByteArray &message);
/// The same for the identity key of @p keySize bytes (exponent 1, a modulus of 0xFF bytes),
/// whose public operation returns its input: the signature is the unsigned block itself, so
/// the result never changes.
SignedMessage signWithIdentityKey(int keySize, const QByteArray &message);

/// A certificate key body for @p key under the given profile identifier.
QByteArray keyBody(quint8 profile, const QByteArray &caReference, const QByteArray &holderReference,
                   const QByteArray &modulus, const QByteArray &exponent, bool longAlgorithmIdentifier = true);

/// Certificate element 0x7F21 with the key body in the clear.
QByteArray plainCertificate(const QByteArray &body);
/// Certificate element 0x7F21 with the key body signed by @p caKey (remainder element only
/// when something is left over).
QByteArray signedCertificate(const QByteArray &body, const TestRsaKey &caKey);

/// The resource path of a CA certificate file.
QString caCertificatePath(const QByteArray &caReference);

/// A ticket barcode: the signed ticket data, the certificate of the ticket key and the
/// reference of the CA that signed that certificate.
QByteArray vdvBarcode(const SignedMessage &ticketData, const QByteArray &certificate, const QByteArray &caReference);

}

namespace Trivaro::Test {

class TestResourceBundle;

/// Root CA (profile 7, key in the clear), a sub-CA (profile 3) signed by the root and a
/// ticket key (profile 4) signed by the sub-CA, under references that no real CA uses.
struct TestPki {
    static TestPki create();
    /// Puts the root and the sub-CA certificate files into @p bundle.
    void addCaCertificates(TestResourceBundle &bundle) const;

    static QByteArray rootReference();
    static QByteArray subCaReference();

    /// A barcode of @p ticketData signed with the ticket key.
    QByteArray barcode(const QByteArray &ticketData) const;

    TestRsaKey rootKey;
    TestRsaKey subCaKey;
    TestRsaKey ticketKey;
    QByteArray rootBody;
    QByteArray subCaBody;
    QByteArray ticketKeyBody;
    QByteArray rootCertificate;
    QByteArray subCaCertificate;
    QByteArray ticketKeyCertificate;
};

}

namespace Trivaro::Test {

/// A hierarchy of identity keys: a CA whose certificate holds its key in the clear, and a
/// ticket key whose certificate that CA signs. Its barcodes are the same on every run, for
/// fixtures kept in files.
namespace IdentityPki {
/// A reference of its own, so that it can be installed beside a TestPki.
QByteArray caReference();
/// The CA certificate (profile 7) under @p reference.
QByteArray caCertificate(const QByteArray &reference = caReference());
/// Puts the CA certificate file into @p bundle.
void addCaCertificates(TestResourceBundle &bundle);
/// A barcode of @p ticketData.
QByteArray barcode(const QByteArray &ticketData);
}

}
