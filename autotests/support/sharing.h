#pragma once

#include <QVariant>

namespace Trivaro::Test {

/// True when two value handles share one private. Without registered comparators Qt compares
/// variants of gadget types byte by byte, that is by the handle's private pointer.
template <typename T>
bool sharesData(const T &lhs, const T &rhs)
{
    return QVariant::fromValue(lhs) == QVariant::fromValue(rhs);
}

}
