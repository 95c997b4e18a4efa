#pragma once

#include <QByteArray>
#include <QVector>

namespace Trivaro::Test {

/// One flight of a boarding pass; texts are padded to their field widths.
struct BcbpLeg {
    QByteArray from;
    QByteArray to;
    QByteArray pnr = "ABC123";
    QByteArray carrier = "LH";
    /// Four digits and an optional letter.
    QByteArray flightNumber = "0123";
    int dayOfFlight = 75;
    QByteArray seat = "012A";
    QByteArray sequence = "0042";
};

/// A boarding pass in format "M" with the mandatory items only, one group per leg.
QByteArray bcbpPass(const QByteArray &passengerName, const QVector<BcbpLeg> &legs);

}
