/*
 * Lets tests decode single FCB structures by type name and read the results without knowing their
 * C++ types. A table built once maps each registered type name to an instance of a decode
 * template, and the result travels as a QVariant. Paths into that variant are then resolved
 * through the meta-object system, one property or list index at a time, and the value found is
 * turned into text for comparison.
 */
#include "fcbtestutil.h"

#include "support/bitwriter.h"
#include "support/uic9183builder.h"
#include "tickets/asn1/bitview_p.h"
#include "tickets/asn1/uperdecoder_p.h"
#include "tickets/uic9183/uic9183block.h"

#include <QHash>

#include <QMetaEnum>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSequentialIterable>

#include <cstring>

using namespace Trivaro;
using Trivaro::Test::FcbTestUtil::Decoded;

namespace {

// The value is returned whether or not decoding failed, so callers have to look at the error
// before they use it. The offset is where the decoder stopped, which shows how much of the data
// was consumed.
template <typename T>
Decoded decode(const QByteArray &data)
{
    UPERDecoder decoder(BitView(data.constData(), data.size()));
    T value;
    value.decode(decoder);
    return {QVariant::fromValue(value), decoder.offset(), decoder.errorMessage()};
}

using DecodeFunction = Decoded (*)(const QByteArray &);

template <typename... T>
QHash<QByteArray, DecodeFunction> decoderTable()
{
    // The pack expands to one entry per type, keyed by its registered meta-type name, so the names
    // callers pass must be fully qualified.
    return {{QByteArray(QMetaType::typeName(qMetaTypeId<T>())), &decode<T>}...};
}

const QHash<QByteArray, DecodeFunction> &decoders()
{
    using namespace Fcb;
    // Built on the first call and shared afterwards. A structure has to be listed here to be found
    // by decodeAs() and reported by structureNames().
    static const auto table = decoderTable<UicRailTicketData, IssuingData, ExtensionData, GeoCoordinateType, TravelerData, TravelerType,
                                           CustomerStatusType, DocumentData, TokenType, ControlData, CardReferenceType, TicketLinkType,
                                           ReservationData, CarCarriageReservationData, PlacesType, CompartmentDetailsType, BerthDetailData,
                                           TariffType, RouteSectionType, SeriesDetailType, VatDetailType, LuggageRestrictionType,
                                           RegisteredLuggageType, OpenTicketData, IncludedOpenTicketType, ReturnRouteDescriptionType, PassData,
                                           ValidityPeriodDetailType, ValidityPeriodType, TimeRangeType, TrainLinkType, ViaStationType, ZoneType,
                                           LineType, PolygoneType, DeltaCoordinate, VoucherData, CustomerCardData, CountermarkData,
                                           ParkingGroundData, FIPTicketData, StationPassageData, DelayConfirmation, RegionalValidityType>();
    return table;
}

}

Decoded Test::FcbTestUtil::decodeAs(const QByteArray &typeName, const QByteArray &data)
{
    // An unknown name yields a null function pointer and so an empty result. Its error is empty
    // too; only the invalid value tells it from a success.
    const auto decodeFunction = decoders().value(typeName);
    return decodeFunction ? decodeFunction(data) : Decoded{};
}

QByteArrayList Test::FcbTestUtil::structureNames()
{
    // The order is that of a hash and must not be relied on.
    return decoders().keys();
}

void Test::FcbTestUtil::writePresence(BitWriter &bits, int width, const QList<int> &positions)
{
    // The order of the positions does not matter, and those outside the width are ignored. Width 4
    // with positions 0 and 2 gives 1010.
    for (int i = 0; i < width; ++i) {
        bits.writeBit(positions.contains(i));
    }
}

Fcb::UicRailTicketData Test::FcbTestUtil::decodeRecord(const QByteArray &content, int version)
{
    return Fcb::UicRailTicketData(Uic9183Block(Test::Uic9183Builder::record("U_FLEX", version, content), 0));
}

static QVariant propertyOf(const QVariant &gadget, const QByteArray &name)
{
    // Plain types such as int have no meta-object, so a path that goes on below them ends in an
    // invalid variant.
    const auto metaObject = QMetaType::metaObjectForType(gadget.userType());
    if (!metaObject) {
        return {};
    }
    const auto index = metaObject->indexOfProperty(name.constData());
    return index < 0 ? QVariant() : metaObject->property(index).readOnGadget(gadget.constData());
}

QVariant Test::FcbTestUtil::valueAt(const QVariant &root, const QByteArray &path)
{
    // Matches one path step: a property name followed by any number of indexes. An empty step does
    // not match, so an empty path gives an invalid variant.
    static const QRegularExpression step(QStringLiteral("^(\\w+)((?:\\[\\d+\\])*)$"));
    auto value = root;
    for (const auto &part : path.split('.')) {
        const auto match = step.match(QString::fromLatin1(part));
        if (!match.hasMatch()) {
            return {};
        }
        value = propertyOf(value, match.captured(1).toLatin1());
        // For "tariffs[1]" the second capture is "[1]"; splitting at the bracket leaves "1]", and
        // chopping the last character leaves the index.
        for (const auto &index : match.captured(2).split(QLatin1Char('['), Qt::SkipEmptyParts)) {
            if (!value.canConvert<QVariantList>()) {
                return {};
            }
            const auto list = value.value<QSequentialIterable>();
            const auto position = index.chopped(1).toInt();
            if (position >= list.size()) {
                return {};
            }
            value = list.at(position);
        }
    }
    return value;
}

QString Test::FcbTestUtil::valueText(const QVariant &value)
{
    const auto metaType = QMetaType(value.userType());
    if (metaType.flags() & QMetaType::IsEnumeration) {
        const auto metaObject = metaType.metaObject();
        const auto name = QByteArray(QMetaType::typeName(value.userType()));
        // The enumerator is registered under its unqualified name, so
        // "Trivaro::Fcb::TravelClassType" is cut after its last colon.
        const auto metaEnum = metaObject->enumerator(metaObject->indexOfEnumerator(name.mid(name.lastIndexOf(':') + 1).constData()));
        int number = 0;
        // Reads the number straight from the variant's storage, which requires the enumeration to
        // be at least as large as an int.
        std::memcpy(&number, value.constData(), sizeof(number));
        const auto key = metaEnum.valueToKey(number);
        // A number without a key is shown in decimal.
        return key ? QString::fromLatin1(key) : QString::number(number);
    }
    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray());
    default:
        return value.toString();
    }
}
