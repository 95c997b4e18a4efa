/*
 * Checks the start of a ticket container and works out where its compressed payload begins. The
 * constructor keeps the data only when prefix, version, size and zlib header all fit, so a kept
 * header can be read at fixed offsets. Whatever lies behind the signature depends on its size,
 * which is derived from the bytes on each call.
 */
#include "uic9183header.h"

#include "uic9183utils.h"
#include "util/logging_p.h"

#include <cstring>

namespace Trivaro {

// Both minimums reach to the end of the two-byte zlib header: 14 + 50 + 4 + 2 = 70 and 14 + 64 + 4
// + 2 = 84. Version 2 needs 84 bytes even with the shorter signature.
enum : int {
    MinimumSize = 70,
    MinimumVersion2Size = 84,
    SignatureOffset = 14,
};

// Only the zlib headers of default and best compression occur in real containers.
static bool hasZlibHeaderAt(const QByteArray &data, int offset)
{
    return offset >= 0 && offset + 2 <= data.size() && quint8(data[offset]) == 0x78
        && (quint8(data[offset + 1]) == 0x9C || quint8(data[offset + 1]) == 0xDA);
}

static int versionOf(const QByteArray &data)
{
    return Uic9183Utils::readAsciiEncodedNumber(data, 3, 2);
}

static int signatureSizeOf(const QByteArray &data)
{
    switch (versionOf(data)) {
    case 1:
        return 50;
    case 2:
        // Version 2 allows both signature sizes; the position of the zlib stream tells which.
        if (hasZlibHeaderAt(data, SignatureOffset + 64 + 4)) {
            return 64;
        }
        // With a zlib header at neither place the answer is 64, and the constructor's own check at
        // that position then rejects the data.
        return hasZlibHeaderAt(data, SignatureOffset + 50 + 4) ? 50 : 64;
    default:
        return 0;
    }
}

Uic9183Header::Uic9183Header() = default;

Uic9183Header::Uic9183Header(const QByteArray &data)
{
    if (data.size() < MinimumSize || !(data.startsWith("#UT") || data.startsWith("OTI"))) {
        return;
    }
    const int version = versionOf(data);
    if (version != 1 && version != 2) {
        return;
    }
    if (version == 2 && data.size() < MinimumVersion2Size) {
        return;
    }
    if (!hasZlibHeaderAt(data, signatureSizeOf(data) + SignatureOffset + 4)) {
        qCWarning(generalLogCategory) << "UIC 918-3 payload has wrong zlib header.";
        return;
    }
    m_data = data;
}

bool Uic9183Header::isValid() const
{
    return !m_data.isEmpty();
}

QString Uic9183Header::messageType() const
{
    return Uic9183Utils::readUtf8String(m_data, 0, 3);
}

int Uic9183Header::version() const
{
    return versionOf(m_data);
}

int Uic9183Header::signerCompanyCodeNumeric() const
{
    return Uic9183Utils::readAsciiEncodedNumber(m_data, 5, 4);
}

QString Uic9183Header::signerCompanyCode() const
{
    return Uic9183Utils::readUtf8String(m_data, 5, 4);
}

QString Uic9183Header::signatureKeyId() const
{
    return Uic9183Utils::readUtf8String(m_data, 9, 5);
}

int Uic9183Header::signatureSize() const
{
    return signatureSizeOf(m_data);
}

int Uic9183Header::compressedMessageSize() const
{
    return Uic9183Utils::readAsciiEncodedNumber(m_data, signatureSize() + SignatureOffset, 4);
}

int Uic9183Header::compressedMessageOffset() const
{
    return signatureSize() + SignatureOffset + 4;
}

bool Uic9183Header::operator==(const Uic9183Header &other) const
{
    // Only the 14 bytes before the signature are compared, so headers can be equal although
    // signature and payload differ.
    return isValid() && other.isValid() && std::memcmp(m_data.constData(), other.m_data.constData(), SignatureOffset) == 0;
}

}
