/*
 * Maps station fields and travel classes of the ticket to text. The from- and to-station overloads
 * only pick their fields and hand them to stationIdentifierIn(), where the code table decides
 * between a "uic:" identifier and the bare number or code. applyGermanStationRule() is a separate
 * step on a station object, so it has to run after the identifier was set.
 */
#include "fcbutil.h"

#include "util/logging_p.h"

#include <QMetaEnum>

using namespace Trivaro;

QString FcbUtil::stationIdentifier(int number, const QByteArray &code)
{
    // Exactly seven digits: 8711300 gives "uic:8711300", while 0 or 123456 falls through to the
    // code. The number wins when both would do.
    if (number >= 1000000 && number <= 9999999) {
        return QLatin1String("uic:") + QString::number(number);
    }
    if (code.size() == 7) {
        return QLatin1String("uic:") + QString::fromLatin1(code);
    }
    return {};
}

QString FcbUtil::numberOrIA5(bool numberIsSet, int number, const QByteArray &code)
{
    // The flag, not the value, decides, so a number that is set to 0 gives "0".
    if (numberIsSet) {
        return QString::number(number);
    }
    // Stops at the first zero byte and keeps a null code null.
    return QString::fromLatin1(code);
}

QString FcbUtil::classCodeToString(Fcb::TravelClassType classCode)
{
    switch (classCode) {
    case Fcb::first:
        return QStringLiteral("1");
    case Fcb::second:
        return QStringLiteral("2");
    // A known value without a class text, so it returns null without the warning below.
    case Fcb::notApplicable:
        return {};
    default:
        qCWarning(generalLogCategory) << "Unhandled FCB class code" << QMetaEnum::fromType<Fcb::TravelClassType>().valueToKey(classCode);
        return {};
    }
}

static QString stationIdentifierIn(Fcb::CodeTableType codeTable, bool numberIsSet, int number, const QByteArray &code)
{
    switch (codeTable) {
    case Fcb::stationUIC:
    case Fcb::stationUICReservation:
        return FcbUtil::stationIdentifier(number, code);
    default: {
        // Without a QDebug stream, which costs more than the rest of the lookup: each station fact
        // of such a ticket warns.
        static const auto tables = QMetaEnum::fromType<Fcb::CodeTableType>();
        // valueToKey() gives null for a value without an enumerator, and %s must not receive null.
        const char *name = tables.valueToKey(codeTable);
        qCWarning(generalLogCategory, "Unhandled station code table: %s", name ? name : "");
        return FcbUtil::numberOrIA5(numberIsSet, number, code);
    }
    }
}

QString FcbUtil::fromStationIdentifier(const Fcb::ReservationData &reservation)
{
    return stationIdentifierIn(reservation.stationCodeTable(), reservation.fromStationNumIsSet(), reservation.fromStationNum(), reservation.fromStationIA5());
}

QString FcbUtil::toStationIdentifier(const Fcb::ReservationData &reservation)
{
    return stationIdentifierIn(reservation.stationCodeTable(), reservation.toStationNumIsSet(), reservation.toStationNum(), reservation.toStationIA5());
}

QString FcbUtil::fromStationIdentifier(const Fcb::OpenTicketData &ticket)
{
    return stationIdentifierIn(ticket.stationCodeTable(), ticket.fromStationNumIsSet(), ticket.fromStationNum(), ticket.fromStationIA5());
}

QString FcbUtil::toStationIdentifier(const Fcb::OpenTicketData &ticket)
{
    return stationIdentifierIn(ticket.stationCodeTable(), ticket.toStationNumIsSet(), ticket.toStationNum(), ticket.toStationIA5());
}

QString FcbUtil::fromStationIdentifier(Fcb::CodeTableType codeTable, const Fcb::ReturnRouteDescriptionType &returnRoute)
{
    return stationIdentifierIn(codeTable, returnRoute.fromStationNumIsSet(), returnRoute.fromStationNum(), returnRoute.fromStationIA5());
}

QString FcbUtil::toStationIdentifier(Fcb::CodeTableType codeTable, const Fcb::ReturnRouteDescriptionType &returnRoute)
{
    return stationIdentifierIn(codeTable, returnRoute.toStationNumIsSet(), returnRoute.toStationNum(), returnRoute.toStationIA5());
}

void FcbUtil::applyGermanStationRule(TrainStation &station)
{
    // Only identifiers with the scheme match: "uic:8011160" is replaced by the country, while a
    // bare "8011160" from another code table stays. A second call finds no identifier and changes
    // nothing.
    if (!station.identifier().startsWith(QLatin1String("uic:80"))) {
        return;
    }
    station.setIdentifier(QString());
    // Changed in a copy and set back, so the rest of the address is kept.
    auto address = station.address();
    address.setAddressCountry(QStringLiteral("DE"));
    station.setAddress(address);
}
