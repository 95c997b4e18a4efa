/*
 * Holds an RSA key created by the crypto module, or the reason why there is none. The constructor
 * gets the creator function and stores its result; size() and apply() pass on to the key or answer
 * for a missing one. Callers see a failure as isNull() or as an empty result.
 */
#include "rsapublickey_p.h"
#include "rsakeysource_p.h"

#include "util/modulelibrary_p.h"

namespace Trivaro {

struct RsaPublicKey::Private {
    std::unique_ptr<Internal::RsaKeySource> key;
    QByteArray errorText;
};

// Defaulted here because unique_ptr needs the complete Private to delete it.
RsaPublicKey::RsaPublicKey() = default;
RsaPublicKey::RsaPublicKey(RsaPublicKey &&other) noexcept = default;
RsaPublicKey &RsaPublicKey::operator=(RsaPublicKey &&other) noexcept = default;
RsaPublicKey::~RsaPublicKey() = default;

RsaPublicKey::RsaPublicKey(const QByteArray &modulus, const QByteArray &exponent)
    : d(std::make_unique<Private>())
{
    // Looked up once: the module stays loaded for the process.
    static const auto create = Internal::moduleFunction<Internal::RsaKeyCreator>("crypto", TRIVARO_RSA_KEY_ENTRY);
    // A failed lookup is kept as well, so later keys are null too.
    if (!create) {
        d->errorText = QByteArrayLiteral("the crypto module cannot be loaded");
        return;
    }
    d->key.reset(create(modulus, exponent, &d->errorText));
}

bool RsaPublicKey::isNull() const
{
    // d itself is null in a default-constructed or moved-from key.
    return !d || !d->key;
}

int RsaPublicKey::size() const
{
    return isNull() ? 0 : d->key->size();
}

QByteArray RsaPublicKey::apply(const QByteArray &input, QByteArray *errorText) const
{
    if (isNull()) {
        if (errorText) {
            *errorText = d && !d->errorText.isEmpty() ? d->errorText : QByteArrayLiteral("no key");
        }
        return {};
    }
    // The module's apply() expects an error pointer, while the caller's may be null.
    QByteArray error;
    const QByteArray output = d->key->apply(input, &error);
    if (errorText && !error.isEmpty()) {
        *errorText = error;
    }
    return output;
}

}
