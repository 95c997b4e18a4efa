/*
 * Joins fixed-width fields into boarding pass text, a 23-character head for up to nine legs and
 * then a block per leg.
 */
#include "support/bcbpbuilder.h"

namespace Trivaro::Test {

// Cuts longer text as well, so that later fields keep their offsets.
static QByteArray field(const QByteArray &text, int width)
{
    return text.leftJustified(width, ' ', true);
}

QByteArray bcbpPass(const QByteArray &passengerName, const QVector<BcbpLeg> &legs)
{
    QByteArray text = "M" + QByteArray::number(legs.size()) + field(passengerName, 20) + "E";
    for (const auto &leg : legs) {
        text += field(leg.pnr, 7) + field(leg.from, 3) + field(leg.to, 3) + field(leg.carrier, 3) + field(leg.flightNumber, 5)
            + QByteArray::number(leg.dayOfFlight).rightJustified(3, '0') + "Y" + field(leg.seat, 4) + field(leg.sequence, 5) + "1" + "00";
    }
    return text;
}

}
