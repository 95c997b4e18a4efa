#pragma once

#include "trivaro_export.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>

namespace Trivaro {

/// Readers of the binary field types of VDV data, shared by the VDV ticket and the UIC 918.3
/// vendor records that carry VDV fields. Reads outside the data give 0 or an invalid value.
namespace VdvUtils {

/// Big-endian unsigned number of 1 to 4 bytes.
TRIVARO_AUTOTEST_EXPORT quint32 readNumber(const QByteArray &data, qint64 offset, int length);
/// The same over the @p size bytes at @p data, for callers that hold no QByteArray.
quint32 readNumber(const char *data, qint64 size, qint64 offset, int length);
/// Packed local date-time, from the most significant bit: years since 1990 (7 bits), month (4),
/// day (5), hour (5), minute (6), seconds / 2 (5).
TRIVARO_AUTOTEST_EXPORT QDateTime decodePackedDateTime(quint32 value);
/// The 4-byte packed date-time at @p offset.
TRIVARO_AUTOTEST_EXPORT QDateTime readPackedDateTime(const QByteArray &data, qint64 offset);
/// The 4-byte BCD date at @p offset: year (four digits), month, day.
TRIVARO_AUTOTEST_EXPORT QDate readBcdDate(const QByteArray &data, qint64 offset);

}
}
