#pragma once

#include "trivaro_export.h"

#include <QString>
#include <QTime>
#include <QVariant>
#include <QVector>

class QStringView;

namespace Trivaro {

/// One clock time, date or date-time found in a text.
struct TimeExpressionHit
{
    int start = -1; ///< index of the first character
    int end = -1; ///< index just behind the hit
    QVariant value; ///< QTime, QDate or QDateTime (local time)
};

/// Finds clock times in many notations (24 hour, am/pm, CJK) and the dates directly in front of them.
class TRIVARO_AUTOTEST_EXPORT TimeExpressionScanner
{
public:
    /// Replaces the hits by those found in @p text, ordered by position.
    void scan(QStringView text);
    const QVector<TimeExpressionHit> &hits() const;

    /// The time when @p text holds exactly one expression and that is a plain time, else an invalid time.
    QTime singleTime(QStringView text);

private:
    void scanTimes(const QString &text);
    void scanDates(const QString &text);
    void mergeDatesWithTimes();

    QVector<TimeExpressionHit> m_hits;
};

}
