#pragma once

#include "trivaro_export.h"

#include <QtGlobal>

namespace Trivaro::Utf8 {

/// Well-formed UTF-8 as Qt's codec takes it: no overlong forms, surrogates or code points past
/// U+10FFFF, no sequence cut short at the end. Checked in place, without decoding.
TRIVARO_AUTOTEST_EXPORT bool isValid(const char *data, qsizetype size);

}
