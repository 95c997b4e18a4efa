#pragma once

#include "trivaro_export.h"

#include <QByteArray>
#include <QObject>
#include <QVariant>

namespace Trivaro::JsApi {

/// The script object "ByteArray": byte-level helpers and readers for the binary payloads of
/// ticket barcodes. Byte arguments are ArrayBuffers, or strings taken as UTF-8; byte results
/// are ArrayBuffers.
class TRIVARO_AUTOTEST_EXPORT ByteArray : public QObject
{
    Q_OBJECT
public:
    /// Inflated output is cut here: ticket payloads are far smaller, and the input decides.
    static constexpr int maximumInflatedSize = 4096;

    explicit ByteArray(QObject *parent = nullptr);
    ~ByteArray() override;

    /// The zlib or gzip data @p input decompressed, at most the first 4096 bytes of it;
    /// undefined when it cannot be decompressed.
    Q_INVOKABLE QVariant inflate(const QByteArray &input) const;
    /// Standard Base64 with padding.
    Q_INVOKABLE QString toBase64(const QByteArray &input) const;
    Q_INVOKABLE QByteArray fromBase64(const QString &b64) const;
    /// The bytes up to the first NUL byte as UTF-8.
    Q_INVOKABLE QString decodeUtf8(const QByteArray &input) const;
    /// The bytes up to the first NUL byte as Latin-1.
    Q_INVOKABLE QString decodeLatin1(const QByteArray &input) const;
    /// A bit reader over the bytes.
    Q_INVOKABLE QVariant toBitArray(const QByteArray &input) const;
    /// A protocol-buffers reader over the bytes.
    Q_INVOKABLE QVariant toProtobufStreamReader(const QByteArray &input) const;
    /// The decrypted payload of an RSP-6 ticket text; empty when it cannot be decrypted.
    Q_INVOKABLE QByteArray decodeRsp6Ticket(const QString &text) const;
    Q_INVOKABLE QByteArray toArrayBuffer(const QByteArray &input) const;
};

}
