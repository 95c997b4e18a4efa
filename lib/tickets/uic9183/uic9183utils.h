#pragma once

#include "trivaro_export.h"

#include <QString>

class QByteArray;

namespace Trivaro {

class Uic9183Block;

/// Bounds-checked readers for the ASCII fields of UIC 918.3 records.
/// An out-of-range request logs a warning and yields 0 or a null string.
namespace Uic9183Utils {

/// @p length ASCII digits from @p offset; non-digits are not rejected and simply give a wrong number.
TRIVARO_EXPORT int readAsciiEncodedNumber(const QByteArray &data, int offset, int length);
/// At most @p length bytes from @p offset, up to the first zero byte, as UTF-8.
TRIVARO_EXPORT QString readUtf8String(const QByteArray &data, int offset, int length);

/// As above, with @p offset counted from the start of the record's content.
TRIVARO_EXPORT int readAsciiEncodedNumber(const Uic9183Block &block, int offset, int length);
TRIVARO_EXPORT QString readUtf8String(const Uic9183Block &block, int offset, int length);

}
}
