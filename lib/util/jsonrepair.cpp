/*
 * Copies JSON text character by character, tracking whether it is inside a string, and leaves out
 * commas that precede a closing brace or bracket.
 */
#include "jsonrepair_p.h"

namespace Trivaro {
namespace JsonRepair {

static bool isJsonWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

QByteArray withoutTrailingCommas(const QByteArray &data)
{
    QByteArray result;
    result.reserve(data.size());
    bool inString = false;
    for (int i = 0; i < data.size(); ++i) {
        char c = data[i];
        if (inString) {
            if (c == '\\' && i + 1 < data.size()) {
                // Copies the backslash here and its partner below, so an escaped quote does not
                // end the string.
                result += c;
                c = data[++i];
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == ',') {
            // Each run of white space is scanned once, by the comma before it.
            int next = i + 1;
            while (next < data.size() && isJsonWhiteSpace(data[next])) {
                ++next;
            }
            if (next < data.size() && (data[next] == '}' || data[next] == ']')) {
                // Skips just the comma; the white space follows as usual: [1, ] becomes [1 ].
                continue;
            }
        }
        result += c;
    }
    return result;
}

}
}
