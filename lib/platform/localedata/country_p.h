#pragma once

#include "platform/localedata/tables_p.h"

#include <QLocale>
#include <QString>
#include <QVector>

namespace Trivaro::LocaleData {

/// An ISO 3166-1 country with its codes and the time zones in use there.
class TRIVARO_AUTOTEST_EXPORT Country
{
public:
    Country() = default;

    /// Letter case is ignored.
    static Country fromAlpha2(QStringView code, const Tables &tables = Tables::builtIn());
    /// Letter case is ignored.
    static Country fromAlpha3(QStringView code, const Tables &tables = Tables::builtIn());
    /// An English or other common name of the country, compared in normalizedCountryName() form.
    static Country fromName(QStringView name, const Tables &tables = Tables::builtIn());
    /// The country of the time zone at that point; invalid at sea or where no country is known.
    static Country fromLocation(float latitude, float longitude, const Tables &tables = Tables::builtIn());
    static Country fromQLocale(QLocale::Country country, const Tables &tables = Tables::builtIn());

    bool isValid() const;
    /// Empty for an invalid country.
    QString alpha2() const;
    /// Empty for an invalid country.
    QString alpha3() const;
    /// The zones in use in the country, its own zones first; these may include zones of other
    /// countries that keep the same time. Ids point into the tables.
    QVector<const char *> timeZoneIds() const;

    bool operator==(const Country &other) const;
    bool operator!=(const Country &other) const
    {
        return !(*this == other);
    }

private:
    Country(const Tables *tables, int row);
    const unsigned char *row() const;

    const Tables *m_tables = nullptr;
    int m_row = -1;
};

}
