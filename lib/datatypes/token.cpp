#include "token.h"

#include "util/latin1literal_p.h"

#include <QByteArray>

namespace Trivaro::Token {

namespace {
struct TypePrefix {
    QLatin1String prefix;
    TokenType type;
};

// The stems without a colon match both the text and the binary form.
constexpr TypePrefix typePrefixes[] = {
    {latin1Literal("qrcode"), QRCode},
    {latin1Literal("aztec"), AztecCode},
    {latin1Literal("barcode128:"), Code128},
    {latin1Literal("datamatrix:"), DataMatrix},
    {latin1Literal("pdf417"), PDF417},
    {latin1Literal("code39:"), Code39},
    {latin1Literal("ean13:"), EAN13},
    {latin1Literal("http"), Url},
};

struct DataPrefix {
    QLatin1String prefix;
    bool isBinary;
};

constexpr DataPrefix dataPrefixes[] = {
    {latin1Literal("qrcode:"), false},
    {latin1Literal("qrcodebin:"), true},
    {latin1Literal("azteccode:"), false},
    {latin1Literal("aztecbin:"), true},
    {latin1Literal("barcode128:"), false},
    {latin1Literal("datamatrix:"), false},
    {latin1Literal("pdf417:"), false},
    {latin1Literal("pdf417bin:"), true},
    {latin1Literal("ean13:"), false},
    {latin1Literal("code39:"), false},
};
}

TokenType tokenType(QStringView token)
{
    for (const auto &entry : typePrefixes) {
        if (token.startsWith(entry.prefix, Qt::CaseInsensitive)) {
            return entry.type;
        }
    }
    return Unknown;
}

QVariant tokenData(const QString &token)
{
    // Most tickets have no token, and every same-element test asks for it.
    if (token.isEmpty()) {
        return {};
    }
    for (const auto &entry : dataPrefixes) {
        if (!token.startsWith(entry.prefix, Qt::CaseInsensitive)) {
            continue;
        }
        const QString payload = token.mid(entry.prefix.size());
        if (entry.isBinary) {
            // Qt's decoder skips characters outside the alphabet, so bad input yields fewer bytes.
            return QByteArray::fromBase64(payload.toLatin1());
        }
        return payload;
    }
    return token;
}

}

#include "moc_token.cpp"
