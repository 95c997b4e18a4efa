/*
 * Tests the search that turns words of an airport name into IATA codes. Most cases run on small
 * tables that a builder serialises into the library's binary layout, so their results do not
 * change with the real airport data; the last two tests use the built-in tables. A word known for
 * one airport adds that airport, while words shared by several narrow the candidates by
 * intersection. Results are expected in ascending code order. The builder owns the bytes and the
 * tables only point into them, so it has to outlive the tables it hands out.
 */
#include "knowledgedb/airportnamesearch.h"
#include "knowledgedb/airportdb_p.h"
#include "knowledgedb/airportnamesearch_p.h"
#include "knowledgedb/knowledgedbdata_p.h"

#include <QTest>

#include <algorithm>
#include <map>
#include <set>

using namespace Trivaro;
using namespace Trivaro::KnowledgeDb;

namespace {
using Codes = std::vector<IataCode>;

// Writes the lowest byte first: littleEndian(300, 2) gives 0x2c 0x01, as 300 is 1 * 256 + 44. Bits
// above the given size are dropped silently, so the value has to fit.
QByteArray littleEndian(uint32_t value, int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i) {
        bytes.append(char(value >> (8 * i)));
    }
    return bytes;
}

// Only points into the array. The array must outlive the span, and changing it afterwards can
// reallocate the data and leave the span dangling.
Trivaro::Internal::ByteSpan span(const QByteArray &bytes)
{
    return { reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size()) };
}

// Name tables in the library's format for a few airports: a word of one airport becomes a
// unique name, a word of several a shared word.
class NameTableBuilder
{
public:
    // Collects only; tables() does the encoding. Words must already be in normalised form, such as
    // "munchen", because they are stored as given. Adding the same word for a second airport turns
    // it from a unique name into a shared word.
    void addAirport(const char (&code)[4], const QStringList &words)
    {
        for (const auto &word : words) {
            m_words[word.toUtf8()].insert(IataCode { code }.value());
        }
        m_airports.insert(IataCode { code }.value());
    }

    // Encodes everything collected so far, starting from empty buffers, so it can be called again
    // after more airports were added. The result refers to the builder's own buffers: another
    // call, or a change to a buffer, invalidates spans taken earlier.
    const KnowledgeDb::Internal::AirportNameTables &tables()
    {
        const std::vector<uint32_t> airports(m_airports.begin(), m_airports.end());
        // A row number is the rank of the code among the sorted codes. The search cannot miss,
        // because addAirport() puts the code of each word into m_airports as well.
        const auto rowOf = [&airports](uint32_t code) {
            return uint32_t(std::lower_bound(airports.begin(), airports.end(), code) - airports.begin());
        };
        m_airportRows.clear();
        for (const auto code : airports) {
            // An airport row takes 12 bytes: the code in two, which is enough for three letters of
            // five bits, and ten zero bytes that the name search tests do not need filled.
            m_airportRows += littleEndian(code, 2) + QByteArray(10, '\0');
        }
        m_uniqueRows.clear();
        m_uniqueText.clear();
        m_sharedRows.clear();
        m_sharedText.clear();
        m_lists.clear();
        // QByteArray's order is the tables' order: bytes over the shorter length, then the shorter first.
        for (const auto &[word, codes] : m_words) {
            if (codes.size() == 1) {
                // Six bytes: the text offset without its low byte (2), that low byte (1), the
                // word's length in bytes (1) and the airport row (2). Offset 300 is stored as 01
                // 00 2c. The offset is the text size before the word is appended, so the row has
                // to be written first. A word can have at most 255 bytes.
                m_uniqueRows += littleEndian(m_uniqueText.size() >> 8, 2) + littleEndian(m_uniqueText.size() & 0xff, 1)
                    + littleEndian(word.size(), 1) + littleEndian(rowOf(*codes.begin()), 2);
                m_uniqueText += word;
            } else {
                // Eight bytes: text offset, word length, first list slot and number of slots, two
                // bytes each. Slots are two bytes wide, hence the division by 2. As above, both
                // offsets must be taken before the text and the lists grow.
                m_sharedRows += littleEndian(m_sharedText.size(), 2) + littleEndian(word.size(), 2)
                    + littleEndian(m_lists.size() / 2, 2) + littleEndian(codes.size(), 2);
                m_sharedText += word;
                for (const auto code : codes) {
                    m_lists += littleEndian(rowOf(code), 2);
                }
            }
        }
        // The spans are taken last, since appending to the arrays may move their data.
        m_tables = { span(m_airportRows), span(m_uniqueRows), span(m_uniqueText), span(m_sharedRows), span(m_sharedText),
            span(m_lists) };
        return m_tables;
    }

