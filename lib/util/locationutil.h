#pragma once

#include "trivaro_export.h"

#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QVariant>

namespace Trivaro {

class GeoCoordinates;
class PostalAddress;

namespace Contacts {
class Address;
}

/// Uniform access to the places inside reservations, distances and same-place tests.
namespace LocationUtil {
Q_NAMESPACE_EXPORT(TRIVARO_EXPORT)

/// How close two places must be to count as the same.
enum Accuracy {
    SamePlace, ///< the same building or spot
    SameCity, ///< the same town
    Nearby, ///< within walking distance
};
Q_ENUM_NS(Accuracy)

/// Where a trip or rental starts; a null variant for elements without one.
TRIVARO_EXPORT QVariant departureLocation(const QVariant &reservation);
/// Where a trip or rental ends; a null variant for elements without one (taxis included).
TRIVARO_EXPORT QVariant arrivalLocation(const QVariant &reservation);
/// Where a stay, a meal, a visit, an event or a rental happens; a null variant otherwise.
TRIVARO_EXPORT QVariant location(const QVariant &element);
/// True for reservations that move the traveller from one place to another.
TRIVARO_EXPORT bool isLocationChange(const QVariant &reservation);

/// Coordinates, address and name of a place or organization.
TRIVARO_EXPORT GeoCoordinates geo(const QVariant &location);
TRIVARO_EXPORT PostalAddress address(const QVariant &location);
/// The name; for an airport without one its IATA code.
TRIVARO_EXPORT QString name(const QVariant &location);

/// Great-circle distance in metres, truncated toward zero; NaN when a coordinate is NaN.
TRIVARO_EXPORT double distance(const GeoCoordinates &coord1, const GeoCoordinates &coord2);
TRIVARO_EXPORT double distance(float lat1, float lon1, float lat2, float lon2);

/// Whether two places are the same at @p accuracy, by coordinates, addresses or names.
/// Only the left value decides which of these applies.
TRIVARO_EXPORT bool isSameLocation(const QVariant &lhs, const QVariant &rhs, Accuracy accuracy = SameCity);

/// A "geo:" URI of the coordinates, or of the address as a query; empty without either.
TRIVARO_EXPORT QUrl geoUri(const QVariant &location);

/// Whether two place names denote the same place, allowing for case, diacritics, umlauts
/// written out and, for SameCity, a shared leading word ("Frankfurt (Main)", "Frankfurt am Main").
TRIVARO_EXPORT bool locationNamesMatch(const QString &lhs, const QString &rhs, Accuracy accuracy);
/// Each character with a canonical decomposition replaced by its base character; case kept.
TRIVARO_EXPORT QString withoutDiacritics(const QString &text);
TRIVARO_EXPORT bool isEqualIgnoringSpaceAndCase(QStringView lhs, QStringView rhs);
TRIVARO_EXPORT bool isLocationPrefixMatch(QStringView lhs, QStringView rhs);

TRIVARO_EXPORT Contacts::Address toContactAddress(const PostalAddress &address);
}

}
