// FCB data: the input is the UPER content of a U_FLEX record. The decoded ticket is walked the
// way scripts and the UIC 918.3 parser read it: every field, the date-times computed from the
// issuing date-time, and the FcbUtil texts of station codes and travel classes.
#include "fuzzsetup.h"
#include "reflectionwalk.h"

#include "tickets/era/fcb/fcbticket.h"
#include "tickets/era/fcb/fcbutil.h"
#include "tickets/uic9183/uic9183block.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>

using namespace Trivaro;

namespace {

// The versions of the schema the decoder reads.
constexpr int SupportedVersions[] = {13};
// A record length has four digits and counts the 12-byte header.
constexpr int MaximumContentSize = 9999 - 12;

QByteArray flexRecord(int version, const QByteArray &content)
{
    return "U_FLEX" + QByteArray::number(version).rightJustified(2, '0') + QByteArray::number(content.size() + 12).rightJustified(4, '0')
        + content;
}

// A field pair such as fromStationNum and fromStationIA5, as the parser turns it into a station identifier.
void readNumberOrIA5Pairs(const QVariant &gadget, const QMetaObject &metaObject)
{
    for (int i = 0; i < metaObject.propertyCount(); ++i) {
        const QByteArray name = metaObject.property(i).name();
        if (!name.endsWith("Num")) {
            continue;
        }
        const auto stem = name.chopped(3);
        const auto codeIndex = metaObject.indexOfProperty(QByteArray(stem + "IA5").constData());
        const auto isSetIndex = metaObject.indexOfProperty(QByteArray(name + "IsSet").constData());
        if (codeIndex < 0) {
            continue;
        }
        const auto number = metaObject.property(i).readOnGadget(gadget.constData()).toInt();
        const auto code = metaObject.property(codeIndex).readOnGadget(gadget.constData()).toByteArray();
        const auto isSet = isSetIndex >= 0 && metaObject.property(isSetIndex).readOnGadget(gadget.constData()).toBool();
        (void)FcbUtil::stationIdentifier(number, code);
        (void)FcbUtil::numberOrIA5(isSet, number, code);
    }
}

}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::quietSetup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto content = QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(std::min<size_t>(size, MaximumContentSize)));
    for (const auto version : SupportedVersions) {
        const Fcb::UicRailTicketData ticket(Uic9183Block(flexRecord(version, content), 0));
        // Invalid tickets keep what was decoded up to the error; scripts may still read it.
        Fuzz::ReflectionWalk walk;
        walk.dateTimes = {ticket.issuingDetail().issueingDateTime(), QDateTime()};
        walk.onGadget = readNumberOrIA5Pairs;
        walk.onValue = [](const QVariant &value) {
            if (value.userType() == qMetaTypeId<Fcb::TravelClassType>()) {
                (void)FcbUtil::classCodeToString(value.value<Fcb::TravelClassType>());
            }
        };
        walk.walk(QVariant::fromValue(ticket));
    }
    return 0;
}