    // Accessible from outside so that testMalformedTables() can cut them short.
    QByteArray m_airportRows, m_uniqueRows, m_uniqueText, m_sharedRows, m_sharedText, m_lists;

private:
    // Both containers are sorted: the map yields the words in table order, and the sets yield
    // ascending codes, so the slots of a shared word are in ascending row order.
    std::map<QByteArray, std::set<uint32_t>> m_words;
    std::set<uint32_t> m_airports;
    KnowledgeDb::Internal::AirportNameTables m_tables;
};

// A small world: two Frankfurts, three Londons, a Munich.
void addAirports(NameTableBuilder &builder)
{
    // Sorted by code, the rows are FRA 0, HHN 1, LCY 2, LGW 3, LHR 4, MUC 5, NWI 6 and XYZ 7.
    // testMalformedTables() relies on this order, and on "xyzville" being the last unique word and
    // "london" the last shared one.
    builder.addAirport("FRA", { QStringLiteral("frankfurt"), QStringLiteral("main"), QStringLiteral("international") });
    builder.addAirport("HHN", { QStringLiteral("frankfurt"), QStringLiteral("hahn") });
    builder.addAirport("LHR", { QStringLiteral("london"), QStringLiteral("heathrow"), QStringLiteral("international") });
    // "lhr" as a word of another airport's name, for the literal-code step.
    builder.addAirport(
        "LGW", { QStringLiteral("london"), QStringLiteral("gatwick"), QStringLiteral("international"), QStringLiteral("lhr") });
    builder.addAirport("LCY", { QStringLiteral("london"), QStringLiteral("city") });
    builder.addAirport("MUC", { QStringLiteral("munchen"), QStringLiteral("strauss"), QStringLiteral("international") });
    builder.addAirport("NWI", { QStringLiteral("norwich"), QStringLiteral("north"), QStringLiteral("international") });
    builder.addAirport("XYZ", { QStringLiteral("city"), QStringLiteral("xyzville") });
}

Codes codes(std::initializer_list<const char *> list)
{
    Codes result;
    for (const char *code : list) {
        result.push_back(IataCode(QString::fromLatin1(code)));
    }
    return result;
}

// Compared as text, so that a failing QCOMPARE shows readable codes.
QStringList codeTexts(const Codes &codes)
{
    QStringList texts;
    for (const auto code : codes) {
        texts.push_back(code.toString());
    }
    return texts;
}
}

class AirportNameSearchTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void testFragments_data()
    {
        QTest::addColumn<QStringList>("fragments");
        QTest::addColumn<QStringList>("expected");
        const auto row = [](const char *name, const QString &fragments, std::initializer_list<const char *> expected) {
            QTest::newRow(name) << fragments.split(QLatin1Char(' '), Qt::SkipEmptyParts) << codeTexts(codes(expected));
        };
        row("unique word decides", QStringLiteral("frankfurt hahn"), { "HHN" });
        // Unique words add up instead of intersecting, so two of them naming different airports
        // give both.
        row("unique words of two airports", QStringLiteral("gatwick heathrow"), { "LGW", "LHR" });
        row("shared word alone", QStringLiteral("frankfurt"), { "FRA", "HHN" });
        row("shared words intersect", QStringLiteral("london international"), { "LGW", "LHR" });
        // "london" and "city" leave only LCY, which does not have "international". That word alone
        // may be ignored when it would leave nothing.
        row("international ignored where it would empty", QStringLiteral("london city international"), { "LCY" });
        row("international first", QStringLiteral("international frankfurt"), { "FRA" });
        // Any other shared word that leaves nothing gives an empty result: no airport has both
        // "frankfurt" and "london".
        row("shared word that empties ends the search", QStringLiteral("frankfurt london international"), {});
        row("unknown words skipped", QStringLiteral("flughafen frankfurt am main"), { "FRA" });
        row("nothing known", QStringLiteral("nowhere"), {});
        row("no fragments", QString(), {});
    }
    void testFragments()
    {
        QFETCH(QStringList, fragments);
        QFETCH(QStringList, expected);
        NameTableBuilder builder;
        addAirports(builder);
        QCOMPARE(codeTexts(builder.tables().iataCodesFromNameFragments(fragments)), expected);
    }

    void testName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        const auto row = [](const char *caseName, const QString &name, std::initializer_list<const char *> expected) {
            QTest::newRow(caseName) << name << codeTexts(codes(expected));
        };
        row("folded and intl", QStringLiteral("FRANKFURT INTL"), { "FRA" });
        row("digraph when the spelling finds nothing", QStringLiteral("Muenchen"), { "MUC" });
        // "haehn" is unknown, so the plain spelling leaves FRA and HHN; with "ae" read as "a" it
        // becomes "hahn", which leaves HHN alone.
        row("digraph when it is narrower", QStringLiteral("Frankfurt Haehn"), { "HHN" });
        row("literal code among the candidates", QStringLiteral("FRANKFURT FRA"), { "FRA" });
        row("literal code before the name", QStringLiteral("HHN Frankfurt"), { "HHN" });
        // A literal code only selects among the candidates the name has found; it never adds an
        // airport.
        row("literal code not among the candidates", QStringLiteral("LONDON FRA"), { "LCY", "LGW", "LHR" });
        row("literal codes that disagree", QStringLiteral("FRANKFURT FRA HHN"), { "FRA", "HHN" });
        row("code-like word that is no code", QStringLiteral("FRANKFURT ABC FRA"), { "FRA" });
        // Its normalised form names another airport.
        row("code whose word names another airport", QStringLiteral("HEATHROW LHR"), { "LGW", "LHR" });
        row("lower-case code is no code", QStringLiteral("Frankfurt fra"), { "FRA", "HHN" });
        // Without the cut, "north" would bring in NWI, whose unique word it is.
        row("words from terminal on dropped", QStringLiteral("Heathrow Terminal North"), { "LHR" });
        // A leading "terminal" must not cut off the whole name.
        row("terminal first", QStringLiteral("Terminal Heathrow"), { "LHR" });
        row("empty", QString(), {});
    }
    void testName()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        NameTableBuilder builder;
        addAirports(builder);
        QCOMPARE(codeTexts(builder.tables().iataCodesFromName(name)), expected);
    }

    void testUniqueFragment()
    {
        NameTableBuilder builder;
        addAirports(builder);
        const auto &tables = builder.tables();
        QCOMPARE(tables.iataCodeForUniqueFragment(QStringLiteral("heathrow")), IataCode { "LHR" });
        // Only the whole word matches, neither a prefix nor a longer word, and a shared word has
        // no unique answer.
        QCOMPARE(tables.iataCodeForUniqueFragment(QStringLiteral("heath")), IataCode());
        QCOMPARE(tables.iataCodeForUniqueFragment(QStringLiteral("heathrows")), IataCode());
        QCOMPARE(tables.iataCodeForUniqueFragment(QStringLiteral("london")), IataCode());
        QCOMPARE(tables.iataCodeForUniqueFragment(QString()), IataCode());
    }

    // Rows that point outside their tables give no answer and read nothing beyond them.
    void testMalformedTables()
    {
        NameTableBuilder builder;
        addAirports(builder);
        // Called for its effect of filling the buffers. It must not be called again below, as that
        // would rebuild them and undo the cuts.
        builder.tables();
        // Removes the last three airport rows (MUC, NWI, XYZ), the eight bytes of "xyzville", and
        // the last two list slots, which are LGW and LHR of "london". New spans are needed
        // afterwards because the old ones still have the full lengths.
        builder.m_airportRows.chop(12 * 3);
        builder.m_uniqueText.chop(8);
        builder.m_lists.chop(4);
        const KnowledgeDb::Internal::AirportNameTables tables { span(builder.m_airportRows), span(builder.m_uniqueRows),
            span(builder.m_uniqueText), span(builder.m_sharedRows), span(builder.m_sharedText), span(builder.m_lists) };
        QCOMPARE(tables.iataCodeForUniqueFragment(QStringLiteral("xyzville")), IataCode());
        // The word itself is still intact here, but its airport row 5 lies beyond the five rows
        // left.
        QCOMPARE(tables.iataCodeForUniqueFragment(QStringLiteral("strauss")), IataCode());
        QCOMPARE(tables.iataCodeForUniqueFragment(QStringLiteral("gatwick")), IataCode { "LGW" });
        // Without the airport rows of XYZ and the last slots of "london".
        QCOMPARE(codeTexts(tables.iataCodesFromName(QStringLiteral("City"))), codeTexts(codes({ "LCY" })));
        QCOMPARE(codeTexts(tables.iataCodesFromName(QStringLiteral("London"))), codeTexts(codes({ "LCY" })));
    }

    void testRealNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("only");
        QTest::newRow("LHR") << QStringLiteral("London Heathrow Terminal 5") << QStringLiteral("LHR") << true;
        QTest::newRow("MUC") << QStringLiteral("MUNCHEN FRANZ JOSEF STRAUSS") << QStringLiteral("MUC") << true;
        QTest::newRow("München") << QStringLiteral("Flughafen München") << QStringLiteral("MUC") << true;
        QTest::newRow("FRA") << QStringLiteral("Frankfurt Intl") << QStringLiteral("FRA") << false;
        QTest::newRow("FRA by code") << QStringLiteral("FRANKFURT FRA") << QStringLiteral("FRA") << true;
        QTest::newRow("Schiphol") << QStringLiteral("Amsterdam Schiphol") << QStringLiteral("AMS") << true;
        QTest::newRow("Gatwick") << QStringLiteral("LONDON GATWICK NORTH TERMINAL") << QStringLiteral("LGW") << true;
    }
    void testRealNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(bool, only);
        const auto result = iataCodesFromName(name);
        QVERIFY2(std::is_sorted(result.begin(), result.end()), qPrintable(codeTexts(result).join(QLatin1Char(' '))));
        // Where "only" is false, other airports may match the name too, and the expected one just
        // has to be among them.
        if (only) {
            QCOMPARE(codeTexts(result), QStringList { code });
        } else {
            QVERIFY2(std::find(result.begin(), result.end(), IataCode(code)) != result.end(),
                qPrintable(codeTexts(result).join(QLatin1Char(' '))));
        }
    }

    void testEveryUniqueNameIsFound()
    {
        const auto &tables = KnowledgeDb::Internal::AirportNameTables::builtIn();
        const Trivaro::Internal::RowTable index(tables.uniqueNames, 6);
        QVERIFY(index.rowCount() > 5000);
        for (int i = 0; i < index.rowCount(); ++i) {
            const unsigned char *r = index.row(i);
            // Decodes the six-byte row by hand, the reverse of what NameTableBuilder writes: bytes
            // 01 00 2c give 1 * 256 + 44 = 300 as the offset into the text, followed by the length
            // in bytes. The text is UTF-8 and not terminated, so the length is required.
            const auto name = QString::fromUtf8(
                reinterpret_cast<const char *>(tables.uniqueNameText.data) + Trivaro::Internal::readUInt16LE(r) * 256 + r[2],
                r[3]);
            const auto code = KnowledgeDb::Internal::airportAt(Trivaro::Internal::readUInt16LE(r + 4)).iataCode;
            // Both entry points must agree: a unique name given as the only fragment yields
            // exactly its one airport.
            QVERIFY2(iataCodeForUniqueFragment(name) == code, qPrintable(name));
            QCOMPARE(iataCodesFromNameFragments({ name }), Codes { code });
        }
    }
};

QTEST_GUILESS_MAIN(AirportNameSearchTest)
#include "airportnamesearchtest.moc"
