/*
 * Finds times and dates in a text and reports them as hits with their start, end and value. scan()
 * empties m_hits, lets scanTimes append the times, and goes on to scanDates and
 * mergeDatesWithTimes only if there is a time. Times are read in one notation per text, dates in
 * both. The merge has to run last, since it sorts the hits and joins a date with the time right
 * behind it.
 */
#include "timeexpressionscanner_p.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace Trivaro {

namespace {

struct TimePatterns
{
    // Tried in this order until one matches, so the order decides which notation a mixed text is
    // read in.
    std::array<QRegularExpression, 7> times;
    // The full markers stand before the bare "p" and "a"; otherwise "pm" would be read as "p" and
    // the left-over "m" would make continuesTime reject the time.
    std::array<QRegularExpression, 4> suffixes;
    std::array<QRegularExpression, 2> dates;
};

const TimePatterns &patterns()
{
    // Built and optimised once, on the first call, and shared by all scanners afterwards.
    static const TimePatterns p = [] {
        TimePatterns p {
            {
                QRegularExpression(QStringLiteral("(?<hour>\\d?\\d)時(?<min>\\d\\d)分")),
                QRegularExpression(QStringLiteral("(?:(?<am>오전)|(?<pm>오후) ?)?(?<hour>\\d?\\d)시 ?(?<min>\\d?\\d)분")),
                QRegularExpression(QStringLiteral("(?:(?<am>上午)|(?<pm>下午))?(?<hour>\\d?\\d)點(?<min>\\d?\\d)分")),
                QRegularExpression(QStringLiteral("(?:(?<am>上午)|(?<pm>下午))(?<hour>\\d?\\d):(?<min>\\d?\\d)")),
                QRegularExpression(QStringLiteral("\\b(?<hour>\\d?\\d)[:h](?<min>\\d\\d)")),
                QRegularExpression(QStringLiteral("\\b(?<hour>\\d\\d)\\.(?<min>\\d\\d)(?=$|[^.])")),
                QRegularExpression(QStringLiteral("\\b(?<hour>\\d\\d)(?<min>\\d\\d) Hrs")),
            },
            {
                QRegularExpression(QStringLiteral("(?<pm> ?(?:pm|PM|p\\.m\\.|م|μ\\.μ\\.))")),
                QRegularExpression(QStringLiteral("(?<am> ?(?:am|AM|a\\.m\\.|ص|π\\.μ\\.))")),
                QRegularExpression(QStringLiteral("(?<pm>p)")),
                QRegularExpression(QStringLiteral("(?<am>a)")),
            },
            {
                QRegularExpression(QStringLiteral("(?<day>\\d\\d)\\.(?<mon>\\d\\d)\\.(?<year>\\d{4})")),
                QRegularExpression(QStringLiteral("(?<day>\\d\\d) (?<mon>[A-Z][a-zA-Z]{2}) (?<year>\\d{4})")),
            },
        };
        for (const auto &re : p.times) {
            re.optimize();
        }
        for (const auto &re : p.suffixes) {
            re.optimize();
        }
        for (const auto &re : p.dates) {
            re.optimize();
        }
        return p;
    }();
    return p;
}

// A time must not run on into further digits, seconds or a word ("10:00:30", "10.00h", "12:00abc").
bool continuesTime(QChar c)
{
    if (c.unicode() < 128) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(':')
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    }
    return c.isLetter() || c.isDigit();
}

