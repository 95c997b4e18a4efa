#include "rsp6decoder.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Trivaro;

namespace {

constexpr int MinimumTextLength = 20;
constexpr int IssuerOffset = 13;
constexpr int PayloadOffset = 15;
// 00, block type, at least eight padding bytes, 00.
constexpr int MinimumPaddedSize = 11;

struct EvpPkeyDeleter {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct EvpPkeyCtxDeleter {
    void operator()(EVP_PKEY_CTX *ctx) const { EVP_PKEY_CTX_free(ctx); }
};
struct BignumDeleter {
    void operator()(BIGNUM *bn) const { BN_free(bn); }
};
struct ParamBldDeleter {
    void operator()(OSSL_PARAM_BLD *bld) const { OSSL_PARAM_BLD_free(bld); }
};
struct ParamDeleter {
    void operator()(OSSL_PARAM *params) const { OSSL_PARAM_free(params); }
};
using RsaKey = std::unique_ptr<EVP_PKEY, EvpPkeyDeleter>;

QByteArray lastCryptoError()
{
    char text[256];
    ERR_error_string_n(ERR_get_error(), text, sizeof(text));
    return QByteArray(text);
}

using BignumPtr = std::unique_ptr<BIGNUM, BignumDeleter>;
BignumPtr toBignum(const QByteArray &bigEndian)
{
    return BignumPtr(BN_bin2bn(reinterpret_cast<const unsigned char *>(bigEndian.constData()), bigEndian.size(), nullptr));
}

RsaKey makeKey(const QByteArray &modulus, const QByteArray &exponent)
{
    const auto n = toBignum(modulus);
    const auto e = toBignum(exponent);
    if (!n || !e || BN_is_zero(n.get()) || BN_is_zero(e.get())) {
        return {};
    }
    std::unique_ptr<OSSL_PARAM_BLD, ParamBldDeleter> builder(OSSL_PARAM_BLD_new());
    if (!builder || !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get())
        || !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get())) {
        return {};
    }
    std::unique_ptr<OSSL_PARAM, ParamDeleter> params(OSSL_PARAM_BLD_to_param(builder.get()));
    std::unique_ptr<EVP_PKEY_CTX, EvpPkeyCtxDeleter> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY *key = nullptr;
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0
        || EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0) {
        return {};
    }
    return RsaKey(key);
}

std::vector<RsaKey> loadKeys(const QString &issuer)
{
    const auto validIssuer = issuer.size() == 2 && std::all_of(issuer.begin(), issuer.end(), [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    });
    // The issuer code becomes part of a resource path: anything but [A-Z0-9]{2} names no key.
    if (!validIssuer) {
        return {};
    }

    QFile file(QLatin1String(":/org.norvel.orvenna/trivaro/rsp6/keys/") + issuer + QLatin1String(".json"));
    if (!file.open(QFile::ReadOnly)) {
        qWarning() << "failed to open RSP-6 key file:" << file.fileName() << file.errorString();
        return {};
    }

    std::vector<RsaKey> keys;
    const auto entries = QJsonDocument::fromJson(file.readAll()).array();
    for (const auto &entry : entries) {
        const auto obj = entry.toObject();
        auto key = makeKey(QByteArray::fromBase64(obj.value(QLatin1String("n")).toString().toLatin1()),
                           QByteArray::fromBase64(obj.value(QLatin1String("e")).toString().toLatin1()));
        if (key) {
            keys.push_back(std::move(key));
        }
    }
    return keys;
}

