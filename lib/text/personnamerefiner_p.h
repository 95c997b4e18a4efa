#pragma once

#include "trivaro_export.h"

#include <QString>

namespace Trivaro {

/// Restores a document's own spelling of a traveller's name (accents, case, full given name)
/// where a barcode carries only an upper-case, unaccented or cut-off form.
class TRIVARO_EXPORT PersonNameRefiner
{
public:
    /// The spelling of @p name found in @p text when it is preferable to @p name, else @p name.
    static QString bestSpelling(QStringView text, const QString &name);
    /// True for the honorifics that boarding passes append to names ("MR", "MRS", "MS", "DR").
    static bool isHonorific(QStringView text);
};

}
