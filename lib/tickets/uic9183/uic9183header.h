#pragma once

#include "trivaro_export.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace Trivaro {

/// The plain-text header of a UIC 918.3 container: message type, version, signer, key id and
/// the signature, which is only measured so that the compressed payload can be found.
class TRIVARO_EXPORT Uic9183Header
{
    Q_GADGET
    Q_PROPERTY(QString messageType READ messageType)
    Q_PROPERTY(int version READ version)
    Q_PROPERTY(int signerCompanyCodeNumeric READ signerCompanyCodeNumeric)
    Q_PROPERTY(QString signerCompanyCode READ signerCompanyCode)
    Q_PROPERTY(QString signatureKeyId READ signatureKeyId)
    Q_PROPERTY(int signatureSize READ signatureSize)
    Q_PROPERTY(int compressedMessageSize READ compressedMessageSize)
public:
    Uic9183Header();
    /// Valid when @p data starts with a complete header followed by a zlib header.
    explicit Uic9183Header(const QByteArray &data);

    bool isValid() const;

    QString messageType() const;
    int version() const;
    int signerCompanyCodeNumeric() const;
    QString signerCompanyCode() const;
    QString signatureKeyId() const;
    /// 50 or 64 bytes, depending on the version and where the zlib stream starts.
    int signatureSize() const;
    /// The declared size; the payload is inflated from the offset to the end regardless.
    int compressedMessageSize() const;
    int compressedMessageOffset() const;

    /// Both valid, with the same type, version, signer and key id.
    bool operator==(const Uic9183Header &other) const;
    bool operator!=(const Uic9183Header &other) const { return !(*this == other); }

private:
    QByteArray m_data;
};

}

Q_DECLARE_METATYPE(Trivaro::Uic9183Header)
