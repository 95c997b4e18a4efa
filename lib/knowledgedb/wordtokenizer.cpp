/*
 * Splits text into words while staying one word ahead: the constructor and next() call advance(),
 * which stores the bounds of the following word, and hasNext() only tests those bounds. next()
 * does not check them, so it needs a preceding hasNext() that returned true. collectWords() works
 * on a copy and leaves the caller's tokenizer where it was.
 */
#include "wordtokenizer.h"

#include "util/textutil_p.h"

namespace Trivaro {

namespace {
constexpr int minimumWordLength = 3;

bool isSeparator(uint ucs4)
{
    return QChar::isSpace(ucs4) || QChar::isNumber(ucs4) || QChar::isPunct(ucs4) || !QChar::isPrint(ucs4);
}
}

WordTokenizer::WordTokenizer(QStringView text)
    : m_size(int(text.size()))
    , m_text(text.data())
{
    advance();
}

bool WordTokenizer::hasNext() const
{
    return m_begin >= 0 && m_begin < m_end && m_end <= m_size;
}

QStringView WordTokenizer::next()
{
    const QStringView word(m_text + m_begin, m_end - m_begin);
    advance();
    return word;
}

void WordTokenizer::advance()
{
    // Characters are classified by code point, so that a letter outside the BMP is one word
    // character; a lone surrogate is not printable and separates.
    const auto characterAt = [this](int pos, int &units) {
        const QChar c = m_text[pos];
        if (c.isHighSurrogate() && pos + 1 < m_size && m_text[pos + 1].isLowSurrogate()) {
            units = 2;
            return QChar::surrogateToUcs4(c, m_text[pos + 1]);
        }
        units = 1;
        return uint(c.unicode());
    };

    int pos = m_end;
    while (pos < m_size) {
        int units = 1;
        while (pos < m_size && isSeparator(characterAt(pos, units))) {
            pos += units;
        }
        const int begin = pos;
        while (pos < m_size && !isSeparator(characterAt(pos, units))) {
            pos += units;
        }
        // A shorter run is passed over and the scan continues behind it: "to Oslo" yields only
        // "Oslo".
        if (pos - begin >= minimumWordLength) {
            m_begin = begin;
            m_end = pos;
            return;
        }
    }
    // Equal bounds mark the end: hasNext() is false from here on, and another advance() changes
    // nothing.
    m_begin = m_end = pos;
}

QStringList KnowledgeDb::collectWords(WordTokenizer tokenizer)
{
    QStringList words;
    while (tokenizer.hasNext()) {
        words.push_back(tokenizer.next().toString());
    }
    return words;
}

QString KnowledgeDb::normalizeNameFragment(QStringView word)
{
    QString fragment = TextUtil::foldForComparison(word);
    // Tested after folding, so that spellings which fold to the same text are expanded too.
    if (fragment == QLatin1String("intl")) {
        fragment = QStringLiteral("international");
    }
    return fragment;
}

}
