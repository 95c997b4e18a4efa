#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace Trivaro::Test {

/// Writes FCB data (unaligned PER) from JSON, following the schema table tools/fcb/fcbschema.txt,
/// so that a fixture names only the fields it needs:
/// - a structure is an object of its fields; absent optional and default fields are left out,
///   absent required ones get their smallest value (0, false, "", the first enumerator, an empty
///   structure or list);
/// - numbers are numbers, IA5, UTF-8 and octet strings are strings (octets as Latin-1),
///   enumerators are their names, lists are arrays;
/// - a CHOICE is an object with one key, the name of the alternative: {"ReservationData": {...}}.
/// A field the schema does not know aborts, so that a typo does not pass for an absent field.
namespace FcbWriter {

/// The bits of the structure named @p structure, padded with zero bits to whole bytes.
QByteArray encode(const QByteArray &structure, const QJsonObject &value);
/// A U_FLEX record of @p version holding @p ticket, a UicRailTicketData.
QByteArray record(const QJsonObject &ticket, int version = 13);
/// A U_FLEX record issued on 29 February 2024 at 10:00 UTC, with the further members @p fields
/// of UicRailTicketData in the quoting of Test::json ("'transportDocument': [...]").
QByteArray issuedRecord(const QByteArray &fields = {});

}

}
