#pragma once

#include "trivaro_export.h"

#include <QByteArray>

#include <memory>

namespace Trivaro {

/// An RSA public key for the raw (unpadded) public-key operation that ticket codes use to
/// recover signed data. Padding and message checks are left to the caller.
class TRIVARO_AUTOTEST_EXPORT RsaPublicKey
{
public:
    RsaPublicKey();
    /// Modulus and public exponent as big-endian unsigned byte strings.
    RsaPublicKey(const QByteArray &modulus, const QByteArray &exponent);
    RsaPublicKey(RsaPublicKey &&other) noexcept;
    RsaPublicKey &operator=(RsaPublicKey &&other) noexcept;
    ~RsaPublicKey();

    bool isNull() const;
    /// Size of the modulus in bytes, 0 for a null key.
    int size() const;

    /// The raw public-key operation on @p input. On failure the result is empty and @p errorText
    /// (when given) receives the crypto library's description of the failure.
    QByteArray apply(const QByteArray &input, QByteArray *errorText = nullptr) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}
