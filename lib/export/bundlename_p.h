#pragma once

#include <QStringView>

namespace Trivaro::BundleName {

/// One path segment that stays where it is put: not empty, not "." or "..", without '/', '\',
/// NUL or control characters.
bool isSafeSegment(QStringView name);
/// A safe segment of only [A-Za-z0-9._-], as pass type identifiers and scopes are.
bool isIdentifier(QStringView name);

}
