// Identity of persons and of train trips: the same-element rules that tolerate most spelling.

#include "mergeutil.h"
#include "mergeutil_p.h"

#include "datatypes/person.h"
#include "datatypes/traintrip.h"
#include "util/locationutil.h"
#include "util/logging_p.h"
#include "util/textutil_p.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

namespace Trivaro {

using LocationUtil::isSameLocation;

namespace {

// Two times of one arrival, from a timetable and from a delay-adjusted ticket, may differ this much.
constexpr qint64 maximumArrivalDifference = 180;

// The characters of one name that the other lacks, collected while walking both in step.
QString nameDifference(const QString &lhs, const QString &rhs)
{
    const QString x = TextUtil::foldForComparison(lhs);
    const QString y = TextUtil::foldForComparison(rhs);
    QString difference;
    int i = 0;
    int j = 0;
    for (;;) {
        while (i < x.size() && j < y.size() && x.at(i) == y.at(j)) {
            ++i;
            ++j;
        }
        if (i == x.size() && j == y.size()) {
            return difference;
        }
        if (j == y.size()) {
            difference.append(x.at(i++));
        } else if (x.size() < y.size() || i == x.size() || (x.size() == y.size() && j < i)) {
            difference.append(y.at(j++));
        } else {
            difference.append(x.at(i++));
        }
    }
}

bool hasLetter(QStringView text)
{
    return std::any_of(text.begin(), text.end(), TextUtil::isLetter);
}

bool isSameNameByGivenPrefix(const Person &lhs, const Person &rhs)
{
    if (lhs.familyName().isEmpty() || lhs.givenName().isEmpty()
        || !lhs.givenName().startsWith(rhs.givenName(), Qt::CaseInsensitive)) {
        return false;
    }
    return MergeUtil::isSameName(lhs.familyName(), rhs.name()) || MergeUtil::isSameName(lhs.familyName(), rhs.familyName());
}

// The full names, or else the given and the family names, are the same as @p spelled writes them.
template <typename Spelling>
bool isSameFullOrSplitName(const Person &lhs, const Person &rhs, Spelling spelled)
{
    return MergeUtil::isSameName(spelled(lhs.name()), spelled(rhs.name()))
        || (MergeUtil::isSameName(spelled(lhs.givenName()), spelled(rhs.givenName()))
            && MergeUtil::isSameName(spelled(lhs.familyName()), spelled(rhs.familyName())));
}

QString asWritten(const QString &text)
{
    return text;
}

QString withUmlautsExpanded(const QString &text)
{
    return TextUtil::expandUmlauts(text);
}

// Letters and digits carry a train number; spaces, dashes and other marks do not.
bool isSignificant(QChar c)
{
    return TextUtil::isLetter(c) || c.isDigit();
}

bool isSameCharacter(QChar lhs, QChar rhs)
{
    return lhs.toCaseFolded() == rhs.toCaseFolded();
}

// The significant characters of both texts match from the start; the longer one may continue
// behind whitespace ("ICE 123 Express").
bool isSameTrainNumberPrefix(QStringView x, QStringView y)
{
    int i = 0;
    int j = 0;
    int xMatchEnd = 0;
    int yMatchEnd = 0;
    for (;;) {
        while (i < x.size() && !isSignificant(x.at(i))) {
            ++i;
        }
        while (j < y.size() && !isSignificant(y.at(j))) {
            ++j;
        }
        if (i == x.size() && j == y.size()) {
            return true;
        }
        if (i == x.size()) {
            return y.at(yMatchEnd).isSpace();
        }
        if (j == y.size()) {
            return x.at(xMatchEnd).isSpace();
        }
        if (!isSameCharacter(x.at(i), y.at(j))) {
            return false;
        }
        xMatchEnd = ++i;
        yMatchEnd = ++j;
    }
}

// The same from the end; the longer one may begin with a word before whitespace ("ICE 123" for "123").
bool isSameTrainNumberSuffix(QStringView x, QStringView y)
{
    int i = x.size() - 1;
    int j = y.size() - 1;
    int xMatchStart = x.size();
    int yMatchStart = y.size();
    for (;;) {
        while (i >= 0 && !isSignificant(x.at(i))) {
            --i;
        }
        while (j >= 0 && !isSignificant(y.at(j))) {
            --j;
        }
        if (i < 0 && j < 0) {
            return true;
        }
        if (i < 0) {
            return y.at(yMatchStart - 1).isSpace();
        }
        if (j < 0) {
            return x.at(xMatchStart - 1).isSpace();
        }
        if (!isSameCharacter(x.at(i), y.at(j))) {
            return false;
        }
        xMatchStart = i--;
        yMatchStart = j--;
    }
}

const QRegularExpression &linePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(?<type>[A-Za-z]+) (?<line>\\d+)(?: \\((?<route>\\d{4,})\\))?$"));
    return pattern;
}

struct LineDesignation
{
    QString type;
    QString line;
    QString route;
};

// "RE 5 (28521)": a line type, the line number and optionally the route number.
bool parseLine(const QString &text, LineDesignation &designation)
{
    const auto match = linePattern().match(text);
    // "$" also matches before a final line break.
    if (!match.hasMatch() || match.capturedLength(0) != text.size()) {
        return false;
    }
    designation = { match.captured(QStringLiteral("type")), match.captured(QStringLiteral("line")),
        match.captured(QStringLiteral("route")) };
    return true;
}

const char *boolText(bool value)
{
    return value ? "true" : "false";
}

bool isSameStations(const TrainTrip &lhs, const TrainTrip &rhs, LocationUtil::Accuracy accuracy)
{
    return isSameLocation(lhs.departureStation(), rhs.departureStation(), accuracy)
        && isSameLocation(lhs.arrivalStation(), rhs.arrivalStation(), accuracy);
}

}

