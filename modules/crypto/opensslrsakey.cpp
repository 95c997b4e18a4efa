// The trivaro-crypto module: RSA public keys of OpenSSL, behind the library's RsaKeySource.

#include "platform/crypto/rsakeysource_p.h"

#include <memory>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

namespace Trivaro {

namespace {
// The free function is part of the type, so the smart pointers below need no stored deleter and
// release their object on every return path.
template<typename T, void (*Free)(T *)>
struct Deleter {
    void operator()(T *p) const { Free(p); }
};
using BignumPtr = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;
using ParamBuilderPtr = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using ParamsPtr = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM, OSSL_PARAM_free>>;
using PkeyContextPtr = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;

// The text of the earliest error of the current operation; callers clear the queue first.
QByteArray lastErrorText()
{
    // Takes the oldest entry, then drops the rest so that they cannot show up in a later
    // operation. The code is 0 when a caller refuses input without OpenSSL having reported an
    // error, as for a zero modulus.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) {
        return QByteArrayLiteral("unknown error");
    }
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof(buffer));
    return QByteArray(buffer);
}

// Reads the bytes as an unsigned big-endian number. Empty input gives zero, which
// trivaroCreateRsaKey() refuses; null means that the allocation failed.
BignumPtr toBignum(const QByteArray &bytes)
{
    return BignumPtr(BN_bin2bn(reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size(), nullptr));
}
}

// A public key that applies the bare RSA operation; it is the sole owner of the OpenSSL key.
class OpenSslRsaKey : public Internal::RsaKeySource
{
public:
    // Takes ownership of the key, which must not be freed elsewhere.
    explicit OpenSslRsaKey(EVP_PKEY *key) : m_key(key) { }

    int size() const override
    {
        return EVP_PKEY_get_size(m_key.get());
    }

    // Raises the input to the public exponent modulo the modulus. Without padding handling, the
    // recovered block comes back with its padding still in place for the caller to interpret. On
    // failure the result is empty and the error text, which must not be null, is set; on success
    // the text is left untouched.
    QByteArray apply(const QByteArray &input, QByteArray *errorText) const override
    {
        ERR_clear_error();
        const PkeyContextPtr context(EVP_PKEY_CTX_new_from_pkey(nullptr, m_key.get(), nullptr));
        if (!context || EVP_PKEY_verify_recover_init(context.get()) <= 0
            || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_NO_PADDING) <= 0) {
            *errorText = lastErrorText();
            return {};
        }
        const auto in = reinterpret_cast<const unsigned char *>(input.constData());
        size_t outputSize = 0;
        // Without an output buffer this call only reports the size to allocate; the second call
        // does the work.
        if (EVP_PKEY_verify_recover(context.get(), nullptr, &outputSize, in, size_t(input.size())) <= 0) {
            *errorText = lastErrorText();
            return {};
        }
        QByteArray output(int(outputSize), '\0');
        if (EVP_PKEY_verify_recover(context.get(), reinterpret_cast<unsigned char *>(output.data()), &outputSize, in, size_t(input.size())) <= 0) {
            *errorText = lastErrorText();
            return {};
        }
        // The second call stores the length actually written, which may be below the size first
        // reported.
        output.truncate(int(outputSize));
        return output;
    }

private:
    PkeyPtr m_key;
};

}

// C linkage keeps the symbol name unmangled, so that it can be looked up by its plain name. The
// caller owns the returned key; null comes with an error text.
extern "C" Q_DECL_EXPORT Trivaro::Internal::RsaKeySource *trivaroCreateRsaKey(const QByteArray &modulus, const QByteArray &exponent, QByteArray *errorText)
{
    using namespace Trivaro;
    ERR_clear_error();
    const auto n = toBignum(modulus);
    const auto e = toBignum(exponent);
    const ParamBuilderPtr builder(OSSL_PARAM_BLD_new());
    // A zero modulus or exponent is no key, whatever the crypto library would make of it.
    if (!n || !e || BN_is_zero(n.get()) || BN_is_zero(e.get()) || !builder || OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) <= 0
        || OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) <= 0) {
        *errorText = lastErrorText();
        return nullptr;
    }
    // The builder refers to the two numbers until this call, so they have to live at least this
    // long.
    const ParamsPtr params(OSSL_PARAM_BLD_to_param(builder.get()));
    const PkeyContextPtr context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY *key = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) <= 0
        || EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0) {
        *errorText = lastErrorText();
        return nullptr;
    }
    // The raw pointer passes straight into the object, whose member frees it.
    return new OpenSslRsaKey(key);
}
