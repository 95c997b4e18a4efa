#pragma once

#include <QLatin1String>

#include <cstddef>

namespace Trivaro {

/// A string literal as a QLatin1String in a constant expression. Qt's constructor from a pointer
/// measures the text with strlen, which not every compiler evaluates at compile time.
template<std::size_t N>
constexpr QLatin1String latin1Literal(const char (&text)[N])
{
    return QLatin1String(text, int(N - 1));
}

}
