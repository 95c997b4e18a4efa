#pragma once

#include "trivaro_export.h"

#include <QStringView>

#include <string>
#include <string_view>

namespace Trivaro {

/// JSON text written directly into a string. Qt 5 builds a QJsonObject fastest by parsing text:
/// every insert converts its key and value through temporary containers, where the parser
/// appends them in place.
namespace JsonText {

/// Appends @p text as a JSON string that QJsonDocument reads back as exactly @p text: ASCII as
/// it is, with quotes, backslashes and control characters escaped, anything else as \u escapes
/// of its UTF-16 code units. @p text holds no lone surrogates (as no decoded UTF-8 does).
TRIVARO_AUTOTEST_EXPORT void appendString(std::string &json, QStringView text);

/// Appends the UTF-8 text @p utf8 as a JSON string that reads back as QString::fromUtf8(@p utf8).
TRIVARO_AUTOTEST_EXPORT void appendUtf8String(std::string &json, std::string_view utf8);

}

}
