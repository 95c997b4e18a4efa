#pragma once

#include <QByteArray>

namespace Trivaro::Test {

/// The bytes of a fixture under autotests/data, named relative to it ("plist/x.plist").
/// Aborts when the file is missing, so that a typo shows up as such.
QByteArray testData(const char *relativePath);

}
