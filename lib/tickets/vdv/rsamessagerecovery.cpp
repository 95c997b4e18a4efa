/*
 * Applies an RSA public key to signature blocks and gathers the message bytes found between header
 * and digest. The key has to be set first, then blocks are recovered, then the remainder is added,
 * since all of them feed one growing buffer.
 */
#include "rsamessagerecovery_p.h"

#include "util/logging_p.h"

#include <QDebug>

namespace Trivaro {

enum : quint8 {
    Iso9796Header = 0x6A,
    Iso9796Trailer = 0xBC,
};
constexpr int DigestSize = 20;
// Header, digest and trailer.
constexpr int BlockOverhead = 1 + DigestSize + 1;

void RsaMessageRecovery::setKey(const QByteArray &modulus, const QByteArray &exponent)
{
    m_key = RsaPublicKey(modulus, exponent);
}

void RsaMessageRecovery::recover(const QByteArray &block)
{
    QByteArray errorText;
    const QByteArray output = m_key.apply(block, &errorText);
    if (output.isEmpty()) {
        qWarning() << "RSA error:" << errorText.constData();
        return;
    }

    const int n = output.size();
    if (quint8(output.front()) == Iso9796Header && quint8(output.back()) == Iso9796Trailer && n >= BlockOverhead) {
        // Skips the header byte and drops digest and trailer: 128 output bytes give 128 - 22 = 106
        // message bytes.
        m_recoveredData.append(output.constData() + 1, n - BlockOverhead);
    } else {
        // With the right key and broken framing the output is the signed data itself: a ticket's
        // payload stays out of warnings.
        qWarning() << "RSA message recovery failed:" << n;
        qCDebug(generalLogCategory) << "RSA message recovery output:" << output.toHex();
    }
}

void RsaMessageRecovery::addRemainder(const QByteArray &remainder)
{
    // Without its recovered beginning, the remainder would pass for the start of the message.
    if (!m_recoveredData.isEmpty()) {
        m_recoveredData.append(remainder);
    }
}

QByteArray RsaMessageRecovery::recoveredData() const
{
    return m_recoveredData;
}

}
