#include "flight.h"

#include "datatypes_p.h"

namespace Trivaro {

class FlightPrivate : public QSharedData
{
public:
    TRIVARO_PRIVATE_MEMBERS(Flight, TRIVARO_FLIGHT_PROPERTIES)
    QDate departureDay;
};

TRIVARO_DEFINE_GADGET(Flight, TRIVARO_FLIGHT_PROPERTIES)

// Times made from a zero time stamp (1970 and earlier) carry no real day. Days compare cheaply,
// unlike the year of a date, and every comparison of two flights asks for their days.
static bool suppliesDay(const QDateTime &time)
{
    static const QDate firstRealDay(1971, 1, 1);
    return time.isValid() && time.date() >= firstRealDay;
}

QDate Flight::departureDay() const
{
    if (d->departureDay.isValid()) {
        return d->departureDay;
    }
    if (suppliesDay(d->departureTime)) {
        return d->departureTime.date();
    }
    if (suppliesDay(d->boardingTime)) {
        return d->boardingTime.date();
    }
    return {};
}

// Always stored: fixing the day that is computed now keeps it when departureTime changes later.
void Flight::setDepartureDay(const QDate &value)
{
    Internal::detach(d);
    d->departureDay = value;
}

}

#include "moc_flight.cpp"
