#pragma once

#include "trivaro_export.h"

#include <QByteArray>

namespace Trivaro {

/// A card-verifiable certificate of a VDV key (BER element 0x7F21), inside a certificate file
/// or embedded in ticket data. The key body is either in the clear (plain kind) or inside a
/// signature with message recovery (signed kind) that the issuing CA's key opens.
/// Validity dates and digests are not checked: the certificate only yields the key.
class TRIVARO_AUTOTEST_EXPORT VdvCvCertificate
{
public:
    enum Kind {
        Invalid,
        PlainKey,
        SignedKey,
    };

    VdvCvCertificate();
    VdvCvCertificate(const QByteArray &data, int offset);

    Kind kind() const;
    /// The key body is at hand and holds the whole modulus and exponent of a known profile.
    bool isValid() const;
    /// A signed certificate whose key body still has to be recovered with the CA's key.
    bool needsCaKey() const;

    /// The key body: profile, CA reference, holder reference, authorisation, date, algorithm, key.
    QByteArray body() const;
    /// Size of the whole certificate element.
    int size() const;

    int modulusSize() const;
    QByteArray modulus() const;
    int exponentSize() const;
    QByteArray exponent() const;

    /// Recovers the key body of a signed certificate with the key of its CA.
    void setCaCertificate(const VdvCvCertificate &caCertificate);

private:
    int modulusOffset() const;
    bool holdsCompleteKey() const;
    void writeReferences() const;

    QByteArray m_data;
    int m_offset = -1;
    Kind m_kind = Invalid;
    QByteArray m_body;
    bool m_holdsCompleteKey = false;
};

}
