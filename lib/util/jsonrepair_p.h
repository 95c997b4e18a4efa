#pragma once

#include <QByteArray>

namespace Trivaro {

/// Repairs of JSON as people write it by hand, in documents and in wallet passes.
namespace JsonRepair {

/// @p data without the commas that only white space separates from a closing brace or bracket,
/// outside strings: hand-written JSON ends its last property or element that way, after any
/// kind of value and with any line ends.
QByteArray withoutTrailingCommas(const QByteArray &data);

}

}
