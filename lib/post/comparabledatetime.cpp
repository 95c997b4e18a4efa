/*
 * Works out a date-time's validity, kind and instant once; the instant stays 0 when invalid.
 */
#include "comparabledatetime_p.h"

namespace Trivaro {

ComparableDateTime::ComparableDateTime(const QDateTime &dateTime)
    : m_dateTime(dateTime)
    , m_isValid(dateTime.isValid())
    , m_isLocalTime(dateTime.timeSpec() == Qt::LocalTime)
{
    if (m_isValid) {
        m_instant = dateTime.toMSecsSinceEpoch();
    }
}

}
