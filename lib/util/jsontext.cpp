#include "jsontext_p.h"

#include <QString>

#include <algorithm>

namespace Trivaro {

namespace {

// Each code unit takes at most six characters (a \u escape), plus the quotes.
char *reserveString(QByteArray &json, qsizetype units)
{
    const int start = json.size();
    json.resize(start + int(units) * 6 + 2);
    char *out = json.data() + start;
    *out++ = '"';
    return out;
}

void finishString(QByteArray &json, char *out)
{
    *out++ = '"';
    json.truncate(int(out - json.constData()));
}

char *writeUnicodeEscape(char *out, char16_t unit)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    *out++ = '\\';
    *out++ = 'u';
    *out++ = hexDigits[(unit >> 12) & 0xf];
    *out++ = hexDigits[(unit >> 8) & 0xf];
    *out++ = hexDigits[(unit >> 4) & 0xf];
    *out++ = hexDigits[unit & 0xf];
    return out;
}

// An ASCII character, escaped where JSON requires it.
char *writeAscii(char *out, char c)
{
    if (c == '"' || c == '\\') {
        *out++ = '\\';
        *out++ = c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
        out = writeUnicodeEscape(out, char16_t(c));
    } else {
        *out++ = c;
    }
    return out;
}

bool isAscii(std::string_view utf8)
{
    return std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}

void JsonText::appendString(QByteArray &json, QStringView text)
{
    char *out = reserveString(json, text.size());
    for (const QChar c : text) {
        out = c.unicode() < 0x80 ? writeAscii(out, char(c.unicode())) : writeUnicodeEscape(out, c.unicode());
    }
    finishString(json, out);
}

void JsonText::appendUtf8String(QByteArray &json, std::string_view utf8)
{
    // Other text goes through Qt's decoder, which replaces malformed sequences and drops a
    // leading byte-order mark, as reading it into a QString does.
    if (!isAscii(utf8)) {
        appendString(json, QString::fromUtf8(utf8.data(), int(utf8.size())));
        return;
    }
    char *out = reserveString(json, qsizetype(utf8.size()));
    for (const char c : utf8) {
        out = writeAscii(out, c);
    }
    finishString(json, out);
}

}
