#pragma once

#include "trivaro_export.h"

#include <QStringList>
#include <QStringView>

namespace Trivaro {

/// Iterates over the words of a text: runs of at least three UTF-16 units between spaces,
/// numbers, punctuation and non-printable characters. Symbols such as "+" belong to words.
/// The text is borrowed and must outlive the tokenizer.
class TRIVARO_EXPORT WordTokenizer
{
public:
    explicit WordTokenizer(QStringView text);

    bool hasNext() const;
    /// The current word, as a view into the text; then moves on to the next one.
    QStringView next();

private:
    void advance();

    int m_size = 0;
    const QChar *m_text = nullptr;
    int m_begin = 0;
    int m_end = 0;
};

namespace KnowledgeDb {
/// All remaining words of @p tokenizer, in order.
TRIVARO_EXPORT QStringList collectWords(WordTokenizer tokenizer);
/// A word in the form the airport-name tables store: folded for comparison, "intl" written out.
TRIVARO_EXPORT QString normalizeNameFragment(QStringView word);
}

}
