#pragma once

#include "platform/crypto/rsapublickey_p.h"

#include <QByteArray>

namespace Trivaro {

/// Recovers the message from RSA signatures with message recovery (ISO 9796-2: header 0x6A,
/// message, 20-byte digest, trailer 0xBC). This only reads the signed data: the digest is not
/// compared, so nothing recovered here is authenticated.
class TRIVARO_AUTOTEST_EXPORT RsaMessageRecovery
{
public:
    /// Modulus and public exponent as big-endian byte strings.
    void setKey(const QByteArray &modulus, const QByteArray &exponent);
    /// Appends the message part recovered from one signature block.
    void recover(const QByteArray &block);
    /// Appends the non-recoverable rest of the message; ignored while nothing has been recovered.
    void addRemainder(const QByteArray &remainder);
    QByteArray recoveredData() const;

private:
    RsaPublicKey m_key;
    QByteArray m_recoveredData;
};

}