bool MergeUtil::isSameName(const QString &lhs, const QString &rhs)
{
    if (lhs.isEmpty() || rhs.isEmpty()) {
        return false;
    }
    // Equal names fold alike and differ in nothing; most pairs of one document are spelled alike.
    if (lhs == rhs) {
        return true;
    }
    QString difference = nameDifference(lhs, rhs).trimmed().toUpper();
    // Honorifics that documents add to one spelling only.
    difference.remove(QLatin1String("MRS")).remove(QLatin1String("MR")).remove(QLatin1String("MS"));
    return !hasLetter(difference);
}

bool MergeUtil::isSamePerson(const Person &lhs, const Person &rhs)
{
    if (isSameFullOrSplitName(lhs, rhs, asWritten)) {
        return true;
    }
    if (isSameNameByGivenPrefix(lhs, rhs) || isSameNameByGivenPrefix(rhs, lhs)) {
        return true;
    }
    // "Müller" on one document, "Mueller" on another.
    return isSameFullOrSplitName(lhs, rhs, withUmlautsExpanded);
}

bool MergeUtil::isSameTrainNumber(const QString &lhs, const QString &rhs)
{
    return isSameTrainNumberPrefix(lhs, rhs) || isSameTrainNumberSuffix(lhs, rhs);
}

bool MergeUtil::isSameLine(const QString &lhs, const QString &rhs)
{
    LineDesignation x;
    LineDesignation y;
    if (!parseLine(lhs, x) || !parseLine(rhs, y) || !(x.type.startsWith(y.type) || y.type.startsWith(x.type))) {
        return false;
    }
    // A ticket may name the line ("RE 5"), the route ("RE 28521") or both ("RE 5 (28521)").
    const bool bothRoutes = !x.route.isEmpty() && !y.route.isEmpty();
    return (x.line == y.line && !(bothRoutes && x.route != y.route)) || (x.route.isEmpty() && x.line == y.route)
        || (y.route.isEmpty() && x.route == y.line);
}

bool MergeUtil::isSameTrainTrip(const TrainTrip &lhs, const TrainTrip &rhs)
{
    if (lhs.departureDay() != rhs.departureDay()) {
        return false;
    }
    const bool lhsTimed = lhs.departureTime().isValid();
    const bool rhsTimed = rhs.departureTime().isValid();
    if (!lhsTimed && !rhsTimed) {
        qCDebug(comparatorLogCategory) << "unbound trip" << lhs.departureStation().name() << rhs.departureStation().name()
                                       << lhs.arrivalStation().name() << rhs.arrivalStation().name();
        return isSameStations(lhs, rhs, LocationUtil::SamePlace);
    }
    if (lhsTimed && rhsTimed) {
        const bool sameDeparture = isSameDateTime(lhs.departureTime(), rhs.departureTime());
        qCDebug(comparatorLogCategory) << "departure time" << lhs.departureTime() << rhs.departureTime()
                                       << boolText(sameDeparture);
        if (!sameDeparture) {
            return false;
        }
    } else if (!isSameStations(lhs, rhs, LocationUtil::SameCity)) {
        return false;
    }

    if (conflictingTimes(lhs.arrivalTime(), rhs.arrivalTime())) {
        qCDebug(comparatorLogCategory) << "arrival time" << lhs.arrivalTime() << rhs.arrivalTime();
        if (std::abs(lhs.arrivalTime().secsTo(rhs.arrivalTime())) > maximumArrivalDifference
            || !isSameLocation(lhs.arrivalStation(), rhs.arrivalStation(), LocationUtil::SamePlace)) {
            return false;
        }
    }

    if (lhs.trainNumber().isEmpty() || rhs.trainNumber().isEmpty()) {
        qCDebug(comparatorLogCategory) << "missing train number" << lhs.trainNumber() << rhs.trainNumber();
        return isSameStations(lhs, rhs, LocationUtil::SamePlace);
    }
    const bool sameLine
        = isSameTrainNumber(lhs.trainNumber(), rhs.trainNumber()) || isSameLine(lhs.trainNumber(), rhs.trainNumber());
    const bool sameNames = !(!lhs.trainName().isEmpty() && !rhs.trainName().isEmpty() && lhs.trainName() != rhs.trainName());
    qCDebug(comparatorLogCategory) << "left:" << lhs.trainName() << lhs.trainNumber() << lhs.departureTime();
    qCDebug(comparatorLogCategory) << "right:" << rhs.trainName() << rhs.trainNumber() << rhs.departureTime();
    qCDebug(comparatorLogCategory) << "same line:" << boolText(sameLine);
    return sameLine && sameNames;
}

}
