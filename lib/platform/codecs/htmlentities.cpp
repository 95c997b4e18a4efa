/*
 * Copies a text once from left to right, replacing character references on the way. A reference
 * runs from "&" to a nearby ";" and goes to the numeric or the named lookup, both of which return
 * 0 for no match. On 0 only the "&" is copied and scanning goes on right after it. Replaced
 * characters are not scanned again, so "&amp;lt;" becomes "&lt;".
 */
#include "htmlentities.h"

#include <libxml/HTMLparser.h>

namespace Trivaro::Codecs {

// The longest HTML 4 entity name is 8 characters; numeric references need at most "#x10FFFF".
static constexpr int MaxReferenceLength = 10;

static char32_t numericReference(QStringView digits)
{
    bool ok = false;
    const uint value = digits.startsWith(QLatin1Char('x')) || digits.startsWith(QLatin1Char('X'))
        ? digits.mid(1).toUInt(&ok, 16)
        : digits.toUInt(&ok, 10);
    // Zero means no match to the caller, so "&#0;" stays as written; surrogates are not characters
    // on their own.
    if (!ok || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    return value;
}

static char32_t namedReference(QStringView name)
{
    // Non-ASCII names are refused first, because toLatin1() could alter them before the lookup.
    for (QChar c : name) {
        if (c.unicode() > 127 || !c.isLetterOrNumber()) {
            return 0;
        }
    }
    const QByteArray latin1 = name.toLatin1();
    const htmlEntityDesc *entity = htmlEntityLookup(reinterpret_cast<const xmlChar *>(latin1.constData()));
    return entity ? entity->value : 0;
}

QString resolveEntities(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('&')) {
            result.append(c);
            continue;
        }
        // Looking no further than a reference can reach keeps a text of many "&" linear.
        const auto semicolon = text.mid(i + 1, MaxReferenceLength + 1).indexOf(QLatin1Char(';'));
        const auto end = semicolon < 0 ? semicolon : i + 1 + semicolon;
        if (end < 0 || end - i - 1 > MaxReferenceLength || end == i + 1) {
            result.append(c);
            continue;
        }
        const auto reference = text.mid(i + 1, end - i - 1);
        const char32_t codePoint = reference.startsWith(QLatin1Char('#'))
            ? numericReference(reference.mid(1))
            : namedReference(reference);
        if (codePoint == 0) {
            result.append(c);
            continue;
        }
        result.append(QString::fromUcs4(&codePoint, 1));
        // For "&amp;" at 0, end is 4 and the loop goes on at 5.
        i = end;
    }
    return result;
}

}