// The base-26 payload, most significant digit last, as an unsigned number in little-endian
// bytes; nothing for a character outside A-Z. Growth stops once the number has more than
// @p maximumSize bytes: it is then too large for every key, whatever its remaining digits.
std::optional<QByteArray> payloadNumber(const QByteArray &digits, int maximumSize)
{
    for (const auto c : digits) {
        if (c < 'A' || c > 'Z') {
            return std::nullopt;
        }
    }

    QByteArray littleEndian;
    for (auto it = digits.crbegin(); it != digits.crend() && littleEndian.size() <= maximumSize; ++it) {
        auto carry = static_cast<unsigned int>(*it - 'A');
        for (auto &byte : littleEndian) {
            const auto value = static_cast<unsigned char>(byte) * 26u + carry;
            byte = static_cast<char>(value & 0xFF);
            carry = value >> 8;
        }
        for (; carry; carry >>= 8) {
            littleEndian.append(static_cast<char>(carry & 0xFF));
        }
    }
    return littleEndian;
}

// The ticket holds the ciphertext's bytes in reverse order, so its trailing zero bytes are
// leading zeros of the number: padding to the key size restores them.
QByteArray ciphertextForKey(const QByteArray &littleEndianNumber, int keySize)
{
    QByteArray ciphertext(littleEndianNumber);
    if (ciphertext.size() < keySize) {
        ciphertext.append(keySize - ciphertext.size(), '\0');
    }
    return ciphertext;
}

QByteArray rawPublicOperation(EVP_PKEY *key, const QByteArray &input)
{
    ERR_clear_error();
    std::unique_ptr<EVP_PKEY_CTX, EvpPkeyCtxDeleter> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    size_t outputSize = 0;
    const auto in = reinterpret_cast<const unsigned char *>(input.constData());
    if (!ctx || EVP_PKEY_verify_recover_init(ctx.get()) <= 0
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_NO_PADDING) <= 0
        || EVP_PKEY_verify_recover(ctx.get(), nullptr, &outputSize, in, size_t(input.size())) <= 0) {
        qDebug() << "RSA error:" << lastCryptoError();
        return {};
    }
    QByteArray output(int(outputSize), '\0');
    if (EVP_PKEY_verify_recover(ctx.get(), reinterpret_cast<unsigned char *>(output.data()), &outputSize, in,
                                size_t(input.size())) <= 0) {
        qDebug() << "RSA error:" << lastCryptoError();
        return {};
    }
    output.truncate(int(outputSize));
    return output;
}

// PKCS #1 v1.5: 00, the block type, at least eight padding bytes (FF for type 1, non-zero for
// type 2), 00, then the data.
QByteArray unpad(const QByteArray &block, int blockType)
{
    if (block.size() < MinimumPaddedSize || block[0] != '\0' || block[1] != char(blockType)) {
        return {};
    }
    int i = 2;
    for (; i < block.size() && block[i] != '\0'; ++i) {
        if (blockType == 1 && block[i] != char(0xFF)) {
            return {};
        }
    }
    if (i == block.size() || i - 2 < 8) {
        return {};
    }
    return block.mid(i + 1);
}

}

QByteArray Rsp6Decoder::decode(const QByteArray &data)
{
    if (data.size() < MinimumTextLength || !data.startsWith("06")) {
        return {};
    }

    const auto issuer = QString::fromLatin1(data.mid(IssuerOffset, 2));
    qDebug() << "looking for key:" << issuer;
    const auto keys = loadKeys(issuer);
    if (keys.empty()) {
        qWarning() << "no RSP-6 key found for issuer:" << issuer;
        return {};
    }

    int largestKeySize = 0;
    for (const auto &key : keys) {
        largestKeySize = std::max(largestKeySize, EVP_PKEY_get_size(key.get()));
    }
    const auto number = payloadNumber(data.mid(PayloadOffset), largestKeySize);
    if (!number) {
        return {};
    }

    for (const auto &key : keys) {
        const auto block = rawPublicOperation(key.get(), ciphertextForKey(*number, EVP_PKEY_get_size(key.get())));
        if (block.isEmpty()) {
            continue;
        }
        for (const auto blockType : {1, 2}) {
            const auto payload = unpad(block, blockType);
            if (!payload.isNull()) {
                return payload;
            }
        }
    }
    return {};
}
