/*
 * Finds the airports that a printed name may denote, by binary search in two word indexes: words
 * that point to one airport, and shared words that point to lists of airport rows.
 * iataCodesFromName() splits and normalises the name, then tries iataCodesFromNameFragments() on
 * up to three variants of the words and keeps the narrowest non-empty answer. Each try intersects
 * the lists of shared words only when no word points to a single airport. Both indexes must be
 * sorted the way compareName() orders them.
 */
#include "airportnamesearch.h"
#include "airportnamesearch_p.h"

#include "knowledgedbdata_p.h"
#include "wordtokenizer.h"

#include "util/textutil_p.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace Trivaro::KnowledgeDb {

using Internal::AirportNameTables;
using Trivaro::Internal::ByteSpan;
using Trivaro::Internal::readUInt16LE;
using Trivaro::Internal::RowTable;

namespace {

constexpr int airportRowSize = 12;
constexpr int uniqueNameRowSize = 6;
constexpr int sharedWordRowSize = 8;

struct Bytes
{
    const unsigned char *data = nullptr;
    std::size_t size = 0;
};

// The bytes at @p offset, cut at the end of @p text.
Bytes bytesAt(ByteSpan text, uint64_t offset, uint64_t length)
{
    // Tested first, as the subtraction below is unsigned and would wrap for an offset beyond the
    // end.
    if (offset >= text.size) {
        return {};
    }
    return { text.data + offset, std::size_t(std::min<uint64_t>(length, text.size - offset)) };
}

// The order of the name indexes: bytes over the shorter length, then the shorter name first.
int compareName(Bytes stored, const QByteArray &name)
{
    const std::size_t common = std::min(stored.size, std::size_t(name.size()));
    // An empty span has a null data pointer, so memcmp() is called only when there are bytes to
    // compare.
    if (const int c = common > 0 ? std::memcmp(stored.data, name.constData(), common) : 0) {
        return c;
    }
    return stored.size < std::size_t(name.size()) ? -1 : (stored.size > std::size_t(name.size()) ? 1 : 0);
}

Bytes uniqueName(const AirportNameTables &tables, const unsigned char *row)
{
    // The text offset has 24 bits: the upper 16 as a little-endian number, then the low byte.
    // Bytes 1, 0, 5 give 1 * 256 + 5 = 261. Byte 3 is the length, and bytes 4 and 5 hold the
    // airport's row.
    return bytesAt(tables.uniqueNameText, uint64_t(readUInt16LE(row)) * 256 + row[2], row[3]);
}

Bytes sharedWord(const AirportNameTables &tables, const unsigned char *row)
{
    // Offset and length of the word take the first four bytes; the start and the count of its
    // airport list follow at bytes 4 and 6.
    return bytesAt(tables.sharedWordText, readUInt16LE(row), readUInt16LE(row + 2));
}

IataCode airportCodeAt(const AirportNameTables &tables, int row)
{
    const RowTable airports(tables.airports, airportRowSize);
    return row < airports.rowCount() ? IataCode(readUInt16LE(airports.row(row))) : IataCode();
}

bool isAirportCode(const AirportNameTables &tables, IataCode code)
{
    const RowTable airports(tables.airports, airportRowSize);
    const int row = airports.lowerBound([code](const unsigned char *r) { return readUInt16LE(r) < code.value(); });
    return code.isValid() && row < airports.rowCount() && readUInt16LE(airports.row(row)) == code.value();
}

// The airport rows of a shared word, ascending and without repeats; false when the word is not shared.
bool sharedWordRows(const AirportNameTables &tables, const QByteArray &word, std::vector<uint16_t> &rows)
{
    const RowTable index(tables.sharedWords, sharedWordRowSize);
    const int i = index.lowerBound([&](const unsigned char *r) { return compareName(sharedWord(tables, r), word) < 0; });
    if (i >= index.rowCount() || compareName(sharedWord(tables, index.row(i)), word) != 0) {
        return false;
    }
    const unsigned char *r = index.row(i);
    const RowTable slots(tables.airportLists, 2);
    // Added as int, so two 16-bit values cannot wrap. The end is cut to the table, and a start
    // beyond it leaves the list empty.
    const int end = std::min(int(readUInt16LE(r + 4)) + int(readUInt16LE(r + 6)), slots.rowCount());
    rows.clear();
    for (int slot = readUInt16LE(r + 4); slot < end; ++slot) {
        rows.push_back(readUInt16LE(slots.row(slot)));
    }
    // The caller's std::set_intersection() needs ascending rows, and std::unique() below drops
    // only adjacent repeats.
    if (!std::is_sorted(rows.begin(), rows.end())) {
        std::sort(rows.begin(), rows.end());
    }
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return true;
}

// Replaces @p result by @p alternative when that is narrower.
void keepNarrower(std::vector<IataCode> &result, std::vector<IataCode> &&alternative)
{
    // An empty alternative never replaces anything, and on equal size the earlier result stays.
    // Three airports give way to one, but one does not give way to another one.
    if (!alternative.empty() && (result.empty() || result.size() > alternative.size())) {
        result = std::move(alternative);
    }
}

// A word printed as an airport code: three upper-case letters.
bool looksLikeCode(const QString &word)
{
    return word.size() == 3 && std::all_of(word.begin(), word.end(), TextUtil::isUpperCaseLetter);
}

// The code that the name spells out literally, when all its code-like words agree on it; 0 otherwise.
IataCode literalCode(const AirportNameTables &tables, const QStringList &words)
{
    IataCode code;
    for (const auto &word : words) {
        if (!looksLikeCode(word)) {
            continue;
        }
        const IataCode id(word);
        // Once a code is accepted, a different code-like word makes the answer 0, even if that
        // word is no airport's code.
        if (code.isValid() && id != code) {
            return {};
        }
        if (isAirportCode(tables, id)) {
            code = id;
        }
        // The same three letters can also be a word of some airport's name; if that is another
        // airport than the accepted code, the word is ambiguous.
        const auto named = tables.iataCodeForUniqueFragment(normalizeNameFragment(word));
        if (named.isValid() && code.isValid() && named != code) {
            return {};
        }
    }
    return code;
}

}

