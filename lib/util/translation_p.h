#pragma once

#include "trivaro_export.h"

#include <QString>

namespace Trivaro {

/// User-visible texts of the library, translated in its own domain "trivaro".
/// Without an installed translation the English source text is returned. Fill placeholders
/// with one multi-argument QString::arg call, so that a value containing "%2" is never
/// substituted again.
namespace Translation {

/// The translation of @p sourceText.
TRIVARO_AUTOTEST_EXPORT QString text(const char *sourceText);
/// The translation of @p sourceText in the sense given by @p context, for texts that
/// translate differently depending on where they appear.
TRIVARO_AUTOTEST_EXPORT QString textInContext(const char *context, const char *sourceText);

}

}
