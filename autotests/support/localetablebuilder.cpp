/*
 * Collects zones, countries, subdivisions and country names in sorted maps and packs them into
 * little-endian byte tables. The add and set methods just store their input; tables() numbers and
 * encodes everything afresh on each call, so the order of adding doesn't matter. Name rows refer
 * to country rows, which is why the countries are encoded first.
 */
#include "localetablebuilder.h"


#include <algorithm>

namespace Trivaro::Test {

namespace {
// Low byte first: 0x1234 is stored as 34 12.
void appendUInt16(QByteArray &out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

void appendUInt32(QByteArray &out, uint32_t value)
{
    appendUInt16(out, int(value & 0xffff));
    appendUInt16(out, int(value >> 16));
}

// Appends exactly width bytes, which keeps table rows at a fixed size: longer text is cut, shorter
// text is filled up with NUL bytes.
void appendPadded(QByteArray &out, const QByteArray &text, int width)
{
    out.append(text.left(width));
    out.append(QByteArray(width - std::min(width, int(text.size())), '\0'));
}

Internal::ByteSpan span(const QByteArray &bytes)
{
    return {reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size())};
}
}

void LocaleTableBuilder::addZone(const QByteArray &id, const QByteArray &country)
{
    m_zones[id] = country;
}

void LocaleTableBuilder::addCountry(const QByteArray &alpha2, const QByteArray &alpha3, const QList<QByteArray> &zoneIds)
{
    m_countries[alpha2] = {alpha3, zoneIds};
}

void LocaleTableBuilder::addSubdivision(const QByteArray &code, const QList<QByteArray> &zoneIds)
{
    m_subdivisions[code] = zoneIds;
}

void LocaleTableBuilder::addCountryName(const QString &name, const QByteArray &alpha2)
{
    m_names[name.toUtf8()] = alpha2;
}

void LocaleTableBuilder::setZoneGrid(int depth, const QList<QByteArray> &tileZones)
{
    m_gridDepth = depth;
    m_grid = tileZones;
    m_rawZoneMap.clear();
}

void LocaleTableBuilder::setZoneMap(const QByteArray &bytes)
{
    m_rawZoneMap = bytes;
    // A negative depth makes tables() take the raw bytes, so the later of setZoneGrid() and
    // setZoneMap() wins.
    m_gridDepth = -1;
}

// Position in the sorted map plus one, with 0 for an unknown zone. Numbers shift when a zone is
// added that sorts earlier: "B/Y" after "A/X" is 2, and becomes 3 once "A/Z" is added.
int LocaleTableBuilder::zoneNumber(const QByteArray &id) const
{
    const auto it = m_zones.find(id);
    return it == m_zones.end() ? 0 : int(std::distance(m_zones.begin(), it)) + 1;
}

const LocaleData::Tables &LocaleTableBuilder::tables()
{
    m_zoneIds.clear();
    m_zoneRows.clear();
    for (const auto &[id, country] : m_zones) {
        appendUInt16(m_zoneRows, m_zoneIds.size());
        appendPadded(m_zoneRows, country, 2);
        m_zoneIds.append(id);
        m_zoneIds.append('\0');
    }

    m_zoneLists.clear();
    const auto appendList = [this](QByteArray &row, const QList<QByteArray> &ids) {
        row.append(char(ids.size()));
        // The start counts 16-bit entries, not bytes: after a first list of two zones, the next
        // one starts at 2.
        appendUInt16(row, m_zoneLists.size() / 2);
        for (const auto &id : ids) {
            appendUInt16(m_zoneLists, zoneNumber(id));
        }
    };

    m_countryRows.clear();
    std::map<QByteArray, int> alpha3Rows;
    std::map<QByteArray, int> countryRow;
    for (const auto &[alpha2, entry] : m_countries) {
        // The right side is evaluated first, so size() doesn't count the new key yet and the first
        // country gets row 0.
        countryRow[alpha2] = int(countryRow.size());
        alpha3Rows[entry.first] = countryRow[alpha2];
        appendPadded(m_countryRows, alpha2, 2);
        appendPadded(m_countryRows, entry.first, 3);
        appendList(m_countryRows, entry.second);
    }
    m_alpha3Rows.clear();
    for (const auto &[alpha3, row] : alpha3Rows) {
        appendPadded(m_alpha3Rows, alpha3, 3);
        appendUInt16(m_alpha3Rows, row);
    }

    m_nameRows.clear();
    m_nameText.clear();
    for (const auto &[name, alpha2] : m_names) {
        const int offset = m_nameText.size();
        m_nameRows.append(char(offset & 0xff));
        m_nameRows.append(char((offset >> 8) & 0xff));
        m_nameRows.append(char((offset >> 16) & 0xff));
        m_nameRows.append(char(name.size()));
        appendUInt16(m_nameRows, countryRow.count(alpha2) ? countryRow[alpha2] : 0xffff);
        m_nameText.append(name);
    }

    m_subdivisionRows.clear();
    // Rows are written in the order of the packed key, not of the code as given: "DE-BY" becomes
    // "DEBY" and one NUL.
    std::map<QByteArray, QList<QByteArray>> byKey;
    for (const auto &[code, ids] : m_subdivisions) {
        QByteArray key = code.left(2);
        appendPadded(key, code.mid(3), 3);
        byKey[key] = ids;
    }
    for (const auto &[key, ids] : byKey) {
        m_subdivisionRows.append(key);
        appendList(m_subdivisionRows, ids);
    }

    if (m_gridDepth >= 0) {
        m_zoneMap = QByteArray(1, char(m_gridDepth)) + QByteArray(1, char(m_gridDepth)) + QByteArray(2, '\0');
        const int tiles = 1 << (2 * m_gridDepth);
        for (int i = 0; i < tiles; ++i) {
            const QByteArray id = i < m_grid.size() ? m_grid.at(i) : QByteArray();
            // The top bit is set in each entry and the zone number sits below it: zone 3 is
            // 0x80000003. Tiles beyond the end of the list are treated like empty ids and get
            // number 0.
            appendUInt32(m_zoneMap, 0x80000000u | uint32_t(id.isEmpty() ? 0 : zoneNumber(id)));
        }
    } else {
        m_zoneMap = m_rawZoneMap;
    }

    // The spans point into the member buffers without owning them, so a copy of them is stale
    // after the next call.
    m_tables = {span(m_zoneIds), span(m_zoneRows), span(m_countryRows), span(m_alpha3Rows), span(m_nameRows),
                span(m_nameText), span(m_subdivisionRows), span(m_zoneLists), span(m_zoneMap)};
    return m_tables;
}

}
