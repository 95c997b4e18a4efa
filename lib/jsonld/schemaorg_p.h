#pragma once

#include <QLatin1String>

namespace Trivaro::SchemaOrg {

/// Prefix of type names and enumeration values. Only this exact, plain-http form is recognised.
constexpr QLatin1String Prefix("http://schema.org/");
/// The "@context" value written on top-level objects.
constexpr QLatin1String Context("http://schema.org");

}
