#pragma once

#include "trivaro_export.h"

#include <QLoggingCategory>

namespace Trivaro {

/// The library's own diagnostics. Debug lines are off unless logging rules enable them.
TRIVARO_AUTOTEST_EXPORT const QLoggingCategory &generalLogCategory();
/// Diagnostics of the element validator.
TRIVARO_AUTOTEST_EXPORT const QLoggingCategory &validatorLogCategory();
/// Traces of the train-trip comparison and of ticket-token comparison.
TRIVARO_AUTOTEST_EXPORT const QLoggingCategory &comparatorLogCategory();

}
