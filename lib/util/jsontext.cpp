#include "jsontext_p.h"

#include <QString>

namespace Trivaro {

namespace {

// Writes the six characters of a \u escape of @p unit at @p out; returns the end.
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

void appendUnicodeEscape(std::string &json, char16_t unit)
{
    char escape[6];
    json.append(escape, writeUnicodeEscape(escape, unit));
}

bool needsEscape(char16_t c)
{
    return c < 0x20 || c == '"' || c == '\\';
}

// An ASCII character that needs an escape.
void appendEscaped(std::string &json, char c)
{
    if (c == '"' || c == '\\') {
        json += '\\';
        json += c;
    } else {
        appendUnicodeEscape(json, char16_t(c));
    }
}

}

void JsonText::appendString(std::string &json, QStringView text)
{
    // Written in place into room for the longest form, a \u escape of every unit.
    const std::size_t start = json.size();
    json.resize(start + 2 + std::size_t(text.size()) * 6);
    char *out = &json[start];
    *out++ = '"';
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || u < 0x20) {
            out = writeUnicodeEscape(out, u);
        } else if (u == '"' || u == '\\') {
            *out++ = '\\';
            *out++ = char(u);
        } else {
            *out++ = char(u);
        }
    }
    *out++ = '"';
    json.resize(std::size_t(out - json.data()));
}

void JsonText::appendUtf8String(std::string &json, std::string_view utf8)
{
    const size_t start = json.size();
    json += '"';
    // Runs of plain ASCII are appended whole.
    size_t run = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x80) {
            // Other text goes through Qt's decoder, which replaces malformed sequences and
            // drops a leading byte-order mark, as reading it into a QString does.
            json.resize(start);
            appendString(json, QString::fromUtf8(utf8.data(), int(utf8.size())));
            return;
        }
        if (needsEscape(c)) {
            json.append(utf8.data() + run, i - run);
            appendEscaped(json, char(c));
            run = i + 1;
        }
    }
    json.append(utf8.data() + run, utf8.size() - run);
    json += '"';
}

}
