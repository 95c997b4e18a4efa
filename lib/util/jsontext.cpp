/*
 * Appends quoted, escaped JSON strings to a buffer that the caller owns, producing pure ASCII.
 * Both entry points copy runs of plain characters in one go and stop at those that need an escape.
 * UTF-8 input takes a direct path while it is ASCII and switches to the UTF-16 version otherwise.
 */
#include "jsontext_p.h"

#include <QString>

#include <algorithm>

namespace Trivaro {

namespace {

void appendUnicodeEscape(std::string &json, char16_t unit)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    const char escape[] = { '\\', 'u', hexDigits[(unit >> 12) & 0xf], hexDigits[(unit >> 8) & 0xf],
        hexDigits[(unit >> 4) & 0xf], hexDigits[unit & 0xf] };
    json.append(escape, sizeof(escape));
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
    json += '"';
    const char16_t *p = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *const end = p + text.size();
    while (p != end) {
        // Runs of plain ASCII are narrowed whole.
        const char16_t *const run = p;
        while (p != end && *p < 0x80 && !needsEscape(*p)) {
            ++p;
        }
        if (p != run) {
            const std::size_t at = json.size();
            json.resize(at + std::size_t(p - run));
            std::transform(run, p, &json[at], [](char16_t c) { return char(c); });
        }
        if (p == end) {
            break;
        }
        const char16_t u = *p++;
        if (u < 0x80) {
            appendEscaped(json, char(u));
        } else {
            appendUnicodeEscape(json, u);
        }
    }
    json += '"';
}

void JsonText::appendUtf8String(std::string &json, std::string_view utf8)
{
    // Lets the opening quote and the text appended so far be taken back when a non-ASCII byte
    // turns up, as appendString() then writes the whole string again.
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
            // run is the first byte not yet appended. For a"b, the quote at index 1 flushes a,
            // adds its escape and moves run to 2; the append after the loop adds b.
            json.append(utf8.data() + run, i - run);
            appendEscaped(json, char(c));
            run = i + 1;
        }
    }
    json.append(utf8.data() + run, utf8.size() - run);
    json += '"';
}

}
