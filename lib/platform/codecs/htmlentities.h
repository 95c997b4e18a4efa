#pragma once

#include "trivaro_export.h"

#include <QString>

namespace Trivaro::Codecs {

/// Replaces HTML character entities (named, decimal "&#NN;" and hexadecimal "&#xNN;")
/// by the characters they stand for. Unknown or malformed references are kept as they are.
TRIVARO_EXPORT QString resolveEntities(QStringView text);

}
