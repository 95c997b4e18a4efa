#pragma once

#include "trivaro_export.h"

#include <QVariant>
#include <QVector>

class QDateTime;
class QString;

namespace Trivaro {

class IataBcbp;

/// Turns boarding passes into flight reservations.
namespace IataBcbpParser {

/// One FlightReservation per leg, in leg order. Days of flight are placed on or after the date of
/// issue when the pass has one, else on or after @p contextDate (the current date when that is invalid).
TRIVARO_EXPORT QVector<QVariant> parse(const IataBcbp &ticket, const QDateTime &contextDate);
/// parse() of the boarding pass in @p text; an empty list when the text is no valid boarding pass.
TRIVARO_EXPORT QVector<QVariant> parseString(const QString &text, const QDateTime &contextDate);

}
}
