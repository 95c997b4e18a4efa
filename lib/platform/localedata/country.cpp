/*
 * Finds a country by code, name, position or Qt locale and reads its data from packed binary
 * tables. The code and name lookups normalize the key, binary-search a sorted table and then check
 * the row found for an exact match. The alpha-3 and name tables only lead to a row number in the
 * main table. A Country is a pointer to the tables and that row number, so the tables must outlive
 * it. A failed lookup gives a default Country, which has no tables.
 */
#include "country_p.h"

#include "countryname_p.h"
#include "timezone_p.h"

#include <cstring>

namespace Trivaro::LocaleData {

namespace {
// Bytes 0-1 hold the alpha-2 code, 2-4 the alpha-3 code, and 5 and 6-7 the numbers passed to
// appendZoneIds().
constexpr int countryRowSize = 8;
// Three letters, then the country's row number in 16 bits, low byte first.
constexpr int alpha3RowSize = 5;
// Text offset in 24 bits, text length in 8, country row number in 16.
constexpr int nameRowSize = 6;

// Upper-case ASCII letters (and, where allowed, digits) of a code; false for anything else.
bool toCodeBytes(QStringView code, unsigned char *out, bool digitsAllowed)
{
    for (int i = 0; i < code.size(); ++i) {
        const char16_t c = code[i].unicode();
        if (c >= u'a' && c <= u'z') {
            out[i] = uint8_t(c - u'a' + 'A');
        } else if ((c >= u'A' && c <= u'Z') || (digitsAllowed && c >= u'0' && c <= u'9')) {
            out[i] = uint8_t(c);
        } else {
            return false;
        }
    }
    return true;
}

int compareNames(const unsigned char *lhs, std::size_t lhsSize, const QByteArray &rhs)
{
    const std::size_t rhsSize = std::size_t(rhs.size());
    // The common part decides first, then the length: "niger" sorts before "nigeria". The name
    // table must be sorted in this same order.
    const int c = std::memcmp(lhs, rhs.constData(), std::min(lhsSize, rhsSize));
    if (c != 0) {
        return c;
    }
    return lhsSize < rhsSize ? -1 : (lhsSize > rhsSize ? 1 : 0);
}
}

Country::Country(const Tables *tables, int row)
    : m_tables(tables)
    , m_row(row)
{
}

const unsigned char *Country::row() const
{
    return Internal::RowTable(m_tables->countries, countryRowSize).row(m_row);
}

Country Country::fromAlpha2(QStringView code, const Tables &tables)
{
    unsigned char key[2];
    // The size test must come first: toCodeBytes() writes one byte per character, and key has room
    // for two.
    if (code.size() != 2 || !toCodeBytes(code, key, false)) {
        return {};
    }
    const Internal::RowTable table(tables.countries, countryRowSize);
    const int row = table.lowerBound([&key](const unsigned char *r) { return std::memcmp(r, key, 2) < 0; });
    // The search ends at the first row not below the key, which may be another country or one past
    // the last row.
    if (row >= table.rowCount() || std::memcmp(table.row(row), key, 2) != 0) {
        return {};
    }
    return Country(&tables, row);
}

Country Country::fromAlpha3(QStringView code, const Tables &tables)
{
    unsigned char key[3];
    if (code.size() != 3 || !toCodeBytes(code, key, false)) {
        return {};
    }
    const Internal::RowTable index(tables.countryAlpha3, alpha3RowSize);
    const int row = index.lowerBound([&key](const unsigned char *r) { return std::memcmp(r, key, 3) < 0; });
    if (row >= index.rowCount() || std::memcmp(index.row(row), key, 3) != 0) {
        return {};
    }
    const int countryRow = Internal::readUInt16LE(index.row(row) + 3);
    // The row number is read from table data, so it is checked before a Country is built on it.
    if (countryRow >= Internal::RowTable(tables.countries, countryRowSize).rowCount()) {
        return {};
    }
    return Country(&tables, countryRow);
}

Country Country::fromName(QStringView name, const Tables &tables)
{
    const QByteArray key = normalizedCountryName(name).toUtf8();
    if (key.isEmpty()) {
        return {};
    }
    const Internal::RowTable index(tables.countryNames, nameRowSize);
    const auto nameOf = [&tables](const unsigned char *r, std::size_t *size) -> const unsigned char * {
        const std::size_t offset = Internal::readUInt24LE(r);
        const std::size_t length = r[3];
        // An entry reaching past the end of the text reads as an empty name, which cannot equal
        // the non-empty key.
        if (offset + length > tables.countryNameText.size) {
            *size = 0;
            return tables.countryNameText.data;
        }
        *size = length;
        return tables.countryNameText.data + offset;
    };
    const int row = index.lowerBound([&](const unsigned char *r) {
        std::size_t size;
        const unsigned char *text = nameOf(r, &size);
        return compareNames(text, size, key) < 0;
    });
    if (row >= index.rowCount()) {
        return {};
    }
    std::size_t size;
    const unsigned char *text = nameOf(index.row(row), &size);
    const int countryRow = Internal::readUInt16LE(index.row(row) + 4);
    if (compareNames(text, size, key) != 0 || countryRow >= Internal::RowTable(tables.countries, countryRowSize).rowCount()) {
        return {};
    }
    return Country(&tables, countryRow);
}

Country Country::fromLocation(float latitude, float longitude, const Tables &tables)
{
    return TimeZone::country(TimeZone::fromLocation(latitude, longitude, tables), tables);
}

Country Country::fromQLocale(QLocale::Country country, const Tables &tables)
{
    // AnyCountry would match locales of all countries, and the first one would be an arbitrary
    // answer.
    if (country == QLocale::AnyCountry) {
        return {};
    }
    const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, country);
    if (locales.isEmpty()) {
        return {};
    }
    // Locale names have the form language_COUNTRY.
    const QString name = locales.front().name();
    // In "de_DE" the underscore is at 2, so "DE" is looked up. Without an underscore the position
    // is -1 and the whole name is tried; fromAlpha2() refuses whatever is not two letters.
    return fromAlpha2(QStringView(name).mid(name.lastIndexOf(QLatin1Char('_')) + 1), tables);
}

bool Country::isValid() const
{
    return m_tables != nullptr;
}

QString Country::alpha2() const
{
    return isValid() ? QString::fromLatin1(reinterpret_cast<const char *>(row()), 2) : QString();
}

QString Country::alpha3() const
{
    return isValid() ? QString::fromLatin1(reinterpret_cast<const char *>(row()) + 2, 3) : QString();
}

QVector<const char *> Country::timeZoneIds() const
{
    QVector<const char *> ids;
    if (isValid()) {
        // row() reads through m_tables, so it may be called only after the isValid() check.
        m_tables->appendZoneIds(ids, Internal::readUInt16LE(row() + 6), row()[5]);
    }
    return ids;
}

bool Country::operator==(const Country &other) const
{
    // The same row in different tables counts as different, while two invalid countries are equal.
    return m_tables == other.m_tables && m_row == other.m_row;
}

}