// Returns 0 for an unknown name. Numbers are passed on without a range check; QDate is invalid for
// month 0 or 13, and scanDates then drops the date.
int monthNumber(QStringView month)
{
    bool isNumber = false;
    const int number = month.toInt(&isNumber);
    if (isNumber) {
        return number;
    }
    // The C locale gives English month names whatever the user's locale.
    const QLocale c = QLocale::c();
    for (int i = 1; i <= 12; ++i) {
        if (month.compare(c.monthName(i, QLocale::ShortFormat), Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return 0;
}

// Matching a view copies it and checks its UTF-16 on every call, quadratic over a long text
// with many hits; so the text is copied and checked once.
QRegularExpression::MatchOptions subjectCheckOption(const QString &subject)
{
    return subject.isValidUtf16() ? QRegularExpression::DontCheckSubjectStringMatchOption : QRegularExpression::NoMatchOption;
}

}

void TimeExpressionScanner::scan(QStringView text)
{
    m_hits.clear();
    const QString subject = text.toString();
    scanTimes(subject);
    if (m_hits.isEmpty()) {
        return;
    }
    scanDates(subject);
    mergeDatesWithTimes();
}

// The reference shows the current hits; the next scan or singleTime replaces its content.
const QVector<TimeExpressionHit> &TimeExpressionScanner::hits() const
{
    return m_hits;
}

// Scans anew and so replaces the hits. Gives a null time for none, for several, and for a time
// merged with its date, whose value is a QDateTime.
QTime TimeExpressionScanner::singleTime(QStringView text)
{
    scan(text);
    if (m_hits.size() != 1 || m_hits.front().value.userType() != QMetaType::QTime) {
        return {};
    }
    return m_hits.front().value.toTime();
}

void TimeExpressionScanner::scanTimes(const QString &text)
{
    const auto &p = patterns();
    const auto check = subjectCheckOption(text);
    // The first notation found is kept for the whole text, so that a page mixing "10h30" labels
    // with dotted numbers does not read the numbers as times.
    const QRegularExpression *chosen = nullptr;
    // The loop's ++offset applies after each match too, so the next search starts one character
    // beyond its end.
    for (int offset = 0; offset < text.size(); ++offset) {
        QRegularExpressionMatch match;
        if (chosen) {
            match = chosen->match(text, offset, QRegularExpression::NormalMatch, check);
        } else {
            for (const auto &re : p.times) {
                match = re.match(text, offset, QRegularExpression::NormalMatch, check);
                if (match.hasMatch()) {
                    chosen = &re;
                    break;
                }
            }
        }
        if (!match.hasMatch()) {
            break;
        }

        offset = match.capturedEnd();
        QRegularExpressionMatch suffix;
        for (const auto &re : p.suffixes) {
            // Anchored, so that a marker counts only directly behind the time, not further on in
            // the text.
            suffix = re.match(text, offset, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption | check);
            if (suffix.hasMatch()) {
                offset = suffix.capturedEnd();
                break;
            }
        }
        if (offset < text.size() && continuesTime(text[offset])) {
            continue;
        }

        int hour = match.captured(QStringLiteral("hour")).toInt();
        const int minute = match.captured(QStringLiteral("min")).toInt();
        if (hour >= 24 || minute >= 60) {
            continue;
        }
        // The marker can come from the time pattern, as in "下午3:05", or from the suffix behind it.
        const auto hasGroup = [&](const QString &name) {
            return !match.captured(name).isEmpty() || (suffix.hasMatch() && !suffix.captured(name).isEmpty());
        };
        const bool pm = hasGroup(QStringLiteral("pm"));
        const bool am = hasGroup(QStringLiteral("am"));
        if (am && pm) {
            continue;
        }
        // 3 pm becomes 15 and 12 am becomes 0, while 12 pm stays 12 and an hour such as 15 is not
        // shifted.
        if (pm && hour < 12) {
            hour += 12;
        } else if (am && hour == 12) {
            hour = 0;
        }
        // The hit includes the marker: "10:30 pm" runs from 0 to 8 with the value 22:30.
        m_hits.push_back({ match.capturedStart(), offset, QTime(hour, minute) });
    }
}

void TimeExpressionScanner::scanDates(const QString &text)
{
    const auto check = subjectCheckOption(text);
    for (const auto &re : patterns().dates) {
        for (int offset = 0; offset < text.size();) {
            const auto match = re.match(text, offset, QRegularExpression::NormalMatch, check);
            if (!match.hasMatch()) {
                break;
            }
            offset = match.capturedEnd() + 1;
            const QDate date(match.capturedView(QStringLiteral("year")).toInt(),
                monthNumber(match.capturedView(QStringLiteral("mon"))), match.capturedView(QStringLiteral("day")).toInt());
            // Drops matches that are no calendar day, such as 31 February.
            if (date.isValid()) {
                m_hits.push_back({ match.capturedStart(), match.capturedEnd(), date });
            }
        }
    }
}

void TimeExpressionScanner::mergeDatesWithTimes()
{
    // Times were appended before dates, so the hits must be in text order before neighbours are
    // compared.
    std::stable_sort(m_hits.begin(), m_hits.end(), [](const auto &lhs, const auto &rhs) { return lhs.start < rhs.start; });
    // Compacted in one pass: removing each merged time from the middle is quadratic in the hits.
    int kept = 0;
    for (int i = 0; i < m_hits.size(); ++i, ++kept) {
        auto hit = std::move(m_hits[i]);
        if (i + 1 < m_hits.size()) {
            const auto &next = m_hits.at(i + 1);
            // Exactly one character may lie between: a ten-character date at 0 ends at 10, so a
            // time starting at 11 is joined to it and one starting at 12 is not. A time in front
            // of a date stays separate.
            if (hit.value.userType() == QMetaType::QDate && next.value.userType() == QMetaType::QTime && hit.end + 1 == next.start) {
                hit.value = QDateTime(hit.value.toDate(), next.value.toTime());
                hit.end = next.end;
                ++i;
            }
        }
        // kept never exceeds i, so this overwrites only hits already taken out.
        m_hits[kept] = std::move(hit);
    }
    m_hits.resize(kept);
}

}
