#pragma once

#include "trivaro_export.h"

#include <QRegularExpression>
#include <QString>

#include <array>

namespace Trivaro {

/// Recognises an airport terminal designation ("Terminal 2E", "(T1)", "- aerogare 3") in a text,
/// between anchors chosen by the user (for example "^" to test the text right behind a word).
class TRIVARO_AUTOTEST_EXPORT TerminalNameMatcher
{
public:
    struct Match
    {
        int start = -1; ///< start of the whole terminal mention, separators included
        int end = -1; ///< end of the terminal mention
        QString name; ///< the terminal's own designation, such as "1" or "2E"

        bool hasMatch() const { return start >= 0; }
    };

    TerminalNameMatcher(const QString &frontAnchor, const QString &backAnchor);

    /// The first of the terminal notations that matches, or a match with start and end -1.
    Match match(QStringView text) const;

private:
    std::array<QRegularExpression, 5> m_patterns;
};

}
