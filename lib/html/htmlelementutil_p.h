#pragma once

#include "html/htmlelement.h"

namespace Trivaro::HtmlElementUtil {

/// Whether the node's name is @p name, compared exactly, without building a string; the parser
/// gives element names in lower case.
bool isNamed(const HtmlElement &element, const char *name);

}
