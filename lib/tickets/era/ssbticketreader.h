#pragma once

#include "trivaro_export.h"

class QByteArray;
class QVariant;

namespace Trivaro {

/// Recognises the version of ERA SSB ticket data.
namespace SSBTicketReader {

/// The SSBv1Ticket, SSBv2Ticket or SSBv3Ticket the data holds, by the high nibble of its first byte;
/// a null variant for empty data, another version or data the version refuses.
TRIVARO_EXPORT QVariant read(const QByteArray &data);

}
}
