#pragma once

#include "datatypes/place.h"
#include "tickets/era/fcb/fcbticket.h"
#include "trivaro_export.h"

#include <QByteArray>
#include <QString>

namespace Trivaro {

/// Turns FCB station codes, numbers and travel classes into text.
namespace FcbUtil {

/// "uic:" and the station's UIC code, from a 7-digit number or else a 7-character code;
/// a null string for anything else.
TRIVARO_EXPORT QString stationIdentifier(int number, const QByteArray &code);
/// @p number when @p numberIsSet, else @p code up to its first zero byte (null for a null code).
TRIVARO_EXPORT QString numberOrIA5(bool numberIsSet, int number, const QByteArray &code);
/// "1" or "2"; a null string for other classes, with a warning for those that have a meaning.
TRIVARO_EXPORT QString classCodeToString(Fcb::TravelClassType classCode);

/// The identifier of a document's from- or to-station: stationIdentifier() under the UIC code
/// tables; under any other table, with a warning, the bare number or code (no scheme is known).
TRIVARO_EXPORT QString fromStationIdentifier(const Fcb::ReservationData &reservation);
TRIVARO_EXPORT QString toStationIdentifier(const Fcb::ReservationData &reservation);
TRIVARO_EXPORT QString fromStationIdentifier(const Fcb::OpenTicketData &ticket);
TRIVARO_EXPORT QString toStationIdentifier(const Fcb::OpenTicketData &ticket);
/// The return route has no code table of its own: it uses that of its open ticket, @p codeTable.
TRIVARO_EXPORT QString fromStationIdentifier(Fcb::CodeTableType codeTable, const Fcb::ReturnRouteDescriptionType &returnRoute);
TRIVARO_EXPORT QString toStationIdentifier(Fcb::CodeTableType codeTable, const Fcb::ReturnRouteDescriptionType &returnRoute);
/// German UIC station codes ("uic:80...") are not kept as identifiers: such a station loses its
/// identifier and is placed in the country "DE" instead.
TRIVARO_EXPORT void applyGermanStationRule(TrainStation &station);

}

}
