#pragma once

#include "trivaro_export.h"

#include <QDate>
#include <QDateTime>
#include <QLatin1String>
#include <QStringView>
#include <QTime>

namespace Trivaro {

/// Dates and times printed as fixed-width digit fields ("ddMMyyyy", "dd.MM.yy", "hh:mm"), read as
/// QDate::fromString and its siblings read them with the same format, without their cost: Qt's
/// format parser builds local date-times internally, a time-zone lookup each.
///
/// @p format holds the fields dd, MM, yy (19yy, as Qt reads it), yyyy, hh and mm, and single
/// literal characters between them. ASCII text is read by hand; text with a '+' (which Qt takes
/// as the sign of a number) or with other characters than ASCII (digits of the default locale)
/// is handed to Qt's parser, which is all that differs between the two.
namespace DigitDate {

TRIVARO_AUTOTEST_EXPORT QDate date(QStringView text, QLatin1String format);
TRIVARO_AUTOTEST_EXPORT QTime time(QStringView text, QLatin1String format);
/// A local date-time; null when the text does not read or names a time that local time skips.
TRIVARO_AUTOTEST_EXPORT QDateTime localDateTime(QStringView text, QLatin1String format);

}
}
