#include "rsp6decoder.h"

#include "platform/crypto/rsapublickey_p.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>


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

std::vector<RsaPublicKey> loadKeys(const QString &issuer)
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

    std::vector<RsaPublicKey> keys;
    const auto entries = QJsonDocument::fromJson(file.readAll()).array();
    for (const auto &entry : entries) {
        const auto obj = entry.toObject();
        RsaPublicKey key(QByteArray::fromBase64(obj.value(QLatin1String("n")).toString().toLatin1()),
                         QByteArray::fromBase64(obj.value(QLatin1String("e")).toString().toLatin1()));
        if (!key.isNull()) {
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
        largestKeySize = std::max(largestKeySize, key.size());
    }
    const auto number = payloadNumber(data.mid(PayloadOffset), largestKeySize);
    if (!number) {
        return {};
    }

    for (const auto &key : keys) {
        QByteArray error;
        const auto block = key.apply(ciphertextForKey(*number, key.size()), &error);
        if (block.isEmpty()) {
            qDebug() << "RSA error:" << error;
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
