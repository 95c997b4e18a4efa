#include "datatypes_p.h"

#include <QTimeZone>

namespace Trivaro::Internal {

bool strictDateTimeEquals(const QDateTime &lhs, const QDateTime &rhs)
{
    if (lhs.timeSpec() != rhs.timeSpec() || lhs != rhs) {
        return false;
    }
    return lhs.timeSpec() != Qt::TimeZone || lhs.timeZone() == rhs.timeZone();
}

}
