#include "token.h"

#include <QByteArray>

namespace Trivaro::Token {

namespace {
struct TypePrefix {
    QLatin1String prefix;
    TokenType type;
};

// The stems without a colon match both the text and the binary form.
constexpr TypePrefix typePrefixes[] = {
    {QLatin1String("qrcode"), QRCode},
    {QLatin1String("aztec"), AztecCode},
    {QLatin1String("barcode128:"), Code128},
    {QLatin1String("datamatrix:"), DataMatrix},
    {QLatin1String("pdf417"), PDF417},
    {QLatin1String("code39:"), Code39},
    {QLatin1String("ean13:"), EAN13},
    {QLatin1String("http"), Url},
};

struct DataPrefix {
    QLatin1String prefix;
    bool isBinary;
};

constexpr DataPrefix dataPrefixes[] = {
    {QLatin1String("qrcode:"), false},
    {QLatin1String("qrcodebin:"), true},
    {QLatin1String("azteccode:"), false},
    {QLatin1String("aztecbin:"), true},
    {QLatin1String("barcode128:"), false},
    {QLatin1String("datamatrix:"), false},
    {QLatin1String("pdf417:"), false},
    {QLatin1String("pdf417bin:"), true},
    {QLatin1String("ean13:"), false},
    {QLatin1String("code39:"), false},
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
    return token.isEmpty() ? QVariant() : QVariant(token);
}

}

#include "moc_token.cpp"
