#pragma once

#include "trivaro_export.h"

class QByteArray;

namespace Trivaro {

/// Decryption of RSP-6 ticket texts: an issuer prefix followed by an RSA-encrypted payload
/// written as a base-26 number. The decrypted bytes are returned uninterpreted.
namespace Rsp6Decoder {

/// The decrypted payload of the ticket text @p data (Latin-1), or an empty byte array when it
/// is no RSP-6 text or none of the issuer's keys decrypts it. The keys are read on every call.
TRIVARO_EXPORT QByteArray decode(const QByteArray &data);

}
}
