#pragma once

#include "trivaro_export.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace Trivaro {

/// Barcode tokens of tickets and memberships: a prefix naming the barcode kind ("qrcode:",
/// "aztecbin:", ...) followed by the payload, or a URL.
namespace Token {
Q_NAMESPACE_EXPORT(TRIVARO_EXPORT)

enum TokenType {
    Unknown,
    Url,
    QRCode,
    AztecCode,
    Code128,
    DataMatrix,
    PDF417,
    Code39,
    EAN13,
};
Q_ENUM_NS(TokenType)

/// The barcode kind named by the token's prefix, ignoring letter case.
TRIVARO_EXPORT TokenType tokenType(QStringView token);
/// The payload: text, or bytes for the binary ("...bin:") forms; the whole token when it has no
/// known prefix, an invalid variant when it is empty.
TRIVARO_EXPORT QVariant tokenData(const QString &token);

}
}
