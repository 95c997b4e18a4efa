#include "fcbticket.h"

#include "fcbdecoding_p.h"

#include "tickets/asn1/bitview_p.h"
#include "tickets/asn1/uperdecoder_p.h"
#include "util/logging_p.h"

using namespace Trivaro;
using namespace Trivaro::Fcb;

// Other schema versions lay out their fields differently; misreading them would hide the
// ticket's other records behind wrong data.
static constexpr int SupportedVersion = 13;

UicRailTicketData::UicRailTicketData() = default;

UicRailTicketData::UicRailTicketData(const Uic9183Block &block)
{
    if (block.isNull()) {
        return;
    }
    if (block.version() != SupportedVersion) {
        qCWarning(generalLogCategory) << "Unsupported FCB version:" << block.version();
        return;
    }
    UPERDecoder decoder(BitView(block.content(), block.contentSize()));
    decode(decoder);
    if (decoder.hasError()) {
        qCWarning(generalLogCategory).noquote() << decoder.errorMessage();
        return;
    }
    m_block = block;
}

bool UicRailTicketData::isValid() const
{
    return !m_block.isNull();
}
