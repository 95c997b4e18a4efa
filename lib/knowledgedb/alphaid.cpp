/*
 * Converts between short codes of capital letters and numbers with 5 bits per letter. 0 stands for
 * no code in both directions.
 */
#include "alphaid.h"

namespace Trivaro::KnowledgeDb::Internal {

uint32_t alphaIdFromString(QStringView text, int letters)
{
    // 6 letters of 5 bits are the most that the 32-bit result holds.
    if (letters < 1 || letters > 6 || text.size() != letters) {
        return 0;
    }
    uint32_t id = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z')) {
            return 0;
        }
        // "FRA" gives 6, 18 and 1, so 6 * 1024 + 18 * 32 + 1 = 6721.
        id = (id << 5) | uint32_t(c.unicode() - '@');
    }
    return id;
}

QString alphaIdToString(uint32_t id, int letters)
{
    if (id == 0 || letters < 1 || letters > 6) {
        return {};
    }
    QString text(letters, Qt::Uninitialized);
    // Filled from the end, because the lowest 5 bits hold the last letter.
    for (int i = letters - 1; i >= 0; --i) {
        text[i] = QLatin1Char(char('@' + (id & 31)));
        id >>= 5;
    }
    return text;
}

}
