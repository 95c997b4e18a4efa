#pragma once

#include "platform/localedata/tables_p.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <map>

namespace Trivaro::Test {

/// Makes up locale-data tables in the library's format, for tests that need a world of their own.
/// Codes and ids are given as they would be written in the tables; the builder sorts and numbers
/// them. tables() stays valid while the builder lives and nothing is added.
class LocaleTableBuilder
{
public:
    /// @p country: two letters, or empty for a zone of no country.
    void addZone(const QByteArray &id, const QByteArray &country = {});
    void addCountry(const QByteArray &alpha2, const QByteArray &alpha3, const QList<QByteArray> &zoneIds);
    /// @p code such as "DE-BY".
    void addSubdivision(const QByteArray &code, const QList<QByteArray> &zoneIds);
    /// @p name in the form of LocaleData::normalizedCountryName().
    void addCountryName(const QString &name, const QByteArray &alpha2);
    /// A zone map of 4^depth uniform tiles, in row-major order from the south-west (longitude
    /// -180, latitude -90); an empty id is open sea.
    void setZoneGrid(int depth, const QList<QByteArray> &tileZones);
    /// The zone map as raw bytes, for tests of malformed maps.
    void setZoneMap(const QByteArray &bytes);

    /// Zone number of a zone added before, as the tables number it.
    int zoneNumber(const QByteArray &id) const;

    const LocaleData::Tables &tables();

private:
    std::map<QByteArray, QByteArray> m_zones;
    std::map<QByteArray, std::pair<QByteArray, QList<QByteArray>>> m_countries;
    std::map<QByteArray, QList<QByteArray>> m_subdivisions;
    std::map<QByteArray, QByteArray> m_names;
    int m_gridDepth = -1;
    QList<QByteArray> m_grid;
    QByteArray m_rawZoneMap;

    QByteArray m_zoneIds, m_zoneRows, m_countryRows, m_alpha3Rows, m_nameRows, m_nameText, m_subdivisionRows, m_zoneLists, m_zoneMap;
    LocaleData::Tables m_tables;
};

}
