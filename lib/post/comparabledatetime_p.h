#pragma once

#include <QDateTime>

namespace Trivaro {

/// A date-time with its instant worked out once, for comparing it with many others: Qt works out
/// the instant of a time in a named zone anew for every comparison. Compares as QDateTime does.
class ComparableDateTime
{
public:
    ComparableDateTime() = default;
    explicit ComparableDateTime(const QDateTime &dateTime);

    const QDateTime &dateTime() const { return m_dateTime; }

    /// MergeUtil::isSameInstant() of the two date-times.
    bool isSameInstant(const ComparableDateTime &other) const
    {
        if (!m_isValid || !other.m_isValid) {
            return m_isValid == other.m_isValid;
        }
        return comparesByInstant(other) ? m_instant == other.m_instant : m_dateTime == other.m_dateTime;
    }
    /// QDateTime's order of the two date-times.
    bool operator<(const ComparableDateTime &other) const
    {
        return comparesByInstant(other) ? m_instant < other.m_instant : m_dateTime < other.m_dateTime;
    }

private:
    // Qt orders invalid date-times before valid ones, and two local times by their wall-clock time.
    bool comparesByInstant(const ComparableDateTime &other) const
    {
        return m_isValid && other.m_isValid && !(m_isLocalTime && other.m_isLocalTime);
    }

    QDateTime m_dateTime;
    qint64 m_instant = 0;
    bool m_isValid = false;
    bool m_isLocalTime = true;
};

}
