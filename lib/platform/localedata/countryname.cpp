/*
 * Simplifies whitespace before folding, so differently spaced spellings give the same key.
 */
#include "countryname_p.h"

#include "util/textutil_p.h"

namespace Trivaro::LocaleData {

QString normalizedCountryName(QStringView name)
{
    return TextUtil::foldForComparison(name.toString().simplified());
}

}
