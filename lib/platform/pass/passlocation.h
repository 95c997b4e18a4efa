/*
 * Holds one location of a pass as a plain value that can be copied and read through its
 * properties.
 */
#pragma once

#include "trivaro_export.h"

#include <QMetaType>
#include <QString>

#include <cmath>

namespace Trivaro::Wallet {

/// A place where a wallet pass is relevant.
class TRIVARO_EXPORT PassLocation
{
    Q_GADGET
    Q_PROPERTY(double latitude READ latitude)
    Q_PROPERTY(double longitude READ longitude)
    Q_PROPERTY(double altitude READ altitude)
    Q_PROPERTY(QString relevantText READ relevantText)

public:
    PassLocation() = default;
    PassLocation(double latitude, double longitude, double altitude, const QString &relevantText);

    /// NaN when the pass gives none.
    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }
    double altitude() const { return m_altitude; }
    QString relevantText() const { return m_relevantText; }

private:
    // NaN marks a number as not given, as 0 is a valid coordinate. NaN never equals itself, so
    // test with std::isnan().
    double m_latitude = NAN;
    double m_longitude = NAN;
    double m_altitude = NAN;
    QString m_relevantText;
};

}

// Lets QVariant carry a location, which the list behind Pass's locations property relies on.
Q_DECLARE_METATYPE(Trivaro::Wallet::PassLocation)
