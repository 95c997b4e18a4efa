#pragma once

#include "trivaro_export.h"

#include <QString>
#include <QVariant>

namespace Trivaro {

class Person;

/// Restores a document's own spelling of a traveller's name (accents, case, full given name)
/// where a barcode carries only an upper-case, unaccented or cut-off form.
class TRIVARO_AUTOTEST_EXPORT PersonNameRefiner
{
public:
    /// @p person with its names spelled as in @p text, and a cut-off given name completed from it.
    static Person refine(QStringView text, const Person &person);
    /// Refines every person inside @p value (a person or a value class holding some) with @p text.
    static QVariant refineRecursive(const QVariant &value, QStringView text);
    /// The spelling of @p name found in @p text when it is preferable to @p name, else @p name.
    static QString bestSpelling(QStringView text, const QString &name);
    /// True for the honorifics that boarding passes append to names ("MR", "MRS", "MS", "DR").
    static bool isHonorific(QStringView text);
};

}
