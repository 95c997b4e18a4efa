#pragma once

#include "trivaro_export.h"

class QVariant;

namespace Trivaro {

/// Whether two barcode payloads may belong to one ticket.
namespace TicketTokenComparator {

/// True when either payload is missing or empty, when one is a prefix of the other (texts
/// ignoring case), or when both are UIC 918.3 containers with the same header and the same
/// records apart from the 0080VU record. Symmetric.
TRIVARO_EXPORT bool isSame(const QVariant &lhs, const QVariant &rhs);

}
}
