#pragma once

#include "util/latin1literal_p.h"

namespace Trivaro::SchemaOrg {

/// Prefix of type names and enumeration values. Only this exact, plain-http form is recognised.
constexpr QLatin1String Prefix = latin1Literal("http://schema.org/");
/// The "@context" value written on top-level objects.
constexpr QLatin1String Context = latin1Literal("http://schema.org");

}
