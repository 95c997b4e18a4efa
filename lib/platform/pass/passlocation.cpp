/*
 * Stores the values of one location entry unchanged, NaN for missing numbers included.
 */
#include "passlocation.h"

using namespace Trivaro::Wallet;

PassLocation::PassLocation(double latitude, double longitude, double altitude, const QString &relevantText)
    : m_latitude(latitude)
    , m_longitude(longitude)
    , m_altitude(altitude)
    , m_relevantText(relevantText)
{
}
