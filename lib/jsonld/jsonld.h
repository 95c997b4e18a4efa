#pragma once

#include "trivaro_export.h"

class QVariant;

namespace Trivaro {
namespace JsonLd {

/// True when @p value counts as absent: a null string (an empty one is present), an empty list,
/// an invalid date or URL, a null date-time or time, a NaN float, a null variant. Numbers,
/// booleans, enumerations and value-class values are always present. Absent values are not
/// written to JSON-LD and never overwrite present ones in JsonLdDocument::apply.
TRIVARO_EXPORT bool valueIsNull(const QVariant &value);

}
}
