/*
 * Resolves a subdivision code by binary search over fixed-size rows and hands out a small value
 * holding the table pointer and a row index. The accessors read the row again on each call, so the
 * tables must outlive the value. Country and zone lookups stay within the tables the code was
 * found in.
 */
#include "subdivision_p.h"

#include <cstring>

namespace Trivaro::LocaleData {

namespace {
constexpr int subdivisionRowSize = 8;
constexpr int keySize = 5;

// Writes the bytes that start a row: "de-b" becomes D, E, B, NUL, NUL. The NUL padding lets memcmp
// follow the table's sort order.
bool toKey(QStringView code, unsigned char *key)
{
    // "CC-X" to "CC-XXX": the country's letters, then 1 to 3 letters or digits.
    if (code.size() < 4 || code.size() > 6 || code[2] != QLatin1Char('-')) {
        return false;
    }
    std::memset(key, 0, keySize);
    for (int i = 0, k = 0; i < code.size(); ++i) {
        if (i == 2) {
            continue;
        }
        char16_t c = code[i].unicode();
        if (c >= u'a' && c <= u'z') {
            c = char16_t(c - u'a' + u'A');
        }
        const bool letter = c >= u'A' && c <= u'Z';
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !(digit && i > 2)) {
            return false;
        }
        key[k++] = uint8_t(c);
    }
    return true;
}
}

Subdivision::Subdivision(const Tables *tables, int row)
    : m_tables(tables)
    , m_row(row)
{
}

const unsigned char *Subdivision::row() const
{
    return Internal::RowTable(m_tables->subdivisions, subdivisionRowSize).row(m_row);
}

Subdivision Subdivision::fromCode(QStringView code, const Tables &tables)
{
    unsigned char key[keySize];
    if (!toKey(code, key)) {
        return {};
    }
    const Internal::RowTable table(tables.subdivisions, subdivisionRowSize);
    const int row = table.lowerBound([&key](const unsigned char *r) { return std::memcmp(r, key, keySize) < 0; });
    // The lower bound is the first row not less than the key, which may be past the end or another
    // code.
    if (row >= table.rowCount() || std::memcmp(table.row(row), key, keySize) != 0) {
        return {};
    }
    return Subdivision(&tables, row);
}

bool Subdivision::isValid() const
{
    return m_tables != nullptr;
}

QString Subdivision::code() const
{
    if (!isValid()) {
        return {};
    }
    const char *r = reinterpret_cast<const char *>(row());
    // The length stops at the padding, or at 3 when the code fills its field and no NUL follows.
    return QString::fromLatin1(r, 2) + QLatin1Char('-') + QString::fromLatin1(r + 2, int(qstrnlen(r + 2, 3)));
}

Country Subdivision::country() const
{
    if (!isValid()) {
        return {};
    }
    return Country::fromAlpha2(QString::fromLatin1(reinterpret_cast<const char *>(row()), 2), *m_tables);
}

QVector<const char *> Subdivision::timeZoneIds() const
{
    QVector<const char *> ids;
    if (!isValid()) {
        return ids;
    }
    m_tables->appendZoneIds(ids, Internal::readUInt16LE(row() + 6), row()[5]);
    if (ids.isEmpty()) {
        const auto countryZones = country().timeZoneIds();
        // With several country zones there is no telling which applies, so the list stays empty.
        if (countryZones.size() == 1) {
            ids = countryZones;
        }
    }
    return ids;
}

}
