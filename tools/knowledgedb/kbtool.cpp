// Text operations of the library for the table generator, so that names are normalised at build
// time exactly as the lookups normalise them at run time.
//
//   trivaro-kbtool country-names   one name per line on standard input, its lookup form per line out

#include "platform/localedata/countryname_p.h"

#include <cstring>
#include <iostream>
#include <string>

using namespace Trivaro;

int main(int argc, char **argv)
{
    if (argc != 2 || std::strcmp(argv[1], "country-names") != 0) {
        std::cerr << "usage: trivaro-kbtool country-names < names > normalised-names\n";
        return 2;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        const QByteArray result = LocaleData::normalizedCountryName(QString::fromStdString(line)).toUtf8();
        std::cout.write(result.constData(), result.size());
        std::cout.put('\n');
    }
    return std::cout.good() ? 0 : 1;
}
