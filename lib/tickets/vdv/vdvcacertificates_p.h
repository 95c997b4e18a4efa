#pragma once

#include "vdvcvcertificate_p.h"

namespace Trivaro {

/// The compiled-in VDV certification authorities, one certificate file per CA reference.
namespace VdvCaCertificates {

/// The root CA, whose own certificate carries its key in the clear.
constexpr char RootCaReference[] = "ZZTRV\x01\x00\x01";
constexpr int CaReferenceSize = 8;

/// The CA certificate with its key; a signed one is opened with the root CA. Invalid when the
/// file is missing.
TRIVARO_AUTOTEST_EXPORT VdvCvCertificate loadCaCertificate(const QByteArray &caReference);

}
}