const AirportNameTables &Internal::AirportNameTables::builtIn()
{
    static const AirportNameTables tables {
        EmbeddedData::knowledgedb_airports,
        EmbeddedData::knowledgedb_airportnames,
        EmbeddedData::knowledgedb_airportnametext,
        EmbeddedData::knowledgedb_airportwords,
        EmbeddedData::knowledgedb_airportwordtext,
        EmbeddedData::knowledgedb_airportwordlists,
    };
    return tables;
}

IataCode Internal::AirportNameTables::iataCodeForUniqueFragment(QStringView fragment) const
{
    // The index is compared byte by byte in UTF-8, so the fragment has to be converted before the
    // search.
    const QByteArray name = fragment.toUtf8();
    const RowTable index(uniqueNames, uniqueNameRowSize);
    const int i = index.lowerBound([&](const unsigned char *r) { return compareName(uniqueName(*this, r), name) < 0; });
    if (i >= index.rowCount() || compareName(uniqueName(*this, index.row(i)), name) != 0) {
        return {};
    }
    return airportCodeAt(*this, readUInt16LE(index.row(i) + 4));
}

std::vector<IataCode> Internal::AirportNameTables::iataCodesFromNameFragments(const QStringList &fragments) const
{
    std::vector<IataCode> codes;
    for (const auto &fragment : fragments) {
        const auto code = iataCodeForUniqueFragment(fragment);
        // Inserting at the lower bound keeps the codes sorted and free of repeats without a final
        // sort.
        const auto it = std::lower_bound(codes.begin(), codes.end(), code);
        if (code.isValid() && (it == codes.end() || *it != code)) {
            codes.insert(it, code);
        }
    }
    // Words of a single airport decide alone; if they point to different airports, all of those
    // are returned and shared words are not consulted.
    if (!codes.empty()) {
        return codes;
    }

    std::vector<uint16_t> rows;
    std::vector<uint16_t> wordRows;
    std::vector<uint16_t> common;
    for (const auto &fragment : fragments) {
        // A word missing from the index is ignored and does not empty the result, so additions
        // such as a city district do no harm.
        if (!sharedWordRows(*this, fragment.toUtf8(), wordRows)) {
            continue;
        }
        // Still empty means that no word has supplied airports yet, since an intersection that
        // comes out empty ends the loop below.
        if (rows.empty()) {
            rows = wordRows;
            continue;
        }
        common.clear();
        std::set_intersection(rows.begin(), rows.end(), wordRows.begin(), wordRows.end(), std::back_inserter(common));
        // Nearly every airport is "international"; a name that says so of one that is not still names it.
        if (common.empty() && fragment == QLatin1String("international")) {
            continue;
        }
        // Rows {2, 5, 9} and {5, 7} leave {5}. Swapping lets both vectors reuse their memory for
        // the next word.
        rows.swap(common);
        if (rows.empty()) {
            break;
        }
    }
    for (const auto row : rows) {
        if (const auto code = airportCodeAt(*this, row); code.isValid()) {
            codes.push_back(code);
        }
    }
    // iataCodesFromName() runs a binary search on this result, so it must be in code order.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

std::vector<IataCode> Internal::AirportNameTables::iataCodesFromName(QStringView name) const
{
    // The words keep their printed case because literalCode() recognises codes by their capitals;
    // the fragments are the normalised copies used for the name search.
    const QStringList words = collectWords(WordTokenizer(name));
    QStringList fragments;
    fragments.reserve(words.size());
    for (const auto &word : words) {
        fragments.push_back(normalizeNameFragment(word));
    }
    auto result = iataCodesFromNameFragments(fragments);

    // German spellings: "Muenchen" for an airport stored as "Munchen".
    for (auto &fragment : fragments) {
        // The replacement also hits words that are no German spelling, such as "queens", which
        // becomes "quens". The result is therefore only an alternative to the first search and
        // does not replace it outright.
        fragment.replace(QLatin1String("ae"), QLatin1String("a"));
        fragment.replace(QLatin1String("oe"), QLatin1String("o"));
        fragment.replace(QLatin1String("ue"), QLatin1String("u"));
    }
    keepNarrower(result, iataCodesFromNameFragments(fragments));

    // A literal code can only select from the airports already found by name. Three capitals that
    // fit none of them are ignored.
    if (const auto code = literalCode(*this, words); code.isValid() && std::binary_search(result.begin(), result.end(), code)) {
        return { code };
    }

    // Terminal names ("Terminal 2", "Terminal Nord") are no part of the airport's name.
    const auto terminal = std::find(fragments.begin(), fragments.end(), QLatin1String("terminal"));
    if (terminal != fragments.end()) {
        // Cuts from the word "terminal" to the end, so that "nord" after it no longer takes part.
        // The remaining words keep the replacements made above.
        fragments.erase(terminal, fragments.end());
        keepNarrower(result, iataCodesFromNameFragments(fragments));
    }
    return result;
}

IataCode iataCodeForUniqueFragment(QStringView fragment)
{
    return Internal::AirportNameTables::builtIn().iataCodeForUniqueFragment(fragment);
}

std::vector<IataCode> iataCodesFromNameFragments(const QStringList &fragments)
{
    return Internal::AirportNameTables::builtIn().iataCodesFromNameFragments(fragments);
}

std::vector<IataCode> iataCodesFromName(QStringView name)
{
    return Internal::AirportNameTables::builtIn().iataCodesFromName(name);
}

}
