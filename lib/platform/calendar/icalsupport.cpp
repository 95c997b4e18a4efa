/*
 * Decides whether a time zone name may go to libical's file-based zone lookup, by checking its
 * path segments one by one.
 */
#include "icalsupport_p.h"

#include <QList>

bool Trivaro::ICalSupport::isConfinedZoneName(const QByteArray &name)
{
    if (name.isEmpty() || name.size() > 255) {
        return false;
    }
    // A leading "/" starts libical's own TZID prefix ("/freeassociation.sourceforge.net/...").
    const auto segments = name.mid(name.startsWith('/') ? 1 : 0).split('/');
    for (const auto &segment : segments) {
        // An empty segment fails too, so "Europe//Berlin", "Europe/" and a lone "/" are refused,
        // while "Europe/Berlin" passes.
        if (segment.isEmpty() || segment == "." || segment == "..") {
            return false;
        }
        for (const char c : segment) {
            const bool nameCharacter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'
                || c == '-' || c == '+' || c == '.';
            if (!nameCharacter) {
                return false;
            }
        }
    }
    return true;
}
