#pragma once

#include "platform/localedata/country_p.h"

namespace Trivaro::LocaleData {

/// An ISO 3166-2 country subdivision with the time zones in use there.
class TRIVARO_AUTOTEST_EXPORT Subdivision
{
public:
    Subdivision() = default;

    /// A code such as "DE-BY"; letter case is ignored.
    static Subdivision fromCode(QStringView code, const Tables &tables = Tables::builtIn());

    bool isValid() const;
    /// The full code, such as "DE-BY"; empty for an invalid subdivision.
    QString code() const;
    Country country() const;
    /// The zones in use in the subdivision, the most common first; for a subdivision without
    /// zones of its own, the zone of its country when the country has exactly one. Empty for an
    /// invalid subdivision.
    QVector<const char *> timeZoneIds() const;

private:
    Subdivision(const Tables *tables, int row);
    const unsigned char *row() const;

    const Tables *m_tables = nullptr;
    int m_row = -1;
};

}
