#include "datatypes/organization.h"
#include "datatypes/place.h"

// The getters of the computed "geoUri" properties. Only the coordinate form is built here; the
// form for an address without coordinates (path "0,0" with a "q" query) needs the address
// formatter and belongs with the location utilities, which should take these getters over.

namespace Trivaro {

static QUrl geoUriFromCoordinates(const GeoCoordinates &geo)
{
    if (!geo.isValid()) {
        return {};
    }
    QUrl url;
    url.setScheme(QStringLiteral("geo"));
    url.setPath(QString::number(double(geo.latitude()), 'g', 6) + QLatin1Char(',') + QString::number(double(geo.longitude()), 'g', 6));
    return url;
}

QUrl Place::geoUri() const
{
    return geoUriFromCoordinates(geo());
}

QUrl Organization::geoUri() const
{
    return geoUriFromCoordinates(geo());
}

}
