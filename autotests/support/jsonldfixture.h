#pragma once

#include <QString>
#include <QVariant>

namespace Trivaro::Test {

/// The value that single-quoted JSON-LD (as for json()) reads as. Aborts when it reads as
/// nothing, so that a typo in a fixture shows up as such and not as a failing comparison.
QVariant jsonLdValue(const QString &text);

}
