#pragma once

#include "trivaro_export.h"

#include <QDate>
#include <QStringView>

namespace Trivaro::Rct2TicketUtil {

/// The date at the start of @p text, printed as "dd.MM.yyyy" or as "dd.MM.yy" (taken as 20yy);
/// invalid when neither reads. Shared by the first and the last day of validity.
TRIVARO_AUTOTEST_EXPORT QDate readPrintedDate(QStringView text);

}
