#pragma once

#include <QByteArray>

namespace Trivaro::Internal {

/// An RSA public key as the crypto module holds it. The crypto library, whose start-up
/// relocations are many, lives in a module (trivaro-crypto) loaded on the first key, so that
/// programs and documents without a signed ticket do not map it at start.
class RsaKeySource
{
public:
    virtual ~RsaKeySource() = default;

    /// Size of the modulus in bytes.
    virtual int size() const = 0;
    /// As RsaPublicKey::apply(), with @p errorText always given.
    virtual QByteArray apply(const QByteArray &input, QByteArray *errorText) const = 0;
};

/// The module's entry point: the key of modulus and public exponent (big-endian unsigned byte
/// strings); null, with the crypto library's description in @p errorText, when it is no key.
/// The caller owns the result.
using RsaKeyCreator = RsaKeySource *(*)(const QByteArray &modulus, const QByteArray &exponent, QByteArray *errorText);

}

/// The name under which the module exports its RsaKeyCreator.
#define TRIVARO_RSA_KEY_ENTRY "trivaroCreateRsaKey"
