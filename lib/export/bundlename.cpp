/*
 * Checks names character by character before they are used as path segments or identifiers.
 */
#include "bundlename_p.h"

#include <QString>

namespace Trivaro {

static bool isUnfitCharacter(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control;
}

bool BundleName::isSafeSegment(QStringView name)
{
    // Both dot names consist of characters that pass the loop below, so they must be refused here.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return false;
    }
    for (const QChar c : name) {
        if (isUnfitCharacter(c)) {
            return false;
        }
    }
    return true;
}

bool BundleName::isIdentifier(QStringView name)
{
    // Needed although the set below is narrower: it would let "" and ".." through.
    if (!isSafeSegment(name)) {
        return false;
    }
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '.' || u == '_' || u == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

}
