// Text operations of the library for the table generator, so that names are normalised at build
// time exactly as the lookups normalise them at run time. One input line gives one output line.
//
//   trivaro-kbtool country-names   a name per line in, its lookup form out
//   trivaro-kbtool name-words      a name per line in, its words as the airport-name search
//                                  normalises them out, separated by tabs

#include "knowledgedb/wordtokenizer.h"
#include "platform/localedata/countryname_p.h"

#include <cstring>
#include <iostream>
#include <string>

using namespace Trivaro;

static QString nameWords(const QString &name)
{
    QStringList words = KnowledgeDb::collectWords(WordTokenizer(name));
    for (auto &word : words) {
        word = KnowledgeDb::normalizeNameFragment(word);
    }
    return words.join(QLatin1Char('\t'));
}

int main(int argc, char **argv)
{
    const bool countryNames = argc == 2 && std::strcmp(argv[1], "country-names") == 0;
    const bool words = argc == 2 && std::strcmp(argv[1], "name-words") == 0;
    if (!countryNames && !words) {
        std::cerr << "usage: trivaro-kbtool country-names|name-words < names > normalised-names\n";
        return 2;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString name = QString::fromStdString(line);
        const QByteArray result = (countryNames ? LocaleData::normalizedCountryName(name) : nameWords(name)).toUtf8();
        std::cout.write(result.constData(), result.size());
        std::cout.put('\n');
    }
    return std::cout.good() ? 0 : 1;
}
