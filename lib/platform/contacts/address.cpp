/*
 * Turns the address fields into text by walking the format elements for the address's country.
 * Values and the literals between them build up a line, separators close it, and the country is
 * added last. The style only decides whether name and organization take part and how the lines are
 * joined. A country given by name instead of by code gets the default format, which has no region
 * or postal code.
 */
#include "address.h"
#include "addressformat.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

#include <algorithm>

namespace Trivaro::Contacts {

bool Address::isEmpty() const
{
    return m_street.isEmpty() && m_postalCode.isEmpty() && m_locality.isEmpty() && m_region.isEmpty() && m_country.isEmpty();
}

static bool isPunctuationOnly(const QString &text)
{
    // True for an empty text as well, so a missing literal counts as punctuation.
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// English country names by ISO code, from the locales Qt knows.
static const QHash<QString, QString> &countryNamesByCode()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> result;
        for (const auto &locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyCountry)) {
            const auto name = locale.name();
            const auto separator = name.lastIndexOf(QLatin1Char('_'));
            // Takes names with exactly two characters after the underscore: "de_DE" has size 5 and
            // separator 2, which gives 3. A name without an underscore gives -1 and is skipped.
            if (separator > 0 && name.size() - separator == 3) {
                result.insert(name.mid(separator + 1), QLocale::countryToString(locale.country()));
            }
        }
        return result;
    }();
    return names;
}

// An ISO code is shown by its English name; a name is kept as written.
static QString countryName(const QString &country)
{
    const auto trimmed = country.trimmed();
    if (trimmed.size() != 2) {
        return trimmed;
    }
    return countryNamesByCode().value(trimmed.toUpper(), trimmed);
}

QString Address::formatted(AddressFormatStyle style, const QString &name, const QString &organization) const
{
    const bool withPersonal = style != AddressFormatStyle::GeoUriQuery;
    const auto valueOf = [&](AddressFormatField field) -> QString {
        switch (field) {
        case AddressFormatField::Name:
            return withPersonal ? name : QString();
        case AddressFormatField::Organization:
            return withPersonal ? organization : QString();
        case AddressFormatField::StreetAddress:
            return m_street;
        case AddressFormatField::Locality:
            return m_locality;
        case AddressFormatField::Region:
            return m_region;
        case AddressFormatField::PostalCode:
            return m_postalCode;
        // Fields that the class does not store count as empty, so the literals before them are
        // dropped too.
        default:
            return {};
        }
    };

    // A literal belongs to the field after it: it is dropped when that field is empty, and
    // pure punctuation ("," or " ") is dropped at the start of a line.
    QStringList lines;
    QString line;
    QString pendingLiteral;
    const auto endLine = [&]() {
        if (!line.trimmed().isEmpty()) {
            lines.push_back(line.trimmed());
        }
        line.clear();
        pendingLiteral.clear();
    };
    for (const auto &element : AddressFormatRepository::formatForCountry(m_country).elements()) {
        if (element.isSeparator()) {
            endLine();
        } else if (element.isLiteral()) {
            pendingLiteral += element.literal();
        } else {
            const auto value = valueOf(element.field()).trimmed();
            if (!value.isEmpty()) {
                // With "CH-%Z %C", "3011" and "Bern" give "CH-3011 Bern", as "CH-" has letters and
                // may open a line. Without the postal code "CH-" is dropped, and so is the " ",
                // because the line is still empty at the locality.
                if (!line.isEmpty() || !isPunctuationOnly(pendingLiteral)) {
                    line += pendingLiteral;
                }
                line += value;
            }
            // Cleared for an empty field too, or its literal would end up before the next field.
            pendingLiteral.clear();
        }
    }
    // A format need not end with a separator, so the last line is closed here.
    endLine();

    if (const auto country = countryName(m_country); !country.isEmpty()) {
        lines.push_back(country);
    }
    return lines.join(style == AddressFormatStyle::MultiLinePostal ? QStringLiteral("\n") : QStringLiteral(", "));
}

}
