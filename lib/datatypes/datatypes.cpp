#include "datatypes_p.h"

#include <QTimeZone>

namespace Trivaro::Internal {

bool strictDateTimeEquals(const QDateTime &lhs, const QDateTime &rhs)
{
    // A valid and an invalid value differ; comparing them would convert the valid one to UTC,
    // which for a local time is a time-zone lookup on every first write of a property.
    if (lhs.timeSpec() != rhs.timeSpec() || lhs.isValid() != rhs.isValid() || lhs != rhs) {
        return false;
    }
    return lhs.timeSpec() != Qt::TimeZone || lhs.timeZone() == rhs.timeZone();
}

}
