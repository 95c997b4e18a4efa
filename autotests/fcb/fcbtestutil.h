#pragma once

#include "tickets/era/fcb/fcbticket.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace Trivaro::Test {
class BitWriter;
}

namespace Trivaro::Test::FcbTestUtil {

/// What decoding one structure from a bit string leaves behind.
struct Decoded {
    QVariant value;
    int offset = 0;
    QByteArray error;
};
/// Decodes @p data as the FCB structure named @p typeName ("Trivaro::Fcb::ReservationData").
Decoded decodeAs(const QByteArray &typeName, const QByteArray &data);
/// The full names of all FCB structures.
QByteArrayList structureNames();

/// A presence map of @p width bits in which the mapped fields at @p positions (counted from
/// the first optional or default field) are present.
void writePresence(BitWriter &bits, int width, const QList<int> &positions);

/// Decodes @p content as the content of a U_FLEX record of @p version.
Fcb::UicRailTicketData decodeRecord(const QByteArray &content, int version = 13);

/// The value at @p path below @p root, such as "transportDocument[0].ticket.tariffs[1].ageBelow":
/// properties of gadgets separated by dots, list elements by index, a CHOICE by its property.
/// An invalid variant when the path does not exist.
QVariant valueAt(const QVariant &root, const QByteArray &path);

/// A value as comparable text: enumerations by their key, numbers in decimal, booleans as
/// "true"/"false", byte arrays as Latin-1, text as it is.
QString valueText(const QVariant &value);

}
