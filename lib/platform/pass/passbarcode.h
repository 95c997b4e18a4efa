#pragma once

#include "trivaro_export.h"

#include <QMetaType>
#include <QString>

namespace Trivaro::Wallet {

/// One barcode of a wallet pass.
class TRIVARO_EXPORT PassBarcode
{
    Q_GADGET
    Q_PROPERTY(Trivaro::Wallet::PassBarcode::Format format READ format)
    Q_PROPERTY(QString message READ message)
    Q_PROPERTY(QString messageEncoding READ messageEncoding)
    Q_PROPERTY(QString alternativeText READ alternativeText)

public:
    enum class Format {
        Invalid = 0,
        QR = 1,
        PDF417 = 2,
        Aztec = 3,
        Code128 = 4,
    };
    Q_ENUM(Format)

    PassBarcode() = default;
    PassBarcode(Format format, const QString &message, const QString &messageEncoding, const QString &alternativeText);

    Format format() const { return m_format; }
    /// The payload as the pass writes it; messageEncoding() says which bytes it stands for.
    QString message() const { return m_message; }
    /// The IANA character set name of the payload, such as "iso-8859-1".
    QString messageEncoding() const { return m_messageEncoding; }
    /// The text shown below the code.
    QString alternativeText() const { return m_alternativeText; }

private:
    Format m_format = Format::Invalid;
    QString m_message;
    QString m_messageEncoding;
    QString m_alternativeText;
};

}

Q_DECLARE_METATYPE(Trivaro::Wallet::PassBarcode)
